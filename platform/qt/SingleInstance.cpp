// The per-user local socket of the single instance: its checked folder, the peers'
// credentials, listening, stale sockets, the incremental reading of hand-over messages,
// and the sending start's blocking hand-over.
#include "platform/qt/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QLocalSocket>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/HandOver.h"
#include "platform/NumberText.h"

QString SingleInstanceServerName() { return QStringLiteral("Tavrion-") + QString::number(::geteuid()); }

namespace {

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

std::string Octal(unsigned mode) {
  std::string text;
  for (int shift = 9; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
  return text;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string CheckOwnFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return "The folder " + folder + " cannot be read: " + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "The folder " + folder + " is a link";
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::geteuid())
    return "The folder " + folder + " belongs to user " + IntToStr(static_cast<long long>(st.st_uid));
  if ((st.st_mode & 077) != 0)
    return "The folder " + folder + " is open to other users (mode " + Octal(st.st_mode & 07777) + ")";
  return "";
}

namespace {

// "" when `base` may hold the socket's folder; else why not: a folder that another user
// (not root) owns and others can write, whose owner could exchange the folder made there
// between its check and its use.
std::string CheckParentFolder(const std::string& base) {
  struct stat st {};
  if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  if (st.st_uid == ::geteuid() || st.st_uid == 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return "";
  return "The folder " + base + " belongs to user " + IntToStr(static_cast<long long>(st.st_uid)) +
         " and other users can write it";
}

// "Tavrion-" + the effective user id in `base` (a folder path), made owner-only when
// missing; "" with `error` set when it cannot be made or fails CheckOwnFolder, or when
// `base` fails CheckParentFolder.
std::string OwnSubfolder(const std::string& base, std::string& error) {
  std::string parent = WithoutTrailingSlashes(base);
  error = CheckParentFolder(parent.empty() ? std::string("/") : parent);
  if (!error.empty()) return "";
  if (parent == "/") parent.clear();
  const std::string folder = parent + "/Tavrion-" + IntToStr(static_cast<long long>(::geteuid()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "Cannot make the folder " + folder + ": " + std::strerror(errno);
    return "";
  }
  error = CheckOwnFolder(folder);
  return error.empty() ? folder : std::string();
}

// "" when `folder` (made owner-only when missing; a link to a folder is followed) is a
// folder of this user that no other user can write; else why not.
std::string CheckUnchangeableByOthers(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "Cannot make the folder " + folder + ": " + std::strerror(errno);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return "The folder " + folder + " cannot be read: " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::geteuid())
    return "The folder " + folder + " belongs to user " + IntToStr(static_cast<long long>(st.st_uid));
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "Other users can write the folder " + folder + " (mode " + Octal(st.st_mode & 07777) + ")";
  return "";
}

// The user's cache folder: XDG_CACHE_HOME when it is an absolute path, else ".cache" in
// the home folder (HOME, else the user's entry in the user database); "" when there is no
// home folder.
std::string UserCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return WithoutTrailingSlashes(cache);
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  home = WithoutTrailingSlashes(home);
  return home.empty() ? std::string() : (home == "/" ? std::string() : home) + "/.cache";
}

}  // namespace

std::string SingleInstanceFolderIn(const std::string& runtimeFolder, const std::string& tempFolder,
                                   const std::string& ownFolder, std::string& error, std::string& note) {
  error.clear();
  note.clear();
  if (!runtimeFolder.empty() && runtimeFolder.front() == '/') {
    const std::string runtime = WithoutTrailingSlashes(runtimeFolder);
    if (CheckOwnFolder(runtime).empty()) return runtime;
  }
  const std::string folder = OwnSubfolder(tempFolder.empty() ? std::string("/tmp") : tempFolder, error);
  if (!folder.empty() || ownFolder.empty() || ownFolder.front() != '/') return folder;
  // Another user may make the temporary folder's one before this user's first start: the
  // socket then goes where only this user can make a folder.
  const std::string refused = error;
  error = CheckUnchangeableByOthers(ownFolder);
  const std::string own = error.empty() ? OwnSubfolder(ownFolder, error) : std::string();
  if (own.empty()) {
    error = refused + "; " + error;
    return "";
  }
  note = refused + ": the socket of the single instance is in " + own;
  return own;
}

std::string SingleInstanceFolder(std::string& error, std::string& note) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return SingleInstanceFolderIn(runtime != nullptr ? runtime : "", QFile::encodeName(QDir::tempPath()).toStdString(),
                                UserCacheFolder(), error, note);
}

std::string SingleInstanceSocketPath(const QString& name, std::string& error, std::string& note) {
  error.clear();
  note.clear();
  const std::string bytes = QFile::encodeName(name).toStdString();
  if (!bytes.empty() && bytes.front() == '/') {
    const std::size_t slash = bytes.find_last_of('/');
    error = CheckOwnFolder(slash == 0 ? std::string("/") : bytes.substr(0, slash));
    return error.empty() ? bytes : std::string();
  }
  const std::string folder = SingleInstanceFolder(error, note);
  return folder.empty() ? std::string() : folder + "/" + bytes;
}

