// The single instance on a per-user local socket: the running instance listens and takes
// the command lines that later starts hand over; a later start finds it and hands its
// command line over in framed messages (platform/HandOver.h).
//
// The socket and its lock live in a folder of the user's own (SingleInstanceFolder), which
// is checked at every use, and both sides read the peer's credentials: only a process of
// the same user is listened to, and only to one is a command line handed.
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;

// "Tavrion-" + the effective user id: one running instance per user.
QString SingleInstanceServerName();

// "" when `folder` is a folder of this user's that nobody else may enter: not a link, owned
// by the effective user, no permission bit for group or others. Else why it is not.
std::string CheckOwnFolder(const std::string& folder);

// The folder of the socket and its lock, checked now: `runtimeFolder` (XDG_RUNTIME_DIR)
// when it passes CheckOwnFolder; else `tempFolder` + "/Tavrion-" + the effective user id,
// made owner-only when missing and checked the same way. When another user made that one
// first, or owns the temporary folder while others can write it (he could exchange the
// folder between its check and its use), or it fails the check otherwise, `ownFolder` + "/Tavrion-" + the effective user
// id, made and checked the same way, where `ownFolder` (the user's cache folder, made
// owner-only when missing) belongs to this user and no other user can write it: nobody
// else can make or change the folder there. `note` then says why the temporary folder's
// one was passed over and which folder holds the socket. "" with `error` set when none is
// ours (an empty `ownFolder` is none).
std::string SingleInstanceFolderIn(const std::string& runtimeFolder, const std::string& tempFolder,
                                   const std::string& ownFolder, std::string& error, std::string& note);
// The same with XDG_RUNTIME_DIR, the system's temporary folder and the user's cache folder
// (XDG_CACHE_HOME, else ".cache" in the home folder) of now.
std::string SingleInstanceFolder(std::string& error, std::string& note);

// The path of the socket for a server name, its folder checked now: a name that is an
// absolute path is used as it is (its folder must pass CheckOwnFolder); a bare name goes
// into SingleInstanceFolder (whose note goes to `note`). "" with `error` set when the
// folder is not ours.
std::string SingleInstanceSocketPath(const QString& name, std::string& error, std::string& note);

// The effective user id of the process at the other end of a connected local socket
// descriptor, as the kernel recorded it; -1 when it cannot be read.
long PeerUserId(int descriptor);

// The receiving side. Every client gets its own reader; the instance never waits for one:
// a client that says nothing, or stops in the middle of a message, is dropped after
// TimeoutMs. A complete message is answered 1 at once, and its arguments are delivered
// afterwards, from the event loop (OnArguments), so that the sender need not wait while
// they are processed. A refused message (foreign identifier, a frame over 64 KiB,
// malformed) and a client dropped at the timeout are answered 0 and reported through
// OnRefused, as is a client that leaves in the middle of a message. A client of another
// user is reported and dropped without an answer and without a byte read. A client that
// leaves without sending anything (a probe) is dropped silently.
class TSingleInstanceServer : public QObject {
  Q_OBJECT
public:
  enum class TListen {
    Listening,      // this is the first instance
    OtherInstance,  // an instance of this user is listening under the name already
    Failed          // neither: see ErrorText (the folder is not ours, the lock or the socket failed)
  };

  // `name` as SingleInstanceSocketPath takes it.
  explicit TSingleInstanceServer(QString name, QObject* parent = nullptr);
  ~TSingleInstanceServer() override;

  // Listens under the name with owner-only access, unless a connection finds an instance
  // of this user listening there already. Whether one runs is decided under a lock beside
  // the socket, taken within TimeoutMs (Failed when it cannot be). A socket nobody listens
  // on (left by a crash) is removed, and so is one that another user listens on (Note
  // tells it).
  TListen Listen();
  const std::string& ErrorText() const { return error_; }
  // What the last Listen met that the start should log, in order (none when nothing): a
  // socket folder other than the temporary folder's, a stranger's socket replaced.
  const std::vector<std::string>& Notes() const { return notes_; }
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
  bool ProbeAlive(const QString& path);

  QString name_;
  QLocalServer* server_ = nullptr;
  std::string error_;
  std::vector<std::string> notes_;
};

// The sending side. `name` as SingleInstanceSocketPath takes it.
enum class THandOver {
  Delivered,   // the running instance answered 1
  NoInstance,  // nobody listens under the name (no socket, or a stale one)
  Stranger,    // the socket's folder or its listener is not this user's: nothing was sent
  TooLong,     // the command line is beyond what one hand-over carries: nothing was sent
  Refused,     // the running instance answered 0
  Failed       // no answer in time, or a broken connection
};

// Connects, checks that the listener is a process of this user, sends `arguments` and
// waits for the answer, all of it before the one `deadline`: once it has passed, the
// outcome is Failed with "The running instance did not answer in time". Does not need an
// event loop. `error` receives the reason of every outcome but Delivered.
THandOver HandOverToRunningInstance(const QString& name, const std::vector<std::string>& arguments,
                                    const QDeadlineTimer& deadline, std::string& error);
