// Real first and second starts: separate processes of a program that starts as Tavrion
// does (tests/shell/main/helper/start_helper.cpp). The second start with "@" hands its command
// line over, with its relative paths made absolute, and ends with 0 without a window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/qt/GuiApplication.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

class ProgramProcesses : public testing::Test {
protected:
  ProgramProcesses() { EnsureGuiApplication(); }

  // Starts the helper with `arguments` in the test's folder, writing to `out`.
  // Unless `freshEnvironment` is false, the process gets the test's environment; else it
  // keeps what was set on it and gets the helper's variables added.
  void Start(QProcess& process, const std::string& out, const std::vector<std::string>& arguments,
             bool windowFails = false, bool freshEnvironment = true) {
    QProcessEnvironment environment =
        freshEnvironment ? QProcessEnvironment::systemEnvironment() : process.processEnvironment();
    if (windowFails) environment.insert("TAV_START_FAIL", "1");
    environment.insert("TAV_START_SERVER", name);
    environment.insert("TAV_START_OUT", QString::fromStdString(out));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(dir.Path()));
    process.setProcessChannelMode(errorChannel);
    // In a process group of its own: a helper the test stops must not be woken and hung up
    // by the kernel when the test's group is left without a parent in the session (a test
    // run started in the background), as happens to a stopped member of an orphaned group.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    process.start(QStringLiteral(TAV_START_HELPER), list);
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  // Waits until the file holds `text` (10 s at most).
  bool WaitFor(const std::string& path, const std::string& text) {
    QElapsedTimer clock;
    clock.start();
    while (tavtest::ReadFile(path).find(text) == std::string::npos && clock.elapsed() < 10000)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return tavtest::ReadFile(path).find(text) != std::string::npos;
  }

  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};  // owner-only: the socket's folder
  QString name = QString::fromStdString(dir.File("instance"));
  // Where the starts' error streams go: SeparateChannels keeps them for the test.
  QProcess::ProcessChannelMode errorChannel = QProcess::ForwardedErrorChannel;
};

