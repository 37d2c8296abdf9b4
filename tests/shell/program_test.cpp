// The entry function with a scripted main window: the first instance receives what later
// starts hand over, a second start with "@" hands over and ends without a window, one
// without "@" opens its own window, and failed starts end with a non-zero status.
#include "shell/Unt_program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/Unt_log.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/HandOver.h"
#include "platform/StringList.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/SingleInstance.h"
#include "tests/support/TestSupport.h"

namespace {

using Args = std::vector<std::string>;

// Runs Qt events in 10 ms slices on this thread, so local sockets and servers on it make progress;
// the result is one last check of done, not the timeout.
bool SpinUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// What the start asked of its windows.
struct st_Record {
  int Made = 0;
  int Shown = 0;
  int Raised = 0;
  std::vector<Args> Processed;
};

class ScriptedWindow : public IMainWindowPort {
public:
  ScriptedWindow(st_Record& record, cls_Log* log) : record_(record), log_(log) { ++record_.Made; }
  void Show() override { ++record_.Shown; }
  void BringToFront() override { ++record_.Raised; }
  void ProcessArgs(const Args& arguments) override {
    record_.Processed.push_back(arguments);
    // A last argument "throw" makes the window throw after it records the call, which tests the
    // receiver's error handling.
    if (!arguments.empty() && arguments.back() == "throw") throw Exception("Cannot open throw");
  }
  cls_Log* Log() override { return log_; }

private:
  st_Record& record_;
  cls_Log* log_;
};

// argv of a start: "tavrion" and the arguments.
class CommandLine {
public:
  explicit CommandLine(const Args& arguments) {
    texts_.push_back("tavrion");
    texts_.insert(texts_.end(), arguments.begin(), arguments.end());
    // The pointers are taken only once texts_ is complete, because inserting later could move the
    // strings; the trailing nullptr ends argv as C expects.
    for (std::string& t : texts_) pointers_.push_back(t.data());
    pointers_.push_back(nullptr);
  }
  // Counts "tavrion" and the arguments, not the closing nullptr.
  int Argc() const { return static_cast<int>(texts_.size()); }
  char** Argv() { return pointers_.data(); }

private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

QString NextName() {
  static int counter = 0;
  return QStringLiteral("TavrionStart-%1-%2").arg(::getpid()).arg(++counter);
}

class Program : public testing::Test {
protected:
  Program() {
    EnsureGuiApplication();
    // Resets the log's static state, so entries from earlier tests do not reach this test's store.
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("Tavrion", &store);
    settings.ServerName = name;
    settings.HandOverTimeoutMs = 3000;
    // The client timeout is the 1000 ms that appears in the silent-client warning checked below.
    settings.ClientTimeoutMs = 1000;
  }
  ~Program() override { QLocalServer::removeServer(name); }

  MainWindowFactory Factory() {
    return [this] { return std::make_unique<ScriptedWindow>(record, log.get()); };
  }

  // The log's lines from the "Wow" entry on, the time of the entry cut off.
  Args WowLines() const {
    Args lines;
    bool on = false;
    for (const std::string& line : store.Lines()) {
      // A log entry starts with a blank and its continuation lines with a tab; recording starts at
      // the first entry naming Wow, and cutting 15 characters drops the entry's time.
      if (line.find("Wow") != std::string::npos && line[0] == ' ') on = true;
      if (!on) continue;
      lines.push_back(line[0] == ' ' ? line.substr(15) : line);
    }
    return lines;
  }

