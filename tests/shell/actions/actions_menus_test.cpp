// The context menus chosen by the plot's mode and the selected object's kind, the right
// click that opens exactly one of them, and the main menu's structure.
#include <QMenuBar>

#include "tests/shell/actions/actions_fixture.h"

namespace {

using actionstest::ActionsFixture;
using Items = std::vector<std::string>;

// The default declarations of the three select-mode menus.
st_MenuIndices DefaultIndices() {
  // Kept reverses each declaration, so these lists are written in menu order; the cases below
  // expect each "SEP" entry to show as a separator.
  st_MenuIndices indices;
  indices.Object = ActionsFixture::Kept({"FoilObjectProperties", "SEP"});
  indices.Frame = ActionsFixture::Kept({"FrameProperties", "RemoveFrame", "AddMarker", "AddText", "AddTrack", "SEP",
                                        "LegendToggle", "GridToggle", "SEP", "FitToAxes", "FitToTracks", "FitToTrack",
                                        "SEP", "ToggleScaleX", "ToggleScaleY"});
  indices.Track = ActionsFixture::Kept({"TrackProperties", "RemoveTrack", "SEP", "TrackData", "ExportFrameToText",
                                        "SEP", "MarkPoints", "StrokeLines", "FillArea", "DrawHistograms"});
  return indices;
}

// Adds a view of which of the four context menus are visible, so each case can check that exactly
// one opened.
class ContextMenus : public ActionsFixture {
protected:
  // Our menus that are open.
  std::vector<QMenu*> OpenMenus() const {
    std::vector<QMenu*> open;
    for (QMenu* m : {menus->FoilObjectMenu(), menus->MeasureMenu(), menus->EditMenu(), menus->PaneGridMenu()})
      if (m->isVisible()) open.push_back(m);
    return open;
  }
};

// Mode 1 picks the menu by the selected object's kind: Frame, Track, and Object for every other
// kind. Mode 4 always gives Measure and mode 5 gives Edit. Modes 0, 2, 3 and 6 open no menu.
TEST(ContextMenuChoice, ByModeAndSelectedKind) {
  struct Case {
    std::uint8_t mode;
    FoilObjectType kind;
    ContextMenuKind expected;
  };
  const Case cases[] = {
      {1, fotFrame, ContextMenuKind::Frame},     {1, fotTrack, ContextMenuKind::Track},
      {1, fotOther, ContextMenuKind::Object},    {1, fotLegend, ContextMenuKind::Object},
      {1, fotLabel, ContextMenuKind::Object},    {2, fotTrack, ContextMenuKind::None},
      {3, fotFrame, ContextMenuKind::None},      {4, fotTrack, ContextMenuKind::Measure},
      {4, fotOther, ContextMenuKind::Measure},   {5, fotFrame, ContextMenuKind::Edit},
      {6, fotTrack, ContextMenuKind::None},      {0, fotTrack, ContextMenuKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.kind));
    EXPECT_EQ(ChooseContextMenu(c.mode, c.kind), c.expected);
  }
}

TEST(ContextMenuChoice, KeptDeclarationsReadBackInDeclarationOrder) {
  // Kept last entry first; entries that are no action index nor a separator are dropped.
  EXPECT_EQ(MenuItems({aiExit, -1, 72, aiOpen, -2, 0}), (std::vector<int>{0, aiOpen, -1, aiExit}));
  EXPECT_TRUE(MenuItems({}).empty());
}

