/*
 * Drives the TfrmSynEditor window through its public members under GoogleTest and Qt, covering
 * file and stream loads and saves, highlighter and font choice, the message pane, search, caret
 * status, and modal and modeless use. The fixture gives each test a fresh editor and installs a
 * scripted file-dialog runner and a scripted message service, so dialogs and message boxes answer
 * from preset lists instead of waiting for a user. Modal tests queue their script with WhenShown
 * before the blocking call, because the script can only act once that call's event loop is
 * running. Expected offsets and positions come from OffsetOfPosition and PositionOfOffset applied
 * to the editor's own bytes.
 */
#include "shell/editor/Unt_syneditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <Qsci/qscilexer.h>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <sys/stat.h>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "platform/Exceptions.h"
#include "platform/qt/GuiApplication.h"
#include "shell/services/Unt_filedialog.h"
#include "tests/support/TestSupport.h"

namespace {

// Chooses `Files` in every file dialog, counting the runs.
class ScriptedDialogs : public IFileDialogRunner {
public:
  // Paths that every run returns; an empty list makes the result's first field false.
  std::vector<std::string> Files;
  // Counts calls to Run, so a test can tell whether any dialog was opened at all.
  int Runs = 0;
  // The request is ignored, so every dialog, open or save, gets the same answer.
  st_FileDialogResult Run(const st_FileDialogRequest&) override {
    ++Runs;
    return {!Files.empty(), Files, 1, 0};
  }
};

// Fixture whose members are rebuilt for each test, so scripted answers, counters and the temporary
// directory never carry over between tests.
class SynEditorTest : public ::testing::Test {
protected:
  // The GUI application must exist before any widget is built, and the runner is installed before
  // the editor so the editor only ever sees the scripted dialogs.
  void SetUp() override {
    EnsureGuiApplication();
    SetFileDialogRunner(&dialogs);
    // The font cycle is shared by every editor, so it is reset here to give each test the same
    // sequence of sizes whatever ran before.
    cls_FontCycle::Shared().Reset();
    editor = std::make_unique<TfrmSynEditor>(nullptr);
  }
  // The editor is destroyed while the scripted runner is still installed; only then is the global
  // runner cleared, so no later code reaches this fixture's dialogs object, which dies with the
  // fixture.
  void TearDown() override {
    editor.reset();
    SetFileDialogRunner(nullptr);
  }
  std::string Caption() const { return editor->windowTitle().toStdString(); }
  // The panel index is not range-checked; tests only read panels 0 and 1.
  std::string Status(int panel) const { return editor->statusPanels[static_cast<std::size_t>(panel)]->text().toStdString(); }
  // Types text at the caret as a person would (the text becomes modified).
  void Type(const std::string& text) { editor->synEditor->insert(QString::fromStdString(text)); }
  // A byte offset into the document, comparable with offsets computed on the string from Bytes().
  long Caret() const { return editor->synEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS); }
  long TopLine() const { return editor->synEditor->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE); }
  // Reads one string per block of the message memo; an empty QTextDocument still has one empty
  // block, so an empty memo gives a single empty string.
  std::vector<std::string> MemoLines() const {
    std::vector<std::string> lines;
    for (QTextBlock b = editor->ctrMemo->document()->begin(); b.isValid(); b = b.next()) {
      lines.push_back(b.text().toStdString());
    }
    return lines;
  }

  // Every file the tests write goes here, with paths built by Write or File.
  tavtest::TempDir dir;
  // Declared before scopedMessages, so it is built first and destroyed last, outliving the guard
  // that routes messages to it.
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService scopedMessages{messages};
  ScriptedDialogs dialogs;
  std::unique_ptr<TfrmSynEditor> editor;
};

// Returns 0 when stat fails; tests compare inodes to tell whether a save rewrote a file in place
// or replaced it with a new one.
ino_t InodeOf(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

// Runs `script` once the modal loop runs; a window still open after a while is closed so
// that a failing test cannot hang.
void WhenShown(std::function<void()> script) {
  // A zero-delay timer fires on the first pass of the event loop, which is the modal loop of the
  // call the test makes next.
  QTimer::singleShot(0, std::move(script));
  // Fallback after 10000 ms closes whatever modal widget is active, so a script that never ends
  // the dialog fails the test instead of blocking it.
  QTimer::singleShot(10000, [] {
    if (QWidget* open = QApplication::activeModalWidget()) open->close();
  });
}

}  // namespace

// A fresh editor has no file, no stream, no messages, a hidden pane, a disabled Save, the General
// highlighter and font size 12.
TEST_F(SynEditorTest, StartsEmpty) {
  EXPECT_EQ(Caption(), "SynEditor 0.3");
  EXPECT_FALSE(editor->actSave->isEnabled());
  EXPECT_EQ(editor->Highlighter(), THighlighter::General);
  EXPECT_STREQ(editor->synEditor->lexer()->language(), "General");
  EXPECT_EQ(editor->FontSize(), 12);
  EXPECT_TRUE(editor->ctrPane->isHidden());
  EXPECT_TRUE(editor->MessagePositions.empty());
  EXPECT_EQ(editor->Bytes(), "");
  EXPECT_EQ(editor->KeptStream, nullptr);
  EXPECT_EQ(editor->FileName, "");
}

