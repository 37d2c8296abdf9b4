/*
 * Exercises the dialog that lets the user correct a data file after a parse error, and the
 * observer that mirrors log lines into a text memo. Each dialog test queues its steps on a
 * zero-delay timer before calling Edit, so the steps run on the editor window once Edit's modal
 * loop is under way. The test then checks Edit's result, the file on disk and the log. The
 * observer tests attach a TLogMemoObserver to a TStrings and compare the memo's plain text after
 * additions, deletions, insertions and clears, with the observer's hold on or off.
 */
#include "shell/main/Unt_mainform_panes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/Unt_log.h"
#include "platform/qt/GuiApplication.h"
#include "shell/editor/Unt_syneditor.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kBadData = "2\n3\n5 7\n";

class ParseErrorEditorDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    // The log is reset before a new one is made, so LogHas sees only the lines of the current
    // test.
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("Tavrion", nullptr);
    // The file lives in the fixture's TempDir, so every test starts from the bad data again.
    file = dir.Write("bad.txt", kBadData);
  }
  // Runs `steps` one after the other on the editor window once it is shown modally.
  void WhenShown(std::vector<std::function<void(TfrmSynEditor&)>> steps) {
    // With zero delay the lambda runs on the first pass of an event loop, which is the modal loop
    // that Edit starts, so WhenShown must be called before Edit. The lambda takes a copy of steps
    // because the parameter is gone by the time it runs.
    QTimer::singleShot(0, [this, steps] {
      // If no modal widget is active, the ASSERT leaves only the lambda: the steps are skipped and
      // the test fails.
      auto* editor = qobject_cast<TfrmSynEditor*>(QApplication::activeModalWidget());
      ASSERT_NE(editor, nullptr);
      for (const auto& step : steps) step(*editor);
    });
  }
  static void Replace(TfrmSynEditor& editor, const char* text) {
    // Selecting everything first makes the replacement swap the whole text instead of inserting at
    // the caret.
    editor.synEditor->selectAll();
    editor.synEditor->replaceSelectedText(text);
  }
  bool LogHas(const std::string& part) const {
    // A substring match on each line, so the time stamp and prefix written before the text do not
    // matter.
    for (const std::string& line : log->Lines->Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  tavtest::TempDir dir;
  tavtest::ScriptedMessageService messages;
  // Declared after messages because members are built in declaration order and torn down in
  // reverse, so this scope ends while messages still exists.
  tavtest::ScopedMessageService scoped{messages};
  std::unique_ptr<cls_Log> log;
  std::string file;
};

TEST_F(ParseErrorEditorDialogTest, ApplyWritesExactlyTheEditedText) {
  TParseErrorEditorDialog dialog(nullptr, log.get());
  std::uint32_t caretLine = 0;
  WhenShown({[&](TfrmSynEditor& e) {
               int line = 0, index = 0;
               e.synEditor->getCursorPosition(&line, &index);
               // getCursorPosition counts lines from 0, so adding 1 gives the 1-based line passed
               // to Edit, which is 3 here.
               caretLine = static_cast<std::uint32_t>(line + 1);
             },
             [](TfrmSynEditor& e) { Replace(e, "2\n3\n"); }, [](TfrmSynEditor& e) { e.actApply->trigger(); }});
  // Apply ends the modal loop and Edit returns true.
  EXPECT_TRUE(dialog.Edit(file, "Unmatching data", 3, 4));
  EXPECT_EQ(caretLine, 3u);
  // Shorter than before: no old tail is left behind.
  EXPECT_EQ(tavtest::ReadFile(file), "2\n3\n");
}

// The error and its hint stand on lines of their own in the message area, each at the
// error's position; the caret is there.
TEST_F(ParseErrorEditorDialogTest, ErrorAndHintAreLinesOfTheMessageArea) {
  TParseErrorEditorDialog dialog(nullptr, log.get());
  std::string shown;
  int caretLine = -1, caretIndex = -1;
  WhenShown({[&](TfrmSynEditor& e) {
               shown = e.ctrMemo->toPlainText().toStdString();
               e.synEditor->getCursorPosition(&caretLine, &caretIndex);
             },
             [](TfrmSynEditor& e) { e.actDiscard->trigger(); }});
  EXPECT_FALSE(dialog.Edit(file, "EUnmatchingData in Line 3, Character 3 : expected 1 data columns\nThis row has 2 "
                                 "numbers, the first data row (line 1) has 1",
                           3, 3));
  EXPECT_EQ(shown,
            "EUnmatchingData in Line 3, Character 3 : expected 1 data columns\nThis row has 2 numbers, the first data "
            "row (line 1) has 1");
  EXPECT_EQ(caretLine, 2);
  EXPECT_EQ(caretIndex, 2);
}

TEST_F(ParseErrorEditorDialogTest, DiscardLeavesTheFileAsItWas) {
  TParseErrorEditorDialog dialog(nullptr, log.get());
  // The text is changed before Discard, so an unchanged file shows that Discard wrote nothing.
  WhenShown({[](TfrmSynEditor& e) { Replace(e, "9\n"); }, [](TfrmSynEditor& e) { e.actDiscard->trigger(); }});
  EXPECT_FALSE(dialog.Edit(file, "Unmatching data", 3, 4));
  EXPECT_EQ(tavtest::ReadFile(file), kBadData);
}

TEST_F(ParseErrorEditorDialogTest, FailedSaveIsLoggedAndTheWindowStaysUntilDiscarded) {
  TParseErrorEditorDialog dialog(nullptr, log.get());
  bool openAfterApply = false;
  WhenShown({[](TfrmSynEditor& e) { Replace(e, "2\n3\n"); },
             // A folder now stands where the file was: the save cannot replace it.
             [this](TfrmSynEditor&) {
               // The file is removed first because create_directory does not replace an existing
               // file.
               fs::remove(file);
               fs::create_directory(file);
             },
             [](TfrmSynEditor& e) { e.actApply->trigger(); },
             [&](TfrmSynEditor& e) { openAfterApply = e.isVisible(); },
             [](TfrmSynEditor& e) { e.actDiscard->trigger(); }});
  // The failed Apply leaves the window open, so Edit returns only after Discard has run, and so it
  // returns false.
  EXPECT_FALSE(dialog.Edit(file, "Unmatching data", 3, 4));
  EXPECT_TRUE(openAfterApply);
  EXPECT_TRUE(LogHas("(X) Parser  --  Cannot create file"));
  // The failed save left the directory where it was.
  EXPECT_TRUE(fs::is_directory(file));
}

TEST(LogMemoObserver, MemoMirrorsTheLogLines) {
  EnsureGuiApplication();
  QPlainTextEdit memo;
  TLogMemoObserver observer(memo);
  TStrings lines;
  lines.SetObserver(&observer);
  // An empty line still takes a line of its own in the memo, giving "first\n\nthird".
  lines.Add("first");
  lines.Add("");
  lines.Add("third");
  EXPECT_EQ(memo.toPlainText().toStdString(), "first\n\nthird");
  lines.Delete(0);
  EXPECT_EQ(memo.toPlainText().toStdString(), "\nthird");
  lines.Clear();
  EXPECT_EQ(memo.toPlainText().toStdString(), "");
  // After a clear, the next line starts the text with no newline before it.
  lines.Add("again");
  EXPECT_EQ(memo.toPlainText().toStdString(), "again");
}

// Held, the memo ends with the very text it shows when every line goes in at once, whatever
// comes between the additions.
TEST(LogMemoObserver, HeldLinesEndAsTheLinesAddedOneByOne) {
  EnsureGuiApplication();
  struct Case {
    const char* Name;
    std::function<void(TStrings&)> Steps;
  };
  const std::vector<Case> cases = {
      {"appends", [](TStrings& l) { l.Add("a"); l.Add("b"); l.Add("c"); }},
      {"an empty first line", [](TStrings& l) { l.Add(""); l.Add("b"); }},
      {"a delete between", [](TStrings& l) { l.Add("a"); l.Add("b"); l.Delete(0); l.Add("c"); }},
      {"an insertion between", [](TStrings& l) { l.Add("a"); l.Add("c"); l.Insert(1, "b"); l.Add("d"); }},
      {"a clear between", [](TStrings& l) { l.Add("a"); l.Clear(); l.Add("b"); l.Add("c"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // texts[0] holds the run without the hold and texts[1] the run with it; the two must be equal.
    std::string texts[2];
    for (int held = 0; held < 2; ++held) {
      QPlainTextEdit memo;
      TLogMemoObserver observer(memo);
      TStrings lines;
      lines.SetObserver(&observer);
      lines.Add("before");
      // Only the second run holds. "before" is added unheld in both runs, so the held lines join
      // text that is already there.
      observer.Hold(held == 1);
      c.Steps(lines);
      // The hold ends before "after" is added, so the last Add goes through whatever state the
      // release left behind.
      observer.Hold(false);
      lines.Add("after");
      texts[held] = memo.toPlainText().toStdString();
    }
    EXPECT_EQ(texts[1], texts[0]);
  }
}

// Held lines reach the memo when the event loop runs, the hold going on.
TEST(LogMemoObserver, HeldLinesShowWhenEventsRun) {
  EnsureGuiApplication();
  auto memo = std::make_unique<QPlainTextEdit>();
  auto observer = std::make_unique<TLogMemoObserver>(*memo);
  TStrings lines;
  lines.SetObserver(observer.get());
  observer->Hold(true);
  lines.Add("a");
  lines.Add("b");
  // While the hold is on, added lines do not reach the memo at once.
  EXPECT_EQ(memo->toPlainText().toStdString(), "");
  // The pending lines go in when the events run, even though the hold is still on.
  QApplication::processEvents();
  EXPECT_EQ(memo->toPlainText().toStdString(), "a\nb");
  lines.Add("c");
  QApplication::processEvents();
  EXPECT_EQ(memo->toPlainText().toStdString(), "a\nb\nc");
  // An observer gone before the events run leaves the memo alone.
  lines.Add("d");
  // The TStrings is detached first so it never calls the observer destroyed on the next line; "d"
  // is still waiting in the event queue at that point.
  lines.SetObserver(nullptr);
  observer.reset();
  QApplication::processEvents();
  EXPECT_EQ(memo->toPlainText().toStdString(), "a\nb\nc");
}

}  // namespace
