/*
 * Drives the option applier end to end: options are set as text or values, and ApplyOptions copies
 * them to their receivers. These are the plot control, its drawer, the class-wide defaults of
 * frames, axes, legend, grid, tracks and markers, the number format and the main window. Attach
 * hooks the applier to the option set, so reading an option file applies it too. A numeric value
 * out of its range leaves the default on its receiver with a warning, and a bad font keeps the
 * previous one. Warnings come in the order of the steps.
 */
#include "shell/actions/Unt_applyoptions.h"

#include <gtest/gtest.h>

#include <QToolBar>
#include <functional>
#include <limits>
#include <memory>

#include "common/Unt_tavcommon.h"
#include "options/Unt_optionsset.h"
#include "platform/FormatSettings.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_volatiledrawer.h"
#include "tests/shell/actions/actions_stand_in.h"
#include "tests/shell/actions/applier_fixture.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kExeFolder = "/opt/tavrion/";

class ApplyOptions : public shelltest::OptionsApplierTest {
protected:
  // Attached in every test here, so reading an option file applies it as well.
  ApplyOptions() : OptionsApplierTest(kExeFolder) { applier->Attach(); }

  // Walks the null-terminated List; an unknown key throws, so a misspelt case fails instead of
  // testing nothing.
  cls_OptionValue& Option(const std::string& key) {
    for (cls_OptionValue* const* o = options->List; *o != nullptr; ++o)
      if ((*o)->Key == key) return **o;
    throw std::runtime_error("no option " + key);
  }
  // Sets the option from text through its own parser.
  void Set(const std::string& key, const std::string& text) { Option(key).FromString(text); }
  QAction* Action(const std::string& name) { return window->Actions[name]; }
};

