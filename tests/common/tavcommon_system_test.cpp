// The system services: string resources, shell open and its sentences, environment
// expansion, and listing and deleting the files of a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/Unt_tavcommon.h"
#include "platform/Application.h"
#include "platform/Cursors.h"
#include "platform/Resources.h"
#include "tests/support/TestSupport.h"

using namespace nms_TavCommon;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(TavCommonLoadResString, ReturnsTheResourceText) {
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService scoped(messages);
  EXPECT_EQ(LoadResString(resYear), "2026");
  EXPECT_TRUE(messages.Boxes.empty());
  EXPECT_TRUE(messages.Beeps.empty());
}

// An unknown id gives one warning beep, then one error box with only an OK button, captioned with
// the application title, and an empty result.
TEST(TavCommonLoadResString, MissingResourceBeepsShowsTheErrorBoxAndGivesEmpty) {
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService scoped(messages);
  const std::string savedTitle = ApplicationTitle();
  // ApplicationTitle() is assignable and is read when the box is shown, so it is set before the
  // call and restored afterwards for the tests that follow.
  ApplicationTitle() = "Tavrion";
  EXPECT_EQ(LoadResString(1), "");
  ApplicationTitle() = savedTitle;
  ASSERT_EQ(messages.Beeps.size(), 1u);
  EXPECT_EQ(messages.Beeps[0], TMsgKind::Warning);
  ASSERT_EQ(messages.Boxes.size(), 1u);
  EXPECT_EQ(messages.Boxes[0].Text, "The specified resource name cannot be found in the image file.");
  EXPECT_EQ(messages.Boxes[0].Caption, "Tavrion");
  EXPECT_EQ(messages.Boxes[0].Kind, TMsgKind::Error);
  EXPECT_EQ(messages.Boxes[0].Buttons, TMsgButtons::Ok);
}

// LoadResCursor fills a slot of the installed cursor service. A missing resource shows the error
// box and leaves the slot at 0.
TEST(TavCommonLoadResCursor, FillsTheSlotFromAPlotCursorResource) {
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService scopedMessages(messages);
  TScreenCursors cursors;
  SetCursorService(&cursors);
  LoadResCursor(3, 1002);
  LoadResCursor(4, 999);  // no such resource: the box, and the slot stays empty
  // The service is cleared before cursors goes out of scope, so the global never points at a
  // destroyed object.
  SetCursorService(nullptr);
  EXPECT_EQ(cursors.ResourceOf(3), 1002);
  EXPECT_EQ(cursors.ResourceOf(4), 0);
  ASSERT_EQ(messages.Beeps.size(), 1u);
  ASSERT_EQ(messages.Boxes.size(), 1u);
  EXPECT_EQ(messages.Boxes[0].Text, "The specified resource name cannot be found in the image file.");
}

// Negative codes and codes above 32 give empty text, meaning no error. Codes from 0 to 32 give a
// sentence, and codes without their own sentence, such as 1, 4 and 25, fall back to the
// unknown-error text.
TEST(TavCommonShellExecuteErrorText, GivesTheSentenceOfEachCode) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {-1, ""},
      {33, ""},
      {42, ""},
      {0, "The operating system is out of memory or resources."},
      {2, "The specified file was not found."},
      {3, "The specified path was not found."},
      {5, "The operating system denied access to the specified file."},
      {8, "There was not enough memory to complete the operation."},
      {11, "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred."},
      {27, "The filename association is incomplete or invalid."},
      {28, "The DDE transaction could not be completed because the request timed out."},
      {29, "The DDE transaction failed."},
      {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
      {31, "There is no application associated with the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
      {1, "An unknown error occurred."},
      {4, "An unknown error occurred."},
      {25, "An unknown error occurred."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ShellExecuteErrorText(c.code), c.text);
  }
}