long PeerUserId(int descriptor) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return -1;
  return static_cast<long>(credentials.uid);
}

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
  notes_.clear();
  if (server_ == nullptr) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstanceServer::AcceptPending);
  }
  if (server_->isListening()) return TListen::Listening;
  std::string folderNote;
  const std::string socketPath = SingleInstanceSocketPath(name_, error_, folderNote);
  if (!folderNote.empty()) notes_.push_back(folderNote);
  if (socketPath.empty()) return TListen::Failed;
  const QString path = QFile::decodeName(QByteArray::fromStdString(socketPath));
  // With owner-only access the socket is made aside and renamed into place, which would
  // replace the socket of a running instance: whether one runs is asked first, under a
  // lock, so that two starts at the same moment do not both become the first. The lock
  // of a start that ended without releasing it is stale at once (its process is gone).
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(TimeoutMs)) {
    const QLockFile::LockError e = lock.error();
    error_ = "Cannot take the lock " + socketPath + ".lock" +
             (e == QLockFile::LockFailedError ? std::string(": another start holds it")
              : e == QLockFile::PermissionError ? std::string(": permission denied")
                                                : std::string());
    return TListen::Failed;
  }
  if (ProbeAlive(path)) return TListen::OtherInstance;
  if (!error_.empty()) return TListen::Failed;
  // Nobody of ours listens: a socket there was left behind by an instance that ended
  // without closing it, or is a stranger's.
  QLocalServer::removeServer(path);
  if (server_->listen(path)) return TListen::Listening;
  error_ = ToStd(server_->errorString());
  return TListen::Failed;
}

// True when an instance of this user accepts connections at the path. False with error_
// empty when the socket is stale or another user's (notes_ tells that); false with error_
// set when it cannot be reached.
bool TSingleInstanceServer::ProbeAlive(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(TimeoutMs)) {
    const long peer = PeerUserId(static_cast<int>(probe.socketDescriptor()));
    // Leaving without a byte is a probe: the instance drops it silently.
    probe.abort();
    if (peer == static_cast<long>(::geteuid())) return true;
    notes_.push_back("A process of user " + IntToStr(static_cast<long long>(peer)) + " listened at " + ToStd(path) +
            ": its socket was replaced");
    return false;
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
  // Only the user's own starts hand their command lines over; nothing of a stranger's is
  // read (the folder keeps strangers out; this holds even when it does not).
  const long peer = PeerUserId(static_cast<int>(socket->socketDescriptor()));
  if (peer != static_cast<long>(::geteuid())) {
    socket->abort();
    socket->deleteLater();
    if (OnRefused)
      OnRefused(peer < 0 ? std::string("A connection whose user cannot be read was dropped")
                         : "A connection of user " + IntToStr(static_cast<long long>(peer)) + " was dropped");
    return;
  }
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

namespace {

// What is left of the deadline for the next wait, in ms: 0 once it has passed.
int RemainingMs(const QDeadlineTimer& deadline) {
  if (deadline.isForever()) return -1;
  return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

const char* const kNoAnswer = "The running instance did not answer in time";

}  // namespace

THandOver HandOverToRunningInstance(const QString& name, const std::vector<std::string>& arguments,
                                    const QDeadlineTimer& deadline, std::string& error) {
  error.clear();
  std::string frames;
  try {
    frames = nms_HandOver::Encode(arguments);
  } catch (const Exception& e) {
    error = e.Message;
    return THandOver::TooLong;
  }
  std::string note;
  const std::string socketPath = SingleInstanceSocketPath(name, error, note);
  if (socketPath.empty()) return THandOver::Stranger;
  QLocalSocket socket;
  socket.connectToServer(QFile::decodeName(QByteArray::fromStdString(socketPath)));
  if (!socket.waitForConnected(RemainingMs(deadline))) {
    const QLocalSocket::LocalSocketError e = socket.error();
    if (e == QLocalSocket::ConnectionRefusedError || e == QLocalSocket::ServerNotFoundError) {
      error = ToStd(socket.errorString());
      return THandOver::NoInstance;
    }
    error = deadline.hasExpired() ? std::string(kNoAnswer) : ToStd(socket.errorString());
    return THandOver::Failed;
  }
  // The paths go only to a process of this user.
  const long peer = PeerUserId(static_cast<int>(socket.socketDescriptor()));
  if (peer != static_cast<long>(::geteuid())) {
    socket.abort();
    error = "The process listening at " + socketPath + " belongs to user " + IntToStr(static_cast<long long>(peer)) +
            ": nothing was handed over";
    return THandOver::Stranger;
  }
  socket.write(frames.data(), static_cast<qint64>(frames.size()));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(RemainingMs(deadline))) {
      error = deadline.hasExpired() ? std::string(kNoAnswer)
                                    : "Cannot send the command line: " + ToStd(socket.errorString());
      return THandOver::Failed;
    }
  }
  if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(RemainingMs(deadline))) {
    error = deadline.hasExpired() ? std::string(kNoAnswer)
                                  : "The running instance did not answer: " + ToStd(socket.errorString());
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
