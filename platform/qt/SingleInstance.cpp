// The per-user local socket of the single instance: listening, stale sockets, the
// incremental reading of hand-over frames, and the sending start's blocking hand-over.
#include "platform/qt/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLockFile>
#include <QLocalSocket>
#include <QMetaObject>
#include <QTimer>
#include <memory>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/HandOver.h"
#include "platform/NumberText.h"

QString SingleInstanceServerName() { return QStringLiteral("Tavrion-") + QString::number(::geteuid()); }

namespace {

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// What one client has sent so far, and whether it was answered. The socket owns the timer.
struct TSingleInstanceServer::TClient {
  QLocalSocket* Socket = nullptr;
  QTimer* Timer = nullptr;
  nms_HandOver::cls_Reader Reader;
  bool Done = false;
};

TSingleInstanceServer::TSingleInstanceServer(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

TSingleInstanceServer::~TSingleInstanceServer() {
  if (server_ != nullptr) server_->close();
}

QString TSingleInstanceServer::FullServerName() const {
  return server_ != nullptr ? server_->fullServerName() : QString();
}

TSingleInstanceServer::TListen TSingleInstanceServer::Listen() {
  error_.clear();
  if (server_ == nullptr) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstanceServer::AcceptPending);
  }
  if (server_->isListening()) return TListen::Listening;
  // With owner-only access the socket is made aside and renamed into place, which would
  // replace the socket of a running instance: whether one runs is asked first, under a
  // lock, so that two starts at the same moment do not both become the first.
  QLockFile lock(QDir::tempPath() + QLatin1Char('/') + name_ + QStringLiteral(".lock"));
  lock.tryLock(TimeoutMs);
  if (ProbeAlive()) return TListen::OtherInstance;
  if (!error_.empty()) return TListen::Failed;
  // Nobody listens: a socket there was left behind by an instance that ended without
  // closing it.
  QLocalServer::removeServer(name_);
  if (server_->listen(name_)) return TListen::Listening;
  error_ = ToStd(server_->errorString());
  return TListen::Failed;
}

// True when an instance accepts connections under the name. False with error_ empty when
// the socket is stale; false with error_ set when it cannot be reached (another user's).
bool TSingleInstanceServer::ProbeAlive() {
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(TimeoutMs)) {
    // Leaving without a byte is a probe: the instance drops it silently.
    probe.abort();
    return true;
  }
  const QLocalSocket::LocalSocketError e = probe.error();
  if (e != QLocalSocket::ConnectionRefusedError && e != QLocalSocket::ServerNotFoundError)
    error_ = ToStd(probe.errorString());
  return false;
}

void TSingleInstanceServer::AcceptPending() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) Serve(socket);
}

// Reads the client's bytes as they come, and gives it TimeoutMs for a whole frame.
void TSingleInstanceServer::Serve(QLocalSocket* socket) {
  auto client = std::make_shared<TClient>();
  client->Socket = socket;
  client->Timer = new QTimer(socket);
  client->Timer->setSingleShot(true);

  connect(socket, &QLocalSocket::readyRead, this, [this, client] { ReadFrom(*client); });
  connect(socket, &QLocalSocket::disconnected, this, [this, client] {
    ReadFrom(*client);  // bytes that came with the close
    if (client->Done) return;
    const std::size_t received = client->Reader.Received();
    // Leaving without a byte is a probe: dropped silently.
    Finish(*client, received == 0 ? std::string()
                                  : "The sender left in the middle of a message (" +
                                        IntToStr(static_cast<long long>(received)) + " bytes)");
  });
  const int timeout = TimeoutMs;
  connect(client->Timer, &QTimer::timeout, this, [this, client, timeout] {
    const std::size_t received = client->Reader.Received();
    Finish(*client, received == 0 ? "A connection that sent nothing was dropped after " + IntToStr(timeout) + " ms"
                                  : "An incomplete message was dropped after " + IntToStr(timeout) + " ms (" +
                                        IntToStr(static_cast<long long>(received)) + " bytes)");
  });
  client->Timer->start(TimeoutMs);
  if (socket->bytesAvailable() > 0) ReadFrom(*client);
}

void TSingleInstanceServer::ReadFrom(TClient& client) {
  if (client.Done) return;
  const QByteArray bytes = client.Socket->readAll();
  const auto status = client.Reader.Feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (status == nms_HandOver::cls_Reader::Status::Complete) Finish(client, "");
  else if (status == nms_HandOver::cls_Reader::Status::Refused) Finish(client, client.Reader.Reason());
}

// Answers once and lets the socket go; the arguments of a complete frame follow from the
// event loop, after the answer is on its way.
void TSingleInstanceServer::Finish(TClient& client, const std::string& refusal) {
  if (client.Done) return;
  client.Done = true;
  client.Timer->stop();
  const bool complete = client.Reader.State() == nms_HandOver::cls_Reader::Status::Complete;
  if (client.Socket->state() == QLocalSocket::ConnectedState) {
    const char answer = complete ? nms_HandOver::kAnswerAccepted : nms_HandOver::kAnswerRefused;
    client.Socket->write(&answer, 1);
    client.Socket->flush();
    client.Socket->disconnectFromServer();
  }
  client.Socket->deleteLater();
  if (complete) {
    std::vector<std::string> arguments = client.Reader.Arguments();
    QMetaObject::invokeMethod(
        this, [this, arguments] { if (OnArguments) OnArguments(arguments); }, Qt::QueuedConnection);
  } else if (!refusal.empty() && OnRefused) {
    OnRefused(refusal);
  }
}

THandOver HandOverToRunningInstance(const QString& name, const std::vector<std::string>& arguments, int timeoutMs,
                                    std::string& error) {
  error.clear();
  std::string frame;
  try {
    frame = nms_HandOver::Encode(arguments);
  } catch (const Exception& e) {
    error = e.Message;
    return THandOver::Failed;
  }
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) {
    const QLocalSocket::LocalSocketError e = socket.error();
    error = ToStd(socket.errorString());
    return e == QLocalSocket::ConnectionRefusedError || e == QLocalSocket::ServerNotFoundError ? THandOver::NoInstance
                                                                                                : THandOver::Failed;
  }
  socket.write(frame.data(), static_cast<qint64>(frame.size()));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(timeoutMs)) {
      error = "Cannot send the command line: " + ToStd(socket.errorString());
      return THandOver::Failed;
    }
  }
  if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs)) {
    error = "The running instance did not answer: " + ToStd(socket.errorString());
    return THandOver::Failed;
  }
  char answer = 0;
  if (socket.read(&answer, 1) != 1) {
    error = "The running instance did not answer";
    return THandOver::Failed;
  }
  if (answer == nms_HandOver::kAnswerAccepted) return THandOver::Delivered;
  error = "The running instance refused the command line";
  return THandOver::Refused;
}