// The caption gains the highlighter name and the path on a file load, keeps only the highlighter
// after a stream load, and returns to the bare title after Clear.
TEST_F(SynEditorTest, CaptionsFollowLoadsAndSaves) {
  const std::string ini = dir.Write("Tavrion.ini", "[General]\n");
  editor->LoadFromFile(ini);
  EXPECT_EQ(Caption(), "SynEditor 0.3 - INI - " + ini);
  EXPECT_TRUE(editor->actSave->isEnabled());
  EXPECT_EQ(editor->FileName, ini);
  EXPECT_EQ(editor->KeptStream, nullptr);

  // A stream load keeps the highlighter the last file chose.
  TMemoryStream stream("1 2\n");
  // The editor keeps the address of the caller's stream, so the stream must outlive the editor or
  // be replaced by a later load or save.
  editor->LoadFromStream(stream);
  EXPECT_EQ(Caption(), "SynEditor 0.3 - INI");
  EXPECT_EQ(editor->KeptStream, &stream);

  const std::string saved = dir.File("out.txt");
  // Saving to a file takes that file's name into the caption and drops the kept stream.
  editor->SaveToFile(saved);
  EXPECT_EQ(Caption(), "SynEditor 0.3 - INI - " + saved);
  EXPECT_EQ(editor->KeptStream, nullptr);

  editor->Clear();
  EXPECT_EQ(Caption(), "SynEditor 0.3");
  EXPECT_FALSE(editor->actSave->isEnabled());
  EXPECT_EQ(editor->FileName, "");
}

// The extension decides the highlighter without regard to case, as with "OPTIONS.INI" and
// "plot.Xml"; INI files put the pane at the right, all others at the bottom, and each load resets
// the font size.
TEST_F(SynEditorTest, HighlighterChosenByExtensionAndFontReset) {
  struct Case {
    const char* name;
    const char* language;
    Qt::DockWidgetArea paneArea;
  };
  const Case cases[] = {
      {"data.txt", "General", Qt::BottomDockWidgetArea}, {"OPTIONS.INI", "INI", Qt::RightDockWidgetArea},
      {"plot.Xml", "XML", Qt::BottomDockWidgetArea},     {"noext", "General", Qt::BottomDockWidgetArea},
      {"a.ini", "INI", Qt::RightDockWidgetArea},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Triggers at least once and keeps going while the size is 12, because the shared cycle passes
    // through 12 again (9 then 12); each load therefore starts from a size other than the default.
    do editor->actChangeFont->trigger();
    while (editor->FontSize() == 12);
    // Every case writes the same content, so only the file name can change the outcome.
    editor->LoadFromFile(dir.Write(c.name, "[S]\nk=v\n"));
    EXPECT_STREQ(editor->synEditor->lexer()->language(), c.language);
    EXPECT_EQ(editor->FontSize(), 12);
    // The reset reaches the lexer's style 0 font as well as the stored size.
    EXPECT_EQ(editor->synEditor->lexer()->font(0).pointSize(), 12);
    EXPECT_EQ(editor->PaneArea(), c.paneArea);
  }
}

TEST_F(SynEditorTest, IniOutlineListsSectionsAtTheRight) {
  const std::string ini = dir.Write("t.ini", "; options\r\n[General]\r\nA=1\r\n  [Grid]\r\nB=2\r\n");
  editor->LoadFromFile(ini);
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"[General]", "[Grid]"}));
  // Positions are one-based line and character pairs, matching the parser's counting.
  EXPECT_EQ(editor->MessagePositions, (std::vector<st_TextPosition>{{2, 1}, {4, 1}}));
  EXPECT_FALSE(editor->ctrPane->isHidden());
  EXPECT_EQ(editor->PaneArea(), Qt::RightDockWidgetArea);
  EXPECT_TRUE(editor->actShowPane->isChecked());
}

// Each load rebuilds the message list: the message added after a.ini is gone once b.ini is loaded,
// and a .txt load leaves no outline at all.
TEST_F(SynEditorTest, EachFileLoadClearsOldMessages) {
  editor->LoadFromFile(dir.Write("a.ini", "[One]\n[Two]\n"));
  editor->AddMessage("a parse error", 1, 1);
  editor->LoadFromFile(dir.Write("b.ini", "[Three]\n"));
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"[Three]"}));
  EXPECT_EQ(editor->MessagePositions.size(), 1u);
  editor->LoadFromFile(dir.Write("c.txt", "1 2\n"));
  EXPECT_TRUE(editor->MessagePositions.empty());
  EXPECT_TRUE(editor->ctrMemo->document()->isEmpty());
}