TEST_F(ProgramProcesses, SecondStartHandsOverAndEnds) {
  struct Case {
    const char* Name;
    std::vector<std::string> FirstArguments;
    std::string FirstLines;  // what the first start writes before its window is shown
  };
  const Case cases[] = {
      {"a plain first start", {}, ""},
      {"a first start with @ finds no instance and becomes the first", {"@first.txt"}, "own:@first.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string firstOut = dir.File("first.out"), secondOut = dir.File("second.out");
    std::remove(firstOut.c_str());
    std::remove(secondOut.c_str());
    QProcess first;
    Start(first, firstOut, c.FirstArguments);
    ASSERT_TRUE(WaitFor(firstOut, "shown")) << "the first start shows no window";

    QProcess second;
    Start(second, secondOut, {"@data file.txt", "+#title \"x\"", "-F", "/abs/b.txt"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(tavtest::ReadFile(secondOut), "") << "the second start made a window";

    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(tavtest::ReadFile(firstOut),
              c.FirstLines + "shown\nargs:@" + dir.Path() + "/data file.txt|+#title \"x\"|-F|/abs/b.txt\n");
  }
}

// A file manager opening several selected files starts the program once for each, at the
// same moment: one window opens and the others hand their files over to it.
TEST_F(ProgramProcesses, SimultaneousStartsOpenOneWindow) {
  constexpr int kStarts = 4;
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 0; i < kStarts; ++i) {
    starts.push_back(std::make_unique<QProcess>());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAV_START_HANDOVERS", QString::number(kStarts - 1));
    starts.back()->setProcessEnvironment(environment);
  }
  for (int i = 0; i < kStarts; ++i)
    Start(*starts[static_cast<std::size_t>(i)], dir.File("start" + std::to_string(i) + ".out"),
          {"@/data/file" + std::to_string(i) + ".txt"}, false, false);
  int windows = 0, handedOver = 0;
  std::string windowLines;
  for (int i = 0; i < kStarts; ++i) {
    QProcess& start = *starts[static_cast<std::size_t>(i)];
    EXPECT_TRUE(start.waitForFinished(25000)) << "start " << i << " did not end";
    EXPECT_EQ(start.exitCode(), 0) << "start " << i;
    const std::string lines = tavtest::ReadFile(dir.File("start" + std::to_string(i) + ".out"));
    if (lines.find("shown") != std::string::npos) {
      ++windows;
      windowLines = lines;
    } else {
      EXPECT_EQ(lines, "") << "start " << i;
      ++handedOver;
    }
  }
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(handedOver, kStarts - 1);
  // The window has its own file and every other start's.
  for (int i = 0; i < kStarts; ++i)
    EXPECT_NE(windowLines.find("/data/file" + std::to_string(i) + ".txt"), std::string::npos) << windowLines;
}

// A file name that is no UTF-8 (Latin-1 "été"), given to a first start: the window gets its
// bytes as the system gave them.
TEST_F(ProgramProcesses, FirstStartKeepsEveryByteOfItsArguments) {
  const std::string out = dir.File("bytes.out");
  const std::string name8 = "/data/\xE9t\xE9.txt";
  ::setenv("TAV_START_SERVER", name.toUtf8().constData(), 1);
  ::setenv("TAV_START_OUT", out.c_str(), 1);
  ::setenv("TAV_START_HANDOVERS", "0", 1);
  std::string helper = TAV_START_HELPER, option = "-F";
  char* argv[] = {helper.data(), const_cast<char*>(name8.c_str()), option.data(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(::posix_spawn(&child, helper.c_str(), nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(WaitFor(out, "shown"));
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::unsetenv("TAV_START_SERVER");
  ::unsetenv("TAV_START_OUT");
  ::unsetenv("TAV_START_HANDOVERS");
  EXPECT_EQ(tavtest::ReadFile(out), "own:" + name8 + "|-F\nshown\n");
}

// A file manager's start against an instance that is stopped: the hand-over gives up at its
// one deadline, 7 s after the start of the process, and the start ends with 1, the reason
// on its error stream and, when it has a display, in a box. The two starts run side by side.
TEST_F(ProgramProcesses, SecondStartGivesUpOnAStoppedInstanceInTime) {
  const std::string firstOut = dir.File("first.out");
  QProcess first;
  Start(first, firstOut, {});
  ASSERT_TRUE(WaitFor(firstOut, "shown"));
  ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
  errorChannel = QProcess::SeparateChannels;
  struct Case {
    const char* Name;
    bool Display;
    std::unique_ptr<QProcess> Process = std::make_unique<QProcess>();
    qint64 ElapsedMs = -1;
  } cases[] = {{"with a display", true}, {"without a display", false}};
  QElapsedTimer clock;
  clock.start();
  for (Case& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (c.Display) environment.insert("TAV_START_DISPLAY", "1");
    c.Process->setProcessEnvironment(environment);
    Start(*c.Process, dir.File(std::string(c.Name) + ".out"), {"@data.txt"}, false, false);
  }
  for (Case& c : cases) {
    EXPECT_TRUE(c.Process->waitForFinished(20000)) << c.Name;
    c.ElapsedMs = clock.elapsed();
  }
  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  first.waitForFinished(10000);
  const std::string message =
      "Cannot hand the command line over to the running instance: The running instance did not answer in time";
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(c.Process->exitCode(), 1);
    EXPECT_GE(c.ElapsedMs, 6900) << "gave up before its deadline";
    EXPECT_LT(c.ElapsedMs, 10000) << "gave up too late";
    // The first line; the platform may add notes of its own.
    const std::string errors = c.Process->readAllStandardError().toStdString();
    EXPECT_EQ(errors.substr(0, errors.find('\n') + 1), "Tavrion: " + message + "\n");
    EXPECT_EQ(tavtest::ReadFile(dir.File(std::string(c.Name) + ".out")),
              c.Display ? "box:with application:" + message + "\n" : std::string());
  }
}

TEST_F(ProgramProcesses, FailedStartShowsItsErrorBoxWhileTheApplicationExists) {
  const std::string out = dir.File("failed.out");
  QProcess start;
  Start(start, out, {}, true);
  ASSERT_TRUE(start.waitForFinished(10000));
  EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(start.exitCode(), 1);
  EXPECT_EQ(tavtest::ReadFile(out), "box:with application:Cannot load the layout\n");
}

// A pipe's reader that leaves early: the program ignores SIGPIPE, so the export fails with
// its error instead of ending the program.
TEST_F(ProgramProcesses, AWriteToAPipeWhoseReaderLeftFailsWithoutEndingTheProgram) {
  const std::string out = dir.File("pipe.out"), pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the helper holds no reader
  ASSERT_GE(reader, 0);
  QProcess start;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TAV_START_WRITE", QString::fromStdString(pipe));
  start.setProcessEnvironment(environment);
  Start(start, out, {}, false, false);
  // The first bytes have come: the writer has the pipe open. The reader leaves.
  pollfd ready{reader, POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 10000), 1);
  char buffer[16];
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), static_cast<ssize_t>(sizeof buffer));
  ::close(reader);
  ASSERT_TRUE(start.waitForFinished(10000));
  EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(start.exitCode(), 0);
  EXPECT_EQ(tavtest::ReadFile(out), "shown\nwrite:Cannot write file \"" + pipe + "\"\n");
}

// Without XDG_RUNTIME_DIR, another user has made "Tavrion-" + the victim's id in the
// temporary folder: the victim's first start listens in the victim's cache folder and says
// so, and a second start with "@" finds it there and hands over.
TEST_F(ProgramProcesses, AnotherUsersFolderInTheTemporaryFolderDoesNotSwitchTheHandOverOff) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root to make them";
  const unsigned victim = tavtest::kUnprivilegedId, other = tavtest::kOtherUserId;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string tmp = dir.File("tmp"), home = dir.File("home");
  ASSERT_EQ(::mkdir(tmp.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(tmp.c_str(), 01777), 0);
  ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(::chown(home.c_str(), victim, victim), 0);
  const std::string taken = tmp + "/Tavrion-65534";
  ASSERT_EQ(tavtest::AsUser(other, [&] { return std::to_string(::mkdir(taken.c_str(), 0700)); }), "0");
  auto prepare = [&](QProcess& process, const std::string& out) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    environment.remove("XDG_CACHE_HOME");
    environment.remove("TAV_START_SERVER");
    environment.insert("TMPDIR", QString::fromStdString(tmp));
    environment.insert("HOME", QString::fromStdString(home));
    environment.insert("TAV_START_OUT", QString::fromStdString(out));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(home));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setChildProcessModifier([victim] {
      ::setpgid(0, 0);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(victim, victim, victim) != 0 ||
          ::setresuid(victim, victim, victim) != 0)
        ::_exit(97);
    });
  };
  const std::string firstOut = home + "/first.out", secondOut = home + "/second.out";
  QProcess first, second;
  prepare(first, firstOut);
  first.start(QStringLiteral(TAV_START_HELPER), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  ASSERT_TRUE(WaitFor(firstOut, "shown")) << first.readAllStandardError().toStdString();
  const std::string own = home + "/.cache/Tavrion-65534";
  EXPECT_EQ(tavtest::FilesIn(own), std::vector<std::string>{"Tavrion-65534"});
  EXPECT_EQ(tavtest::ModeOf(own), 0700);
  prepare(second, secondOut);
  second.start(QStringLiteral(TAV_START_HELPER), {"@/data/run.txt"});
  ASSERT_TRUE(second.waitForStarted(10000));
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(tavtest::ReadFile(secondOut), "") << "the second start made a window";
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_EQ(tavtest::ReadFile(firstOut), "shown\nargs:@/data/run.txt\n");
  const std::string errors = first.readAllStandardError().toStdString();
  EXPECT_NE(errors.find("Tavrion: The folder " + taken + " belongs to user 65533: the socket of the single instance is in " +
                        own + "\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(tavtest::FilesIn(taken), std::vector<std::string>{});
}

}  // namespace
