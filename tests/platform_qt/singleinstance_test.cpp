// The single-instance socket seen from raw clients: complete frames answered 1 and their
// arguments delivered afterwards, refusals answered 0, silent and truncated clients
// dropped after the timeout while others are served, and sockets left behind by a crash;
// its folder, the lock beside it, and other users at either end.
#include "platform/qt/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/HandOver.h"
#include "platform/qt/GuiApplication.h"
#include "tests/support/StrangerSocket.h"
#include "tests/support/TestSupport.h"

namespace {

using Args = std::vector<std::string>;

std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// Runs the event loop until `done` holds or `ms` have passed; returns `done()`.
bool SpinUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

void Spin(int ms) {
  SpinUntil([] { return false; }, ms);
}

class SingleInstance : public testing::Test {
protected:
  SingleInstance() {
    EnsureGuiApplication();
    server.TimeoutMs = 1000;
    server.OnArguments = [this](const Args& a) { delivered.push_back(a); };
    server.OnRefused = [this](const std::string& r) { refusals.push_back(r); };
  }

  // A raw client: connects, writes `bytes`, and waits for the answer byte or the end of
  // the connection. Returns the bytes it got back ("" when dropped without an answer).
  std::string RawExchange(const std::string& bytes, int waitMs = 3000) {
    QLocalSocket client;
    client.connectToServer(name);
    EXPECT_TRUE(client.waitForConnected(1000));
    if (!bytes.empty()) client.write(bytes.data(), static_cast<qint64>(bytes.size()));
    client.flush();
    std::string answer;
    SpinUntil(
        [&] {
          answer += client.readAll().toStdString();
          return !answer.empty() || client.state() == QLocalSocket::UnconnectedState;
        },
        waitMs);
    answer += client.readAll().toStdString();
    return answer;
  }

  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};  // owner-only: the socket's folder, of this test alone
  QString name = QString::fromStdString(dir.File("instance"));
  TSingleInstanceServer server{name};
  std::vector<Args> delivered;
  std::vector<std::string> refusals;
};

TEST_F(SingleInstance, RawClientsGetTheirAnswers) {
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening) << server.ErrorText();
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Answer;
    std::vector<Args> Delivered;
    std::vector<std::string> Refusals;
  };
  const std::string body = Le32(1) + Le32(3) + "abc";
  const Case cases[] = {
      {"identifier 255", nms_HandOver::Encode({"@/tmp/a b.txt", "-F"}), "\x01", {{"@/tmp/a b.txt", "-F"}}, {}},
      {"the longest message, read in pieces", nms_HandOver::Encode({std::string(65536 - 8, 'p')}), "\x01",
       {{std::string(65536 - 8, 'p')}}, {}},
      {"other identifier", Le32(74) + Le32(static_cast<std::uint32_t>(body.size())) + body, std::string(1, '\0'), {},
       {"Unknown message identifier 74"}},
      {"over-long message", Le32(255) + Le32(70000) + std::string(1000, 'x'), std::string(1, '\0'), {},
       {"Message too long (70000 bytes, at most 65536)"}},
      {"malformed payload", Le32(255) + Le32(8) + Le32(5) + Le32(0), std::string(1, '\0'), {},
       {"Malformed message: 5 arguments announced"}},
      {"truncated frame", nms_HandOver::Encode({"/tmp/abc.txt"}).substr(0, 13), std::string(1, '\0'), {},
       {"An incomplete message was dropped after 1000 ms (13 bytes)"}},
      {"silent client", "", std::string(1, '\0'), {}, {"A connection that sent nothing was dropped after 1000 ms"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    delivered.clear();
    refusals.clear();
    EXPECT_EQ(RawExchange(c.Bytes), c.Answer);
    Spin(50);
    EXPECT_EQ(delivered, c.Delivered);
    EXPECT_EQ(refusals, c.Refusals);
  }
}

TEST_F(SingleInstance, SilentClientDoesNotBlockOthers) {
  server.TimeoutMs = 2000;
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening);
  QLocalSocket silent;
  silent.connectToServer(name);
  ASSERT_TRUE(silent.waitForConnected(1000));
  Spin(20);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(RawExchange(nms_HandOver::Encode({"x"})), "\x01");
  EXPECT_LT(clock.elapsed(), 1500) << "the second client waited for the silent one";
  Spin(50);
  EXPECT_EQ(delivered, (std::vector<Args>{{"x"}}));
  EXPECT_TRUE(refusals.empty());
  // The silent one is dropped in the end.
  EXPECT_TRUE(SpinUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }, 4000));
  EXPECT_EQ(refusals, std::vector<std::string>{"A connection that sent nothing was dropped after 2000 ms"});
}

