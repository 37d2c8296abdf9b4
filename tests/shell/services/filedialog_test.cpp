/*
 * Tests the file dialog wrapper in three layers: pure helpers that turn filter texts, option bits,
 * flag sets and error codes into name filters, flags, setups and sentences; runs of cls_FileDialog
 * through a scripted runner; and one run through Qt's real dialog. The fixture installs the
 * scripted runner before each test and clears it afterwards, so ExecuteOpen and ExecuteSave build
 * a request, pass it to the runner, and copy its result back into FileName, Files, FilterIndex and
 * ErrorText. The Qt test installs no runner, so it gets the real dialog, which timers then drive.
 */
#include "shell/services/Unt_filedialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "platform/Application.h"
#include "platform/FileNames.h"
#include "platform/qt/GuiApplication.h"
#include "tests/support/TestSupport.h"

namespace {

// Answers every run with `Result` and keeps the requests it got.
class ScriptedRunner : public IFileDialogRunner {
public:
  // Returned unchanged on every Run; tests set it through Choose or assign it directly.
  st_FileDialogResult Result;
  std::vector<st_FileDialogRequest> Requests;
  st_FileDialogResult Run(const st_FileDialogRequest& request) override {
    Requests.push_back(request);
    return Result;
  }
};

class FileDialogRun : public ::testing::Test {
protected:
  // With the runner in place, Execute calls reach it and no real dialog opens.
  void SetUp() override { SetFileDialogRunner(&runner); }
  // Clearing the runner lets the tests that follow fall back to Qt's dialog.
  void TearDown() override { SetFileDialogRunner(nullptr); }
  // The filter index defaults to 1, the same as the first filter.
  void Choose(std::vector<std::string> files, int filterIndex = 1) {
    runner.Result.Accepted = true;
    runner.Result.Files = std::move(files);
    runner.Result.FilterIndex = filterIndex;
  }
  ScriptedRunner runner;
  cls_FileDialog dialog;
};

std::vector<std::string> Lines(const TStrings& list) { return list.Lines(); }

}  // namespace

