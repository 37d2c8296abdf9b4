/*
 * Tests cls_Log, which writes main entries, sub entries and raw text into a TStrings store. Each
 * line is built from configurable prefixes, an optional number, time stamp and name, and a
 * separator line goes before each main entry. The log keeps state across instances: whether a
 * first log has written the header, and a stopwatch with numbered Tic/Toc slots. ResetForTests
 * resets that state, so a test that needs a first log calls it before constructing one. The tests
 * cover the line limit that clears the store, saving to a file, and ownership of the store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "tests/support/TestSupport.h"

namespace {

// Default SeparatorPrefix, written as a line of its own before each main line of Entry, and before
// Success, Error and Warning when they carry a detail.
const std::string Sep = "\t\t\t\t\t\t ---";
const std::string Time = " 14:03:07.123  ";  // line start, time stamp and its prefix

std::vector<std::string> LinesOf(const TStrings& s) { return s.Lines(); }

// A log of a fresh run on a scripted clock (14:03:07.123 on 16.12.2026, 1e6 counts/s),
// with the header lines dropped so that tests see their own lines only.
class LogTest : public testing::Test {
protected:
  // Resetting first makes this log the first of the run, so its constructor empties store and
  // writes the header, which Clear then removes; the callbacks collect every detail handed to
  // OnEntry and OnError.
  void SetUp() override {
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("Tavrion", &store);
    store.Clear();
    log->OnEntry = [this](const std::string& d) { entries.push_back(d); };
    log->OnError = [this](const std::string& d) { errors.push_back(d); };
  }
  // Leaves the shared stopwatch on the system clock for whatever runs next.
  void TearDown() override {
    SetClock(nullptr);
    cls_Log::ResetForTests();
  }

  // A store already holding n or more lines is left as it is.
  void Fill(std::size_t n) {
    while (store.Count() < n) store.Add("x");
  }

  // Member order matters: the scripted clock is built and installed before SetUp constructs the
  // log that reads it.
  tavtest::ScriptedClock clock;
  tavtest::ScopedClock installed{clock};
  TStrings store;
  std::unique_ptr<cls_Log> log;
  std::vector<std::string> entries, errors;
};

TEST_F(LogTest, FirstLogEmptiesItsStoreAndWritesTheHeader) {
  // A second reset makes first the first log again: it drops "left over" and writes the title, an
  // underline as long as the title, and an empty line.
  cls_Log::ResetForTests();
  TStrings lines;
  lines.Add("left over");
  const cls_Log first("Tavrion", &lines);
  const std::string title = "Tavrion Log   (16.12.2026)";
  EXPECT_EQ(first.Title, title);
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"\t" + title, "\t" + std::string(title.size(), '_'), ""}));
}

TEST_F(LogTest, HeaderUnderlineCountsCharactersNotBytes) {
  cls_Log::ResetForTests();
  TStrings lines;
  const cls_Log first("T\xC3\xA4v", &lines);  // "Täv": four bytes, three characters
  // Title holds one two-byte character, so its character count, and with it the underline, is
  // size() - 1.
  EXPECT_EQ(lines[1], "\t" + std::string(first.Title.size() - 1, '_'));
}

// No reset here: the fixture's log was the first, so this one leaves the store untouched and gets
// an empty Title.
TEST_F(LogTest, LaterLogsWriteNoHeaderAndKeepTheirLines) {
  TStrings lines;
  lines.Add("kept");
  const cls_Log second("Other", &lines);
  EXPECT_EQ(LinesOf(lines), std::vector<std::string>{"kept"});
  EXPECT_EQ(second.Title, "");
}

TEST_F(LogTest, ConstructorDefaults) {
  EXPECT_EQ(log->MaxLines, 5000);
  EXPECT_EQ(log->NextNumber, 1);
  EXPECT_EQ(log->Name, "Tavrion");
  EXPECT_EQ(log->Lines, &store);
  EXPECT_FALSE(log->OwnsLines);
  EXPECT_TRUE(log->Switches.Success);
  EXPECT_FALSE(log->Switches.LineNumbers);
  EXPECT_TRUE(log->Switches.TimeStamps);
  EXPECT_FALSE(log->Switches.ShowName);
  EXPECT_FALSE(log->Switches.Refresh);
  const std::vector<std::string> prefixes{log->SeparatorPrefix, log->LinePrefix,    log->SubLinePrefix,
                                          log->NumberPrefix,    log->TimePrefix,    log->NamePrefix,
                                          log->DetailPrefix,    log->SuccessPrefix, log->ErrorPrefix,
                                          log->WarningPrefix};
  EXPECT_EQ(prefixes, (std::vector<std::string>{Sep, " ", "\t . ", " | ", "  ", "  ", "  --  ", "ok  ", "(X) ",
                                                "(!) "}));
}

TEST_F(LogTest, FolderIsTheExecutablesFolderWithTrailingSlash) {
  SetApplicationExePath("/opt/tavrion/bin/tavrion");
  const cls_Log other("x", &store);
  // The folder is read from the executable path during construction, so clearing the path right
  // after leaves Folder as it was and keeps other tests off that path.
  SetApplicationExePath("");
  EXPECT_EQ(other.Folder, "/opt/tavrion/bin/");
}

TEST_F(LogTest, EntriesWriteSeparatorAndTimeStampedLine) {
  struct Case {
    const char* Name;
    void (cls_Log::*Write)(const std::string&, const std::string&);
    std::string What, Detail;
    std::vector<std::string> Lines;
    std::vector<std::string> Entries, Errors;
  };
  // A main line is LinePrefix, time stamp, TimePrefix, the kind prefix and What, then DetailPrefix
  // and Detail when there is one. Success, Error and Warning without a detail write one sub line
  // instead, with no separator and no OnEntry: "\t . " + "ok  " + "  --  " + "Export" gives "\t .
  // ok    --  Export". Error still passes its empty detail to OnError.
  const Case cases[] = {
      {"entry", &cls_Log::Entry, "Parser", "file read", {Sep, Time + "Parser  --  file read"}, {"file read"}, {}},
      {"entry without detail", &cls_Log::Entry, "Init", "", {Sep, Time + "Init"}, {""}, {}},
      {"empty entry", &cls_Log::Entry, "", "", {Sep, Time}, {""}, {}},
      {"success", &cls_Log::Success, "Export", "done", {Sep, Time + "ok  Export  --  done"}, {"done"}, {}},
      {"success without detail", &cls_Log::Success, "Export", "", {"\t . ok    --  Export"}, {}, {}},
      {"error", &cls_Log::Error, "I/O", "disk full", {Sep, Time + "(X) I/O  --  disk full"}, {"disk full"},
       {"disk full"}},
      {"error without detail", &cls_Log::Error, "I/O", "", {"\t . (X)   --  I/O"}, {}, {""}},
      {"warning", &cls_Log::Warning, "Args", "odd", {Sep, Time + "(!) Args  --  odd"}, {"odd"}, {}},
      {"warning without detail", &cls_Log::Warning, "Args", "", {"\t . (!)   --  Args"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    store.Clear();
    entries.clear();
    errors.clear();
    (log.get()->*c.Write)(c.What, c.Detail);
    EXPECT_EQ(LinesOf(store), c.Lines);
    EXPECT_EQ(entries, c.Entries);
    EXPECT_EQ(errors, c.Errors);
  }
}

TEST_F(LogTest, LineHoldsTheLastMainLine) {
  log->Entry("Busy", "To Abort press Esc");
  EXPECT_EQ(log->Line, Time + "Busy  --  To Abort press Esc");
  // Only main lines replace Line; a sub entry leaves it alone.
  log->SubEntry("sub", 1);
  EXPECT_EQ(log->Line, Time + "Busy  --  To Abort press Esc");
}

TEST_F(LogTest, SuccessSwitchOffWritesNothing) {
  log->Switches.Success = false;
  log->Success("Export", "done");
  log->Success("Export", "");
  EXPECT_TRUE(store.Empty());
  EXPECT_TRUE(entries.empty());
}

TEST_F(LogTest, NumberAndNameSwitchesExtendTheMainLine) {
  log->Switches.LineNumbers = true;
  log->Switches.ShowName = true;
  log->Entry("a", "b");
  log->Switches.TimeStamps = false;
  log->Entry("c", "");
  // Order in a main line: LinePrefix, NextNumber, NumberPrefix " | ", time stamp with TimePrefix,
  // "[Name]" with NamePrefix, then the text. With TimeStamps off only the time part is dropped.
  EXPECT_EQ(LinesOf(store), (std::vector<std::string>{Sep, " 1 | 14:03:07.123  [Tavrion]  a  --  b", Sep,
                                                        " 2 | [Tavrion]  c"}));
  // Each main line takes one number, so two entries move NextNumber from 1 to 3.
  EXPECT_EQ(log->NextNumber, 3);
}

TEST_F(LogTest, SubEntriesAreIndentedByLevel) {
  struct Case {
    int Level;
    const char* Line;
  };
  // Level n indents by n + 1 tabs before " . "; a negative level is treated as 0.
  const Case cases[] = {{0, "\t . t"}, {1, "\t\t . t"}, {2, "\t\t\t . t"}, {-3, "\t . t"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Level);
    store.Clear();
    log->SubEntry("t", c.Level);
    EXPECT_EQ(LinesOf(store), std::vector<std::string>{c.Line});
  }
  EXPECT_TRUE(entries.empty());
}

// Turns store notifications into text, so lines that are added and removed again stay visible.
class RecordingObserver : public IStringsObserver {
public:
  std::vector<std::string> Events;
  void LineAdded(std::size_t i, const std::string& line) override {
    Events.push_back("add " + std::to_string(i) + " '" + line + "'");
  }
  void LineDeleted(std::size_t i) override { Events.push_back("del " + std::to_string(i)); }
  void Cleared() override { Events.push_back("clear"); }
};

TEST_F(LogTest, RefreshSwitchAppendsAndDeletesABlankLine) {
  RecordingObserver observer;
  store.SetObserver(&observer);
  log->Switches.Refresh = true;
  log->SubEntry("s", 0);
  store.SetObserver(nullptr);
  // The sub line goes in at index 0, then a blank " " line is appended at 1 and deleted again.
  EXPECT_EQ(observer.Events, (std::vector<std::string>{"add 0 '\t . s'", "add 1 ' '", "del 1"}));
  EXPECT_EQ(LinesOf(store), std::vector<std::string>{"\t . s"});
}

TEST_F(LogTest, EntryAtTheLimitLeavesExactlyThreeLines) {
  // The limit is checked before each added line and trips once the store holds more than MaxLines.
  // Here the separator brings the store to 5001, so the main line clears it, writes the notice as
  // an entry of its own, and then lands without a separator of its own.
  Fill(5000);
  log->Entry("Parser", "next file");
  EXPECT_EQ(LinesOf(store),
            (std::vector<std::string>{Sep, Time + "cls_Log - clearing lines  --  Log max lines limit reached",
                                      Time + "Parser  --  next file"}));
  EXPECT_EQ(entries, (std::vector<std::string>{"Log max lines limit reached", "next file"}));
  EXPECT_EQ(log->Line, Time + "Parser  --  next file");
}

TEST_F(LogTest, EntryBelowTheLimitKeepsTheStore) {
  Fill(4999);
  log->Entry("a", "");
  // The separator makes 5000, which is not over the limit, so the main line brings the count to
  // 5001 without clearing.
  EXPECT_EQ(store.Count(), 5001u);
}

TEST_F(LogTest, SubEntryAtTheLimitIsAddedAndTheNextAdditionClears) {
  Fill(5000);
  // 5000 is not over the limit, so this line is added; at 5001 the next one clears first.
  log->SubEntry("one", 0);
  EXPECT_EQ(store.Count(), 5001u);
  log->SubEntry("two", 0);
  EXPECT_EQ(LinesOf(store),
            (std::vector<std::string>{Sep, Time + "cls_Log - clearing lines  --  Log max lines limit reached",
                                      "\t . two"}));
  EXPECT_EQ(entries, std::vector<std::string>{"Log max lines limit reached"});
}

TEST_F(LogTest, RawAdditionsCheckTheLimitFirst) {
  Fill(5001);
  log->AddText("raw", "> ");
  EXPECT_EQ(LinesOf(store), (std::vector<std::string>{
                                Sep, Time + "cls_Log - clearing lines  --  Log max lines limit reached", "> raw"}));
  Fill(5001);
  // After the clear the notice takes two lines and "a" and "b" follow, so "b" sits at index 3.
  log->AddLines(std::vector<std::string>{"a", "b"}, "");
  EXPECT_EQ(store.Count(), 4u);
  EXPECT_EQ(store[3], "b");
}

TEST_F(LogTest, LimitBelowTheNoticeDoesNotRecurse) {
  log->MaxLines = 0;
  // With MaxLines 0 every addition is over the limit, yet the notice's own lines do not clear
  // again: the store ends with separator, notice and entry.
  log->Entry("a", "b");
  EXPECT_EQ(store.Count(), 3u);
  EXPECT_EQ(store[2], Time + "a  --  b");
}

TEST_F(LogTest, AddTextSplitsOnlyTextsWithControlCharacters) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;
  };
  // Only line breaks split. "\r\n", "\n" and "\r" each end a line, a tab stays inside its line, a
  // trailing break adds no empty line, and an empty text still gives one prefixed line.
  const Case cases[] = {
      {"plain", "plain text", {"\t| plain text"}},
      {"tab only", "a\tb", {"\t| a\tb"}},
      {"line breaks", "one\r\ntwo\nthree\rfour", {"\t| one", "\t| two", "\t| three", "\t| four"}},
      {"trailing break", "last\n", {"\t| last"}},
      {"empty", "", {"\t| "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    store.Clear();
    log->AddText(c.Text, "\t| ");
    EXPECT_EQ(LinesOf(store), c.Lines);
  }
  EXPECT_TRUE(entries.empty());
}

TEST_F(LogTest, AddLinesPrefixesEveryLineOfAStringList) {
  TStrings list;
  list.Add("x");
  list.Add("");
  list.Add("y");
  log->AddLines(list, "- ");
  EXPECT_EQ(LinesOf(store), (std::vector<std::string>{"- x", "- ", "- y"}));
}

TEST_F(LogTest, AddLinesOfTheStoreItselfAppendsItOnce) {
  store.Add("a");
  store.Add("b");
  // Only the two lines present at the call are copied; the lines it appends are not read again.
  log->AddLines(store, "> ");
  EXPECT_EQ(LinesOf(store), (std::vector<std::string>{"a", "b", "> a", "> b"}));
}

TEST(Log, HasControlChars) {
  struct Case {
    std::string Text;
    bool Has;
  };
  // Among these cases, codes 7 to 13 (\a through \r) count as control characters, while ESC and an
  // embedded NUL do not.
  const Case cases[] = {{"", false},        {"plain text", false}, {"ends\r", true}, {"a\nb", true},
                        {"\t", true},       {"\v", true},          {"\f", true},     {"\b", true},
                        {"\a", true},       {"\x1b", false},       {std::string("a\0b", 3), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Text));
    EXPECT_EQ(cls_Log::HasControlChars(c.Text), c.Has);
  }
}

TEST_F(LogTest, TimeStampHasTwoDigitFieldsAndThreeDigitMilliseconds) {
  clock.Time = {2026, 1, 2, 9, 5, 3, 42};
  // Hours, minutes and seconds are padded to two digits and milliseconds to three, so 9 h and 42
  // ms read "09" and "042".
  EXPECT_EQ(cls_Log::TimeStamp(), "09:05:03.042");
}

TEST_F(LogTest, SaveToFileNamesTheFileByDateTimeAndName) {
  tavtest::TempDir dir;
  // Year.month.day-hour.minute.second.millisecond, an underscore and Name, joined to the folder by
  // exactly one slash whether or not the folder ends in one.
  const std::string expected = dir.Path() + "/2026.12.16-14.03.07.123_Tavrion.log";
  for (const std::string& folder : {dir.Path(), dir.Path() + "/"}) {
    SCOPED_TRACE(folder);
    store.Clear();
    store.Add("before");
    log->SaveToFile(folder);
    EXPECT_EQ(log->SavedPath, expected);
    // The "Log saved in" entry is written before the file, so the file already holds it.
    EXPECT_EQ(tavtest::ReadFile(expected), "before\n" + Sep + "\n" + Time + "Log saved in  --  " + expected + "\n");
  }
  EXPECT_EQ(entries.back(), expected);
}

TEST_F(LogTest, SavingTwiceInOneMillisecondReplacesTheFile) {
  tavtest::TempDir dir;
  log->SaveToFile(dir.Path());
  log->SaveToFile(dir.Path());
  // Both saves fall in the same scripted millisecond and share a name, so the second file replaces
  // the first. Each save added a separator and an entry, 4 lines in all, and the file holds them
  // all.
  EXPECT_EQ(store.Count(), 4u);
  EXPECT_EQ(tavtest::ReadFile(log->SavedPath), store.Text());
}

TEST_F(LogTest, SaveToFileIntoAMissingFolderRaisesAfterTheEntry) {
  tavtest::TempDir dir;
  const std::string folder = dir.File("missing");
  EXPECT_THROW(log->SaveToFile(folder), EInOutError);
  // The entry is written before the file is opened, so it stays in the store when the save throws.
  EXPECT_EQ(store.Count(), 2u);
  EXPECT_EQ(store[1], Time + "Log saved in  --  " + folder + "/2026.12.16-14.03.07.123_Tavrion.log");
}

TEST_F(LogTest, OwnedStoreIsCreatedAndReplaced) {
  cls_Log own("own", nullptr);
  ASSERT_NE(own.Lines, nullptr);
  EXPECT_TRUE(own.OwnsLines);
  own.SubEntry("into own", 0);
  own.SetLines(&store);  // deletes the owned store
  EXPECT_EQ(own.Lines, &store);
  EXPECT_FALSE(own.OwnsLines);
  // Null again makes the log create a fresh owned store.
  own.SetLines(nullptr);
  EXPECT_TRUE(own.OwnsLines);
  EXPECT_NE(own.Lines, &store);
  own.SubEntry("kept", 0);
  TStrings* const owned = own.Lines;
  own.SetLines(owned);  // its own store handed back: kept, still owned, lines intact
  EXPECT_EQ(own.Lines, owned);
  EXPECT_TRUE(own.OwnsLines);
  own.SubEntry("more", 0);
  EXPECT_EQ(LinesOf(*own.Lines), (std::vector<std::string>{"\t . kept", "\t . more"}));
}

TEST_F(LogTest, CreateOwnLinesLeavesTheOldStoreWithItsLines) {
  log->SubEntry("before", 0);
  // The external store keeps its lines but is no longer written to; the new owned store starts
  // empty.
  log->CreateOwnLines();
  EXPECT_TRUE(log->OwnsLines);
  TStrings* own = log->Lines;
  EXPECT_NE(own, &store);
  EXPECT_TRUE(own->Empty());
  log->SubEntry("after", 0);
  EXPECT_EQ(LinesOf(store), std::vector<std::string>{"\t . before"});
  log->CreateOwnLines();  // already owned: nothing changes
  EXPECT_EQ(log->Lines, own);
  EXPECT_EQ(own->Count(), 1u);
}

TEST_F(LogTest, TicTocMeasureOnTheSharedStopwatch) {
  clock.Frequency = 1e6;
  cls_Log::ResetForTests();  // the stopwatch takes the scripted frequency
  clock.Count = 1'000'000;
  cls_Log::Tic(0);
  clock.Count = 2'000'000;
  cls_Log::Tic(2);
  struct Case {
    std::uint64_t Count;
    std::uint16_t Slot;
    const char* Text;
  };
  // Slot 0 started at 1,000,000 and slot 2 at 2,000,000. At 1e6 counts per second, 1,012,300 on
  // slot 0 is 12,300 counts, 0.0123 s or "12.3 ms", and 91,000,000 is 90 s or "1.5 min".
  const Case cases[] = {
      {1'012'300, 0, "12.3 ms"}, {91'000'000, 0, "1.5 min"}, {3'000'000, 2, "1 s"}, {2'000'000, 2, "0"},
      {2'000'250, 2, "250 us"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    clock.Count = c.Count;
    EXPECT_EQ(cls_Log::Toc(c.Slot), c.Text);
  }
}

TEST_F(LogTest, TicTocOfASlotOutsideTheFourWriteNothing) {
  clock.Frequency = 1e6;
  cls_Log::ResetForTests();
  clock.Count = 5'000'000;
  cls_Log::Tic(1);
  clock.Count = 9'000'000;
  cls_Log::Tic(4);
  cls_Log::Tic(65535);
  // Tic on slots 4 and 65535 changes nothing and their Toc gives "0"; slot 1 still measures from
  // 5,000,000, so 9,000,000 reads as 4 s.
  EXPECT_EQ(cls_Log::Toc(4), "0");
  EXPECT_EQ(cls_Log::Toc(65535), "0");
  EXPECT_EQ(cls_Log::Toc(1), "4 s");
}

}  // namespace