  QString name = NextName();
  st_StartSettings settings;
  st_Record record;
  TStringList store;
  std::unique_ptr<cls_Log> log;
};

TEST_F(Program, FirstInstanceReceivesWhatASecondStartHandsOver) {
  // The second start runs beside the first one's event loop, as another process would.
  std::atomic<int> secondResult{-1};
  std::thread second;
  const std::string cwd = std::filesystem::current_path().string();
  // RunTavrion calls this in place of the event loop, after the window is shown; a start that sees
  // it called has become the first instance.
  settings.RunEventLoop = [&] {
    EXPECT_EQ(record.Shown, 1) << "the window is shown before the loop runs";
    second = std::thread([&] {
      CommandLine line({"@run 1.txt", "+#title \"A\"", "/abs/b.txt"});
      // The copy keeps the server name. The second start's loop returns 99, so a second start that
      // wrongly became the first would give 99, not 0.
      st_StartSettings s = settings;
      s.RunEventLoop = [] { return 99; };
      secondResult = RunTavrion(line.Argc(), line.Argv(), [] { return std::unique_ptr<IMainWindowPort>(); }, s);
    });
    // Spins on the first instance's thread so its server can accept the hand-over; it waits for
    // both the delivery and the second start's result.
    SpinUntil([&] { return !record.Processed.empty() && secondResult.load() >= 0; });
    second.join();
    return 0;
  };
  CommandLine first({"-F"});
  EXPECT_EQ(RunTavrion(first.Argc(), first.Argv(), Factory(), settings), 0);
  EXPECT_EQ(secondResult.load(), 0);
  EXPECT_EQ(record.Made, 1) << "the second start made no window";
  EXPECT_EQ(record.Raised, 1);
  // The relative "@run 1.txt" arrives joined to the working folder of the second start; "-F" from
  // the first start's own line is not among the processed arguments.
  const Args handed{"@" + cwd + "/run 1.txt", "+#title \"A\"", "/abs/b.txt"};
  EXPECT_EQ(record.Processed, std::vector<Args>{handed});
  EXPECT_EQ(WowLines(), (Args{"Wow  --  A further start has handed its command line over to me",
                              "\t . ok    --  A further application instance was suppressed",
                              "\t . I'll handle its args: \"@" + cwd + "/run 1.txt\" \"+#title \"A\"\" /abs/b.txt"}));
  EXPECT_EQ(ApplicationTitle(), "Tavrion");
  EXPECT_EQ(ApplicationHelpFile(), "Tavrion.chm");
}

TEST_F(Program, SecondStartWithoutAtOpensItsOwnWindow) {
  // This server stands for an instance that is already running; a start without "@" must not hand
  // anything to it.
  TSingleInstanceServer running(name);
  ASSERT_EQ(running.Listen(), TSingleInstanceServer::TListen::Listening);
  std::vector<Args> toRunning;
  running.OnArguments = [&](const Args& a) { toRunning.push_back(a); };
  settings.RunEventLoop = [] { return 0; };
  CommandLine line({"/tmp/a.txt"});
  EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
  EXPECT_EQ(record.Made, 1);
  EXPECT_EQ(record.Shown, 1);
  // Runs pending events once, so a hand-over that did arrive would be in toRunning before the
  // check.
  QCoreApplication::processEvents();
  EXPECT_TRUE(toRunning.empty());
  EXPECT_TRUE(running.FullServerName().size() > 0) << "the running instance keeps its socket";
}

TEST_F(Program, AtStartWithoutARunningInstanceBecomesTheFirst) {
  struct Case {
    const char* Name;
    bool StaleSocket;
  };
  for (const Case c : {Case{"no socket", false}, Case{"a socket left by a crash", true}}) {
    SCOPED_TRACE(c.Name);
    record = {};
    if (c.StaleSocket) {
      // The path joins the temp folder and the server name, where the test expects the local
      // server's socket file.
      const std::string path = (QDir::tempPath() + "/" + name).toStdString();
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      // bind makes the socket file, and closing it leaves a file with no listener, as a crashed
      // instance would.
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      ::close(fd);
    }
    std::string handOverError = "not tried";
    THandOver handOver = THandOver::Failed;
    settings.RunEventLoop = [&] {
      // This instance now listens: a later start reaches it.
      std::thread later([&] { handOver = HandOverToRunningInstance(name, {"@/x.txt"}, 3000, handOverError); });
      SpinUntil([&] { return !record.Processed.empty(); });
      later.join();
      return 0;
    };
    CommandLine line({"@/data/first.txt"});
    EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
    EXPECT_EQ(record.Made, 1);
    EXPECT_EQ(handOver, THandOver::Delivered) << handOverError;
    // Only the later start's arguments are processed; the instance's own "@/data/first.txt" does
    // not reach ProcessArgs.
    EXPECT_EQ(record.Processed, std::vector<Args>{{"@/x.txt"}});
  }
}

TEST_F(Program, FailedStartsEndWithNonZeroStatus) {
  // A window that cannot be made: the error box, status 1.
  tavtest::ScriptedMessageService boxes;
  tavtest::ScopedMessageService installed(boxes);
  CommandLine plain({});
  // The factory throws, so no window exists; the error is shown in a box with the application
  // title as caption.
  EXPECT_EQ(RunTavrion(plain.Argc(), plain.Argv(),
                       []() -> std::unique_ptr<IMainWindowPort> { throw Exception("Cannot load the layout"); },
                       settings),
            1);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Cannot load the layout");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Tavrion");
  EXPECT_EQ(boxes.Boxes[0].Kind, TMsgKind::Error);

