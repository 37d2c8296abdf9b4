// The INI dialect: line kinds, loading, look-ups, setting keys and saving.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "options/Unt_inifile.h"
#include "platform/Exceptions.h"
#include "tests/options/OptionsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using optionstest::Q;

class IniFileTest : public testing::Test {
protected:
  // Writes the text as the file, stores the given keys into it as a storing pass does and
  // returns the saved file's bytes.
  std::string StoreInto(const std::string& text,
                        const std::vector<std::pair<std::string, std::string>>& keys) {
    const std::string path = dir.Write("t.ini", text);
    cls_IniFile ini(log.get(), path, false);
    for (const auto& [key, value] : keys) ini.SetValue("General", key, "d", "desc", true, value);
    ini.Save();
    return tavtest::ReadFile(path);
  }

  // "saved" or the message of the error the save raised.
  static std::string SaveOutcome(cls_IniFile& ini) {
    try {
      ini.Save();
      return "saved";
    } catch (const EInOutError& e) {
      return e.Message;
    }
  }

  tavtest::TempDir dir;
  optionstest::TestLog log;
};

TEST(IniFileLines, Kinds) {
  struct Case {
    const char* Line;
    bool Header;
    const char* Name;
    bool KeyLine;
  };
  const Case cases[] = {
      {"[General]", true, "General", false},
      {" \t[Grid] ; a comment", true, "Grid", false},
      {"[]", true, "", false},
      {"[ spaced ]", true, " spaced ", false},
      {"[a[b]", false, "a[b", false},
      {"[open", false, "open", false},
      {"x [General]", false, "General", false},
      {"[a]=b", true, "a", true},
      {"Key=Value", false, "", true},
      {"K=", false, "", true},
      {"=5", false, "", false},
      {"  Key = 5", false, "", true},
      {"; comment", false, "", false},
      {"", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(cls_IniFile::IsSectionHeader(c.Line), c.Header);
    EXPECT_EQ(cls_IniFile::ExtractSectionName(c.Line), c.Name);
    EXPECT_EQ(cls_IniFile::IsKeyValueLine(c.Line), c.KeyLine);
  }
}

TEST_F(IniFileTest, LineEndsAndKeysWithoutCase) {
  const std::string texts[] = {"[General]\r\nA=1\r\nb=2\r\n", "[General]\nA=1\nb=2", "[General]\rA=1\rb=2\r"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    cls_IniFile ini(log.get(), dir.Write("t.ini", text), true);
    EXPECT_EQ(ini.GetValue("general", "a"), "1");
    EXPECT_EQ(ini.GetValue("GENERAL", "B"), "2");
    EXPECT_TRUE(ini.HasKey("General", "b"));
    EXPECT_FALSE(ini.HasKey("General", "c"));
  }
}

TEST_F(IniFileTest, ByteOrderMarkDoesNotHideTheFirstHeader) {
  cls_IniFile ini(log.get(), dir.Write("t.ini", "\xEF\xBB\xBF[General]\r\nA=1\r\n"), true);
  EXPECT_EQ(ini.GetValue("General", "A"), "1");
  EXPECT_EQ(StoreInto("\xEF\xBB\xBF[General]\nA=1\n", {{"A", "2"}}), "\r\n[General]\r\nA=2\r\n");
}

// Every mark at the start goes at once: a store whose output began with a mark would lose
// it at the next store.
TEST_F(IniFileTest, StoreOfAStoreKeepsItsBytesWhateverMarksTheFileBegins) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* Name;
    std::string Text;
    std::string Stored;
  };
  const std::string added = "\r\n[General]\r\n\r\n; desc {default:`d\xC2\xB4}\r\nA=2\r\n";
  const Case cases[] = {
      {"two marks alone", bom + bom, added},
      {"three marks and a header", bom + bom + bom + "[General]\nA=1\n", "\r\n[General]\r\nA=2\r\n"},
      {"a mark after the first line", bom + "\n" + bom + "x\n", "\r\n" + bom + "x\r\n" + added},
      {"a broken mark", "\xEF\xBB" + bom, "\xEF\xBB" + bom + "\r\n" + added},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string first = StoreInto(c.Text, {{"A", "2"}});
    EXPECT_EQ(first, c.Stored);
    EXPECT_EQ(StoreInto(first, {{"A", "2"}}), first);
  }
  cls_IniFile ini(log.get(), dir.Write("t.ini", bom + bom + "[General]\r\nA=1\r\n"), true);
  EXPECT_EQ(ini.GetValue("General", "A"), "1");
}