TEST_F(SingleInstance, ProbeThatLeavesAtOnceIsDroppedSilently) {
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening);
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    ASSERT_TRUE(probe.waitForConnected(1000));
    probe.abort();
  }
  Spin(1300);  // past the timeout: a probe must not be reported then either
  EXPECT_TRUE(refusals.empty());
  EXPECT_TRUE(delivered.empty());
}

TEST_F(SingleInstance, SecondServerSeesTheFirstInstance) {
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening);
  TSingleInstanceServer second(name);
  EXPECT_EQ(second.Listen(), TSingleInstanceServer::TListen::OtherInstance);
  Spin(50);
  EXPECT_TRUE(refusals.empty()) << "the probe of the second start was reported";
  // The first instance still has its socket.
  EXPECT_EQ(RawExchange(nms_HandOver::Encode({"z"})), "\x01");
  Spin(50);
  EXPECT_EQ(delivered, (std::vector<Args>{{"z"}}));
}

TEST_F(SingleInstance, StaleSocketIsRemovedAndTheStartGoesOnAsFirstInstance) {
  // A socket file nobody listens on, as a crashed instance leaves it.
  const std::string path = name.toStdString();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  ASSERT_TRUE(S_ISSOCK(st.st_mode));

  std::string error;
  EXPECT_EQ(HandOverToRunningInstance(name, {"@x"}, QDeadlineTimer(1000), error), THandOver::NoInstance);

  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening) << server.ErrorText();
  EXPECT_EQ(server.FullServerName().toStdString(), path);
  EXPECT_EQ(RawExchange(nms_HandOver::Encode({"y"})), "\x01");
  Spin(50);
  EXPECT_EQ(delivered, (std::vector<Args>{{"y"}}));
}

TEST_F(SingleInstance, SocketIsOwnerOnly) {
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening);
  struct stat st;
  ASSERT_EQ(::lstat(server.FullServerName().toStdString().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
  EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST_F(SingleInstance, HandOverIsAnsweredBeforeTheArgumentsAreProcessed) {
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening);
  std::atomic<int> result{-1};
  std::string error;
  const Args arguments{"@/home/u/run \"1\".txt", "+#title A\nB", "-F"};
  // While the arguments are processed, the sender already has its answer.
  bool senderWasAnsweredFirst = false;
  server.OnArguments = [&](const Args& a) {
    delivered.push_back(a);
    senderWasAnsweredFirst = SpinUntil([&] { return result.load() >= 0; }, 2000);
  };
  std::thread sender(
      [&] { result = static_cast<int>(HandOverToRunningInstance(name, arguments, QDeadlineTimer(3000), error)); });
  SpinUntil([&] { return !delivered.empty() && result.load() >= 0; }, 5000);
  sender.join();
  EXPECT_EQ(result.load(), static_cast<int>(THandOver::Delivered)) << error;
  EXPECT_EQ(delivered, std::vector<Args>{arguments});
  EXPECT_TRUE(senderWasAnsweredFirst);
}

TEST_F(SingleInstance, SenderOutcomesWithoutAnInstance) {
  std::string error;
  EXPECT_EQ(HandOverToRunningInstance(name, {"@x"}, QDeadlineTimer(500), error), THandOver::NoInstance);
  EXPECT_FALSE(error.empty());
  // Beyond one frame the command line goes in parts: only beyond 16 MiB it cannot go.
  EXPECT_EQ(HandOverToRunningInstance(name, {std::string(70000, 'a')}, QDeadlineTimer(500), error),
            THandOver::NoInstance);
  EXPECT_EQ(HandOverToRunningInstance(name, {std::string(16 * 1024 * 1024, 'a')}, QDeadlineTimer(500), error),
            THandOver::TooLong);
  EXPECT_EQ(error, "The command line is too long to hand over (16777224 bytes, at most 16777216)");
}

TEST(SingleInstanceName, IsPerUser) {
  EXPECT_EQ(SingleInstanceServerName().toStdString(), "Tavrion-" + std::to_string(::geteuid()));
}

}  // namespace