TEST_F(ContextMenus, ItemsPerModeAndObjectKind) {
  struct Case {
    const char* name;
    PlotMode mode;
    FoilObjectType kind;
    Items expected;  // empty: no menu opens
  };
  const Case cases[] = {
      {"select, frame", 1, fotFrame,
       {"FrameProperties", "RemoveFrame", "AddMarker", "AddText", "AddTrack", "-", "LegendToggle", "GridToggle", "-",
        "FitToAxes", "FitToTracks", "FitToTrack", "-", "ToggleScaleX", "ToggleScaleY"}},
      {"select, track", 1, fotTrack,
       {"TrackProperties", "RemoveTrack", "-", "TrackData", "ExportFrameToText", "-", "MarkPoints", "StrokeLines",
        "FillArea", "DrawHistograms"}},
      {"select, legend", 1, fotLegend, {"FoilObjectProperties", "-"}},
      {"select, nothing", 1, fotOther, {"FoilObjectProperties", "-"}},
      {"measure", 4, fotTrack, {"MeasureAbscissa", "MeasureOrdinate", "MeasureSlope", "-", "ViewMeasureMarkers"}},
      {"edit", 5, fotFrame, {"Compute", "TrackTransform"}},
      {"pan", 2, fotTrack, {}},
      {"zoom", 3, fotFrame, {}},
      {"pen", 6, fotTrack, {}},
  };
  const st_MenuIndices indices = DefaultIndices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Mode and SelectedKind are written straight into the control, and Show reads both to choose
    // the menu.
    control->Mode = c.mode;
    control->SelectedKind = c.kind;
    // Show returns whether a menu opened, and that value must agree with the visible menus.
    const bool shown = menus->Show(*control, TPoint{30, 30}, indices);
    const std::vector<QMenu*> open = OpenMenus();
    if (c.expected.empty()) {
      EXPECT_FALSE(shown);
      EXPECT_TRUE(open.empty());
      continue;
    }
    EXPECT_TRUE(shown);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(ItemsOf(open[0]), c.expected);
    // Hidden before the next case, so OpenMenus sees only that case's menu.
    open[0]->hide();
  }
  // The pane grid menu is filled independently of the declarations and holds only CopyGrid.
  EXPECT_EQ(ItemsOf(menus->PaneGridMenu()), Items{"CopyGrid"});
}

TEST_F(ContextMenus, ADeclarationNamingTheFirstActionShowsIt) {
  st_MenuIndices indices;
  // StayOnTop is the first action, index 0, and "DIV", like "SEP", is expected to show as a
  // separator.
  indices.Object = Kept({"StayOnTop", "DIV", "Exit"});
  // fotAxes is not among the kinds the choice test names, and it still opens the object menu.
  control->SelectedKind = fotAxes;
  ASSERT_TRUE(menus->Show(*control, TPoint{5, 5}, indices));
  EXPECT_EQ(ItemsOf(menus->FoilObjectMenu()), (Items{"StayOnTop", "-", "Exit"}));
}

// A right click in select mode opens one menu: the plot control asks once, a menu still open
// closes, and the next right click refills the menu rather than adding to it.
TEST_F(ContextMenus, RightClickOpensOneMenu) {
  TwoFrames();
  const st_MenuIndices indices = DefaultIndices();
  int asked = 0;
  const TConnection listening = control->OnContextPopup.Connect([&](const TPoint& screen) {
    ++asked;
    menus->Show(*control, screen, indices);
  });
  const cls_Frame* frame = Frame(1);
  // A point 2 pixels inside the lower-left corner of the second frame: x = left + 2, y = top +
  // Height − 2.
  const int x = frame->GetLeft() + 2, y = frame->GetTop() + frame->Height - 2;
  control->WindowMouseDown(mbRight, ssRight, x, y);
  // The press and the release together form one right click, and OnContextPopup must fire once for
  // the pair.
  control->WindowMouseUp(mbRight, 0, x, y);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(OpenMenus().size(), 1u);
  // The click selected the frame under the cursor, so the object menu was filled from the frame
  // declaration.
  EXPECT_EQ(control->SelectedKind, fotFrame);
  EXPECT_EQ(ItemsOf(menus->FoilObjectMenu()).front(), "FrameProperties");

  control->SetMode(4);
  control->SelectedKind = fotOther;
  menus->Show(*control, TPoint{20, 20}, indices);
  ASSERT_EQ(OpenMenus().size(), 1u);
  // Opening the measure menu closed the select-mode menu left open by the click.
  EXPECT_EQ(OpenMenus()[0], menus->MeasureMenu());

  control->SetMode(1);
  control->SelectedKind = fotFrame;
  menus->Show(*control, TPoint{20, 20}, indices);
  menus->Show(*control, TPoint{20, 20}, indices);
  ASSERT_EQ(OpenMenus().size(), 1u);
  // Two Shows in a row still give 15 items, the frame declaration's length including its three
  // separators, not 30, so each Show replaces the menu's items.
  EXPECT_EQ(ItemsOf(menus->FoilObjectMenu()).size(), 15u);
}