TEST_F(IniFileTest, KeysAndValuesAreNotTrimmed) {
  cls_IniFile ini(log.get(), dir.Write("t.ini", "[G]\nFloatPrecision = 5\n  Indented=1\nV= x \n=5\nK=a=b\n"), true);
  EXPECT_FALSE(ini.HasKey("G", "FloatPrecision"));
  EXPECT_TRUE(ini.HasKey("G", "FloatPrecision "));
  EXPECT_EQ(ini.GetValue("G", "FloatPrecision "), " 5");
  EXPECT_FALSE(ini.HasKey("G", "Indented"));
  EXPECT_EQ(ini.GetValue("G", "V"), " x ");
  EXPECT_EQ(ini.GetValue("G", "K"), "a=b");
  EXPECT_EQ(ini.GetSection("G")->Count(), 4u);  // "=5" is no key line
}

TEST_F(IniFileTest, FirstOfTwoKeysIsReadAndUpdated) {
  const std::string path = dir.Write("t.ini", "[G]\nK=1\nk=2\n");
  {
    cls_IniFile ini(log.get(), path, true);
    EXPECT_EQ(ini.GetValue("G", "K"), "1");
  }
  cls_IniFile ini(log.get(), path, false);
  EXPECT_TRUE(ini.SetValue("G", "K", "", "", true, "9"));
  ini.Save();
  EXPECT_EQ(tavtest::ReadFile(path), "\r\n[G]\r\nK=9\r\nk=2\r\n");
}

TEST_F(IniFileTest, DuplicateSectionsAreOne) {
  const std::string text = "[General]\nA=1\n\n[Other]\nB=2\n[general]\nC=3\n";
  cls_IniFile reading(log.get(), dir.Write("t.ini", text), true);
  ASSERT_EQ(reading.SectionCount(), 2u);
  EXPECT_EQ(reading.GetValue("General", "C"), "3");
  EXPECT_EQ(StoreInto(text, {}), "\r\n[General]\r\nA=1\r\nC=3\r\n\r\n[Other]\r\nB=2\r\n");
}

TEST_F(IniFileTest, MissingFileAndSection) {
  cls_IniFile ini(log.get(), dir.File("none.ini"), true);
  EXPECT_EQ(ini.SectionCount(), 0u);
  EXPECT_EQ(log.SubLines(), (std::vector<std::string>{"Ini file not existing! What about creating a new one?"}));
  EXPECT_FALSE(ini.HasKey("General", "A"));
  EXPECT_EQ(ini.GetValue("General", "A"), "");
  EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Section " + Q("General") + " not existing"}));
  EXPECT_EQ(ini.GetSection("Nope"), nullptr);
  EXPECT_THROW(ini.SectionAt(0), EListError);
}

TEST_F(IniFileTest, UnreadableFileRaises) {
  std::filesystem::create_directory(dir.File("folder.ini"));
  try {
    cls_IniFile ini(log.get(), dir.File("folder.ini"), false);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Unable to read folder.ini");
  }
  EXPECT_TRUE(log.HasLineEndingWith("  (X) I/O error  --  Unable to read folder.ini"));
}

