// The entry function with a scripted main window: the first instance receives what later
// starts hand over, a second start with "@" hands over and ends without a window, one
// without "@" opens its own window, and failed starts end with a non-zero status.
#include "shell/main/Unt_program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <atomic>
#include <climits>
#include <cstring>
#include <fcntl.h>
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
#include "tests/support/StrangerSocket.h"
#include "tests/support/TestSupport.h"

namespace {

using Args = std::vector<std::string>;

// Pumps this thread's events in slices of up to 10 ms until done holds or ms milliseconds pass;
// done is checked once more for the result, so a condition met right at the limit still counts.
// Servers and sockets made on this thread are served only while it spins.
bool SpinUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// What the start asked of its windows.
struct st_Record {
  // Each made window adds one here, from the ScriptedWindow constructor; a start that hands over
  // leaves it at 0.
  int Made = 0;
  int Shown = 0;
  int Raised = 0;
  Args Own;  // the arguments the window was made with
  // Every argument list given to ProcessArgs, in order of arrival, including lists that then
  // throw.
  std::vector<Args> Processed;
};

class ScriptedWindow : public IMainWindowPort {
public:
  ScriptedWindow(st_Record& record, cls_Log* log) : record_(record), log_(log) { ++record_.Made; }
  void Show() override { ++record_.Shown; }
  void BringToFront() override { ++record_.Raised; }
  void ProcessArgs(const Args& arguments) override {
    record_.Processed.push_back(arguments);
    // A last argument of "throw" makes processing fail, so the receiver's handling of an exception
    // can be checked.
    if (!arguments.empty() && arguments.back() == "throw") throw Exception("Cannot open throw");
  }
  cls_Log* Log() override { return log_; }

private:
  st_Record& record_;
  cls_Log* log_;
};

// A local socket bound at `path`, nobody listening on it yet; -1 when it cannot be made.
int BoundSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // On success the socket stays bound but not listening; closing it later leaves the socket file
  // on disk with nobody behind it, as a crashed instance would.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

// argv of a start: "tavrion" and the arguments.
class CommandLine {
public:
  explicit CommandLine(const Args& arguments) {
    texts_.push_back("tavrion");
    texts_.insert(texts_.end(), arguments.begin(), arguments.end());
    // The pointers refer into texts_, which is not changed after this loop, so they stay valid for
    // the object's life; the final null ends argv as main expects.
    for (std::string& t : texts_) pointers_.push_back(t.data());
    pointers_.push_back(nullptr);
  }
  // Counts the program name, so an empty argument list gives 1.
  int Argc() const { return static_cast<int>(texts_.size()); }
  char** Argv() { return pointers_.data(); }

private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};


class Program : public testing::Test {
protected:
  Program() {
    EnsureGuiApplication();
    // The log is reset before a new one is made for this test, so entries of earlier tests do not
    // reach store.
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("Tavrion", &store);
    settings.ServerName = name;
    // 1000 ms for a client is the limit the silent client test expects in its warning; 3000 ms
    // bounds the hand-over unless a test sets its own.
    settings.HandOverTimeoutMs = 3000;
    settings.ClientTimeoutMs = 1000;
  }

  MainWindowFactory Factory() {
    // Every call records the arguments the window is made with and builds a ScriptedWindow, whose
    // constructor adds to Made.
    return [this](const Args& own) {
      record.Own = own;
      return std::make_unique<ScriptedWindow>(record, log.get());
    };
  }

  // The log's lines from the "Wow" entry on, the time of the entry cut off.
  Args WowLines() const {
    Args lines;
    bool on = false;
    for (const std::string& line : store.Lines()) {
      // Collecting starts at the first line that begins with a space and names Wow, and runs to
      // the end of the log.
      if (line.find("Wow") != std::string::npos && line[0] == ' ') on = true;
      if (!on) continue;
      // Lines beginning with a space lose their first 15 characters, the time; continuation lines,
      // such as those starting with a tab, are kept whole.
      lines.push_back(line[0] == ' ' ? line.substr(15) : line);
    }
    return lines;
  }