TEST(FileDialog, FilterTextsBecomeNameFilters) {
  struct Case {
    const char* filter;
    std::vector<std::string> expected;
  };
  // Text alternates description and pattern at "|": "Text|*.txt|All files|*" gives "Text (*.txt)"
  // and "All files (*)"; ";" in a pattern becomes a blank.
  const Case cases[] = {
      {"", {}},
      {"All files|*", {"All files (*)"}},
      {"Data files (.txt,.out,.dat)|*.txt;*.out;*.dat|All files|*",
       {"Data files (.txt,.out,.dat) (*.txt *.out *.dat)", "All files (*)"}},
      // A description without its pattern shows every file.
      {"Only a description", {"Only a description (*)"}},
      {"Text|*.txt|Dangling", {"Text (*.txt)", "Dangling (*)"}},
      {"Text|*.txt|", {"Text (*.txt)"}},
      {"Empty pattern||Next|*.n", {"Empty pattern (*)", "Next (*.n)"}},
      {"Blanks| *.a ; ;*.b |", {"Blanks (*.a *.b)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(TranslateFilter(c.filter), c.expected);
  }
}

TEST(FileDialog, EachOptionSetsItsFlag) {
  struct Case {
    TFileDialogOption option;
    std::uint32_t flag;
  };
  // Each option sets one bit, except ofOldStyleDialog, which adds none.
  const Case cases[] = {
      {ofReadOnly, 0x1},          {ofOverwritePrompt, 0x2},      {ofHideReadOnly, 0x4},
      {ofNoChangeDir, 0x8},       {ofShowHelp, 0x10},            {ofNoValidate, 0x100},
      {ofAllowMultiSelect, 0x200}, {ofExtensionDifferent, 0x400}, {ofPathMustExist, 0x800},
      {ofFileMustExist, 0x1000},  {ofCreatePrompt, 0x2000},      {ofShareAware, 0x4000},
      {ofNoReadOnlyReturn, 0x8000}, {ofNoTestFileCreate, 0x10000}, {ofNoNetworkButton, 0x20000},
      {ofNoLongNames, 0x40000},   {ofOldStyleDialog, 0},         {ofNoDereferenceLinks, 0x100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    cls_FileDialog dialog;
    dialog.Options.set(c.option);
    EXPECT_EQ(dialog.GetFlags(), c.flag);
  }
  cls_FileDialog all;
  all.Options.set();
  // Setting every option gives the OR of all flags in the table: 0x1F | 0xF00 | 0xF000 | 0x70000 |
  // 0x100000 = 0x17FF1F.
  EXPECT_EQ(all.GetFlags(), 0x17FF1Fu);
  EXPECT_EQ(cls_FileDialog().GetFlags(), 0u);
}

TEST(FileDialog, FlagsChooseTheDialogBehaviour) {
  using namespace nms_FileDialogFlags;
  struct Case {
    const char* name;
    std::uint32_t flags;
    bool save;
    st_FileDialogSetup expected;
  };
  // Each expected setup lists the mode, save, overwrite prompt and a last value that is false only
  // with NoDereferenceLinks; the mode depends on the flags only when opening, and the overwrite
  // prompt counts only when saving.
  const Case cases[] = {
      {"open, any name", 0, false, {TFileDialogMode::AnyFile, false, false, true}},
      {"open, must exist", FileMustExist | PathMustExist, false, {TFileDialogMode::ExistingFile, false, false, true}},
      {"open, several", AllowMultiSelect | FileMustExist, false, {TFileDialogMode::ExistingFiles, false, false, true}},
      {"open, links kept", NoDereferenceLinks, false, {TFileDialogMode::AnyFile, false, false, false}},
      {"open ignores the overwrite prompt", OverwritePrompt, false, {TFileDialogMode::AnyFile, false, false, true}},
      {"save", 0, true, {TFileDialogMode::AnyFile, true, false, true}},
      {"save, overwrite prompt", OverwritePrompt | FileMustExist, true, {TFileDialogMode::AnyFile, true, true, true}},
      {"save ignores multiple selection", AllowMultiSelect, true, {TFileDialogMode::AnyFile, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DialogSetup(c.flags, c.save), c.expected);
  }
}

TEST(FileDialog, ErrorCodesHaveTheirSentences) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  // Codes without a sentence of their own, such as 13 and 0x3004, get the same sentence as 0.
  const Case cases[] = {
      {0, "User abort or unknown failure"},
      {3, "The ENABLETEMPLATE flag was set, but you failed to provide a corresponding template"},
      {12, "The RegisterWindowMessage function returned an error code when it was called by the common dialog box "
           "function"},
      {0x3002, "A filename is invalid"},
      {0xFFFF, "The dialog box could not be created (invalid parent's handle?)"},
      {13, "User abort or unknown failure"},
      {0x3004, "User abort or unknown failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(FileDialogErrorText(c.code), c.text);
  }
  // rfind at position 0 checks only how the sentence starts.
  EXPECT_EQ(FileDialogErrorText(0x3003).rfind("The buffer pointed to by the lpstrFile member", 0), 0u);
}

TEST(FileDialog, ConstructionDefaults) {
  cls_FileDialog dialog;
  // By default the dialog starts in the folder of the executable, with a trailing slash.
  EXPECT_EQ(dialog.InitialDir, FolderOfPath(ApplicationExePath()));
  EXPECT_EQ(dialog.InitialDir.back(), '/');
  // -1 is the default until a dialog run or a caller sets an index.
  EXPECT_EQ(dialog.FilterIndex, -1);
  EXPECT_EQ(dialog.Style, 1);
  EXPECT_TRUE(dialog.Title.empty() && dialog.Filter.empty() && dialog.DefaultExt.empty() && dialog.FileName.empty());
  EXPECT_TRUE(dialog.ErrorText.empty());
  EXPECT_TRUE(dialog.Options.none());
  ASSERT_NE(dialog.Files, nullptr);
  EXPECT_EQ(dialog.Files->Count(), 0u);
}

TEST_F(FileDialogRun, RequestCarriesTheSettings) {
  dialog.Filter = "Text|*.txt|All files|*";
  dialog.FilterIndex = 2;
  dialog.FileName = "/data/start.txt";
  dialog.InitialDir = "/data/";
  dialog.DefaultExt = ".txt";
  dialog.Options.set(ofFileMustExist);
  Choose({"/data/chosen.txt"});
  ASSERT_TRUE(dialog.ExecuteOpen());
  ASSERT_EQ(runner.Requests.size(), 1u);
  const st_FileDialogRequest& r = runner.Requests[0];
  EXPECT_EQ(r.NameFilters, (std::vector<std::string>{"Text (*.txt)", "All files (*)"}));
  EXPECT_EQ(r.FilterIndex, 2);
  EXPECT_EQ(r.FileName, "/data/start.txt");
  EXPECT_EQ(r.InitialDir, "/data/");
  // The default extension is sent without its leading dot.
  EXPECT_EQ(r.DefaultSuffix, "txt");
  EXPECT_EQ(r.Setup, (st_FileDialogSetup{TFileDialogMode::ExistingFile, false, false, true}));
}

TEST_F(FileDialogRun, EmptyOrBlankTitleGivesTheDefaultCaption) {
  struct Case {
    const char* title;
    bool save;
    const char* expected;
  };
  // A title is trimmed, and one left empty becomes "Open file" or "Save file" depending on the
  // call.
  const Case cases[] = {{"", false, "Open file"}, {"  \t", false, "Open file"}, {"", true, "Save file"},
                        {"   ", true, "Save file"}, {"  Export plot ", true, "Export plot"}};
  Choose({"/x"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    dialog.Title = c.title;
    ASSERT_TRUE(c.save ? dialog.ExecuteSave() : dialog.ExecuteOpen());
    EXPECT_EQ(runner.Requests.back().Title, c.expected);
    EXPECT_EQ(runner.Requests.back().Setup.Save, c.save);
  }
}

TEST_F(FileDialogRun, MultipleSelectionKeepsEveryChosenFile) {
  dialog.Options.set(ofAllowMultiSelect);
  Choose({"/d/a.txt", "/d/b.txt", "/d/c.txt"});
  ASSERT_TRUE(dialog.ExecuteOpen());
  EXPECT_EQ(Lines(*dialog.Files), (std::vector<std::string>{"/d/a.txt", "/d/b.txt", "/d/c.txt"}));
  // FileName takes the first of the chosen files.
  EXPECT_EQ(dialog.FileName, "/d/a.txt");

  std::vector<std::string> forty;
  // Forty names check that a long selection is kept in full and in order.
  for (int i = 0; i < 40; ++i) forty.push_back("/d/f" + std::to_string(i) + ".txt");
  Choose(forty);
  ASSERT_TRUE(dialog.ExecuteOpen());
  EXPECT_EQ(Lines(*dialog.Files), forty);

  Choose({"/d/only.txt"});
  ASSERT_TRUE(dialog.ExecuteOpen());
  EXPECT_EQ(Lines(*dialog.Files), (std::vector<std::string>{"/d/only.txt"}));
  EXPECT_EQ(dialog.FileName, "/d/only.txt");
}

TEST_F(FileDialogRun, SingleSelectionGivesOneFileAndTheFilterLeftSelected) {
  // Without ofAllowMultiSelect only the first chosen file is kept, while the runner's filter index
  // 3 is copied back.
  Choose({"/d/one.dat", "/d/two.dat"}, 3);
  ASSERT_TRUE(dialog.ExecuteOpen());
  EXPECT_EQ(dialog.FileName, "/d/one.dat");
  EXPECT_EQ(Lines(*dialog.Files), (std::vector<std::string>{"/d/one.dat"}));
  EXPECT_EQ(dialog.FilterIndex, 3);
  EXPECT_EQ(dialog.ErrorText, "");
}

TEST_F(FileDialogRun, CancelEmptiesTheChoiceAndSaysWhy) {
  struct Case {
    const char* name;
    bool accepted;
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {{"cancelled", false, 0, "User abort or unknown failure"},
                        {"no dialog", false, 0xFFFF, "The dialog box could not be created (invalid parent's handle?)"},
                        {"accepted without a file", true, 0, "User abort or unknown failure"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.FileName = "/before.txt";
    dialog.Files->Add("/before.txt");
    dialog.FilterIndex = 2;
    // The result fields are accepted, files, filter index and code. Acceptance without a file
    // counts as a failure with code 0, and the runner's filter index 1 is not copied back, so
    // FilterIndex stays 2.
    runner.Result = st_FileDialogResult{c.accepted, {}, 1, c.code};
    EXPECT_FALSE(dialog.ExecuteSave());
    EXPECT_EQ(dialog.FileName, "");
    EXPECT_EQ(dialog.Files->Count(), 0u);
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_EQ(dialog.ErrorText, c.text);
  }
}

// Qt's own dialog, driven as a person would: the chosen filter and file come back.
TEST(FileDialogQt, ChosenFilterAndFileComeBack) {
  EnsureGuiApplication();
  tavtest::TempDir dir;
  const std::string wanted = dir.Write("b.dat", "1 2\n");
  dir.Write("a.txt", "1 2\n");
  cls_FileDialog dialog;
  dialog.Filter = "Text (.txt)|*.txt|Data (.dat)|*.dat|All files|*";
  dialog.FilterIndex = 1;
  dialog.InitialDir = dir.Path();
  dialog.Options.set(ofFileMustExist);
  QStringList shownFilters;
  // A zero-delay timer fires once the modal dialog's own event loop runs; it picks the second
  // shown filter, zero-based index 1.
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (shown == nullptr) return;
    shownFilters = shown->nameFilters();
    shown->selectNameFilter(shownFilters.value(1));
    shown->selectFile(QString::fromStdString(wanted));
    static_cast<QDialog*>(shown)->accept();
  });
  // Never hangs: a dialog still open after a while is closed, and the test fails.
  QTimer::singleShot(10000, [] {
    if (QWidget* open = QApplication::activeModalWidget()) open->close();
  });
  ASSERT_TRUE(dialog.ExecuteOpen());
  // Descriptions that already hold parentheses still get their pattern added.
  EXPECT_EQ(shownFilters, (QStringList{"Text (.txt) (*.txt)", "Data (.dat) (*.dat)", "All files (*)"}));
  EXPECT_EQ(dialog.FileName, wanted);
  // Qt's zero-based filter 1 comes back as the one-based FilterIndex 2.
  EXPECT_EQ(dialog.FilterIndex, 2);
}