// What loading the file came to: its value of General/A, or the message it raised followed
// by the warnings logged and, when the message was logged as the error "I/O error", "(X)".
// Run in a child with an alarm, so that a read that waits (on a FIFO, on a device without
// end) ends the child instead of the test run.
std::string LoadOutcome(optionstest::TestLog& log, const std::string& path, unsigned seconds) {
  return tavtest::InChildProcess([&] {
    ::alarm(seconds);
    log.Clear();
    try {
      cls_IniFile ini(log.get(), path, true);
      return "A=" + ini.GetValue("General", "A");
    } catch (const Exception& e) {
      std::string outcome = e.Message;
      for (const std::string& warning : log.Warnings()) outcome += "\n(!) " + warning;
      if (log.HasLineEndingWith("  (X) I/O error  --  " + e.Message)) outcome += "\n(X)";
      return outcome;
    }
  });
}

TEST_F(IniFileTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  struct Case {
    const char* Name;
    std::function<void(const std::string&)> Make;
  };
  const Case cases[] = {
      // A FIFO nobody writes: opening it to read would wait for a writer.
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      // The user's own link to a device that never ends.
      {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = std::string(c.Name) + ".ini";
    c.Make(dir.File(name));
    EXPECT_EQ(LoadOutcome(log, dir.File(name), 3),
              "Unable to read " + name + "\n(!) " + dir.File(name) + " is not a regular file\n(X)");
  }
}

TEST_F(IniFileTest, FileAboveTheBoundIsRefusedWithItsSize) {
  struct Case {
    const char* Name;
    std::uint64_t Size;
    std::string Outcome;
  };
  const std::string bound = std::to_string(kMaxIniFileSize);
  const Case cases[] = {
      {"at the bound", kMaxIniFileSize, "A=1"},
      {"one byte above",
       kMaxIniFileSize + 1,
       "Unable to read t.ini: it holds " + std::to_string(kMaxIniFileSize + 1) + " bytes, more than the " + bound +
           " an option file may hold\n(X)"},
      // Sparse: it takes no room on the disk, and would take 64 GiB of memory.
      {"64 GiB",
       64ull << 30,
       "Unable to read t.ini: it holds 68719476736 bytes, more than the " + bound + " an option file may hold\n(X)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A well-formed file, padded with a comment line to its size.
    const std::string path = dir.Write("t.ini", "[General]\r\nA=1\r\n;");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.Size)), 0);
    EXPECT_EQ(LoadOutcome(log, path, 60), c.Outcome);
  }
}

// Another process swaps the file for a FIFO and back while the file is read: each read
// gets the file or refuses the FIFO, and none waits.
TEST_F(IniFileTest, FileSwappedForAFifoWhileReadNeverWaits) {
  const std::string target = dir.File("settings.ini");
  const std::string regular = dir.Write("regular", "[General]\r\nA=1\r\n");
  const std::string regularCopy = dir.File("regular.copy"), fifoCopy = dir.File("fifo.copy");
  ASSERT_EQ(::link(regular.c_str(), target.c_str()), 0);
  // A forked child that makes only system calls swaps until the stop pipe closes.
  int stopper[2];
  ASSERT_EQ(::pipe(stopper), 0);
  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    ::close(stopper[1]);
    ::fcntl(stopper[0], F_SETFL, O_NONBLOCK);
    char byte;
    while (::read(stopper[0], &byte, 1) < 0 && errno == EAGAIN) {
      if (::mkfifo(fifoCopy.c_str(), 0600) == 0) ::rename(fifoCopy.c_str(), target.c_str());
      if (::link(regular.c_str(), regularCopy.c_str()) == 0) ::rename(regularCopy.c_str(), target.c_str());
    }
    ::_exit(0);
  }
  ::close(stopper[0]);
  struct Stop {
    int Pipe;
    pid_t Child;
    ~Stop() {
      ::close(Pipe);
      ::waitpid(Child, nullptr, 0);
    }
  } stop{stopper[1], swapper};
  const std::string outcome = tavtest::InChildProcess([&] {
    ::alarm(30);
    int read = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
      try {
        cls_IniFile ini(nullptr, target, true);
        if (ini.GetValue("General", "A") != "1") return std::string("wrong value");
        ++read;
      } catch (const Exception& e) {
        if (e.Message != "Unable to read settings.ini") return "unexpected: " + e.Message;
        ++refused;
      }
    }
    if (read + refused != 3000) return std::string("lost reads");
    // Both kinds met: the swaps ran while the file was read.
    return std::string(read > 0 && refused > 0 ? "ok" : "the swaps did not meet the reads");
  });
  EXPECT_EQ(outcome, "ok");
}