// ShellOpen hands the target and parameters to the installed shell unchanged and turns the result
// code into text through ShellExecuteErrorText. With the shell's default result the text is empty.
TEST(TavCommonShellOpen, PassesTargetAndParametersAndTurnsTheCodeIntoText) {
  tavtest::ScriptedShell shell;
  tavtest::ScopedShell scoped(shell);
  EXPECT_EQ(ShellOpen("https://example.invalid/", "-x"), "");
  shell.Result = 2;
  EXPECT_EQ(ShellOpen("/no/such/file", ""), "The specified file was not found.");
  ASSERT_EQ(shell.Opened.size(), 2u);
  EXPECT_EQ(shell.Opened[0], (std::pair<std::string, std::string>{"https://example.invalid/", "-x"}));
  EXPECT_EQ(shell.Opened[1].first, "/no/such/file");
}

TEST(TavCommonExpandEnvironment, ReplacesDefinedReferencesOnly) {
  ::setenv("TAV_TEST_A", "alpha", 1);
  ::setenv("TAV_TEST_EMPTY", "", 1);
  ::unsetenv("TAV_TEST_UNDEFINED");
  // A %NAME% reference is replaced only when the variable is defined, and an empty value counts as
  // defined. An undefined reference is left whole with its signs. Scanning then resumes after its
  // closing sign, so in "%TAV_TEST_UNDEFINED%TAV_TEST_A%" that sign never opens a second
  // reference. A lone or doubled sign is kept.
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"no signs here", "no signs here"},
      {"%TAV_TEST_A%", "alpha"},
      {"x%TAV_TEST_A%y%TAV_TEST_A%", "xalphayalpha"},
      {"[%TAV_TEST_EMPTY%]", "[]"},
      {"%TAV_TEST_UNDEFINED%/x", "%TAV_TEST_UNDEFINED%/x"},
      {"100%", "100%"},
      {"50% of %TAV_TEST_A", "50% of %TAV_TEST_A"},
      {"%%", "%%"},
      {"%TAV_TEST_UNDEFINED%TAV_TEST_A%", "%TAV_TEST_UNDEFINED%TAV_TEST_A%"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExpandEnvironment(c.text), c.expected);
  }
  ::unsetenv("TAV_TEST_A");
  ::unsetenv("TAV_TEST_EMPTY");
}

// A 1000-character value comes through whole, so expansion is not bound by a fixed buffer.
TEST(TavCommonExpandEnvironment, HasNoLengthLimit) {
  const std::string value(1000, 'v');
  ::setenv("TAV_TEST_LONG", value.c_str(), 1);
  EXPECT_EQ(ExpandEnvironment("<%TAV_TEST_LONG%>"), "<" + value + ">");
  ::unsetenv("TAV_TEST_LONG");
}

// A folder with files, a dot-file, a subfolder with its own files and a link back up.
class TavCommonFiles : public ::testing::Test {
protected:
  // The folder "s/t.txt" matches "*.txt" as a name. It shows how a folder is handled when its name
  // matches the mask, both with and without descending.
  void SetUp() override {
    dir_.Write("a.txt", "a");
    dir_.Write("b.dat", "b");
    dir_.Write("noext", "n");
    dir_.Write(".hidden", "h");
    fs::create_directory(dir_.File("s"));
    dir_.Write("s/b.txt", "b");
    dir_.Write("s/c.txt", "c");
    fs::create_directory(dir_.File("s/t.txt"));  // a folder whose name matches "*.txt"
    dir_.Write("s/t.txt/d.txt", "d");
  }
  // Listings hold full paths, so expected names are mapped through the temporary folder.
  std::string P(const std::string& name) const { return dir_.File(name); }
  tavtest::TempDir dir_;
};