// Loading and saving must reproduce the bytes exactly, whatever the line ends, byte-order mark,
// non-UTF-8 bytes, zero bytes or trailing blanks, through both SaveToFile and SaveToStream.
TEST_F(SynEditorTest, LoadAndSaveKeepEveryByte) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Literals are split after hex escapes such as "\xBF" and "\xB0" because the following '1' or
  // 'C' would otherwise extend the escape; the zero-byte case passes its length so the string does
  // not stop at the zero.
  const Case cases[] = {
      {"CR LF", "#title a\r\n1 2\r\n3 4\r\n"},
      {"LF", "#title a\n1 2\n3 4\n"},
      {"CR", "1 2\r3 4\r"},
      {"mixed and LF CR", "1\r\n2\n3\r4\n\r5"},
      {"no final newline", "1 2\n3 4"},
      {"byte-order mark", "\xEF\xBB\xBF" "1 2\n"},
      {"Latin-1 bytes", "Temp \xB0" "C\n\xE9t\xE9\n"},
      {"zero bytes", std::string("a\0b\n", 4)},
      {"trailing blanks", "1 2   \n\t\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reuses the same name; Write replaces the previous case's file.
    const std::string in = dir.Write("in.txt", c.bytes);
    editor->LoadFromFile(in);
    EXPECT_EQ(editor->Bytes(), c.bytes);
    // A load leaves the text unmodified, even though the document was just replaced.
    EXPECT_FALSE(editor->Modified());
    const std::string out = dir.File("out.txt");
    editor->SaveToFile(out);
    EXPECT_EQ(tavtest::ReadFile(out), c.bytes);
    // A fresh stream for each case, so earlier content cannot remain in Bytes.
    TMemoryStream stream;
    editor->SaveToStream(stream);
    EXPECT_EQ(stream.Bytes, c.bytes);
  }
}

// A new line takes the line end the file already uses; a file with none gets LF, as in "ab"
// becoming "ab\n".
TEST_F(SynEditorTest, NewLinesTakeTheFileLineEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {{"CR LF", "a\r\nb", "a\r\nb\r\n"}, {"LF", "a\nb", "a\nb\n"}, {"CR", "a\rb", "a\rb\r"},
                        {"none", "ab", "ab\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->LoadFromFile(dir.Write("n.txt", c.bytes));
    // Scintilla's own commands are used, so the inserted line end comes from the document's
    // end-of-line mode, which the load must have set from the bytes.
    editor->synEditor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    editor->synEditor->SendScintilla(QsciScintilla::SCI_NEWLINE);
    EXPECT_EQ(editor->Bytes(), c.expected);
    EXPECT_TRUE(editor->Modified());
  }
}

// SetLines joins the lines with LF and ends the text with one, yet GetLines gives back exactly two
// lines, with no empty one after the final LF.
TEST_F(SynEditorTest, LinesForTheTrackDataCaller) {
  TStrings lines;
  lines.Add("0\t1");
  lines.Add("0.5\t2");
  editor->SetLines(lines);
  EXPECT_EQ(editor->Bytes(), "0\t1\n0.5\t2\n");
  // The caret goes to the start first, so the typed "#" prefixes the first line.
  editor->synEditor->SendScintilla(QsciScintilla::SCI_DOCUMENTSTART);
  Type("#");
  TStrings back;
  editor->GetLines(back);
  EXPECT_EQ(back.Lines(), (std::vector<std::string>{"#0\t1", "0.5\t2"}));
}

// Starting from the reset, the cycle runs 12, 15, 21, 9 and back to 12, so five triggers give 15,
// 21, 9, 12, 15. A load resets only the size, not the cycle's index, so another editor's next
// trigger continues at 21.
TEST_F(SynEditorTest, FontSizesCycleAndLoadingResetsTheSize) {
  std::vector<int> sizes;
  for (int i = 0; i < 5; ++i) {
    editor->actChangeFont->trigger();
    sizes.push_back(editor->FontSize());
  }
  EXPECT_EQ(sizes, (std::vector<int>{15, 21, 9, 12, 15}));
  // The lexer's font follows the cycle, not only the value returned by FontSize.
  EXPECT_EQ(editor->synEditor->lexer()->font(0).pointSize(), 15);
  editor->LoadFromFile(dir.Write("a.txt", "1\n"));
  EXPECT_EQ(editor->FontSize(), 12);
  // The index goes on where it stood, and is shared with every other editor.
  TfrmSynEditor other(nullptr);
  other.actChangeFont->trigger();
  EXPECT_EQ(other.FontSize(), 21);
}

// Search is case-sensitive and goes forward from the caret. In "alpha beta\nAlpha alpha\n", the
// hits are at 0 and at 17 (11 + 6), while "Alpha" at 11 is skipped; the third search misses, beeps
// and puts the caret at 0, so the fourth finds offset 0 again.
TEST_F(SynEditorTest, SearchFindsForwardAndStartsOverAfterAMiss) {
  TMemoryStream stream("alpha beta\nAlpha alpha\n");
  editor->LoadFromStream(stream);
  editor->edtSearchText->setText("alpha");
  struct Step {
    bool found;
    long selectionStart;
  };
  const Step steps[] = {{true, 0}, {true, 17}, {false, -1}, {true, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.selectionStart);
    // The beep count is taken before each step, so each step only checks its own beep.
    const std::size_t beeps = messages.Beeps.size();
    editor->actDoSearch->trigger();
    // The search box's base colour signals the outcome: one colour for a hit, another for a miss.
    const QColor colour = editor->edtSearchText->palette().color(QPalette::Base);
    if (s.found) {
      EXPECT_EQ(colour, QColor(217, 237, 217));
      EXPECT_EQ(editor->synEditor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART), s.selectionStart);
      EXPECT_EQ(editor->synEditor->selectedText(), "alpha");
      EXPECT_EQ(messages.Beeps.size(), beeps);
    } else {
      EXPECT_EQ(colour, QColor(237, 217, 217));
      EXPECT_EQ(Caret(), 0);
      ASSERT_EQ(messages.Beeps.size(), beeps + 1);
      EXPECT_EQ(messages.Beeps.back(), TMsgKind::Information);
    }
  }
  // Case matters; Enter in the search box searches too.
  editor->edtSearchText->setText("BETA");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor->edtSearchText, &enter);
  EXPECT_EQ(editor->edtSearchText->palette().color(QPalette::Base), QColor(237, 217, 217));
  EXPECT_EQ(editor->Bytes(), "alpha beta\nAlpha alpha\n");
}