  // A command line too long to hand over to the running instance: status 1, no window.
  TSingleInstanceServer running(name);
  ASSERT_EQ(running.Listen(), TSingleInstanceServer::TListen::Listening);
  // A 70000-character argument exceeds what the hand-over accepts; the start fails with status 1
  // and makes no window of its own.
  CommandLine tooLong({"@/a.txt", std::string(70000, 'x')});
  record = {};
  EXPECT_EQ(RunTavrion(tooLong.Argc(), tooLong.Argv(), Factory(), settings), 1);
  EXPECT_EQ(record.Made, 0);
}

TEST_F(Program, SilentClientIsDroppedWithAWarning) {
  settings.RunEventLoop = [&] {
    // Connects and sends nothing; the server has to drop the connection after ClientTimeoutMs and
    // log a warning.
    QLocalSocket silent;
    silent.connectToServer(name);
    EXPECT_TRUE(silent.waitForConnected(1000));
    // Waits up to 3000 ms, longer than the 1000 ms client timeout, for the server to close the
    // connection.
    SpinUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }, 3000);
    return 0;
  };
  CommandLine line({});
  EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
  EXPECT_EQ(WowLines(), Args{"(!) Wow  --  Refused a hand-over message: A connection that sent nothing was dropped "
                             "after 1000 ms"});
}

TEST(HandOverReceiver, ExceptionWhileProcessingIsLoggedNotPassedOn) {
  cls_Log::ResetForTests();
  TStringList store;
  cls_Log log("Tavrion", &store);
  st_Record record;
  ScriptedWindow window(record, &log);
  // ReceiveHandOver catches the window's exception and logs it as an "(X)" entry instead of
  // passing it on.
  EXPECT_NO_THROW(ReceiveHandOver(window, {"@/a.txt", "throw"}));
  EXPECT_EQ(store.Lines().back().substr(15), "(X) Wow  --  Cannot open throw");
}

TEST(HandOverArguments, RelativePathsBecomeAbsolute) {
  struct Case {
    const char* Name;
    std::string Argument;
    std::string Sent;
  };
  const Case cases[] = {
      {"relative path after @", "@run.txt", "@/home/u/run.txt"},
      {"absolute path after @", "@/data/run.txt", "@/data/run.txt"},
      {"relative path with blanks", "logs/run 2.txt", "/home/u/logs/run 2.txt"},
      {"trimmed as the receiver trims", " \tsub/x.txt\n", "/home/u/sub/x.txt"},
      {"a line", "+#title a/b", "+#title a/b"},
      {"a line after @", "@+#title", "@+#title"},
      {"an option", "-F", "-F"},
      {"single characters are no paths", "x", "x"},
      {"@ alone", "@", "@"},
      {"two @: the second belongs to the path", "@@x.txt", "@/home/u/@x.txt"},
      {"a dot", "./x.txt", "/home/u/./x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // With base "/home/u", "@run.txt" becomes "@/home/u/run.txt"; options, "+#" lines, single
    // characters and absolute paths pass unchanged.
    EXPECT_EQ(AbsoluteHandOverArguments({c.Argument}, "/home/u"), Args{c.Sent});
  }
  // A root base gives "/a.txt", not "//a.txt".
  EXPECT_EQ(AbsoluteHandOverArguments({"a.txt"}, "/"), Args{"/a.txt"});
}

}  // namespace