// Without descending, every matching entry is listed, folders included. With descending, a
// matching folder is entered and its files stand in its place, while a folder that does not match
// is never visited. "*.*" also matches names with no dot, and results come in byte order, so
// ".hidden" comes first.
TEST_F(TavCommonFiles, ListFilesMatchesTheMaskInNameOrder) {
  struct Case {
    const char* mask;
    bool descend;
    Texts expected;
  };
  const Case cases[] = {
      {"*", false, {".hidden", "a.txt", "b.dat", "noext", "s"}},
      {"*.*", false, {".hidden", "a.txt", "b.dat", "noext", "s"}},
      {"*.txt", false, {"a.txt"}},
      {"?.*t", false, {"a.txt", "b.dat"}},
      {"*.TXT", false, {}},  // case-sensitive
      {"*", true, {".hidden", "a.txt", "b.dat", "noext", "s/b.txt", "s/c.txt", "s/t.txt/d.txt"}},
      {"*.txt", true, {"a.txt"}},  // "s" does not match, so it is not visited
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mask << " " << c.descend);
    Texts list;
    ListFiles(list, dir_.Path(), c.mask, c.descend);
    Texts expected;
    for (const auto& name : c.expected) expected.push_back(P(name));
    EXPECT_EQ(list, expected);
  }
}

// A trailing delimiter on the folder does not double the separator in results, and new names go
// after the list's existing entries.
TEST_F(TavCommonFiles, ListFilesAcceptsATrailingDelimiterAndAppends) {
  Texts list{"first"};
  ListFiles(list, dir_.Path() + "/", "*.dat", true);
  EXPECT_EQ(list, (Texts{"first", P("b.dat")}));
}

TEST_F(TavCommonFiles, ListFilesOfAMissingFolderAppendsNothing) {
  Texts list;
  ListFiles(list, P("missing"), "*", true);
  EXPECT_TRUE(list.empty());
}

// "s/up" leads back to the top folder and "z" leads to "s", both already visited. Each file is
// listed once and the walk ends.
TEST_F(TavCommonFiles, ListFilesNeverFollowsALinkIntoAFolderAlreadySeen) {
  fs::create_directory_symlink(dir_.Path(), P("s/up"));
  fs::create_directory_symlink(P("s"), P("z"));
  Texts list;
  ListFiles(list, dir_.Path(), "*", true);
  const Texts expected = {P(".hidden"), P("a.txt"), P("b.dat"), P("noext"), P("s/b.txt"), P("s/c.txt"),
                          P("s/t.txt/d.txt")};
  EXPECT_EQ(list, expected);
}

// Only regular files of the given folder are removed, dot-files and names without an extension
// included. The link and the folder stay, and nothing inside "s" is touched.
TEST_F(TavCommonFiles, DeleteFilesRemovesMatchingRegularFilesOfTheFolderOnly) {
  fs::create_symlink(P("s/b.txt"), P("link.txt"));
  DeleteFiles(dir_.Path(), "*.*");
  Texts left;
  ListFiles(left, dir_.Path(), "*", false);
  EXPECT_EQ(left, (Texts{P("link.txt"), P("s")}));  // links and folders are left alone
  EXPECT_TRUE(fs::exists(P("s/b.txt")));
  EXPECT_TRUE(fs::exists(P("s/t.txt/d.txt")));
}

TEST_F(TavCommonFiles, DeleteFilesHonoursTheMask) {
  DeleteFiles(dir_.Path() + "/", "*.txt");
  EXPECT_FALSE(fs::exists(P("a.txt")));
  EXPECT_TRUE(fs::exists(P("b.dat")));
  EXPECT_TRUE(fs::exists(P("noext")));
  EXPECT_TRUE(fs::exists(P("s/b.txt")));
}

// A bound Unix socket is a non-regular entry that matches "*". DeleteFiles must pass over it and
// still delete the regular files.
TEST_F(TavCommonFiles, DeleteFilesSkipsSocketsAndMissingFolders) {
  const std::string path = P("sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path plus a terminating zero. The zero-initialised address supplies
  // that zero after copy, so a path of exactly the buffer size would not fit.
  if (path.size() >= sizeof(address.sun_path)) {
    ::close(fd);
    GTEST_SKIP() << "temporary path too long for a socket";
  }
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  DeleteFiles(dir_.Path(), "*");
  ::close(fd);
  // symlink_status checks the socket entry itself without following anything.
  EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
  EXPECT_FALSE(fs::exists(P("a.txt")));
  EXPECT_NO_THROW(DeleteFiles(P("missing"), "*"));
}
