/*
 * Tests the help file the program carries as a resource and the two ways it is shown: through the
 * system shell or through the program's own viewer window. HelpFileTest writes the resource into a
 * fresh temporary folder with EnsureHelpFile and opens it with cls_ChmFile. The tests on that file
 * check the context map, links, popups and the manual's data examples. Other tests check how
 * EnsureHelpFile writes, replaces or fails to write the file. HtmlHelpFallbackTest puts in a
 * scripted shell that records each file it is asked to open, and clears HtmlHelpStatus before each
 * test. HelpViewerTest adds a GUI application and, after each test, closes every viewer window and
 * runs the deferred deletions.
 */
#include "shell/help/Unt_htmlhelp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_tracks.h"
#include "shell/help/Unt_chmfile.h"
#include "shell/services/Unt_resources.h"
#include "shell/services/Unt_windowplace.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The help file resource written to a fresh folder, as the program writes it.
class HelpFileTest : public ::testing::Test {
protected:
  // The folder "sub" does not exist yet, so EnsureHelpFile has to create it; the assert pins that
  // it returns the same path it was given when it succeeds.
  void SetUp() override {
    path = EnsureHelpFile(dir.File("sub/Tavrion.chm"), nullptr);
    ASSERT_EQ(path, dir.File("sub/Tavrion.chm"));
    chm = cls_ChmFile::Open(path);
    ASSERT_NE(chm, nullptr);
  }
  // A failed read records a failure without stopping the test and returns empty bytes, so later
  // checks on the page run against empty text.
  std::string Page(const std::string& object) {
    std::string bytes;
    EXPECT_TRUE(chm->Read(object, bytes)) << object;
    return bytes;
  }
  tavtest::TempDir dir;
  std::string path;
  std::unique_ptr<cls_ChmFile> chm;
};

// The first title only; a title holding any "<" does not match and gives the same empty string as
// a page without a title.
std::string TitleOf(const std::string& html) {
  static const std::regex title("<title>([^<]*)</title>");
  std::smatch m;
  return std::regex_search(html, m, title) ? m[1].str() : std::string();
}

// Only these three entities are undone, each in one pass in this order, so "&amp;" goes last:
// "&amp;lt;" becomes "&lt;" and stays so. The search resumes one past the replaced spot, so
// "&amp;amp;" becomes "&amp;" and not "&".
std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::strlen(entity), plain);
    }
  }
  return text;
}

// One topic the program opens by context: the object the context must map to and the title that
// page must carry.
struct ContextCase {
  std::uint32_t context;
  const char* object;
  const char* title;
};
// Shared by the file tests and the viewer tests, so a page added for a new context belongs here as
// well.
const ContextCase kContextPages[] = {
    {hcMainWindow, "/main.html", "The main window"},
    {hcToolbar, "/toolbar.html", "Toolbar and actions"},
    {hcValuesPane, "/values.html", "The values pane"},
    {hcLog, "/log.html", "The activity log"},
    {hcCommandLine, "/commandline.html", "Command line"},
    {hcTrackTransform, "/tracktransform.html", "Transforming tracks"},
    {hcPrintMode, "/printing.html", "Printing"},
};

}  // namespace

TEST_F(HelpFileTest, EveryContextTheProgramOpensHasItsPage) {
  for (const ContextCase& c : kContextPages) {
    SCOPED_TRACE(c.context);
    EXPECT_EQ(chm->TopicOfContext(c.context), c.object);
    EXPECT_EQ(TitleOf(Page(c.object)), c.title);
  }
  // Compared as sets, so the order and any repeats in Contexts() do not matter, but every context
  // of kHelpContexts must be mapped and no other.
  const std::vector<std::uint32_t> contexts = chm->Contexts();
  EXPECT_EQ(std::set<std::uint32_t>(contexts.begin(), contexts.end()),
            std::set<std::uint32_t>(std::begin(kHelpContexts), std::end(kHelpContexts)));
  // 4001 lies between mapped contexts and maps to nothing; an unmapped context gives an empty
  // topic, not an error.
  EXPECT_EQ(chm->TopicOfContext(4001), "");
  EXPECT_EQ(chm->DefaultTopic(), "/main.html");
}