TEST_F(SynEditorTest, MessagesMoveTheCaretWhenShownAndClicked) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  editor->LoadFromFile(dir.Write("long.txt", text));
  editor->AddMessage("EInvalidNumber in Line 120, Character 3 : bad", 120, 3);
  editor->AddMessage("second", 40, 6);
  EXPECT_FALSE(editor->ctrPane->isHidden());
  EXPECT_EQ(editor->PaneArea(), Qt::BottomDockWidgetArea);
  editor->show();
  QApplication::processEvents();
  EXPECT_EQ(static_cast<std::size_t>(Caret()), OffsetOfPosition(text, {120, 3}));
  EXPECT_EQ(TopLine(), 119);
  EXPECT_EQ(Status(0), "120 ; 3");

  // A click on the memo's second line goes to the second message.
  QPlainTextEdit* memo = editor->ctrMemo;
  // Aims at the centre of the memo's second line; the mouse events go to the viewport, which
  // receives the mouse input of a QPlainTextEdit.
  const QPoint second = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(1))).center();
  QMouseEvent press(QEvent::MouseButtonPress, second, memo->viewport()->mapToGlobal(second), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, second, memo->viewport()->mapToGlobal(second), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(memo->viewport(), &press);
  QApplication::sendEvent(memo->viewport(), &release);
  // Lets the click be handled before the caret, top line and status are read.
  QApplication::processEvents();
  EXPECT_EQ(static_cast<std::size_t>(Caret()), OffsetOfPosition(text, {40, 6}));
  EXPECT_EQ(TopLine(), 39);
  EXPECT_EQ(Status(0), "40 ; 6");
  editor->hide();
}

// A stream load gives no outline, so the memo is empty. setCursorPosition(2, 1) is zero-based,
// line "c" at offset 4 plus 1, giving 5, and a release on the empty memo must leave it there.
TEST_F(SynEditorTest, ClickOnAnEmptyMemoDoesNothing) {
  TMemoryStream stream("a\nb\nc\n");
  editor->LoadFromStream(stream);
  editor->synEditor->setCursorPosition(2, 1);
  editor->show();
  const QPoint at(5, 5);
  QMouseEvent release(QEvent::MouseButtonRelease, at, editor->ctrMemo->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(editor->ctrMemo->viewport(), &release);
  QApplication::processEvents();
  EXPECT_EQ(Caret(), 5);
  editor->hide();
}

TEST_F(SynEditorTest, CaretStatusCountsAsTheParser) {
  TMemoryStream stream("ab\n\rcd\n\rxy");
  editor->LoadFromStream(stream);
  editor->synEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, 9);
  // The editor's updates come with its next paint, which the offscreen tests do not see.
  editor->UpdateCaretStatus();
  EXPECT_EQ(Status(0), "3 ; 2");
  // Panel 1 shows the text whatever the second argument is, whether 7 or -1.
  editor->SetStatusText("notice", 7);
  EXPECT_EQ(Status(1), "notice");
  editor->SetStatusText("also", -1);
  EXPECT_EQ(Status(1), "also");
}