// Each receiver is read back through a function, so plot members, drawer members and static class
// defaults compare alike.
TEST_F(ApplyOptions, NumericOptionsReachTheirReceivers) {
  cls_VolatileDrawer* drawer = plot->Drawer;
  struct Case {
    const char* key;
    const char* text;
    std::function<double()> applied;
    double expected;
  };
  // Colours are stored with red in the low byte, so (1,2,3) gives 0x030201. CoastingTau is scaled
  // by 0.001 (80 to 0.08) and ContinuousPan by 0.03 (7 to 0.21). HighlighterSize is halved toward
  // zero into a radius, 31 to 15 and -31 to -15. Grid distances take their magnitude, -50 giving
  // 50, with -2147483648 held at 2147483647.
  const Case cases[] = {
      {"FloatPrecision", "7", [&] { return plot->FloatPrecision; }, 7},
      {"FloatDigits", "4", [&] { return plot->FloatDigits; }, 4},
      {"SampPerPix", "16", [&] { return plot->SampPerPix; }, 16},
      {"PlotMargin", "9", [&] { return plot->PlotMargin; }, 9},
      {"LagThreshold", "300", [&] { return plot->LagThreshold; }, 300},
      {"Timeout", "8", [&] { return plot->Timeout; }, 8},
      {"PlotAlsoOnMargins", "false", [] { return cls_Frame::PlotAlsoOnMargins; }, 0},
      {"CenterTitle", "false", [] { return cls_Frame::CenterTitle; }, 0},
      {"TitleMag", "130", [] { return cls_Frame::TitleMag; }, 130},
      {"FrameBorder", "3", [] { return cls_Frame::FrameBorder; }, 3},
      {"FrameMarginX", "71", [] { return cls_Frame::FrameMarginX; }, 71},
      {"FrameMarginY", "41", [] { return cls_Frame::FrameMarginY; }, 41},
      {"FrameColor", "(1,2,3)", [] { return cls_Frame::FrameColor; }, 0x030201},
      {"AxesColor", "(4,5,6)", [] { return cls_Axes::AxesColor; }, 0x060504},
      {"CenterAxesLabels", "true", [] { return cls_Axes::CenterAxesLabels; }, 1},
      {"LegendSpacing", "6", [] { return cls_Legend::LegendSpacing; }, 6},
      {"LegendStrokeLength", "33", [] { return cls_Legend::LegendStrokeLength; }, 33},
      {"LegendColor", "(7,8,9)", [] { return cls_Legend::LegendColor; }, 0x090807},
      {"VGridDist", "-50", [] { return cls_Grid::VGridDist; }, 50},
      {"HGridDist", "-2147483648", [] { return cls_Grid::HGridDist; }, 2147483647},
      {"GridLinesStyle", "_ _", [] { return cls_Grid::GridLinesStyle; }, psDash},
      {"GridColor", "(10,11,12)", [] { return cls_Grid::GridColor; }, 0x0C0B0A},
      {"TrackLineWeight", "2", [] { return cls_Track::TrackLineWeight; }, 2},
      {"TrackLineColorSeed", "(13,14,15)", [] { return cls_Track::TrackLineColorSeed; }, 0x0F0E0D},
      {"TrackLineStyle", "_._", [] { return cls_Track::TrackLineStyle; }, psDashDot},
      {"TrackPointStyle", "x", [] { return cls_Track::TrackPointStyle; }, 'x'},
      {"TrackMarkPoints", "true", [] { return cls_Track::TrackMarkPoints; }, 1},
      {"TrackStrokeLines", "false", [] { return cls_Track::TrackStrokeLines; }, 0},
      {"TrackFillAreas", "true", [] { return cls_Track::TrackFillAreas; }, 1},
      {"TrackDrawHistograms", "true", [] { return cls_Track::TrackDrawHistograms; }, 1},
      {"MarkerLineWeight", "4", [] { return cls_Marker::MarkerLineWeight; }, 4},
      {"MarkerLineColor", "(16,17,18)", [] { return cls_Marker::MarkerLineColor; }, 0x121110},
      {"MarkerLineStyle", "...", [] { return cls_Marker::MarkerLineStyle; }, psDot},
      {"MarkColor", "(19,20,21)", [&] { return drawer->MarkColor; }, 0x151413},
      {"MarkZoneStyle", "//", [&] { return drawer->MarkZoneStyle; }, bsBDiagonal},
      {"DefaultPan", "12", [&] { return plot->DefaultPan; }, 12},
      {"CoastingTau", "80", [&] { return plot->CoastingTau; }, 0.08},
      {"ContinuousPan", "7", [&] { return plot->ContinuousPan; }, 0.21},
      {"SuddenZoom", "true", [&] { return plot->SuddenZoom; }, 1},
      {"ZoomPerc", "25", [&] { return plot->ZoomPerc; }, 25},
      {"SelRectLineStyle", "_..", [&] { return drawer->SelRectLineStyle; }, psDashDotDot},
      {"SelRectLineColor", "(22,23,24)", [&] { return drawer->SelRectLineColor; }, 0x181716},
      {"SelRectAreaColor", "(25,26,27)", [&] { return drawer->SelRectAreaColor; }, 0x1B1A19},
      {"MeasureLinesColor", "(28,29,30)", [&] { return drawer->MeasureLinesColor; }, 0x1E1D1C},
      {"MeasureLinesStyle", "___", [&] { return drawer->MeasureLinesStyle; }, psSolid},
      {"ViewAbscissaLine", "false", [&] { return drawer->ViewAbscissaLine; }, 0},
      {"ViewOrdinateLine", "false", [&] { return drawer->ViewOrdinateLine; }, 0},
      {"ViewSlopeLine", "true", [&] { return drawer->ViewSlopeLine; }, 1},
      {"PencilColor", "(31,32,33)", [&] { return drawer->PencilColor; }, 0x21201F},
      {"PencilSize", "5", [&] { return drawer->PencilSize; }, 5},
      {"HighlighterColor", "(34,35,36)", [&] { return drawer->HighlighterColor; }, 0x242322},
      {"HighlighterSize", "31", [&] { return drawer->HighlighterRadius; }, 15},
      {"HighlighterSize", "-31", [&] { return drawer->HighlighterRadius; }, -15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    // All options go back to their defaults before each case, so a value set by the previous one
    // cannot leak in.
    options->SetDefaults(options->List);
    Set(c.key, c.text);
    Apply();
    // Compared as doubles, so the scaled values compare too.
    EXPECT_DOUBLE_EQ(c.applied(), c.expected);
    EXPECT_TRUE(Warnings().empty());
  }
}

TEST_F(ApplyOptions, TextOptionsReachTheirReceivers) {
  struct Case {
    const char* key;
    const char* text;
    std::function<std::string()> applied;
    const char* expected;
  };
  // Division lists accept ; or , with spaces and come out joined by |. The plot and volatile fonts
  // print their colour as six hex digits, while LabelFont keeps its text as given.
  const Case cases[] = {
      {"VGridDivs", "1;2.5;10", [] { return cls_Grid::VGridDivs; }, "1|2.5|10"},
      {"HGridDivs", "2 , 4", [] { return cls_Grid::HGridDivs; }, "2|4"},
      {"LabelFont", "Arial,7,0xFF", [] { return cls_Grid::LabelFont; }, "Arial,7,0xFF"},
      {"PlotFont", "Arial,11,0xFF00,b", [&] { return nms_TavCommon::FontToStr(plot->Font); }, "Arial,11,0x00FF00,b"},
      {"VolatileFont", "Liberation Sans,9,0x10,i",
       [&] { return nms_TavCommon::FontToStr(*plot->Drawer->Font); }, "Liberation Sans,9,0x000010,i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    Set(c.key, c.text);
    Apply();
    EXPECT_EQ(c.applied(), c.expected);
  }
  // The read-outs take the drawer's font, with half its size as margin.
  EXPECT_EQ(plot->Drawer->TextX->Font->Name, "Liberation Sans");
  // The volatile font's 9 halves to 4 in integers.
  EXPECT_EQ(plot->Drawer->TextX->Margin, 4);
}

TEST_F(ApplyOptions, PlotKeysInTheirOrder) {
  TShortCut given[15];
  // Each of the 15 keys gets its own Ctrl+F key, so a value landing on the wrong receiver shows.
  const char* keys[] = {"ZoomToggle", "PanToggle", "Reset", "Do",  "Cycle", "Prior", "Next", "Minus",
                        "Plus",       "Start",     "End",   "Up",  "Down",  "Left",  "Right"};
  for (int i = 0; i < 15; ++i) {
    // VK_F1 + i gives F1 to F15 in turn.
    given[i] = ShortCut(static_cast<std::uint8_t>(VK_F1 + i), scCtrl);
    dynamic_cast<cls_OptionTShortCut&>(Option(keys[i])).Value = given[i];
  }
  Apply();
  const TShortCut applied[] = {plot->ZoomToggle, plot->PanToggle, plot->Reset, plot->Do,   plot->Cycle,
                               plot->Prior,      plot->Next,      plot->Minus, plot->Plus, plot->Start,
                               plot->End,        plot->Up,        plot->Down,  plot->Left, plot->Right};
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(applied[i], given[i]);
  }
}

// With 8 points the status bar takes the layout StatusBarLayoutFor gives. The window's calls are
// recorded in order: context menus, status bar, pane quantities, then their binding.
TEST_F(ApplyOptions, WindowSettings) {
  Set("EnableMainMenu", "false");
  Set("FormColor", "(1,2,3)");
  Set("DevelopMode", "true");
  window->PointSize = 8;
  Apply();
  EXPECT_FALSE(window->MenuShown);
  EXPECT_EQ(window->FormColor, RGBColor(1, 2, 3));
  // DevelopMode enables ExperimentalStuff, and clearing it disables it again.
  EXPECT_TRUE(Action("ExperimentalStuff")->isEnabled());
  EXPECT_EQ(window->StatusBar.Height, 17);
  EXPECT_EQ(window->StatusBar.Panels[0], 176);
  EXPECT_EQ(window->StatusBar.Panels[1], 160);
  EXPECT_EQ(window->StatusBar.Panels[2], 72);
  EXPECT_EQ(window->PaneNames, (std::vector<std::string>{"y", "x", "dy", "dx", "dydx", "n", "Dt", "tmin", "tmax",
                                                          "Dy", "Dymax", "ymin", "ymax", "Sy", "avg", "rms", "std"}));
  EXPECT_EQ(window->Calls, (std::vector<std::string>{"SetContextMenus", "SetStatusBarLayout", "SetPaneQuantities",
                                                      "BindPaneQuantities"}));
  // The defaults: the object menu is the object properties and a separator, last first.
  EXPECT_EQ(window->ObjectMenu, (MenuIndices{-1, window->Actions.IndexOf("FoilObjectProperties")}));
  EXPECT_EQ(window->TrackMenu.size(), 10u);

  Set("EnableMainMenu", "true");
  Set("DevelopMode", "false");
  window->PointSize = -1;  // a font sized in pixels leaves the bar alone
  window->Calls.clear();
  Apply();
  EXPECT_TRUE(window->MenuShown);
  EXPECT_FALSE(Action("ExperimentalStuff")->isEnabled());
  // Without a point size the bar layout call is left out, and the other three keep their order.
  EXPECT_EQ(window->Calls, (std::vector<std::string>{"SetContextMenus", "SetPaneQuantities", "BindPaneQuantities"}));
}

TEST_F(ApplyOptions, StatusBarLayoutFromThePointSize) {
  struct Case {
    int points, height, p0, p1, p2;
  };
  // The cases fit panel widths of 22, 20 and 9 times the point size, e.g. 5 points give 110, 100
  // and 45; 0 points give a bar of nothing.
  const Case cases[] = {{8, 17, 176, 160, 72}, {5, 11, 110, 100, 45}, {10, 22, 220, 200, 90}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const st_StatusBarLayout l = nms_ApplyOptions::StatusBarLayoutFor(c.points);
    EXPECT_EQ(l.Height, c.height);
    EXPECT_EQ(l.Panels[0], c.p0);
    EXPECT_EQ(l.Panels[1], c.p1);
    EXPECT_EQ(l.Panels[2], c.p2);
  }
}

// The toolbar's actions are rebuilt from the option even while it is hidden, so showing it later
// needs no second list; SEP counts as an item, giving three.
TEST_F(ApplyOptions, ToolbarIsRebuiltEvenWhileHidden) {
  Set("EnableToolbar", "false");
  Set("Toolbar", "Open,SEP,Exit");
  Apply();
  EXPECT_TRUE(window->Toolbar->isHidden());
  EXPECT_EQ(window->Toolbar->actions().size(), 3);
  Set("EnableToolbar", "true");
  Apply();
  EXPECT_FALSE(window->Toolbar->isHidden());
  EXPECT_EQ(window->Toolbar->actions().size(), 3);
  EXPECT_EQ(window->Toolbar->actions()[0], Action("Open"));
}

// Each step logs its own problems before the next one runs: first mode, toolbar, object, frame and
// track menus, then the two fonts. An empty FrameMenu reads as one empty name, and SEP is accepted
// without a word.
TEST_F(ApplyOptions, WarningsComeInTheOrderOfTheSteps) {
  Set("FirstMode", "Nope");
  Set("Toolbar", "Bogus,Open");
  Set("ObjectMenu", "X1");
  Set("FrameMenu", "");
  Set("TrackMenu", "X3,SEP");
  Set("PlotFont", "Verdana,big");
  Set("VolatileFont", "Verdana,12,red");
  Apply();
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{
                "FirstMode 'Nope' is not a valid mode", "Unknown action 'Bogus', check spell and case",
                "Unknown action 'X1', check spell and case", "Ignoring an empty action name",
                "Unknown action 'X3', check spell and case",
                "PlotFont  --  `Verdana,big\xC2\xB4 is not a valid font ('big' is not a valid integer value), keeping "
                "`Arial,8,0x80000008\xC2\xB4",
                "VolatileFont  --  `Verdana,12,red\xC2\xB4 is not a valid font ('red' is not a valid integer value), "
                "keeping `Arial,8,0x80000008\xC2\xB4"}));
}

