#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "platform/Exceptions.h"
#include "platform/StringList.h"
#include "tests/support/TestSupport.h"

TEST(StringList, SetTextAcceptsEveryLineEnding) {
  TStrings s;
  s.SetText("a\r\nb\nc\rd");
  ASSERT_EQ(s.Count(), 4u);
  EXPECT_EQ(s[0], "a");
  EXPECT_EQ(s[3], "d");
}

TEST(StringList, IndexPastTheEndRaisesListError) {
  TStrings s;
  s.Add("x");
  EXPECT_THROW(s[1], EListError);
  EXPECT_THROW(s.Delete(1), EListError);
}

// The log memo mirrors the store through these notifications, so their indices must be
// those of the lines as they now stand.
TEST(StringList, ObserverSeesEveryChangeAtItsIndex) {
  struct Recorder : IStringsObserver {
    std::vector<std::string> Events;
    void LineAdded(std::size_t i, const std::string& line) override {
      Events.push_back("add " + std::to_string(i) + " " + line);
    }
    void LineDeleted(std::size_t i) override { Events.push_back("del " + std::to_string(i)); }
    void Cleared() override { Events.push_back("clear"); }
  } recorder;
  TStrings s;
  s.SetObserver(&recorder);
  s.Add("a");
  s.Add("c");
  s.Insert(1, "b");
  s.Set(2, "C");
  s.Delete(0);
  EXPECT_THROW(s.Insert(3, "x"), EListError);
  EXPECT_THROW(s.Set(2, "x"), EListError);
  s.SetText("x\ny");
  s.SetObserver(nullptr);
  EXPECT_EQ(recorder.Events, (std::vector<std::string>{"add 0 a", "add 1 c", "add 1 b", "del 2", "add 2 C", "del 0",
                                                         "clear", "add 0 x", "add 1 y"}));
  EXPECT_EQ(s.Text(), "x\ny\n");
}

// The log is saved through here: a failed save (a full disk, here a file size limit) keeps
// the file that was there.
TEST(StringList, AFailedSaveKeepsTheOldFile) {
  tavtest::TempDir dir;
  const std::string path = dir.Write("saved.log", "old lines\n");
  TStrings s;
  s.SetText("first new line\nsecond new line\n");
  const std::string outcome = tavtest::InChildProcess([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      s.SaveToFile(path);
      return std::string("saved");
    } catch (const EInOutError& e) {
      return e.Message;
    }
  });
  EXPECT_EQ(outcome, "Cannot write file \"" + path + "\"");
  EXPECT_EQ(tavtest::ReadFile(path), "old lines\n");
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), std::vector<std::string>{"saved.log"});
  s.SaveToFile(path);
  EXPECT_EQ(tavtest::ReadFile(path), "first new line\nsecond new line\n");
}