// The caret's position as the parser counts it, after edits that make and break the line
// ends the parser counts otherwise than the editor (LF CR), and after their undo.
TEST_F(SynEditorTest, CaretStatusFollowsEveryChange) {
  TMemoryStream stream("ab\n\rcd\r\n\r\nef\n\rgh");
  editor->LoadFromStream(stream);
  const auto expectEverywhere = [&](const char* after) {
    SCOPED_TRACE(after);
    const std::string bytes = editor->Bytes();
    for (std::size_t offset = 0; offset <= bytes.size(); ++offset) {
      editor->synEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(offset));
      editor->UpdateCaretStatus();
      const st_TextPosition at = PositionOfOffset(bytes, static_cast<std::size_t>(Caret()));
      EXPECT_EQ(Status(0), std::to_string(at.Line) + " ; " + std::to_string(at.Character)) << "offset " << offset;
    }
    for (std::uint32_t line = 1; line <= 8; ++line) {
      editor->GotoPosition({line, 2});
      EXPECT_EQ(static_cast<std::size_t>(Caret()), OffsetOfPosition(bytes, {line, 2})) << "line " << line;
    }
  };
  expectEverywhere("the load");
  // Offset 3 lies between the LF and the CR of the first "\n\r", so the typed LF breaks that pair
  // apart.
  editor->synEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, 3);
  Type("\n");
  expectEverywhere("a line feed typed into an LF CR");
  // After the insertion the text is "ab\n\n\rcd\r\n\r\nef\n\rgh"; deleting 4 bytes from offset 7
  // removes "\r\n\r\n" and leaves "ab\n\n\rcdef\n\rgh".
  editor->synEditor->SendScintilla(QsciScintilla::SCI_DELETERANGE, 7, 4);
  expectEverywhere("a deletion across line ends");
  editor->synEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0);
  // Typed at the start, these characters form new LF CR pairs with one another.
  Type("\n\r\n\r");
  expectEverywhere("LF CR typed at the start");
  // The status must still match after undo and redo, not only after direct edits.
  editor->synEditor->undo();
  editor->synEditor->undo();
  expectEverywhere("two undos");
  editor->synEditor->redo();
  expectEverywhere("a redo");
}

// The line numbers keep their room while lines are typed and undone.
TEST_F(SynEditorTest, LineNumberMarginFollowsTheLineCount) {
  TMemoryStream stream("a\nb\n");
  editor->LoadFromStream(stream);
  editor->show();
  // Lets the shown editor handle the change before the margin width is read; the same holds after
  // each later change.
  QApplication::processEvents();
  const auto width = [&] { return editor->synEditor->marginWidth(0); };
  const int few = width();
  // One insert of 1000 line feeds; a single undo must then bring the width back to what it was.
  Type(std::string(1000, '\n'));
  QApplication::processEvents();
  const int many = width();
  EXPECT_GT(many, few);
  editor->synEditor->undo();
  QApplication::processEvents();
  EXPECT_EQ(width(), few);
  editor->hide();
}