namespace {

// ---- Other users ------------------------------------------------------------------------

TEST(SingleInstanceFolder, OnlyAFolderOfOursThatNobodyElseEnters) {
  tavtest::TempDir dir;
  const std::string own = dir.File("own"), open = dir.File("open"), link = dir.File("link"),
                    strangers = dir.File("strangers"), file = dir.File("file");
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  ASSERT_EQ(::symlink(own.c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkdir(strangers.c_str(), 0700), 0);
  dir.Write("file", "");
  const bool root = ::geteuid() == 0;
  if (root) tavtest::GiveToUnprivilegedUser(strangers);
  const std::string uid = std::to_string(::geteuid());
  const std::string fallback = dir.File("tmp") + "/Tavrion-" + uid;
  ASSERT_EQ(::mkdir(dir.File("tmp").c_str(), 0755), 0);

  struct Case {
    const char* Name;
    std::string Runtime;
    std::string Folder;  // the folder chosen
    std::string Why;     // why the runtime folder was passed over ("" when it was taken)
  };
  const Case cases[] = {
      {"the runtime folder, ours and closed", own, own, ""},
      {"with a trailing slash", own + "/", own, ""},
      {"no runtime folder", "", fallback, ""},
      {"a relative one", "own", fallback, ""},
      {"open to others", open, fallback, "The folder " + open + " is open to other users (mode 0755)"},
      {"a link to a folder of ours", link, fallback, "The folder " + link + " is a link"},
      {"not a folder", file, fallback, file + " is not a folder"},
      {"missing", dir.File("none"), fallback, "The folder " + dir.File("none") + " cannot be read: No such file or directory"},
      {"another user's", strangers, root ? fallback : strangers,
       root ? "The folder " + strangers + " belongs to user 65534" : ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string error, note;
    EXPECT_EQ(SingleInstanceFolderIn(c.Runtime, dir.File("tmp"), "", error, note), c.Folder);
    EXPECT_EQ(error, "");
    if (!c.Runtime.empty() && c.Runtime.front() == '/') {
      EXPECT_EQ(CheckOwnFolder(c.Runtime), c.Why);
    }
  }
  EXPECT_EQ(tavtest::ModeOf(fallback), 0700);

  // The fallback is checked at every use: opened up, or another user's, it is refused.
  ASSERT_EQ(::chmod(fallback.c_str(), 0711), 0);
  std::string error, note;
  EXPECT_EQ(SingleInstanceFolderIn("", dir.File("tmp"), "", error, note), "");
  EXPECT_EQ(error, "The folder " + fallback + " is open to other users (mode 0711)");
  ASSERT_EQ(::chmod(fallback.c_str(), 0700), 0);
  if (root) {
    tavtest::GiveToUnprivilegedUser(fallback);
    EXPECT_EQ(SingleInstanceFolderIn("", dir.File("tmp"), "", error, note), "");
    EXPECT_EQ(error, "The folder " + fallback + " belongs to user 65534");
  }
}

// Where XDG_RUNTIME_DIR is not set, another user who makes "Tavrion-" + the victim's id in
// the temporary folder first must not switch the hand-over off: the socket goes into the
// victim's cache folder, which no other user can write, and the note says so. The cache
// folder is made owner-only when missing; one that others can write, or that is another
// user's, is refused as well.
TEST(SingleInstanceFolder, AnotherUsersFolderInTheTemporaryFolderSendsTheSocketToTheUsersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string tmp = dir.File("tmp"), home = dir.File("home"), cache = home + "/.cache";
  const std::string taken = tmp + "/Tavrion-65534", own = cache + "/Tavrion-65534";
  const std::string refused = "The folder " + taken + " belongs to user 65533";
  struct Case {
    const char* Name;
    int CacheMode;         // 0: no cache folder yet
    unsigned CacheOwner;
    std::string Result;    // folder | error | note
  };
  const Case cases[] = {
      {"no cache folder yet", 0, victim, own + "||" + refused + ": the socket of the single instance is in " + own},
      {"an owner-only cache folder", 0700, victim,
       own + "||" + refused + ": the socket of the single instance is in " + own},
      {"a cache folder others may read", 0755, victim,
       own + "||" + refused + ": the socket of the single instance is in " + own},
      {"a cache folder the group can write", 0775, victim,
       "|" + refused + "; Other users can write the folder " + cache + " (mode 0775)|"},
      {"another user's cache folder", 0700, other, "|" + refused + "; The folder " + cache + " belongs to user 65533|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(::mkdir(tmp.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(tmp.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), victim, victim), 0);
    if (c.CacheMode != 0) {
      ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
      ASSERT_EQ(::chown(cache.c_str(), c.CacheOwner, c.CacheOwner), 0);
      ASSERT_EQ(::chmod(cache.c_str(), static_cast<mode_t>(c.CacheMode)), 0);
    }
    EXPECT_EQ(tavtest::AsUser(other, [&] { return std::to_string(::mkdir(taken.c_str(), 0700)); }), "0");
    const std::string result = tavtest::AsUser(victim, [&] {
      std::string error, note;
      const std::string folder = SingleInstanceFolderIn("", tmp, cache, error, note);
      return folder + "|" + error + "|" + note;
    });
    EXPECT_EQ(result, c.Result);
    if (c.Result.front() != '|') {
      EXPECT_EQ(tavtest::ModeOf(own), 0700);
      EXPECT_EQ(tavtest::ModeOf(cache), c.CacheMode == 0 ? 0700 : c.CacheMode);
      // Checked at every use, as the temporary folder's one is.
      ASSERT_EQ(::chmod(own.c_str(), 0750), 0);
      EXPECT_EQ(tavtest::AsUser(victim, [&] {
                  std::string error, note;
                  return SingleInstanceFolderIn("", tmp, cache, error, note) + "|" + error;
                }),
                "|" + refused + "; The folder " + own + " is open to other users (mode 0750)");
    }
    std::filesystem::remove_all(tmp);
    std::filesystem::remove_all(home);
  }
}

// A temporary folder that another user owns and others can write (a "/tmp/<user>" that
// someone else made first) is passed over before anything is made in it: its owner could
// exchange the socket's folder there between its check and its use. Root's shared
// temporary folder and one of the user's own stay usable.
TEST(SingleInstanceFolder, TemporaryFolderOfAnotherUserThatOthersCanWriteIsPassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string tmp = dir.File("tmp"), home = dir.File("home"), cache = home + "/.cache";
  const std::string inTmp = tmp + "/Tavrion-65534", own = cache + "/Tavrion-65534";
  struct Case {
    const char* Name;
    unsigned TmpOwner;
    int TmpMode;
    bool PassedOver;
  };
  const Case cases[] = {
      {"another user's, open to all", other, 0777, true},
      {"another user's, sticky and open to all", other, 01777, true},
      {"another user's, the group may write", other, 0770, true},
      {"root's, sticky and open to all", 0, 01777, false},
      {"the user's own, open to all", victim, 0777, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(::chown(tmp.c_str(), c.TmpOwner, victim), 0);
    ASSERT_EQ(::chmod(tmp.c_str(), static_cast<mode_t>(c.TmpMode)), 0);
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), victim, victim), 0);
    const std::string result = tavtest::AsUser(victim, [&] {
      std::string error, note;
      const std::string folder = SingleInstanceFolderIn("", tmp, cache, error, note);
      return folder + "|" + error + "|" + note;
    });
    if (c.PassedOver) {
      EXPECT_EQ(result, own + "||The folder " + tmp + " belongs to user 65533 and other users can write it" +
                            ": the socket of the single instance is in " + own);
      EXPECT_FALSE(std::filesystem::exists(inTmp));
    } else {
      EXPECT_EQ(result, inTmp + "||");
    }
    std::filesystem::remove_all(tmp);
    std::filesystem::remove_all(home);
  }
}

TEST_F(SingleInstance, SocketInAFolderOpenToOthersIsNeitherMadeNorUsed) {
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  EXPECT_EQ(server.Listen(), TSingleInstanceServer::TListen::Failed);
  EXPECT_EQ(server.ErrorText(), "The folder " + dir.Path() + " is open to other users (mode 0755)");
  std::string error;
  EXPECT_EQ(HandOverToRunningInstance(name, {"@/x.txt"}, QDeadlineTimer(500), error), THandOver::Stranger);
  EXPECT_EQ(error, "The folder " + dir.Path() + " is open to other users (mode 0755)");
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
}

TEST_F(SingleInstance, ConnectionOfAnotherUserIsDroppedUnread) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening) << server.ErrorText();
  // Opened up for the test only: the folder and the socket let the stranger connect.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(name.toStdString().c_str(), 0777), 0);
  tavtest::StrangerClient stranger(name.toStdString(), nms_HandOver::Encode({"@/home/victim/secret.txt"}));
  EXPECT_TRUE(SpinUntil([&] { return stranger.Poll(); }, 6000));
  EXPECT_EQ(stranger.Result(), "") << "the stranger got an answer";
  Spin(50);
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(refusals, std::vector<std::string>{"A connection of user 65534 was dropped"});
  // The instance still serves its own user.
  EXPECT_EQ(RawExchange(nms_HandOver::Encode({"z"})), "\x01");
}

