// Real first and second starts: separate processes of a program that starts as Tavrion
// does (tests/shell/helper/start_helper.cpp). The second start with "@" hands its command
// line over, with its relative paths made absolute, and ends with 0 without a window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/qt/GuiApplication.h"
#include "tests/support/TestSupport.h"

namespace {

// Joins the process id with a counter, so each fixture gets its own server name and runs in
// parallel or earlier runs cannot reach one another's sockets.
QString NextName() {
  static int counter = 0;
  return QStringLiteral("TavrionProcess-%1-%2").arg(::getpid()).arg(++counter);
}

class ProgramProcesses : public testing::Test {
protected:
  ProgramProcesses() { EnsureGuiApplication(); }
  // Removes any socket file left under this name, so a helper that died while listening does not
  // affect a later fixture.
  ~ProgramProcesses() override { QLocalServer::removeServer(name); }

  // Starts the helper with `arguments` in the test's folder, writing to `out`.
  void Start(QProcess& process, const std::string& out, const std::vector<std::string>& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper reads these variables; both starts of a case get the same server name, which is
    // how the second one finds the first.
    environment.insert("TAV_START_SERVER", name);
    environment.insert("TAV_START_OUT", QString::fromStdString(out));
    // The offscreen platform lets the helper make its window without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(dir.Path()));
    // The helper's stderr goes to the test's own output, so its messages show up when a case
    // fails.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    process.start(QStringLiteral(TAV_START_HELPER), list);
    // This ASSERT ends only Start; the caller carries on, and its next wait then fails.
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  // Waits until the file holds `text` (10 s at most).
  bool WaitFor(const std::string& path, const std::string& text) {
    QElapsedTimer clock;
    clock.start();
    // Polls the file every 20 ms, because the helper writes to it from another process.
    while (tavtest::ReadFile(path).find(text) == std::string::npos && clock.elapsed() < 10000)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Reads the file once more after the loop, so text that arrives right at the deadline still
    // counts.
    return tavtest::ReadFile(path).find(text) != std::string::npos;
  }

  QString name = NextName();
  tavtest::TempDir dir;
};

TEST_F(ProgramProcesses, SecondStartHandsOverAndEnds) {
  struct Case {
    const char* Name;
    std::vector<std::string> FirstArguments;
  };
  const Case cases[] = {
      {"a plain first start", {}},
      {"a first start with @ finds no instance and becomes the first", {"@first.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string firstOut = dir.File("first.out"), secondOut = dir.File("second.out");
    // Deletes the previous case's outputs, so the second case cannot pass on text the first case
    // wrote.
    std::remove(firstOut.c_str());
    std::remove(secondOut.c_str());
    QProcess first;
    Start(first, firstOut, c.FirstArguments);
    // The second start begins only after the first has written "shown".
    ASSERT_TRUE(WaitFor(firstOut, "shown")) << "the first start shows no window";

    QProcess second;
    // "@data file.txt" is relative and holds a blank; since the working folder is dir, it must
    // arrive as dir + "/data file.txt".
    Start(second, secondOut, {"@data file.txt", "+#title \"x\"", "-F", "/abs/b.txt"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(tavtest::ReadFile(secondOut), "") << "the second start made a window";

    // The first instance has to end by itself after the hand-over; its output then holds the
    // received arguments joined by "|".
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(tavtest::ReadFile(firstOut),
              "shown\nargs:@" + dir.Path() + "/data file.txt|+#title \"x\"|-F|/abs/b.txt\n");
  }
}

}  // namespace
