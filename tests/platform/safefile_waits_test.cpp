#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A wait service that counts its calls and moves a scripted clock on by one second at each
// wait, so that the writer's five seconds pass in five waits; `during` runs at each wait
// (the reader reads, say), and the user ends the write at wait `abortAt` (0: never).
class CountingWait : public IWriteWaitService {
public:
  tavtest::ScriptedClock clock;
  int begins = 0, waits = 0, ends = 0, abortAt = 0;
  std::function<void()> during;

  void Begin() override { ++begins; }
  bool Waiting() override {
    ++waits;
    clock.Count += static_cast<std::uint64_t>(clock.Frequency);
    if (during) during();
    return waits != abortAt;
  }
  void End() override { ++ends; }
  // The calls; with `atLeast` the waits as "5 or more waits" when there were 5 or more.
  std::string Calls(bool atLeast = false) const {
    const std::string counted = atLeast && waits >= 5 ? "5 or more" : std::to_string(waits);
    return std::to_string(begins) + " begin, " + counted + " waits, " + std::to_string(ends) + " end";
  }
};

std::string Outcome(const std::string& path, const std::string& bytes) {
  try {
    WriteFileSafely(path, bytes);
    return "ok";
  } catch (const EInOutError& e) {
    return e.Message;
  }
}

std::string CannotWrite(const std::string& path) { return "Cannot write file \"" + path + "\""; }

// The bytes of an export larger than any pipe's buffer.
std::string LargeExport() {
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + "\t" + std::to_string(i * 7) + "\n";
  return bytes;
}

// A pipe or device that takes nothing never holds the write: the write waits a slice at a
// time under the wait service, which may end it (Esc), and gives up after five seconds of
// nothing; a reader that takes bytes, however slowly, gets the whole export.
TEST(SafeFileWaits, APipeOrDeviceThatTakesNothingGivesUpAndOneThatTakesBytesIsWrittenWhole) {
  enum class Kind { Pipe, Device };
  enum class Reader { Never, Slowly };
  struct Case {
    const char* name;
    Kind kind;
    Reader reader;
    int abortAt;
    const char* reason;  // after "Cannot write file \"path\"", or "ok"
    const char* calls;
  };
  const Case cases[] = {
      {"a pipe nobody reads", Kind::Pipe, Reader::Never, 0, ": the pipe took nothing for 5 seconds",
       "1 begin, 5 waits, 1 end"},
      {"Esc while a pipe takes nothing", Kind::Pipe, Reader::Never, 3, ": writing aborted by user",
       "1 begin, 3 waits, 1 end"},
      // The terminal moves a little of what it holds on now and then: its five seconds may
      // begin again at a later wait.
      {"a terminal nobody reads", Kind::Device, Reader::Never, 0, ": the device took nothing for 5 seconds",
       "1 begin, 5 or more waits, 1 end"},
      {"a pipe read a part at each wait, more than 5 seconds in all", Kind::Pipe, Reader::Slowly, 0, "ok", nullptr},
  };
  const std::string bytes = LargeExport();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tavtest::TempDir dir;
    std::string path = dir.File("drop.txt");
    int reader = -1;
    if (c.kind == Kind::Pipe) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // there already, reads when told
    } else {
      reader = ::posix_openpt(O_RDWR | O_NOCTTY);  // the terminal's other end, never read
      if (reader < 0 || ::grantpt(reader) != 0 || ::unlockpt(reader) != 0 || ::ptsname(reader) == nullptr)
        GTEST_SKIP() << "no pseudo-terminal here";
      path = ::ptsname(reader);
    }
    ASSERT_GE(reader, 0);
    std::string got;
    const std::string result = tavtest::InChildProcess([&] {
      ::alarm(30);  // a write that blocks ends the child: the test fails instead of hanging
      CountingWait wait;
      wait.abortAt = c.abortAt;
      if (c.reader == Reader::Slowly) {
        wait.during = [&] {
          char buffer[32768];
          const ssize_t n = ::read(reader, buffer, sizeof buffer);
          if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        };
      }
      tavtest::ScopedClock clock(wait.clock);
      SetWriteWaitService(&wait);
      const std::string outcome = Outcome(path, bytes);
      SetWriteWaitService(nullptr);
      if (c.reader == Reader::Slowly) {
        char buffer[65536];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
        return outcome + (got == bytes ? "; read whole" : "; read " + std::to_string(got.size()) + " bytes") +
               (wait.waits > 5 && wait.ends == 1 ? "" : "; " + wait.Calls());
      }
      return outcome + "; " + wait.Calls(c.kind == Kind::Device);
    });
    ::close(reader);
    if (c.calls == nullptr) {
      EXPECT_EQ(result, "ok; read whole");
    } else {
      EXPECT_EQ(result, CannotWrite(path) + c.reason + "; " + c.calls);
    }
    if (c.kind == Kind::Pipe) {
      EXPECT_TRUE(fs::is_fifo(path));
      EXPECT_EQ(tavtest::FilesIn(dir.Path()), std::vector<std::string>{"drop.txt"});
    }
  }
}

// What a write takes at once, and every regular file, leaves the wait service alone.
TEST(SafeFileWaits, AWriteThatNeverWaitsNeverBeginsTheWait) {
  tavtest::TempDir dir;
  const std::string pipe = dir.File("pipe"), file = dir.File("plot.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  CountingWait wait;
  SetWriteWaitService(&wait);
  const std::string outcome = Outcome(pipe, "fits the pipe") + "; " + Outcome(file, LargeExport());
  SetWriteWaitService(nullptr);
  char buffer[64];
  const ssize_t n = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  EXPECT_EQ(outcome, "ok; ok");
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "fits the pipe");
  EXPECT_EQ(tavtest::ReadFile(file), LargeExport());
  EXPECT_EQ(wait.Calls(), "0 begin, 0 waits, 0 end");
}

}  // namespace