// The second of the two, ThousandSeparator, is refused: a thousand separator that is the
// decimal one reads 0.5 as 5.
TEST_F(ApplyOptions, IdenticalSeparatorsAreAnErrorAndTheThousandSeparatorIsRefused) {
  struct Case {
    char decimal, thousand;
    char appliedDecimal, appliedThousand;
    const char* error;
  };
  // A decimal of '?' takes '.' from LocaleNumbers. A clash refuses only the thousand separator,
  // leaving 0, and logs one error. A thousand separator of '\a' is taken as it is.
  const Case cases[] = {
      {',', ',', ',', 0,
       "Decimal and thousand separators are identical! (,) ThousandSeparator is refused: numbers are read without "
       "thousand separator"},
      {',', '.', ',', '.', nullptr},
      {'?', '?', '.', 0, nullptr},
      {'?', '.', '.', 0,
       "Decimal and thousand separators are identical! (.) ThousandSeparator is refused: numbers are read without "
       "thousand separator"},
      {'.', '\a', '.', '\a', nullptr},
  };
  // A fixed locale, so the results do not depend on the machine's.
  applier->LocaleNumbers = [] { return nms_LocaleSeparators::st_LocaleNumbers{"C", ".", ""}; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.decimal) + c.thousand);
    options->DecimalSeparator.Value = c.decimal;
    options->ThousandSeparator.Value = c.thousand;
    Apply();
    EXPECT_EQ(FormatSettings().DecimalSeparator, c.appliedDecimal);
    EXPECT_EQ(FormatSettings().ThousandSeparator, c.appliedThousand);
    // The separator clash is logged as an error, not as a warning.
    EXPECT_EQ(shelltest::Errors(*log), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
}