TEST_F(IniFileTest, CommentBlocksBeforeNewKeys) {
  const std::string path = dir.File("new.ini");
  cls_IniFile ini(log.get(), path, false);
  EXPECT_TRUE(ini.SetValue("S", "A", "1", "Shared", true, "1"));
  EXPECT_TRUE(ini.SetValue("S", "B", "2", "Shared", true, "2"));     // same description: no block
  EXPECT_TRUE(ini.SetValue("S", "C", "", "Other", true, "x"));       // no default text
  EXPECT_TRUE(ini.SetValue("T", "D", "", "", true, ""));             // no description: no block
  EXPECT_TRUE(ini.SetValue("T", "E", "5", "Shared", true, "5"));
  EXPECT_FALSE(ini.SetValue("S", "a", "1", "Shared", false, "7"));  // existing, no overwrite
  ini.Save();
  EXPECT_EQ(tavtest::ReadFile(path),
            "\r\n[S]\r\n\r\n; Shared {default:" + Q("1") + "}\r\nA=1\r\nB=2\r\n\r\n; Other\r\nC=x\r\n"
            "\r\n[T]\r\nD=\r\n\r\n; Shared {default:" + Q("5") + "}\r\nE=5\r\n");
}

// A store keeps what the user wrote: foreign keys and sections, comments, blank lines
// inside sections, the lines before the first header and the text after a header.
TEST_F(IniFileTest, StoreKeepsTheUserLines) {
  const std::string text =
      "my notes\n"
      "\n"
      "[General] ; main part\n"
      "; my comment\n"
      "floatprecision=5\n"
      "\n"
      "Mine=x\n"
      "[a[b]\n"
      "\n"
      "\n"
      "[Foreign]\n"
      "Z=1\n";
  const std::string stored = StoreInto(text, {{"FloatPrecision", "7"}, {"NewKey", "n"}});
  EXPECT_EQ(stored,
            "my notes\r\n"
            "\r\n[General] ; main part\r\n"
            "; my comment\r\n"
            "FloatPrecision=7\r\n"
            "\r\n"
            "Mine=x\r\n"
            "[a[b]\r\n"
            "\r\n; desc {default:" + Q("d") + "}\r\n"
            "NewKey=n\r\n"
            "\r\n[Foreign]\r\n"
            "Z=1\r\n");
  EXPECT_EQ(StoreInto(stored, {{"FloatPrecision", "7"}, {"NewKey", "n"}}), stored);
}

TEST_F(IniFileTest, KeyWithBlanksIsMissingAndAppended) {
  const std::string stored = StoreInto("[General]\nFloatPrecision = 5\n", {{"FloatPrecision", "10"}});
  EXPECT_EQ(stored, "\r\n[General]\r\nFloatPrecision = 5\r\n\r\n; desc {default:" + Q("d") +
                        "}\r\nFloatPrecision=10\r\n");
}

TEST_F(IniFileTest, EmptyValueStays) {
  const std::string once = StoreInto("", {{"FitToTrack", ""}});
  EXPECT_EQ(once, "\r\n[General]\r\n\r\n; desc {default:" + Q("d") + "}\r\nFitToTrack=\r\n");
  EXPECT_EQ(StoreInto(once, {{"FitToTrack", ""}}), once);
}

TEST_F(IniFileTest, ReadingPassKeepsKeyLinesOnly) {
  cls_IniFile ini(log.get(), dir.Write("t.ini", "before=1\n[S]\n; c\n\nA=1\ntext\n"), true);
  ASSERT_EQ(ini.SectionCount(), 1u);
  EXPECT_EQ(ini.SectionAt(0)->Lines(), (std::vector<std::string>{"A=1"}));
  EXPECT_TRUE(ini.Preamble().Empty());
}