TEST_F(ContextMenus, ShowingAMenuRunsTheUpdateFirst) {
  TwoFrames();
  // This update runs with no selection, which leaves FoilObjectProperties disabled; no update is
  // called after the selection below.
  updater->Update();
  EXPECT_FALSE(Enabled(aiFoilObjectProperties));
  SelectCurrentTrack();
  // The kind is switched to legend so the object menu opens while the selected object is still the
  // track; the first item is enabled only if Show ran the update itself.
  control->SelectedKind = fotLegend;
  ASSERT_TRUE(menus->Show(*control, TPoint{5, 5}, DefaultIndices()));
  EXPECT_TRUE(menus->FoilObjectMenu()->actions().front()->isEnabled());
}

TEST_F(ContextMenus, MainMenuStructure) {
  QMenuBar bar;
  BuildMainMenu(bar, *actions, updater.get());
  struct Case {
    const char* title;
    Items items;
  };
  const Case top[] = {
      {"File", {"Open", "Save", "Export", "Print", "-", "EditOptions", "ReadOptions", "StoreOptions", ">Set styles", "-", "Exit"}},
      {"Plot", {">Mode", ">Measure lines", "ClearAll", "-", ">Add", "Snapshot", "ViewTree", "-", "LockX", "LockY", "-",
                "StayOnTop", "FoilObjectProperties", "Refresh"}},
      {"Frame", {"AddFrame", "RemoveFrame", "FrameProperties", "ClearFrame", "-", ">Add", ">Export to", "-",
                 "GotoOrigin", "FitToAxes", "FitToTracks", "FitToTrack", "-", "ZoomP", "ZoomM", "-", "LegendToggle",
                 "GridToggle", "GridP", "GridM", "-", "ToggleScaleX", "ToggleScaleY"}},
      {"Track", {"AddTrack", "RemoveTrack", "TrackProperties", ">Plotting style", "-", "TrackData", "TrackTransform",
                 "-", "TrackStatistics"}},
      {"Tools", {"ViewLog", "ShowPane", "TextEditor", "Compute", "-", "Abort"}},
      {"Help", {"Demo", "ExperimentalStuff", "Update", "-", "HelpContents", "About"}},
  };
  const QList<QAction*> menus = bar.actions();
  ASSERT_EQ(menus.size(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(top[i].title);
    ASSERT_NE(menus[i]->menu(), nullptr);
    EXPECT_EQ(menus[i]->text().toStdString(), top[i].title);
    // ItemsOf shows submenus as ">" plus their title, so these lists check where each submenu
    // sits, and the loop below checks their contents.
    EXPECT_EQ(ItemsOf(menus[i]->menu()), top[i].items);
  }
  struct Sub {
    const char* name;
    Items items;
  };
  const Sub subs[] = {
      {"mnuSetStyles", {"SetDefaults", "SetStylePlain", "SetStylePSpice"}},
      {"mnuMode", {"SelectMode", "PanMode", "ZoomMode", "MeasureMode", "PenMode"}},
      {"mnuMeasureLines", {"MeasureAbscissa", "MeasureOrdinate", "MeasureSlope", "ViewMeasureMarkers"}},
      {"mnuPlotAdd", {"AddFrame"}},
      {"mnuFrameAdd", {"AddMarker", "AddText", "AddTrack"}},
      {"mnuExportTo", {"ExportFrameToText", "ExportFrameToMatlab"}},
      {"mnuPlottingStyle", {"MarkPoints", "StrokeLines", "FillArea", "DrawHistograms"}},
  };
  for (const Sub& s : subs) {
    SCOPED_TRACE(s.name);
    // Submenus are found among the bar's children by object name, not by title, since "Add" is the
    // title of two different submenus.
    auto* menu = bar.findChild<QMenu*>(QString::fromUtf8(s.name));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemsOf(menu), s.items);
  }
  // Every menu runs the update before it shows.
  updater->Update();
  TwoFrames();
  auto* frameMenu = bar.findChild<QMenu*>(QStringLiteral("mnuFrame"));
  EXPECT_FALSE(Enabled(aiRemoveFrame));
  emit frameMenu->aboutToShow();
  EXPECT_TRUE(Enabled(aiRemoveFrame));
  auto* modeMenu = bar.findChild<QMenu*>(QStringLiteral("mnuMode"));
  // Mode 3 is zoom, but it is set without SetMode, so only the mode menu's aboutToShow update can
  // check ZoomMode.
  control->Mode = 3;
  emit modeMenu->aboutToShow();
  EXPECT_TRUE(Checked(aiZoomMode));
}

}  // namespace