TEST_F(HelpFileTest, EveryLinkAndPictureOfEveryPageIsInTheFile) {
  // Matches only double-quoted href and src attributes; single-quoted or unquoted ones are not
  // checked.
  static const std::regex reference("(?:href|src)=\"([^\"]*)\"");
  int pages = 0, references = 0;
  for (const std::string& object : chm->Objects()) {
    // The size test comes first because compare would throw for a name shorter than ".html".
    if (object.size() < 5 || object.compare(object.size() - 5, 5, ".html") != 0) continue;
    ++pages;
    const std::string html = Page(object);
    for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
      std::string target = (*it)[1].str();
      // With no "#", find gives npos and substr keeps the whole target; a pure fragment such as
      // "#top" becomes empty and is skipped below.
      target = target.substr(0, target.find('#'));
      if (target.empty()) continue;
      SCOPED_TRACE(object + " -> " + target);
      // No colon means no scheme, drive or "::" path, so every link stays inside this file.
      EXPECT_EQ(target.find(':'), std::string::npos);
      // Each target is resolved from the folder of its page, e.g. "/" + "toolbar.html" for a page
      // at the root, and must land on "/" + target exactly.
      EXPECT_EQ(chm->Resolve(object.substr(0, object.rfind('/') + 1) + target), "/" + target);
      ++references;
    }
  }
  // Exact count: a page added to or removed from the manual has to change this number.
  EXPECT_EQ(pages, 15);
  EXPECT_GT(references, 60);
}

