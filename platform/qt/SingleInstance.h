// The single instance on a per-user local socket: the running instance listens and takes
// the command lines that later starts hand over; a later start finds it and hands its
// command line over in one framed message (platform/HandOver.h).
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

// "Tavrion-" + the effective user id: one running instance per user.
QString SingleInstanceServerName();

// The receiving side. Every client gets its own reader; the instance never waits for one:
// a client that says nothing, or stops in the middle of a frame, is dropped after
// TimeoutMs. A complete frame is answered 1 at once, and its arguments are delivered
// afterwards, from the event loop (OnArguments), so that the sender need not wait while
// they are processed. A refused frame (foreign identifier, over 64 KiB, malformed) and a
// client dropped at the timeout are answered 0 and reported through OnRefused, as is a
// client that leaves in the middle of a frame. A client that leaves without sending
// anything (a probe) is dropped silently.
class TSingleInstanceServer : public QObject {
  Q_OBJECT
public:
  enum class TListen {
    Listening,      // this is the first instance
    OtherInstance,  // an instance is listening under the name already
    Failed          // neither: see ErrorText (the socket cannot be made or reached)
  };

  explicit TSingleInstanceServer(QString name, QObject* parent = nullptr);
  ~TSingleInstanceServer() override;

  // Listens under the name with owner-only access, unless a connection finds an instance
  // listening there already. A socket nobody listens on (left by a crash) is removed.
  TListen Listen();
  const std::string& ErrorText() const { return error_; }
  // The path of the socket while listening.
  QString FullServerName() const;

  std::function<void(const std::vector<std::string>&)> OnArguments;
  std::function<void(const std::string&)> OnRefused;
  int TimeoutMs = 5000;

private:
  struct TClient;
  void AcceptPending();
  void Serve(QLocalSocket* socket);
  void ReadFrom(TClient& client);
  void Finish(TClient& client, const std::string& refusal);
  bool ProbeAlive();

  QString name_;
  QLocalServer* server_ = nullptr;
  std::string error_;
};

// The sending side. `name` is the server name (SingleInstanceServerName).
enum class THandOver {
  Delivered,   // the running instance answered 1
  NoInstance,  // nobody listens under the name (no socket, or a stale one)
  Refused,     // the running instance answered 0
  Failed       // no answer in time, a broken connection, or a command line too long
};

// Connects, sends `arguments` in one frame and waits up to `timeoutMs` for each step
// (connection, sending, answer). Does not need an event loop. `error` receives the reason
// of every outcome but Delivered.
THandOver HandOverToRunningInstance(const QString& name, const std::vector<std::string>& arguments, int timeoutMs,
                                    std::string& error);