TEST_F(ApplyOptions, DefaultFolderWordBecomesTheExecutablesFolder) {
  struct Case {
    const char* text;
    const char* applied;
  };
  // Only the word exe, in any case and with blanks around, stands for the executable folder; exe2
  // or a real path stays as written.
  const Case cases[] = {{"exe", "/opt/tavrion/"}, {"EXE ", "/opt/tavrion/"}, {"/data/", "/data/"}, {"exe2", "exe2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Set("DefaultDir", c.text);
    Apply();
    EXPECT_EQ(options->DefaultDir.Value, c.applied);
  }
}

// A frame that exists before applying must take the new margin, colour and font too. The plot must
// also ask its window to repaint, counted by InvalidateCount.
TEST_F(ApplyOptions, ExistingFramesTakeTheNewDefaultsAndThePlotRepaints) {
  auto* frame = new cls_Frame(plot.get());
  plot->Frames.push_back(frame);
  plot->CurrentFrame = plot->Frames.begin();
  Set("FrameMarginX", "77");
  Set("FrameColor", "(1,2,3)");
  Set("PlotFont", "Arial,13,0x0");
  const int invalidated = plotWindow.InvalidateCount;
  Apply();
  EXPECT_EQ(frame->BaseMarginX, 77);
  EXPECT_EQ(frame->AreaColor, RGBColor(1, 2, 3));
  EXPECT_EQ(frame->Font->Size, 13);
  EXPECT_GT(plotWindow.InvalidateCount, invalidated);
}

// ---- Mends ------------------------------------------------------------------------------

TEST_F(ApplyOptions, FirstModeTakesOnlyTheSixModesAndRunsNoAction) {
  struct Case {
    const char* text;
    PlotMode mode;  // 0: the mode stays
  };
  // Modes are numbered SelectMode 1, PanMode 2, ZoomMode 3, MeasureMode 4, EditMode 5 and PenMode
  // 6. Names are trimmed but matched with case, unlike action look-up, and action names that are
  // not modes are refused.
  const Case cases[] = {
      {"PanMode", 2}, {" MeasureMode ", 4}, {"SelectMode", 1}, {"EditMode", 5}, {"PenMode", 6}, {"ZoomMode", 3},
      {"Exit", 0},    {"ReadOptions", 0},   {"StoreOptions", 0}, {"Pan", 0},    {"panmode", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts from zoom mode, 3, so a refused name visibly leaves it.
    plot->SetMode(3);
    Set("FirstMode", c.text);
    Apply();
    EXPECT_EQ(plot->Mode, c.mode != 0 ? c.mode : 3);
    if (c.mode == 0)
      EXPECT_EQ(Warnings(), std::vector<std::string>{"FirstMode '" + options->FirstMode.Value + "' is not a valid mode"});
    else
      EXPECT_TRUE(Warnings().empty());
    // The mode is set directly; no action is triggered, Exit and ReadOptions included.
    EXPECT_TRUE(window->Actions.Triggered.empty());
  }
}

// The file names ReadOptions as its first mode. If applying ran that action, reading would
// recurse, so the handler counts its reads and stops after three. The name is refused as a mode,
// nothing is triggered and the mode is 1.
TEST_F(ApplyOptions, FirstModeReadOptionsDoesNotReadAgain) {
  tavtest::TempDir dir;
  const std::string path = dir.Write("Tavrion.ini", "[Plot]\r\nFirstMode=ReadOptions\r\n");
  int reads = 0;
  QObject::connect(Action("ReadOptions"), &QAction::triggered, [&] {
    if (++reads < 3) options->Read(options->List, path);
  });
  options->Read(options->List, path);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(plot->Mode, 1);
}

// The word exe goes to the file while memory keeps the expanded folder, both after a store that
// succeeds and after one that throws. A real path is stored and kept as it is. The file uses CRLF
// line ends.
TEST_F(ApplyOptions, StoreWritesExeAndKeepsTheFolderInMemory) {
  tavtest::TempDir dir;
  const std::string path = dir.File("Tavrion.ini");
  Set("DefaultDir", "exe");
  Apply();
  ASSERT_EQ(options->DefaultDir.Value, kExeFolder);
  options->Store(options->List, path);
  EXPECT_NE(tavtest::ReadFile(path).find("\r\nDefaultDir=exe\r\n"), std::string::npos);
  EXPECT_EQ(options->DefaultDir.Value, kExeFolder);

  // A store that fails leaves the folder in memory too.
  EXPECT_THROW(options->Store(options->List, dir.File("missing/Tavrion.ini")), Exception);
  EXPECT_EQ(options->DefaultDir.Value, kExeFolder);

  // Another folder is stored as it is.
  Set("DefaultDir", "/data/");
  options->Store(options->List, path);
  EXPECT_NE(tavtest::ReadFile(path).find("\r\nDefaultDir=/data/\r\n"), std::string::npos);
  EXPECT_EQ(options->DefaultDir.Value, "/data/");
}

// Each case applies a valid font first, so the font that is kept is known.
TEST_F(ApplyOptions, BadFontKeepsThePreviousOneAndWarns) {
  struct Case {
    const char* key;
    std::function<std::string()> applied;
    const char* kept;
  };
  const Case cases[] = {
      {"PlotFont", [&] { return nms_TavCommon::FontToStr(plot->Font); }, "Liberation Serif,9,0x000000"},
      {"VolatileFont", [&] { return nms_TavCommon::FontToStr(*plot->Drawer->Font); }, "Liberation Serif,9,0x000000"},
      {"LabelFont", [] { return cls_Grid::LabelFont; }, "Liberation Serif,9,0x0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Set(c.key, "Liberation Serif,9,0x0");
    Apply();
    // A fractional size makes the font invalid; Apply must not throw, and it keeps the font
    // applied just before.
    Set(c.key, "Verdana,10.5,0x0");
    EXPECT_NO_THROW(Apply());
    EXPECT_EQ(c.applied(), c.kept);
    EXPECT_EQ(Warnings(), std::vector<std::string>{std::string(c.key) +
                                                   "  --  `Verdana,10.5,0x0\xC2\xB4 is not a valid font ('10.5' is "
                                                   "not a valid integer value), keeping `" + c.kept + "\xC2\xB4"});
    // Restores a valid font so the next case's Apply logs only its own warning.
    Set(c.key, "Liberation Serif,9,0x0");
  }
}

// Read applies through Attach. The bad font is refused with a warning, but the rest of the file
// and the later steps, down to the shortcuts, still apply.
TEST_F(ApplyOptions, BadFontAtStartDoesNotStopTheRead) {
  tavtest::TempDir dir;
  const std::string path = dir.Write("Tavrion.ini", "[Plot]\r\nPlotFont=Verdana,10.5,0x0\r\nPlotMargin=7\r\n");
  const std::string before = nms_TavCommon::FontToStr(plot->Font);
  EXPECT_NO_THROW(options->Read(options->List, path));
  EXPECT_EQ(nms_TavCommon::FontToStr(plot->Font), before);
  // Applying went on past the font.
  EXPECT_EQ(plot->PlotMargin, 7);
  EXPECT_EQ(Action("Exit")->shortcut(), QKeySequence(Qt::AltModifier | Qt::Key_Q));
}

}  // namespace

namespace {

// Every numeric option the plot takes, with the range it is held to and the value its
// receiver gets of the default: a value at each bound reaches the receiver, one past a
// bound leaves the default there and logs one warning. Past an int bound there is no value.
TEST_F(ApplyOptions, NumericOptionsOutsideTheirRangesKeepTheDefault) {
  cls_VolatileDrawer* drawer = plot->Drawer;
  const auto same = [](int v) { return static_cast<double>(v); };
  struct Case {
    const char* key;
    int low, high;
    std::function<double()> applied;
    std::function<double(int)> received;  // what the receiver gets of a value in range
    double byDefault;
  };
  constexpr int kMax = std::numeric_limits<int>::max();
  // The offscreen screen is 800 x 800: a gap of 399 leaves a single frame on it 2 x 2 pixels.
  const Case cases[] = {
      {"FloatPrecision", 2, 18, [&] { return plot->FloatPrecision; }, same, 10},
      {"FloatDigits", 0, 18, [&] { return plot->FloatDigits; }, same, 0},
      {"SampPerPix", 1, kMax, [&] { return plot->SampPerPix; }, same, 32},
      {"PlotMargin", 0, 399, [&] { return plot->PlotMargin; }, same, 5},
      {"LagThreshold", 0, kMax, [&] { return plot->LagThreshold; }, same, 200},
      {"Timeout", 1, kMax, [&] { return plot->Timeout; }, same, 5},
      {"TitleMag", 1, 1000, [] { return cls_Frame::TitleMag; }, same, 120},
      {"FrameBorder", 0, 100, [] { return cls_Frame::FrameBorder; }, same, 1},
      {"FrameMarginX", 0, 1000, [] { return cls_Frame::FrameMarginX; }, same, 60},
      {"FrameMarginY", 0, 1000, [] { return cls_Frame::FrameMarginY; }, same, 35},
      {"LegendSpacing", 0, 1000, [] { return cls_Legend::LegendSpacing; }, same, 5},
      {"LegendStrokeLength", 0, 1000, [] { return cls_Legend::LegendStrokeLength; }, same, 30},
      {"VGridDist", 1, kMax, [] { return cls_Grid::VGridDist; }, same, 100},
      {"HGridDist", 1, kMax, [] { return cls_Grid::HGridDist; }, same, 50},
      {"TrackLineWeight", 0, 100, [] { return cls_Track::TrackLineWeight; }, same, 1},
      {"MarkerLineWeight", 0, 100, [] { return cls_Marker::MarkerLineWeight; }, same, 1},
      {"DefaultPan", 0, kMax, [&] { return plot->DefaultPan; }, same, 10},
      {"CoastingTau", 0, kMax, [&] { return plot->CoastingTau; }, [](int v) { return v * 0.001; }, 0.08},
      {"ContinuousPan", 0, kMax, [&] { return plot->ContinuousPan; }, [](int v) { return v * 0.03; }, 0.21},
      {"ZoomPerc", 1, 99, [&] { return plot->ZoomPerc; }, same, 50},
      {"PencilSize", 0, 1000, [&] { return drawer->PencilSize; }, same, 3},
      {"HighlighterSize", -1000, 1000, [&] { return drawer->HighlighterRadius; }, [](int v) { return v / 2; }, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Every value starts from all defaults, so only this key differs.
    const auto apply = [&](int value) {
      options->SetDefaults(options->List);
      Set(c.key, std::to_string(value));
      Apply();
      return c.applied();
    };
    for (int bound : {c.low, c.high}) {
      SCOPED_TRACE(bound);
      // At a bound the receiver gets the value as converted, e.g. HighlighterSize -1000 gives a
      // radius of -500 and ContinuousPan's bound is multiplied by 0.03.
      EXPECT_DOUBLE_EQ(apply(bound), c.received(bound));
      EXPECT_TRUE(Warnings().empty());
    }
    std::vector<int> outside;
    // One past a bound is tried only where it still fits an int, so SampPerPix, from 1 up to the
    // int maximum, is tried at 0 only.
    if (c.low > std::numeric_limits<int>::min()) outside.push_back(c.low - 1);
    if (c.high < kMax) outside.push_back(c.high + 1);
    for (int value : outside) {
      SCOPED_TRACE(value);
      EXPECT_DOUBLE_EQ(apply(value), c.byDefault);
      // The warning names the value, the range and the option's default as text, which for
      // HighlighterSize is the size, not the radius its receiver holds.
      EXPECT_EQ(Warnings(), std::vector<std::string>{std::string(c.key) + "  --  " + std::to_string(value) +
                                                     " is out of range " + std::to_string(c.low) + ".." +
                                                     std::to_string(c.high) + ", using the default " +
                                                     Option(c.key).DefaultToString()});
    }
  }
}

// The values far out: the sign of a grid distance is dropped before its range is asked, so
// only 0 is refused there.
TEST_F(ApplyOptions, FarOutValuesNameTheirRanges) {
  struct Case {
    const char* key;
    const char* text;
    std::function<double()> applied;
    double expected;
    const char* warning;
  };
  // HighlighterSize warns with the default 30 while its receiver keeps the half, radius 15;
  // HGridDist -1 becomes 1 without a warning.
  const Case cases[] = {
      {"PlotMargin", "2147483647", [&] { return plot->PlotMargin; }, 5,
       "PlotMargin  --  2147483647 is out of range 0..399, using the default 5"},
      {"PencilSize", "-2147483648", [&] { return plot->Drawer->PencilSize; }, 3,
       "PencilSize  --  -2147483648 is out of range 0..1000, using the default 3"},
      {"HighlighterSize", "-2147483648", [&] { return plot->Drawer->HighlighterRadius; }, 15,
       "HighlighterSize  --  -2147483648 is out of range -1000..1000, using the default 30"},
      {"Timeout", "-1", [&] { return plot->Timeout; }, 5,
       "Timeout  --  -1 is out of range 1..2147483647, using the default 5"},
      {"VGridDist", "0", [] { return cls_Grid::VGridDist; }, 100,
       "VGridDist  --  0 is out of range 1..2147483647, using the default 100"},
      {"HGridDist", "-1", [] { return cls_Grid::HGridDist; }, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    options->SetDefaults(options->List);
    Set(c.key, c.text);
    Apply();
    EXPECT_DOUBLE_EQ(c.applied(), c.expected);
    if (c.warning != nullptr)
      EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
    else
      EXPECT_TRUE(Warnings().empty());
  }
}

}  // namespace

namespace {

// An option file with a frame border, a track weight and a frame margin far out of their
// ranges, read while the demonstration plot is shown: each value is refused with one
// warning, the frames take the defaults, and painting asks Qt for no pen it refuses.
TEST(ApplyOptionsFile, FarOutWidthsAndMarginsLeaveThePlotDrawnWithTheDefaults) {
  // Built by hand on a raster canvas, so painting really goes through Qt.
  EnsureGuiApplication();
  // Made first so that it is destroyed last, after the plot and the applier.
  const cls_PlotDefaults defaults;
  cls_Log::ResetForTests();
  cls_Log log("test", nullptr);
  TRasterCanvas screen{640, 480};
  tavtest::ScriptedPlotWindow window{640, 480, &screen};
  cls_Tavrion plot(window, &log);
  cls_OptionsSet options(&log);
  shelltest::StandInWindow main;
  cls_OptionsApplier applier(options, plot, main, main.Actions.List(), &log, kExeFolder);
  // Attached before the read so that reading applies; Demo gives the two frames painted below.
  applier.Attach();
  plot.Demo();
  tavtest::TempDir dir;
  const std::string path = dir.Write(
      "Tavrion.ini", "[Frames]\r\nFrameBorder=999999\r\nFrameMarginX=-99999\r\n[Tracks]\r\nTrackLineWeight=999999\r\n");
  // From here to the end, any Qt warning fails the test.
  const tavtest::FailOnQtWarnings qtWarnings;
  // Cleared so that only this read's warnings are looked at.
  log.Clear();
  options.Read(options.List, path);
  // The reader's own warnings (of the keys the file leaves out) aside.
  std::vector<std::string> refused;
  // Keeps only the range refusals, which all carry ", using the default ".
  for (const std::string& warning : shelltest::Warnings(log))
    if (warning.find(", using the default ") != std::string::npos) refused.push_back(warning);
  EXPECT_EQ(refused,
            (std::vector<std::string>{"FrameBorder  --  999999 is out of range 0..100, using the default 1",
                                      "FrameMarginX  --  -99999 is out of range 0..1000, using the default 60",
                                      "TrackLineWeight  --  999999 is out of range 0..100, using the default 1"}));
  // The option keeps what the file says, so that storing the options writes it back as read.
  EXPECT_EQ(options.FrameBorder.Value, 999999);
  window.PaintNow();
  ASSERT_EQ(plot.Frames.size(), 2u);
  // Both demonstration frames, and each of their tracks, hold the defaults rather than the file's
  // values.
  for (const cls_Frame* frame : plot.Frames) {
    SCOPED_TRACE(frame->Title);
    EXPECT_EQ(frame->LineWeight, 1);
    EXPECT_EQ(frame->BaseMarginX, 60);
    // The drawn left edge sits the default margin of 60 inside the frame.
    EXPECT_EQ(frame->PlotLeft() - frame->GetLeft(), 60);
    for (const cls_Track* track : frame->Tracks) EXPECT_EQ(track->LineWeight, 1);
  }
}

}  // namespace