TEST_F(IniFileTest, FailedSaveKeepsTheOldFile) {
  const std::string path = dir.Write("t.ini", "[S]\nA=1\n");
  cls_IniFile ini(log.get(), path, false);
  ini.SetValue("S", "A", "", "", true, "2");
  // A file size limit makes the write fail half way, as a full disk would.
  const std::string outcome = tavtest::InChildProcess([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return SaveOutcome(ini);
  });
  EXPECT_EQ(outcome, "Cannot write file \"" + path + "\"");
  EXPECT_EQ(tavtest::ReadFile(path), "[S]\nA=1\n");
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), std::vector<std::string>{"t.ini"});
  cls_IniFile nowhere(log.get(), dir.File("no/such/folder.ini"), false);
  nowhere.SetValue("S", "A", "", "", true, "1");
  EXPECT_EQ(SaveOutcome(nowhere), "Cannot create file \"" + dir.File("no/such/folder.ini") + "\"");
}

// Root may write into write-protected files: the save runs as an ordinary user.
TEST_F(IniFileTest, WriteProtectedFileIsNotReplaced) {
  const std::string path = dir.Write("t.ini", "[S]\nA=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  tavtest::GiveToUnprivilegedUser(dir.Path());
  cls_IniFile ini(log.get(), path, false);
  ini.SetValue("S", "A", "", "", true, "2");
  EXPECT_EQ(tavtest::AsUnprivilegedUser([&] { return SaveOutcome(ini); }), "Cannot create file \"" + path + "\"");
  EXPECT_EQ(tavtest::ReadFile(path), "[S]\nA=1\n");
  EXPECT_EQ(tavtest::ModeOf(path), 0444);
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), std::vector<std::string>{"t.ini"});
}

// A name beside the option file is no place of the save's own: a link planted there leads
// the save nowhere, and a file of that name stays.
TEST_F(IniFileTest, FilesBesideTheOptionFileAreLeftAlone) {
  const std::string victim = dir.Write("victim", "victim");
  struct Case {
    const char* name;
    bool link;
  };
  const Case cases[] = {{"a planted link", true}, {"an ordinary file", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("t.ini", "[S]\nA=1\n");
    const std::string beside = path + ".~tmp";
    if (c.link)
      std::filesystem::create_symlink(victim, beside);
    else
      dir.Write("t.ini.~tmp", "mine");
    cls_IniFile ini(log.get(), path, false);
    ini.SetValue("S", "A", "", "", true, "2");
    ini.Save();
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(tavtest::ReadFile(path), "\r\n[S]\r\nA=2\r\n");
    EXPECT_EQ(tavtest::ReadFile(victim), "victim");
    EXPECT_EQ(std::filesystem::is_symlink(beside), c.link);
    if (!c.link) {
      EXPECT_EQ(tavtest::ReadFile(beside), "mine");
    }
    std::filesystem::remove(beside);
  }
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (std::vector<std::string>{"t.ini", "victim"}));
}

// The option file may be private: a save keeps its permissions.
TEST_F(IniFileTest, SaveKeepsThePermissions) {
  const std::string path = dir.Write("t.ini", "[S]\nA=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  cls_IniFile ini(log.get(), path, false);
  ini.SetValue("S", "A", "", "", true, "2");
  ini.Save();
  EXPECT_EQ(tavtest::ReadFile(path), "\r\n[S]\r\nA=2\r\n");
  EXPECT_EQ(tavtest::ModeOf(path), 0600);
}

TEST_F(IniFileTest, SaveThroughALinkKeepsTheLink) {
  const std::string target = dir.Write("real.ini", "[S]\nA=1\n");
  const std::string link = dir.File("link.ini");
  std::filesystem::create_symlink(target, link);
  cls_IniFile ini(log.get(), link, false);
  ini.SetValue("S", "A", "", "", true, "2");
  ini.Save();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(tavtest::ReadFile(target), "\r\n[S]\r\nA=2\r\n");
}

}  // namespace