// The parse-error road: the data file is loaded by path, edited and applied; the file
// then holds exactly the edited text, written as a new file, and parses.
TEST_F(SynEditorTest, ApplyOfTheParseErrorEditorRewritesTheFileByPath) {
  const std::string path = dir.Write("run.txt", "#title Run\r\n1 2\r\n3 x\r\n5 6\r\n7 8\r\n");
  const ino_t before = InodeOf(path);
  std::string shownCaption;
  std::size_t caretAtShow = 0;
  WhenShown([&] {
    // If the active modal widget is not an editor, the script does nothing and the expectations
    // below fail instead of the test hanging.
    auto* shown = qobject_cast<TfrmSynEditor*>(QApplication::activeModalWidget());
    if (shown == nullptr) return;
    shownCaption = shown->windowTitle().toStdString();
    caretAtShow = static_cast<std::size_t>(shown->synEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    shown->synEditor->selectAll();
    shown->synEditor->replaceSelectedText("#title Run\r\n1 2\r\n3 4\r\n");
    shown->actApply->trigger();
  });
  // EditParseError returns true when the edit is applied; the caption shows the path, so the file
  // was loaded by its path.
  EXPECT_TRUE(EditParseError(nullptr, path, "EInvalidNumber in Line 3, Character 3 : x", 3, 3));
  EXPECT_EQ(shownCaption, "SynEditor 0.3 - General - " + path);
  EXPECT_EQ(caretAtShow, 19u);
  EXPECT_EQ(tavtest::ReadFile(path), "#title Run\r\n1 2\r\n3 4\r\n");
  // A different inode means the file was replaced by a new file rather than overwritten in place.
  EXPECT_NE(InodeOf(path), before);

  // The log is reset before a fresh one is built for the parser that checks the rewritten file.
  cls_Log::ResetForTests();
  cls_Log log("Test", nullptr);
  cls_StreamParser parser(&log);
  auto source = cls_ByteSource::OpenFile(path);
  EXPECT_TRUE(parser.Parse(*source, ""));
  ASSERT_EQ(parser.Result.size(), 2u);
  EXPECT_EQ(parser.Result[1]->size(), 2u);
}

// A fix typed as soon as the parse-error editor shows goes into the text at the error: the
// keys reach the editor control, not the search box, and Return ends a line instead of
// searching (which would move the caret to 1 ; 1).
TEST_F(SynEditorTest, ParseErrorEditorTakesTheTypedFixAtTheError) {
  const std::string path = dir.Write("typed.txt", "1 2\n3 x\n5 6\n");
  QWidget* focusAtShow = nullptr;
  QWidget* keysWentTo = nullptr;
  QLineEdit* searchBox = nullptr;
  std::string statusAtShow, statusAfterKeys, searchText;
  WhenShown([&] {
    auto* shown = qobject_cast<TfrmSynEditor*>(QApplication::activeModalWidget());
    if (shown == nullptr) return;
    // Lets the window settle its focus after showing before focus is read.
    QApplication::processEvents();
    focusAtShow = shown->focusWidget();
    searchBox = shown->edtSearchText;
    statusAtShow = shown->statusPanels[0]->text().toStdString();
    // Falls back to the window's focus widget when the application reports none, so the keys still
    // go where focus lies inside the editor.
    keysWentTo = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : shown->focusWidget();
    struct Key {
      int key;
      const char* text;
    };
    for (const Key& k : {Key{Qt::Key_Delete, ""}, Key{Qt::Key_4, "4"}, Key{Qt::Key_Return, "\r"}}) {
      QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
      QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
      QApplication::sendEvent(keysWentTo, &press);
      QApplication::sendEvent(keysWentTo, &release);
    }
    QApplication::processEvents();
    statusAfterKeys = shown->statusPanels[0]->text().toStdString();
    searchText = shown->edtSearchText->text().toStdString();
    shown->actApply->trigger();
  });
  EXPECT_TRUE(EditParseError(nullptr, path, "EInvalidNumber in Line 2, Character 3 : x", 2, 3));
  EXPECT_EQ(statusAtShow, "2 ; 3");
  ASSERT_NE(focusAtShow, nullptr);
  EXPECT_NE(focusAtShow, searchBox);
  EXPECT_EQ(focusAtShow->objectName().toStdString(), "synEditor");
  EXPECT_EQ(keysWentTo, focusAtShow);
  EXPECT_EQ(searchText, "");
  EXPECT_EQ(statusAfterKeys, "3 ; 1");
  EXPECT_EQ(tavtest::ReadFile(path), "1 2\n3 4\n\n5 6\n");
}

// Discard and close both make EditParseError return false and leave the file untouched, even
// though the text was replaced.
TEST_F(SynEditorTest, DiscardOrCloseOfTheParseErrorEditorLeavesTheFile) {
  const std::string bytes = "1 x\n";
  const std::string path = dir.Write("bad.txt", bytes);
  struct Case {
    const char* name;
    std::function<void(TfrmSynEditor*)> action;
  };
  const Case cases[] = {{"discard", [](TfrmSynEditor* e) { e->actDiscard->trigger(); }},
                        {"close", [](TfrmSynEditor* e) { e->close(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new script is queued for each case; capturing c by reference is fine because the modal
    // call returns before the loop moves on.
    WhenShown([&] {
      auto* shown = qobject_cast<TfrmSynEditor*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      shown->synEditor->selectAll();
      shown->synEditor->replaceSelectedText("1 2\n");
      c.action(shown);
    });
    EXPECT_FALSE(EditParseError(nullptr, path, "error", 1, 3));
    EXPECT_EQ(tavtest::ReadFile(path), bytes);
  }
}

// ShowModal returns 6 after Apply, 7 after Discard and 2 when the window is closed.
TEST_F(SynEditorTest, ModalResults) {
  struct Case {
    const char* name;
    std::function<void(TfrmSynEditor*)> action;
    int result;
  };
  const Case cases[] = {{"apply", [](TfrmSynEditor* e) { e->actApply->trigger(); }, 6},
                        {"discard", [](TfrmSynEditor* e) { e->actDiscard->trigger(); }, 7},
                        {"closed", [](TfrmSynEditor* e) { e->close(); }, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmSynEditor modal(nullptr);
    // The script acts on the local editor by its address, so it does not need to look up the
    // active modal widget.
    WhenShown([&] { c.action(&modal); });
    EXPECT_EQ(modal.ShowModal(), c.result);
  }
}

// Apply writes only modified text that has a file or kept stream to go to. Unmodified text leaves
// the inode unchanged, and modified track data opens no dialog.
TEST_F(SynEditorTest, ApplySavesOnlyModifiedTextThatHasAPlace) {
  const std::string path = dir.Write("keep.txt", "1 2\n");
  editor->LoadFromFile(path);
  const ino_t before = InodeOf(path);
  editor->actApply->trigger();
  EXPECT_EQ(editor->result(), 6);
  EXPECT_EQ(InodeOf(path), before);

  // Track data: modified, but neither file nor stream; nothing saved, no dialog.
  TfrmSynEditor track(nullptr);
  TStrings lines;
  lines.Add("0 1");
  track.SetLines(lines);
  track.synEditor->insert("9");
  track.actApply->trigger();
  EXPECT_EQ(track.result(), 6);
  EXPECT_EQ(dialogs.Runs, 0);

  // A kept stream that refuses writing: the failure is reported and no result is set.
  TMemoryStream readOnly("a\n", true);
  TfrmSynEditor streamed(nullptr);
  streamed.LoadFromStream(readOnly);
  streamed.synEditor->insert("b");
  std::vector<std::string> errors;
  streamed.OnError = [&](const std::string& e) { errors.push_back(e); };
  streamed.actApply->trigger();
  EXPECT_EQ(streamed.result(), 0);
  EXPECT_EQ(errors, (std::vector<std::string>{"Stream write error"}));
  EXPECT_EQ(readOnly.Bytes, "a\n");
}

// Once the loaded file is gone, Save falls back to the save dialog, writes to the chosen path and
// takes that path as the file name.
TEST_F(SynEditorTest, SaveOfAVanishedFileFallsBackToSaveAs) {
  const std::string path = dir.Write("gone.txt", "1\n");
  editor->LoadFromFile(path);
  std::remove(path.c_str());
  const std::string chosen = dir.File("chosen.txt");
  dialogs.Files = {chosen};
  editor->actSave->trigger();
  EXPECT_EQ(dialogs.Runs, 1);
  EXPECT_EQ(tavtest::ReadFile(chosen), "1\n");
  EXPECT_EQ(editor->FileName, chosen);

  // Into a kept stream when there is no file.
  TMemoryStream stream("old, longer content\n");
  editor->LoadFromStream(stream);
  // With the file name cleared, Save writes to the kept stream without a dialog, and the longer
  // old content leaves no tail behind "new\n".
  editor->FileName.clear();
  editor->SetBytes("new\n");
  editor->actSave->trigger();
  EXPECT_EQ(stream.Bytes, "new\n");
  EXPECT_EQ(dialogs.Runs, 1);
}

TEST_F(SynEditorTest, CloseFileAsksAboutModifiedText) {
  struct Case {
    const char* name;
    bool modified;
    int answer;
    bool cleared;
    bool saved;
  };
  // The unmodified case asks nothing, so its answer is never used; "yes" saves the "9" typed at
  // the start, giving "91 2\n".
  const Case cases[] = {{"unmodified", false, mrNone, true, false},
                        {"cancel", true, mrCancel, false, false},
                        {"no", true, mrNo, true, false},
                        {"yes", true, mrYes, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("c.txt", "1 2\n");
    editor->LoadFromFile(path);
    editor->AddMessage("m", 1, 1);
    if (c.modified) Type("9");
    // Each case starts with no recorded boxes and exactly one scripted answer.
    messages.Boxes.clear();
    messages.Answers = {c.answer};
    editor->actCloseFile->trigger();
    ASSERT_EQ(messages.Boxes.size(), c.modified ? 1u : 0u);
    if (c.modified) {
      EXPECT_EQ(messages.Boxes[0].Text, "Do you want to save your changes?");
      EXPECT_EQ(messages.Boxes[0].Caption, "Closing file");
      EXPECT_EQ(messages.Boxes[0].Buttons, TMsgButtons::YesNoCancel);
      EXPECT_EQ(messages.Boxes[0].DefaultButton, mrCancel);
    }
    EXPECT_EQ(editor->Bytes().empty(), c.cleared);
    EXPECT_EQ(editor->FileName.empty(), c.cleared);
    EXPECT_EQ(editor->MessagePositions.empty(), c.cleared);
    EXPECT_EQ(Caption() == "SynEditor 0.3", c.cleared);
    EXPECT_EQ(tavtest::ReadFile(path), c.saved ? "91 2\n" : "1 2\n");
  }
}

// Dropping two files only sets a status message; dropping one loads it without asking when the
// text is unmodified.
TEST_F(SynEditorTest, DroppedFiles) {
  const std::string a = dir.Write("a.txt", "a\n"), b = dir.Write("b.ini", "[b]\n");
  editor->DropFiles({QString::fromStdString(a), QString::fromStdString(b)});
  EXPECT_EQ(Status(1), "Too many dropped files");
  EXPECT_EQ(editor->Bytes(), "");

  editor->DropFiles({QString::fromStdString(a)});
  EXPECT_EQ(editor->Bytes(), "a\n");
  EXPECT_TRUE(messages.Boxes.empty());

  // Modified text is not replaced without a question.
  Type("x");
  messages.Answers = {mrCancel};
  editor->DropFiles({QString::fromStdString(b)});
  EXPECT_EQ(editor->Bytes(), "xa\n");
  messages.Answers = {mrNo};
  editor->DropFiles({QString::fromStdString(b)});
  EXPECT_EQ(editor->Bytes(), "[b]\n");
  EXPECT_EQ(editor->FileName, b);
  // Both drops asked, because after the cancel the text was still modified; answering No loads b
  // without saving anything to a.
  EXPECT_EQ(messages.Boxes.size(), 2u);
  EXPECT_EQ(tavtest::ReadFile(a), "a\n");
}

// With modified stream text, Open first asks. Cancel stops before any dialog, while Yes saves into
// the kept stream, then runs the dialog and loads the chosen file.
TEST_F(SynEditorTest, OpenAsksBeforeReplacingModifiedText) {
  const std::string other = dir.Write("other.txt", "other\n");
  dialogs.Files = {other};
  TMemoryStream stream("mine\n");
  editor->LoadFromStream(stream);
  Type("x");
  messages.Answers = {mrCancel};
  editor->actOpen->trigger();
  EXPECT_EQ(dialogs.Runs, 0);
  EXPECT_EQ(editor->Bytes(), "xmine\n");
  messages.Answers = {mrYes};
  editor->actOpen->trigger();
  EXPECT_EQ(stream.Bytes, "xmine\n");
  EXPECT_EQ(dialogs.Runs, 1);
  EXPECT_EQ(editor->Bytes(), "other\n");
  EXPECT_EQ(editor->FileName, other);
}

// A failed load throws EInOutError and leaves the file name, text and caption as they were, with
// the progress bar hidden.
TEST_F(SynEditorTest, FileThatCannotBeReadLeavesTheEditorAsItWas) {
  const std::string path = dir.Write("ok.txt", "ok\n");
  editor->LoadFromFile(path);
  EXPECT_THROW(editor->LoadFromFile(dir.File("missing.txt")), EInOutError);
  EXPECT_EQ(editor->FileName, path);
  EXPECT_EQ(editor->Bytes(), "ok\n");
  EXPECT_EQ(Caption(), "SynEditor 0.3 - General - " + path);
  EXPECT_TRUE(editor->barProgress->isHidden());
  // ADD_FAILURE runs only if no exception comes; the catch checks the exact message, and the file
  // name stays unchanged after the failed save.
  try {
    editor->SaveToFile(dir.File("no/such/folder.txt"));
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + dir.File("no/such/folder.txt") + "\"");
  }
  EXPECT_EQ(editor->FileName, path);
}

// A FIFO or a device would block the load or fill the memory: they are refused as the data
// file road refuses them, with the reason in the status bar after a drop.
TEST_F(SynEditorTest, SpecialFilesAreRefused) {
  const std::string path = dir.Write("ok.txt", "ok\n");
  editor->LoadFromFile(path);
  const std::string refused = "Cannot open file \"/dev/null\": not a regular file";
  try {
    editor->LoadFromFile("/dev/null");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, refused);
  }
  EXPECT_EQ(editor->FileName, path);
  EXPECT_EQ(editor->Bytes(), "ok\n");
  editor->DropFiles({QStringLiteral("/dev/null")});
  EXPECT_EQ(Status(1), refused);
  EXPECT_TRUE(editor->FileName.empty());
}

// Apply and Discard answer the modal caller: they stay on the tool bar, never in its
// overflow menu, at the window's default size.
TEST_F(SynEditorTest, ApplyAndDiscardAreShownAtTheDefaultSize) {
  // At the default size of 655 × 328, each of these actions has a toolbar button that is visible
  // and lies wholly inside the toolbar's rectangle.
  editor->show();
  QApplication::processEvents();
  ASSERT_EQ(editor->size(), QSize(655, 328));
  for (QAction* action : {editor->actApply, editor->actDiscard, editor->actCloseFile}) {
    SCOPED_TRACE(action->objectName().toStdString());
    QWidget* button = editor->tlbMain->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(editor->tlbMain->rect().contains(button->geometry()));
  }
  editor->hide();
}

// The modeless editors go with the main window while they are shown: the message pane,
// hidden as the window goes, must not call back into the half-destroyed window.
TEST_F(SynEditorTest, AShownEditorIsDestroyedWithItsPane) {
  // The pane is shown with a message, then the shown editor is destroyed; the test passes if the
  // destruction completes.
  editor->AddMessage("message", 1, 1);
  editor->show();
  QApplication::processEvents();
  ASSERT_TRUE(editor->ctrPane->isVisible());
  editor.reset();
}

TEST_F(SynEditorTest, ClosedModelessEditorIsDeleted) {
  // QPointer becomes null once the window is deleted, which lets the test see that closing deleted
  // it.
  QPointer<TfrmSynEditor> modeless = new TfrmSynEditor(nullptr);
  modeless->ShowModeless();
  EXPECT_TRUE(modeless->isVisible());
  // Apply does not hide a modeless editor; only close does.
  modeless->actApply->trigger();
  EXPECT_TRUE(modeless->isVisible());
  modeless->close();
  // Deferred deletions happen only when their posted events are delivered, so they are flushed
  // here before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(modeless.isNull());
}

// Alt with a drag selects a rectangle, while a plain drag gives a stream selection. Offset 1 is
// "b" and offset 18 is "q", so the rectangle covers columns 1 to 3 of each line ("bcd", "hij",
// "nop"), while the stream runs from "b" to just before "q".
TEST_F(SynEditorTest, AltDragSelectsAColumn) {
  TMemoryStream stream("abcdef\nghijkl\nmnopqr\n");
  editor->LoadFromStream(stream);
  editor->show();
  QApplication::processEvents();
  QWidget* view = editor->synEditor->viewport();
  const auto pointOf = [&](int position) {
    const int x = static_cast<int>(editor->synEditor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(editor->synEditor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
    // Aims one pixel right and three down from the character's corner, so the point falls inside
    // that character's cell.
    return QPoint(x + 1, y + 3);
  };
  for (const bool alt : {true, false}) {
    SCOPED_TRACE(alt);
    const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
    const QPoint from = pointOf(1), to = pointOf(18);
    QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, modifiers);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
    QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &move);
    QApplication::sendEvent(view, &release);
    EXPECT_EQ(editor->synEditor->SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE), alt ? 1 : 0);
    EXPECT_EQ(editor->synEditor->selectedText(), alt ? "bcd\nhij\nnop\n" : "bcdef\nghijkl\nmnop");
  }
  editor->hide();
}