  tavtest::TempDir dir;  // owner-only: the socket's folder
  QString name = QString::fromStdString(dir.File("instance"));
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
  settings.RunEventLoop = [&] {
    EXPECT_EQ(record.Shown, 1) << "the window is shown before the loop runs";
    second = std::thread([&] {
      CommandLine line({"@run 1.txt", "+#title \"A\"", "/abs/b.txt"});
      st_StartSettings s = settings;
      // If the second start ever ran its event loop it would return 99, so a result of 0 shows it
      // ended after handing over.
      s.RunEventLoop = [] { return 99; };
      // It runs on another thread as another process would, with its own copy of the settings.
      secondResult = RunTavrion(line.Argc(), line.Argv(), [](const Args&) { return std::unique_ptr<IMainWindowPort>(); }, s);
    });
    // The first start's server lives on this thread, so this spin is what reads the second start's
    // message; it waits for both the delivery and the second start's result.
    SpinUntil([&] { return !record.Processed.empty() && secondResult.load() >= 0; });
    second.join();
    return 0;
  };
  CommandLine first({"-F"});
  EXPECT_EQ(RunTavrion(first.Argc(), first.Argv(), Factory(), settings), 0);
  EXPECT_EQ(secondResult.load(), 0);
  EXPECT_EQ(record.Made, 1) << "the second start made no window";
  EXPECT_EQ(record.Raised, 1);
  // The relative "run 1.txt" gains the second start's folder; the line and the absolute path pass
  // unchanged.
  const Args handed{"@" + cwd + "/run 1.txt", "+#title \"A\"", "/abs/b.txt"};
  EXPECT_EQ(record.Processed, std::vector<Args>{handed});
  EXPECT_EQ(WowLines(), (Args{"Wow  --  A further start has handed its command line over to me",
                              "\t . ok    --  A further application instance was suppressed",
                              "\t . I'll handle its args: \"@" + cwd + "/run 1.txt\" \"+#title \"A\"\" /abs/b.txt"}));
  EXPECT_EQ(ApplicationTitle(), "Tavrion");
  EXPECT_EQ(ApplicationHelpFile(), "Tavrion.chm");
}

TEST_F(Program, SecondStartWithoutAtOpensItsOwnWindow) {
  // This server stands in for a running instance in another process.
  TSingleInstanceServer running(name);
  // Listening now makes this server the running instance before the start begins.
  ASSERT_EQ(running.Listen(), TSingleInstanceServer::TListen::Listening);
  std::vector<Args> toRunning;
  running.OnArguments = [&](const Args& a) { toRunning.push_back(a); };
  settings.RunEventLoop = [] { return 0; };
  CommandLine line({"/tmp/a.txt"});
  EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
  EXPECT_EQ(record.Made, 1);
  EXPECT_EQ(record.Shown, 1);
  // Gives the server a chance to read anything sent before checking that nothing arrived.
  QCoreApplication::processEvents();
  EXPECT_TRUE(toRunning.empty());
  EXPECT_TRUE(running.FullServerName().size() > 0) << "the running instance keeps its socket";
}

TEST_F(Program, AtStartWithoutARunningInstanceBecomesTheFirst) {
  struct Case {
    const char* Name;
    bool StaleSocket;
  };
  // The second case leaves a bound socket file with no listener, as after a crash; the start must
  // take the name over instead of handing over.
  for (const Case c : {Case{"no socket", false}, Case{"a socket left by a crash", true}}) {
    SCOPED_TRACE(c.Name);
    // Counts from the previous case are cleared.
    record = {};
    if (c.StaleSocket) {
      const int fd = BoundSocket(name.toStdString());
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
    // Stays readable in the failure message if the hand-over never sets it.
    std::string handOverError = "not tried";
    THandOver handOver = THandOver::Failed;
    settings.RunEventLoop = [&] {
      // This instance now listens: a later start reaches it.
      std::thread later(
          [&] { handOver = HandOverToRunningInstance(name, {"@/x.txt"}, QDeadlineTimer(3000), handOverError); });
      // The hand-over thread needs this thread's events to be served; the spin ends once this
      // start has processed the handed list.
      SpinUntil([&] { return !record.Processed.empty(); });
      later.join();
      return 0;
    };
    CommandLine line({"@/data/first.txt"});
    EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
    EXPECT_EQ(record.Made, 1);
    EXPECT_EQ(handOver, THandOver::Delivered) << handOverError;
    EXPECT_EQ(record.Processed, std::vector<Args>{{"@/x.txt"}});
  }
}

TEST_F(Program, FailedStartsEndWithNonZeroStatus) {
  // A window that cannot be made: the error box, status 1.
  tavtest::ScriptedMessageService boxes;
  // The scripted boxes replace the message service for this scope, so the error box is recorded
  // instead of shown.
  tavtest::ScopedMessageService installed(boxes);
  CommandLine plain({});
  EXPECT_EQ(RunTavrion(plain.Argc(), plain.Argv(),
                       [](const Args&) -> std::unique_ptr<IMainWindowPort> { throw Exception("Cannot load the layout"); },
                       settings),
            1);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Cannot load the layout");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Tavrion");
  EXPECT_EQ(boxes.Boxes[0].Kind, TMsgKind::Error);
}

// A running instance that does not answer (stopped): its socket takes the connection and
// the bytes, and nobody reads them. The start gives up at the one deadline of the whole
// hand-over, counted from the start of the process, and says why on the error stream and,
// with a display, in a box with the same words.
TEST_F(Program, UnansweredHandOverGivesUpAtItsDeadline) {
  // This listener takes connections into its backlog of 8 but nothing ever reads them, which
  // stands for a stopped instance.
  const int listener = BoundSocket(name.toStdString());
  ASSERT_GE(listener, 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  const std::string message =
      "Cannot hand the command line over to the running instance: The running instance did not answer in time";
  struct Case {
    const char* Name;
    long long RunningForMs;
    bool Display;
    qint64 WaitMs;  // the deadline left when the start begins
  } cases[] = {
      {"with a display", 0, true, 1500},
      {"without a display", 0, false, 1500},
      {"a process that started a second ago", 1000, true, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    record = {};
    tavtest::ScriptedMessageService boxes;
    tavtest::ScopedMessageService installed(boxes);
    settings.HandOverTimeoutMs = 1500;
    // The deadline counts from the process's start: 1500 ms minus 1000 ms already run leaves 500
    // ms, as the third case expects.
    settings.RunningForMs = c.RunningForMs;
    // Decides whether the reason also goes to a box.
    settings.HasDisplay = [&c] { return c.Display; };
    CommandLine line({"@/data/a.txt"});
    // Standard error is captured so its exact single line can be compared.
    testing::internal::CaptureStderr();
    QElapsedTimer clock;
    clock.start();
    const int result = RunTavrion(line.Argc(), line.Argv(), Factory(), settings);
    const qint64 elapsed = clock.elapsed();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    // The accepted window runs from 50 ms before the deadline to 4000 ms after it.
    EXPECT_GE(elapsed, c.WaitMs - 50) << "gave up before its deadline";
    EXPECT_LT(elapsed, c.WaitMs + 4000) << "gave up long after its deadline";
    // No window is made when the hand-over fails.
    EXPECT_EQ(record.Made, 0);
    EXPECT_EQ(errors, "Tavrion: " + message + "\n");
    if (c.Display) {
      ASSERT_EQ(boxes.Boxes.size(), 1u);
      EXPECT_EQ(boxes.Boxes[0].Text, message);
      EXPECT_EQ(boxes.Boxes[0].Caption, "Tavrion");
      EXPECT_EQ(boxes.Boxes[0].Kind, TMsgKind::Error);
    } else {
      EXPECT_TRUE(boxes.Boxes.empty());
    }
  }
  ::close(listener);
}

TEST_F(Program, SilentClientIsDroppedWithAWarning) {
  settings.RunEventLoop = [&] {
    // Connects and sends nothing; the server's 1000 ms client limit drops it, which the spin sees
    // as the socket turning unconnected within 3000 ms.
    QLocalSocket silent;
    silent.connectToServer(name);
    EXPECT_TRUE(silent.waitForConnected(1000));
    SpinUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }, 3000);
    return 0;
  };
  CommandLine line({});
  EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
  EXPECT_EQ(WowLines(), Args{"(!) Wow  --  Refused a hand-over message: A connection that sent nothing was dropped "
                             "after 1000 ms"});
}

// Runs a second start beside a running instance (this process's server, served by the
// test's event loop); returns its result once the instance has what it handed over, or
// after 8 s.
int SecondStart(const QString& name, const Args& arguments, const MainWindowFactory& factory,
                const st_StartSettings& settings, std::vector<Args>& toRunning) {
  // The server lives on the calling thread and the start runs on another, so the caller's spin
  // below is what serves the hand-over.
  TSingleInstanceServer running(name);
  EXPECT_EQ(running.Listen(), TSingleInstanceServer::TListen::Listening) << running.ErrorText();
  running.OnArguments = [&](const Args& a) { toRunning.push_back(a); };
  std::atomic<int> result{-1};
  std::thread second([&] {
    CommandLine line(arguments);
    st_StartSettings s = settings;
    // A start that does not hand over opens its own window, and its loop returns 0 at once.
    s.RunEventLoop = [] { return 0; };
    result = RunTavrion(line.Argc(), line.Argv(), factory, s);
  });
  // result stays -1 until the start ends; 8000 ms is the limit.
  SpinUntil([&] { return result.load() >= 0; }, 8000);
  second.join();
  // The start can end once its bytes are sent, before the server has passed them on, so the server
  // gets up to 200 ms more.
  SpinUntil([&] { return !toRunning.empty(); }, 200);
  return result.load();
}

TEST_F(Program, CommandLineBeyondOneMessageIsHandedOverWhole) {
  Args arguments{"@/data/first.txt"};
  // 2000 arguments of about 42 bytes each make roughly 85 000 bytes, which must still arrive as
  // one list.
  for (int i = 0; i < 2000; ++i) arguments.push_back("/data/a rather long folder name/run " + std::to_string(i) + ".txt");
  std::vector<Args> toRunning;
  EXPECT_EQ(SecondStart(name, arguments, Factory(), settings, toRunning), 0);
  EXPECT_EQ(toRunning, std::vector<Args>{arguments});
  EXPECT_EQ(record.Made, 0);
}

// A relative path that is fine where the second start runs, but too long for any process
// to open by name once made absolute: this start opens it itself.
TEST_F(Program, PathTooLongOnceAbsoluteIsOpenedByTheSecondStartItself) {
  // A folder deeper than PATH_MAX, entered step by step.
  const int saved = ::open(".", O_RDONLY | O_DIRECTORY);
  // saved holds the starting folder so fchdir can return to it from whatever depth is reached.
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  const std::string step(200, 'd');
  std::size_t depth = dir.Path().size();
  // depth tracks the length of the absolute path; each step adds a slash and 200 characters, so
  // the loop stops at the first depth of PATH_MAX or more.
  while (depth < PATH_MAX) {
    ASSERT_EQ(::mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
    depth += 1 + step.size();
  }
  std::vector<Args> toRunning;
  // run.txt made absolute here exceeds PATH_MAX, so the start keeps it and opens its own window
  // with the arguments as given.
  const int result = SecondStart(name, {"@run.txt", "-F"}, Factory(), settings, toRunning);
  // The folder is restored before the expectations so later tests run from the folder they started
  // in.
  ASSERT_EQ(::fchdir(saved), 0);
  ::close(saved);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(toRunning.empty()) << "a path the instance cannot open was handed over";
  EXPECT_EQ(record.Made, 1);
  EXPECT_EQ(record.Own, (Args{"@run.txt", "-F"}));
  bool logged = false;
  for (const std::string& line : store.Lines())
    logged = logged || line.find("SingleInstance  --  A path of ") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Program, OwnArgumentsKeepEveryByte) {
  settings.RunEventLoop = [] { return 0; };
  // Bytes that are not UTF-8 must reach the window unchanged; the explicit length 7 keeps the last
  // two bytes as written.
  const Args arguments{"/data/\xE9t\xE9.txt", "-F", std::string("/tmp/\xFF\xFE", 7)};
  CommandLine line(arguments);
  EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
  EXPECT_EQ(record.Own, arguments);
}

TEST_F(Program, AtStartFacingAListenerOfAnotherUserRunsAsTheFirstInstance) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // A listener owned by another user sits at the socket's path.
  tavtest::StrangerListener stranger(name.toStdString());
  ASSERT_TRUE(stranger.Ready()) << stranger.Error();
  std::string handOverError = "not tried";
  THandOver handOver = THandOver::Failed;
  settings.RunEventLoop = [&] {
    // This start listens now, in the stranger's place: later starts reach it.
    std::thread later(
        [&] { handOver = HandOverToRunningInstance(name, {"@/x.txt"}, QDeadlineTimer(3000), handOverError); });
    SpinUntil([&] { return !record.Processed.empty(); });
    later.join();
    return 0;
  };
  CommandLine line({"@/home/u/secret.txt"});
  EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
  // Nothing, not even the path given to this start, may reach the foreign listener.
  EXPECT_EQ(stranger.Received(), "") << "the stranger got the paths";
  EXPECT_EQ(record.Made, 1);
  EXPECT_EQ(record.Own, Args{"@/home/u/secret.txt"});
  EXPECT_EQ(handOver, THandOver::Delivered) << handOverError;
  // Keeps the SingleInstance log lines without their 15-character time.
  Args warnings;
  for (const std::string& l : store.Lines())
    if (l.find("SingleInstance") != std::string::npos) warnings.push_back(l.substr(15));
  const std::string path = name.toStdString();
  // Two warnings in order: the refusal to hand over, then the replacement of the foreign socket.
  EXPECT_EQ(warnings, (Args{"(!) SingleInstance  --  The process listening at " + path +
                                " belongs to user 65534: nothing was handed over; this start runs as the first instance",
                            "(!) SingleInstance  --  A process of user 65534 listened at " + path +
                                ": its socket was replaced"}));
}

TEST_F(Program, FurtherStartLogsTheRunningInstance) {
  TSingleInstanceServer running(name);
  ASSERT_EQ(running.Listen(), TSingleInstanceServer::TListen::Listening);
  settings.RunEventLoop = [] { return 0; };
  CommandLine line({"/tmp/a.txt"});
  EXPECT_EQ(RunTavrion(line.Argc(), line.Argv(), Factory(), settings), 0);
  Args lines;
  for (const std::string& l : store.Lines())
    if (l.find("SingleInstance") != std::string::npos) lines.push_back(l.substr(15));
  // Only the notice that another instance runs is logged.
  EXPECT_EQ(lines, Args{"SingleInstance  --  Another instance is running: later starts hand their files over to it"});
}

TEST(HandOverReceiver, ExceptionWhileProcessingIsLoggedNotPassedOn) {
  cls_Log::ResetForTests();
  TStringList store;
  cls_Log log("Tavrion", &store);
  st_Record record;
  ScriptedWindow window(record, &log);
  // The exception raised by the last argument must stay inside ReceiveHandOver.
  EXPECT_NO_THROW(ReceiveHandOver(window, {"@/a.txt", "throw"}));
  // It is logged as the last line, with the (X) mark and the exception's text.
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
    // Each argument is converted alone against the folder /home/u.
    EXPECT_EQ(AbsoluteHandOverArguments({c.Argument}, "/home/u"), Args{c.Sent});
  }
  // With the root as the folder no doubled slash appears.
  EXPECT_EQ(AbsoluteHandOverArguments({"a.txt"}, "/"), Args{"/a.txt"});
  // A current folder that cannot be read (removed under the start) leaves relative paths
  // to the running instance's own folder instead of the root.
  EXPECT_EQ(AbsoluteHandOverArguments({"@run.txt", "sub/x.txt", "/abs.txt"}, ""),
            (Args{"@run.txt", "sub/x.txt", "/abs.txt"}));
}

}  // namespace