TEST_F(SingleInstance, SenderHandsNothingToAListenerOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  tavtest::StrangerListener stranger(name.toStdString());
  ASSERT_TRUE(stranger.Ready()) << stranger.Error();
  std::string error;
  EXPECT_EQ(HandOverToRunningInstance(name, {"@/home/u/secret.txt"}, QDeadlineTimer(3000), error), THandOver::Stranger);
  EXPECT_EQ(error, "The process listening at " + name.toStdString() + " belongs to user 65534: nothing was handed over");
  EXPECT_EQ(stranger.Received(), "") << "bytes went to the stranger";
}

TEST_F(SingleInstance, ListenerOfAnotherUserIsReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  tavtest::StrangerListener stranger(name.toStdString());
  ASSERT_TRUE(stranger.Ready()) << stranger.Error();
  ASSERT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening) << server.ErrorText();
  EXPECT_EQ(server.Notes(),
            Args{"A process of user 65534 listened at " + name.toStdString() + ": its socket was replaced"});
  EXPECT_EQ(RawExchange(nms_HandOver::Encode({"y"})), "\x01");
  Spin(50);
  EXPECT_EQ(delivered, (std::vector<Args>{{"y"}}));
}

// ---- The lock ---------------------------------------------------------------------------

TEST_F(SingleInstance, LockHeldByAnotherStartIsHonoured) {
  // Another start of ours is between its look and its socket: this one does not listen
  // over it.
  QLockFile other(name + QStringLiteral(".lock"));
  ASSERT_TRUE(other.tryLock(0));
  server.TimeoutMs = 300;
  EXPECT_EQ(server.Listen(), TSingleInstanceServer::TListen::Failed);
  EXPECT_EQ(server.ErrorText(), "Cannot take the lock " + name.toStdString() + ".lock: another start holds it");
  EXPECT_EQ(tavtest::ModeOf(name.toStdString()), -1) << "a socket was made without the lock";
  other.unlock();
  EXPECT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening) << server.ErrorText();
}

TEST(SingleInstanceLock, LockAtTheSharedTemporaryFolderDelaysNoStart) {
  // A lock file where every user's starts used to meet (the shared temporary folder), held
  // and never given up: the start's own lock lives in its own folder.
  tavtest::TempDir runtime;
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
  const QString bare = QStringLiteral("TavrionLock-%1").arg(::getpid());
  QLockFile shared(QDir::tempPath() + QLatin1Char('/') + bare + QStringLiteral(".lock"));
  ASSERT_TRUE(shared.tryLock(0));
  TSingleInstanceServer server(bare);
  server.TimeoutMs = 30000;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(server.Listen(), TSingleInstanceServer::TListen::Listening) << server.ErrorText();
  EXPECT_LT(clock.elapsed(), 10000) << "the start waited for the shared lock";
  EXPECT_EQ(server.FullServerName().toStdString(), runtime.File(bare.toStdString()));
  shared.unlock();
  if (saved.isNull()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", saved);
}

}  // namespace