TEST_F(HelpFileTest, PopupsHaveTheirTexts) {
  for (std::uint32_t context : kHelpContexts) {
    SCOPED_TRACE(context);
    std::string text;
    // Every context the program uses must have a popup text longer than 40 characters on a single
    // line.
    EXPECT_TRUE(chm->PopupText("Popups.txt", context, text));
    EXPECT_GT(text.size(), 40u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
  }
  std::string text;
  EXPECT_TRUE(chm->PopupText("Popups.txt", hcLog, text));
  EXPECT_EQ(text, "The activity log records what the program did: files read, directives found, warnings and errors.");
  // The text still holds the hcLog popup here; the empty expectation below shows that a failed
  // lookup clears the output.
  EXPECT_FALSE(chm->PopupText("Popups.txt", 4001, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(chm->PopupText("Missing.txt", hcLog, text));
}

// The examples of the manual are real data files: each one parses into the columns its
// text promises.
TEST_F(HelpFileTest, DataFileExamplesParse) {
  // One data example of the manual: its column count, the sample count of its last column and the
  // first value of its first column.
  struct Expected {
    std::size_t columns;
    std::size_t samples;  // of the last column
    double firstOfFirst;
  };
  // Listed in the order the examples appear, first all of datafiles.html, then header.html; nine
  // examples in all.
  const std::vector<Expected> expected = {
      {3, 3, 0}, {2, 1, 1e-6}, {3, 4, 0}, {3, 2, 1.5}, {3, 3, 1990}, {3, 2, 1}, {1, 3, 1}, {2, 2, 1}, {3, 3, 0},
  };
  // The text must start right after a newline following the opening tag and may hold no "<", so an
  // example with markup inside is not matched and the count assert fails.
  static const std::regex example("<pre class=\"example\">\n([^<]*)</pre>");
  std::vector<std::string> texts;
  for (const char* page : {"/datafiles.html", "/header.html"}) {
    const std::string html = Page(page);
    for (std::sregex_iterator it(html.begin(), html.end(), example), end; it != end; ++it) {
      texts.push_back(Unescaped((*it)[1].str()));
    }
  }
  ASSERT_EQ(texts.size(), expected.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    // Each example gets its own log, set up after a reset as every log in these tests is.
    cls_Log::ResetForTests();
    cls_Log log("Test", nullptr);
    cls_StreamParser parser(&log);
    auto source = cls_ByteSource::FromText(texts[i]);
    // A thrown parse error is caught here and stops the test, instead of ending the whole run.
    ASSERT_NO_THROW(EXPECT_TRUE(parser.Parse(*source, "")));
    ASSERT_EQ(parser.Result.size(), expected[i].columns);
    EXPECT_EQ(parser.Result.back()->size(), expected[i].samples);
    // Exact comparison: a written value such as 1e-6 must parse to the same double as the literal.
    EXPECT_EQ(parser.Result.front()->at(0), expected[i].firstOfFirst);
  }
}

// The manual's words on empty fields under a strict delimiter are what the program does:
// its example, loaded into a frame, leaves out the rows it names and logs the lines it quotes.
TEST_F(HelpFileTest, StrictDelimiterExampleLoadsAsThePageSays) {
  const std::string html = Page("/datafiles.html");
  // The page must no longer carry the old wording and must carry the new one.
  EXPECT_EQ(html.find("an empty field is an error"), std::string::npos);
  EXPECT_NE(html.find("the log says how many rows each track left out"), std::string::npos);
  // Picks the one example that starts with the "#strictdelimiter ," directive.
  static const std::regex example("<pre class=\"example\">\n(#strictdelimiter ,\n[^<]*)</pre>");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(html, m, example));
  const std::string text = Unescaped(m[1].str());
  // In the page the quoted log line is broken after "left out"; the log line checked below has a
  // space there.
  EXPECT_NE(html.find("\"Track rain: left out\n1 of 3 rows with an empty field\""), std::string::npos);

  cls_Log::ResetForTests();
  TStringList lines;
  // This log writes into lines, so the lines it wrote can be counted below.
  cls_Log log("Test", &lines);
  tavtest::ScriptedPlotHost host;
  host.Log = &log;
  cls_Frame frame(&host);
  tavtest::PlaceFrame(frame, 0, 0, 520, 320, 10, 10);
  cls_StreamParser parser(&log);
  auto source = cls_ByteSource::FromText(text);
  ASSERT_TRUE(parser.Parse(*source, ""));
  frame.LoadColumns(std::move(parser.Result));
  struct Expected {
    const char* name;
    std::vector<double> x, y;
    const char* logLine;
  };
  // From the rows of the example: rain has no value for 1990 and snow none for 1991, so each track
  // leaves out only its own row with the empty field and keeps the other two.
  const Expected expected[] = {{"rain", {1991, 1992}, {2.5, 3}, "Track rain: left out 1 of 3 rows with an empty field"},
                               {"snow", {1990, 1992}, {5.3, 7}, "Track snow: left out 1 of 3 rows with an empty field"}};
  ASSERT_EQ(frame.Tracks.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    const cls_Track& track = **frame.TrackAt(static_cast<std::int64_t>(i));
    EXPECT_EQ(track.Name, e.name);
    std::vector<double> x, y;
    track.GetXValues(x);
    track.GetYValues(y);
    EXPECT_EQ(x, e.x);
    EXPECT_EQ(y, e.y);
    // Exactly one such log line per track, neither missing nor repeated.
    EXPECT_EQ(std::count_if(lines.Lines().begin(), lines.Lines().end(),
                            [&](const std::string& line) { return line.find(e.logLine) != std::string::npos; }),
              1);
  }
}

TEST(HelpFile, EnsureHelpFileWritesTheResourceOnlyWhenMissing) {
  tavtest::TempDir dir;
  cls_Log::ResetForTests();
  cls_Log log("Test", nullptr);
  std::string_view resource;
  ASSERT_TRUE(LoadRawResource(resHelpFile, resource));
  // The header bytes pin that the resource is a compiled help file and not some other embedded
  // data.
  ASSERT_GT(resource.size(), 10000u);
  EXPECT_EQ(resource.substr(0, 4), "ITSF");

  const std::string path = dir.File("a/b/Tavrion.chm");
  // The folders "a/b" do not exist yet and are created along with the file.
  EXPECT_EQ(EnsureHelpFile(path, &log), path);
  EXPECT_EQ(tavtest::ReadFile(path), resource);
  // The two spaces around "--" are part of the logged text.
  EXPECT_NE(log.Lines->Text().find("EnsureHelpFile  --  Help file not found, I'll recreate it"), std::string::npos);

  // The program's own file is left as it is.
  log.Lines->Clear();
  EXPECT_EQ(EnsureHelpFile(path, &log), path);
  // The second call finds a file equal to the resource and logs nothing.
  EXPECT_EQ(log.Lines->Text(), "");
}

TEST(HelpFile, EnsureHelpFileReplacesWhatIsNotTheProgramsOwn) {
  tavtest::TempDir dir;
  cls_Log::ResetForTests();
  cls_Log log("Test", nullptr);
  std::string_view resource;
  ASSERT_TRUE(LoadRawResource(resHelpFile, resource));
  // One crafted file of the help fuzz corpus, used as a file that is not the program's own.
  const std::string crafted =
      tavtest::ReadFile(std::string(TAV_SOURCE_DIR) + "/fuzz/corpus/help/crash-6df6b55ae35a98117940448e84010cda6102b7f3");
  const std::string elsewhere = dir.Write("elsewhere.chm", crafted);
  struct Case {
    const char* name;
    std::function<void(const std::string&)> put;
  };
  // Each case puts a different wrong file at the path: crafted bytes, the resource cut to 100
  // bytes, the resource with one bit changed, and a symbolic link to the crafted file.
  const Case cases[] = {
      {"crafted file", [&](const std::string& p) { dir.Write(p, crafted); }},
      {"shorter file", [&](const std::string& p) { dir.Write(p, std::string(resource.substr(0, 100))); }},
      {"one byte changed",
       [&](const std::string& p) {
         std::string changed(resource);
         // XOR with 1 flips the lowest bit of the middle byte, so the size stays the same and only
         // the content differs from the resource.
         changed[changed.size() / 2] ^= 1;
         dir.Write(p, changed);
       }},
      {"link to a crafted file", [&](const std::string& p) { fs::create_symlink(elsewhere, dir.File(p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".chm";
    c.put(name);
    log.Lines->Clear();
    EXPECT_EQ(EnsureHelpFile(dir.File(name), &log), dir.File(name));
    EXPECT_EQ(tavtest::ReadFile(dir.File(name)), resource);
    // The link itself is replaced by a regular file, not written through.
    EXPECT_FALSE(fs::is_symlink(dir.File(name)));
    EXPECT_NE(log.Lines->Text().find("EnsureHelpFile  --  Help file is not the program's own, I'll recreate it"),
              std::string::npos);
  }
  // The file the link pointed to keeps its crafted bytes.
  EXPECT_EQ(tavtest::ReadFile(elsewhere), crafted);
}

TEST(HelpFile, EnsureHelpFileThatCannotBeWrittenGivesNoPath) {
  tavtest::TempDir dir;
  // The folder stays root's: the unprivileged child may not write into it.
  const std::string result = tavtest::AsUnprivilegedUser([&] {
    cls_Log::ResetForTests();
    cls_Log log("Test", nullptr);
    const std::string path = EnsureHelpFile(dir.File("Tavrion.chm"), &log);
    const bool logged = log.Lines->Text().find("Unable to recreate help file") != std::string::npos;
    return "[" + path + "] " + (logged ? "logged" : "not logged");
  });
  // An empty path in brackets and the log line: failure is reported by the empty path, not by a
  // throw.
  EXPECT_EQ(result, "[] logged");
  // No partial file is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("Tavrion.chm")));
}

namespace {

// Every test starts with an empty status text and a shell that records each opened file with its
// parameters.
class HtmlHelpFallbackTest : public ::testing::Test {
protected:
  void SetUp() override { HtmlHelpStatus().clear(); }
  tavtest::ScriptedShell shell;
  tavtest::ScopedShell scoped{shell};
};

}  // namespace

TEST_F(HtmlHelpFallbackTest, ForcedAccessOpensTheFileThroughTheShell) {
  // Passing true keeps the help library from loading, so every request goes through the shell.
  cls_HtmlHelp help(true);
  EXPECT_EQ(HtmlHelpStatus(), "Forced to not load HH API");
  EXPECT_EQ(help.Library, nullptr);
  help.ShowTopic("help.chm", 5004, "");
  ASSERT_EQ(shell.Opened.size(), 1u);
  // The context goes to the shell as " -mapid 5004", with a leading space.
  EXPECT_EQ(shell.Opened[0], (std::pair<std::string, std::string>{"help.chm", " -mapid 5004"}));
  EXPECT_EQ(help.LastWindow, nullptr);
  // A successful open through the shell clears the status text set above.
  EXPECT_EQ(HtmlHelpStatus(), "");

  help.ShowTopic("help.chm", 4000, "main");
  // The window name is kept in Url after ">", but the shell is given the file alone.
  EXPECT_EQ(help.Url, "help.chm>main");
  EXPECT_EQ(shell.Opened.back(), (std::pair<std::string, std::string>{"help.chm", " -mapid 4000"}));

  help.ShowPopup("help.chm", 4006);
  EXPECT_EQ(help.Url, "help.chm::/Popups.txt");
  EXPECT_EQ(help.Popup.idString, 4006u);
  // A popup is recorded in Url and Popup but does not open anything through the shell: the count
  // stays at 2.
  EXPECT_EQ(shell.Opened.size(), 2u);
  EXPECT_EQ(help.LastWindow, nullptr);
}

TEST_F(HtmlHelpFallbackTest, FallbackCutsTheFileTextAndIgnoresPopups) {
  struct Case {
    const char* file;
    unsigned command;
    std::uintptr_t data;
    bool opened;
    const char* target;
    const char* parameters;
  };
  // The file part is cut at "::"; a ">window" is kept when "::" follows it but dropped when it
  // ends the text. HH_CLOSE_ALL still opens the file, with no parameters; a text popup or a null
  // file opens nothing.
  const Case cases[] = {
      {"help.chm::/Popups.txt", HH_HELP_CONTEXT, 7, true, "help.chm", " -mapid 7"},
      {"help.chm>win::/x", HH_HELP_CONTEXT, 7, true, "help.chm>win", " -mapid 7"},
      {"help.chm>win", HH_HELP_CONTEXT, 10001, true, "help.chm", " -mapid 10001"},
      {"help.chm", HH_CLOSE_ALL, 0, true, "help.chm", ""},
      {"help.chm::/Popups.txt", HH_DISPLAY_TEXT_POPUP, 1, false, "", ""},
      {nullptr, HH_HELP_CONTEXT, 1, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(null)");
    shell.Opened.clear();
    // The fallback returns no window handle in any case.
    EXPECT_EQ(HtmlHelpFallback(nullptr, c.file, c.command, c.data), nullptr);
    ASSERT_EQ(shell.Opened.size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(shell.Opened[0], (std::pair<std::string, std::string>{c.target, c.parameters}));
    }
  }
  // A failing shell result turns into the matching system message as the status text.
  shell.Result = 2;
  HtmlHelpFallback(nullptr, "gone.chm", HH_HELP_CONTEXT, 1);
  EXPECT_EQ(HtmlHelpStatus(), "The specified file was not found.");
}

// The viewer could be used here, yet a file it cannot open, whether not a help file or missing,
// goes to the shell for topics, while its popups show nothing at all.
TEST_F(HtmlHelpFallbackTest, FileTheViewerCannotOpenGoesToTheShell) {
  EnsureGuiApplication();
  tavtest::TempDir dir;
  const std::string notHelp = dir.Write("not-help.chm", "plain text, no help file");
  cls_HtmlHelp help(false);
  EXPECT_EQ(HtmlHelpStatus(), "");
  EXPECT_NE(help.Library, nullptr);
  for (const std::string& file : {notHelp, dir.File("missing.chm")}) {
    SCOPED_TRACE(file);
    shell.Opened.clear();
    help.ShowTopic(file, 5004, "");
    ASSERT_EQ(shell.Opened.size(), 1u);
    EXPECT_EQ(shell.Opened[0], (std::pair<std::string, std::string>{file, " -mapid 5004"}));
    EXPECT_EQ(help.LastWindow, nullptr);
    help.ShowPopup(file, 4006);
    EXPECT_EQ(shell.Opened.size(), 1u);
    EXPECT_EQ(help.LastWindow, nullptr);
  }
}

namespace {

// The GUI application must exist before the base SetUp; TearDown closes every viewer window and
// runs the deferred deletions so no window outlives its test.
class HelpViewerTest : public HelpFileTest {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    HelpFileTest::SetUp();
  }
  void TearDown() override {
    cls_HelpViewer::Instance().CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Gives null when the window is not a viewer, for instance a popup label.
  static TfrmHelpViewer* Viewer(QWidget* w) { return qobject_cast<TfrmHelpViewer*>(w); }
  tavtest::ScriptedShell shell;
  tavtest::ScopedShell scoped{shell};
};

// Clicks the link whose text is `text` as a person would.
void ClickLink(TChmBrowser* browser, const QString& text) {
  // Searches the shown document's text, so the link text must appear in it exactly as given.
  const QTextCursor found = browser->document()->find(text);
  ASSERT_FALSE(found.isNull()) << text.toStdString();
  QTextCursor inside(browser->document());
  // One character into the link, so the point lies inside the link and not on its edge.
  inside.setPosition(found.selectionStart() + 1);
  const QPoint at = browser->cursorRect(inside).center();
  QWidget* viewport = browser->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // The browser takes its mouse events on the viewport; press and release together make one click.
  QApplication::sendEvent(viewport, &press);
  QApplication::sendEvent(viewport, &release);
}

}  // namespace

TEST_F(HelpViewerTest, TopicsOpenByContextInTheViewer) {
  cls_HtmlHelp help(false);
  for (const ContextCase& c : kContextPages) {
    SCOPED_TRACE(c.context);
    help.ShowTopic(path, c.context, "");
    TfrmHelpViewer* viewer = Viewer(help.LastWindow);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // The window title is the page title with " - Help" added.
    EXPECT_EQ(viewer->Browser()->documentTitle().toStdString(), c.title);
    EXPECT_EQ(viewer->windowTitle().toStdString(), std::string(c.title) + " - Help");
  }
  // One window per help file, reused.
  QWidget* first = help.LastWindow;
  help.ShowTopic(path, hcMainWindow, "");
  EXPECT_EQ(help.LastWindow, first);
  // An unmapped context still opens the viewer, with a "Topic not found" page naming the context,
  // and never goes to the shell.
  help.ShowTopic(path, 4321, "");
  EXPECT_EQ(Viewer(help.LastWindow)->Browser()->documentTitle(), "Topic not found");
  EXPECT_NE(Viewer(help.LastWindow)->Browser()->toPlainText().indexOf("help context 4321"), -1);
  EXPECT_TRUE(shell.Opened.empty());
}

// The viewer opens centred over the window that asks and wholly on its screen, however near
// the screen's corner that window lies.
TEST_F(HelpViewerTest, ViewerOpensWhollyOnTheScreenOfTheAskingWindow) {
  QWidget asking;
  const QRect screen = nms_WindowPlace::ScreenArea(&asking);
  ASSERT_FALSE(screen.isEmpty());
  // A 120 by 80 window close to the bottom right corner: a viewer centred over it would stick out
  // past both screen edges.
  asking.setGeometry(screen.right() - 150, screen.bottom() - 100, 120, 80);
  asking.show();
  asking.activateWindow();
  // Made the active window, as the window that asks for help.
  QApplication::setActiveWindow(&asking);
  cls_HtmlHelp help(false);
  help.ShowTopic(path, hcMainWindow, "");
  ASSERT_NE(help.LastWindow, nullptr);
  const QRect placed = help.LastWindow->geometry();
  EXPECT_TRUE(screen.contains(placed.marginsAdded(nms_WindowPlace::FrameOf(&asking)))) << "wholly on the screen";
  // The viewer is 760 by 560, cut down to the screen's size on a smaller screen.
  EXPECT_EQ(placed.size(), QSize(std::min(760, screen.width()), std::min(560, screen.height())));
  // Centred over a window in the corner, it is moved in just far enough.
  const QRect outer = placed.marginsAdded(nms_WindowPlace::FrameOf(&asking));
  EXPECT_EQ(outer.right(), screen.right());
  EXPECT_EQ(outer.bottom(), screen.bottom());
}

TEST_F(HelpViewerTest, LinksNavigateAndPicturesShow) {
  cls_HtmlHelp help(false);
  help.ShowTopic(path, hcMainWindow, "");
  TfrmHelpViewer* viewer = Viewer(help.LastWindow);
  ASSERT_NE(viewer, nullptr);
  TChmBrowser* browser = viewer->Browser();
  // Pictures are loaded from the help file into the document's resources under the URL the browser
  // makes for the object.
  const QVariant picture = browser->document()->resource(QTextDocument::ImageResource,
                                                         TChmBrowser::UrlOf("/images/frame.png"));
  const QImage image = qvariant_cast<QImage>(picture);
  EXPECT_EQ(image.size(), QSize(550, 313));

  ClickLink(browser, "Toolbar and actions");
  EXPECT_EQ(browser->documentTitle(), "Toolbar and actions");
  EXPECT_EQ(browser->source(), TChmBrowser::UrlOf("/toolbar.html"));
  // The text "printing" must be a link on the toolbar page; backward then returns to that page,
  // and Home returns to the default topic.
  ClickLink(browser, "printing");
  EXPECT_EQ(browser->documentTitle(), "Printing");
  browser->backward();
  EXPECT_EQ(browser->documentTitle(), "Toolbar and actions");
  viewer->Home();
  EXPECT_EQ(browser->documentTitle(), "The main window");
  // The style sheet of the pages is read from the file as well.
  EXPECT_TRUE(qvariant_cast<QString>(browser->loadResource(QTextDocument::StyleSheetResource,
                                                           TChmBrowser::UrlOf("/style.css")))
                  .contains("font-family"));
  EXPECT_TRUE(shell.Opened.empty());
}

TEST_F(HelpViewerTest, PopupsShowTheirText) {
  cls_HtmlHelp help(false);
  help.ShowPopup(path, hcValuesPane);
  // A popup is a label and not a viewer, so a viewer cast would give null here.
  auto* popup = qobject_cast<QLabel*>(help.LastWindow.data());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->text().toStdString(),
            "The values pane shows the measured quantities of the current track. Choose them with the "
            "PaneQuantities option.");
  EXPECT_TRUE(popup->isVisible());
  // Popup texts show in a 12 point italic font.
  EXPECT_TRUE(popup->font().italic());
  EXPECT_EQ(popup->font().pointSize(), 12);

  // One popup at a time: the next one closes it.
  QPointer<QLabel> first = popup;
  help.ShowPopup(path, 77);
  popup = qobject_cast<QLabel*>(help.LastWindow.data());
  ASSERT_NE(popup, nullptr);
  // A context without popup text still shows a popup, with this sentence.
  EXPECT_EQ(popup->text(), "No help topic is associated with this item.");
  // The old popup is closed through a deferred delete, so its pointer is null only after the
  // posted deletions run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(shell.Opened.empty());
}

TEST_F(HelpViewerTest, DestroyingTheAccessClosesItsWindowsOnlyWhenTheViewerIsUsed) {
  QPointer<QWidget> window;
  {
    cls_HtmlHelp help(false);
    help.ShowTopic(path, hcLog, "");
    window = help.LastWindow;
    ASSERT_NE(window, nullptr);
  }
  // Destroying an access that used the viewer closes its window, but only once the deferred
  // deletions have run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());

  cls_HtmlHelp viewerAccess(false);
  viewerAccess.ShowTopic(path, hcLog, "");
  window = viewerAccess.LastWindow;
  { cls_HtmlHelp forced(true); }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
}
