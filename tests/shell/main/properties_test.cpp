// The properties window and its pages on a real plot: the placement of run-time controls,
// each page's round trip, the refusals with their messages and focus, all-or-nothing
// Apply, the defaults written (or not), the drop rules and the answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/FormatSettings.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plotdefaults.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/windows/Unt_createctrls.h"
#include "shell/main/Unt_mainform_panes.h"
#include "shell/main/Unt_properties.h"
#include "shell/windows/Unt_propertiesinterface.h"
#include "tests/support/PlotTestSupport.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads a line edit as std::string so that expectations compare with plain literals.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
// Sets the text directly, with no key events and no end of editing, so tests that depend on the
// end of editing call the page's Changed() themselves.
void Type(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }
// Only meaningful for an editable combo box: it replaces the text in its line edit, not the
// selected index.
void TypeCombo(QComboBox* combo, const std::string& text) { combo->setEditText(QString::fromStdString(text)); }

// ---- Placement ---------------------------------------------------------------------------

TEST(CreateCtrls, PlacementGeometry) {
  // Each row gives the control kind, the gap, width and side passed to the Create...Beside call,
  // and the expected geometry against the 100 x 20 reference at (50, 40). A left or top of -2 and
  // a width or height of -1 skip that check. For example, "shape left" with gap -6 and width 30
  // gives a left of 50 - 6 - 30 = 14, a height of 2 x 6 = 12 and a top of 40 + 10 - 6 = 44.
  EnsureGuiApplication();
  struct Case {
    const char* name;
    int kind;  // 0 label, 1 check box, 2 shape, 3 edit, 4 combo box
    int gap, width;
    TPlaceSide side;
    int left, top, w, h;  // -1: the control's own value
  } cases[] = {
      // Reference at (50, 40), 100 x 20.
      {"shape below, gap 10", 2, 10, -1, TPlaceSide::Auto, 50, 70, 100, 20},
      {"shape above, gap -10", 2, -10, 0, TPlaceSide::Auto, 50, 10, 100, 20},
      {"shape left: 2 x |gap| high, never negative", 2, -6, 30, TPlaceSide::Auto, 14, 44, 30, 12},
      {"edit right, centred", 3, 10, 80, TPlaceSide::Auto, 160, -2, 80, -1},
      {"edit left", 3, -10, 80, TPlaceSide::Auto, -40, -2, 80, -1},
      {"edit below with a width of its own", 3, 5, 60, TPlaceSide::Below, 50, 65, 60, -1},
      {"check box above with a width", 1, 5, 60, TPlaceSide::Above, 50, -2, 60, -1},
      {"label left keeps its width", 0, -10, 500, TPlaceSide::Auto, -2, -2, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget parent;
    parent.resize(400, 300);
    // TRect holds left, top, right and bottom, so {50, 40, 150, 60} gives the 100 x 20 edit that
    // every case measures against.
    QLineEdit* reference = CreateEdit(&parent, TRect{50, 40, 150, 60});
    ASSERT_EQ(reference->geometry(), QRect(50, 40, 100, 20));
    QWidget* control = nullptr;
    switch (c.kind) {
      case 0: {
        // The label is placed once on creation and again after adjustSize, because its width only
        // becomes known once the caption is set.
        QLabel* label = CreateLabelBeside(reference, c.gap, c.width, c.side);
        label->setText("Line weight");
        label->adjustSize();
        PlaceBeside(label, reference, c.gap, c.width, c.side);
        // It ends gap pixels before the reference, centred on it.
        EXPECT_EQ(label->x() + label->width(), 40);
        // 40 is the reference's top and 10 is half its height of 20, so the label's middle lies on
        // the reference's middle.
        EXPECT_EQ(label->y(), 40 + 10 - label->height() / 2);
        // The width of 500 passed in is ignored for a label, which keeps the width its caption
        // needs.
        EXPECT_LT(label->width(), 500);
        control = label;
        break;
      }
      case 1: control = CreateCheckBoxBeside(reference, c.gap, c.width, c.side); break;
      case 2: control = CreateShapeBeside(reference, c.gap, c.width, c.side); break;
      case 3: control = CreateEditBeside(reference, c.gap, c.width, c.side); break;
      default: control = CreateComboBoxBeside(reference, c.gap, c.width, c.side); break;
    }
    // Every kind is created as a sibling of the reference, on the reference's parent.
    EXPECT_EQ(control->parentWidget(), &parent);
    // The height the control gave itself, captured so that rows with a top of -2 can derive the
    // expected top from it.
    const int ownHeight = control->height();
    if (c.left != -2) {
      EXPECT_EQ(control->x(), c.left);
    }
    if (c.w != -1) {
      EXPECT_EQ(control->width(), c.w);
    }
    if (c.h != -1) {
      EXPECT_EQ(control->height(), c.h);
    }
    if (c.top != -2) {
      EXPECT_EQ(control->y(), c.top);
    } else if (c.kind != 0) {
      // Right or left: centred on the reference; above: its own height over the gap.
      const int expected = c.side == TPlaceSide::Above ? 40 - ownHeight - 5 : 40 + 10 - ownHeight / 2;
      EXPECT_EQ(control->y(), expected);
    }
  }
}

// Covers the rectangle forms: an all-zero rectangle keeps the control's size hint at (0, 0). A
// bottom equal to the top (combo) keeps the control's own height. {5, 6, 55, 36} gives exactly 50
// x 30.
TEST(CreateCtrls, RectangleForms) {
  EnsureGuiApplication();
  QWidget parent;
  parent.resize(300, 200);
  QLineEdit* plain = CreateEdit(&parent, TRect{});
  // A fresh line edit gives the size hint that an unplaced edit is expected to keep.
  const QSize hint = QLineEdit().sizeHint();
  EXPECT_EQ(plain->pos(), QPoint(0, 0));
  EXPECT_EQ(plain->size(), hint);
  // Bottom at or above top: position and width set, its own height kept.
  QComboBox* combo = CreateComboBox(&parent, TRect{10, 20, 110, 20});
  EXPECT_EQ(combo->geometry(), QRect(10, 20, 100, QComboBox().sizeHint().height()));
  QCheckBox* box = CreateCheckBox(&parent, TRect{5, 6, 55, 36});
  EXPECT_EQ(box->geometry(), QRect(5, 6, 50, 30));
  // Anchored right: the gap to the right edge stays when the parent grows.
  QLineEdit* spanning = CreateEdit(&parent, TRect{10, 50, 290, 0});
  AnchorRight(spanning);
  // The parent is shown and events are processed so that the resize reaches the anchored child:
  // the gap of 10 is kept, giving 500 - 10 - 10 = 480.
  parent.show();
  parent.resize(500, 200);
  QApplication::processEvents();
  EXPECT_EQ(spanning->width(), 480);
}

// ---- Fixture -------------------------------------------------------------------------------

class ScriptedChoices : public IPropertyChoices {
public:
  // Accept plays the user's OK or Cancel, and Color and Font are what an accepted dialog hands
  // back. Asked counts every call, accepted or not.
  bool Accept = true;
  TColor Color = clRed;
  TFont Font;
  int Asked = 0;
  // On cancel the caller's colour is left as it was and false is returned, as a cancelled dialog
  // would.
  bool ChooseColor(QWidget*, TColor& color) override {
    ++Asked;
    if (Accept) color = Color;
    return Accept;
  }
  bool ChooseFont(QWidget*, TFont& font) override {
    ++Asked;
    if (Accept) font = Font;
    return Accept;
  }
};

// Two frames: Frame1 with the tracks a, b and c, Frame2 with the track y and two markers.
class PropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The frame numbering restarts so that the two frames are always named Frame1 and Frame2, the
    // names the tests look up in the tree and in messages.
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    cls_Frame::RestartNumbering();
    log = std::make_unique<cls_Log>("test", nullptr);
    // The log keeps its own lines so that tests can read back what was logged, such as the refusal
    // error lines.
    log->CreateOwnLines();
    options = std::make_unique<cls_OptionsSet>(log.get());
    plot = std::make_unique<cls_Tavrion>(window, log.get());
    first = plot->AppendFrame();
    tavtest::LoadDataFile(*first, tavtest::DataPath("data/several_ordinates.txt"));
    second = plot->AppendFrame();
    tavtest::LoadDataFile(*second, tavtest::DataPath("data/markers.txt"));
    // The plot is painted once, so each test starts from a drawn plot.
    plot->Paint();
    sheet.resize(300, 280);
    // Colour and font choices go to the scripted object instead of a dialog, for the whole test.
    SetPropertyChoices(&choices);
  }
  void TearDown() override {
    // The choices are unset before anything else goes. The form is destroyed before the plot
    // because it is registered with the plot's OnObjectDeleted, whose count the two-window test
    // checks.
    SetPropertyChoices(nullptr);
    form.reset();
    plot.reset();
  }
  // Returns nullptr when the frame has no track of that name, so callers ASSERT on it first.
  cls_Track* Track(cls_Frame* frame, const std::string& name) {
    const auto it = frame->FindTrackByName(name);
    return it == frame->Tracks.end() ? nullptr : *it;
  }
  std::vector<std::string> Names(cls_Frame* frame) {
    std::vector<std::string> names;
    for (cls_Track* t : frame->Tracks) names.push_back(t->Name);
    return names;
  }
  // Assigning a new form destroys any previous one first, so a test may call Open again and hold
  // only one window at a time.
  TfrmProperties& Open(cls_FoilObject* object) {
    form = std::make_unique<TfrmProperties>(nullptr, object, plot.get(), options.get());
    return *form;
  }
  // Walks the whole tree depth-first. nth is only counted down on a matching text, so nth = 1
  // returns the second node of that text, for example the Tracks node of Frame2.
  QTreeWidgetItem* Node(const std::string& text, int nth = 0) {
    for (QTreeWidgetItemIterator it(form->treePlot); *it != nullptr; ++it)
      if ((*it)->text(0).toStdString() == text && nth-- == 0) return *it;
    return nullptr;
  }
  template <class T>
  T* Page(int index) {
    return dynamic_cast<T*>(form->pages.at(static_cast<std::size_t>(index)).get());
  }

  // Taken first and put back last: the numbering, the defaults and the separators the
  // tests change.
  cls_PlotDefaults defaults;
  // The screen is declared before the window because the window is handed its address.
  TRasterCanvas screen{640, 480};
  tavtest::ScriptedPlotWindow window{640, 480, &screen};
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_OptionsSet> options;
  std::unique_ptr<cls_Tavrion> plot;
  cls_Frame* first = nullptr;
  cls_Frame* second = nullptr;
  QWidget sheet;
  ScriptedChoices choices;
  // Records each message box instead of showing it. The scoped service below installs it for the
  // life of the test.
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService scopedMessages{messages};
  std::unique_ptr<TfrmProperties> form;
};

// ---- Round trips ---------------------------------------------------------------------------

TEST_F(PropertiesTest, FramePageRoundTrip) {
  first->Title = "Servo";
  first->SampPerPix = 3;
  // The page reads the frame's values when it is built. Apply writes the fields back, and " 12 "
  // shows that surrounding spaces are dropped before the number is read.
  cls_FrameEdit page(&sheet, first);
  EXPECT_EQ(Text(page.edtTitle), "Servo");
  EXPECT_EQ(Text(page.edtSampPerPix), "3");
  Type(page.edtTitle, "Drive");
  Type(page.edtSampPerPix, " 12 ");
  page.Apply();
  EXPECT_EQ(first->Title, "Drive");
  EXPECT_EQ(first->SampPerPix, 12);
}

TEST_F(PropertiesTest, TrackPageRoundTrip) {
  cls_Track* b = Track(first, "b");
  ASSERT_NE(b, nullptr);
  b->PointStyle = '+';
  cls_TrackEdit page(&sheet, b);
  EXPECT_EQ(Text(page.edtName), "b");
  // '+' sits at index 1 of the point style list, and index 3 is written back as 'x'.
  EXPECT_EQ(page.cbxPointStyle->currentIndex(), 1);
  Type(page.edtName, "current");
  page.chkMarkPoints->setChecked(true);
  page.chkStrokeLines->setChecked(false);
  page.chkFillAreas->setChecked(true);
  page.chkDrawHistograms->setChecked(true);
  page.cbxPointStyle->setCurrentIndex(3);
  page.Apply();
  EXPECT_EQ(b->Name, "current");
  EXPECT_TRUE(b->MarkPoints);
  EXPECT_FALSE(b->StrokeLines);
  EXPECT_TRUE(b->FillAreas);
  EXPECT_TRUE(b->DrawHistograms);
  EXPECT_EQ(b->PointStyle, 'x');
  // Renaming a track also updates the frame's longest track name.
  EXPECT_EQ(first->LongestName, "current");
  // A character not among the point styles: none selected, and kept by Apply.
  b->PointStyle = '*';
  page.Retrieve();
  EXPECT_EQ(page.cbxPointStyle->currentIndex(), -1);
  page.Apply();
  EXPECT_EQ(b->PointStyle, '*');
}

TEST_F(PropertiesTest, AxesLabelAndMarkerPagesRoundTrip) {
  cls_AxesEdit axes(&sheet, first->Axes);
  Type(axes.edtXLabel, "time [s]");
  Type(axes.edtYLabel, "speed");
  axes.Apply();
  EXPECT_EQ(first->Axes->XLabel, "time [s]");
  EXPECT_EQ(first->Axes->YLabel, "speed");

  // The label is created for Frame1 and added to its labels so that the page edits a label the
  // frame holds.
  auto* label = new cls_Label(first);
  first->Labels.Add(label);
  cls_LabelEdit labelPage(&sheet, label);
  Type(labelPage.edtText, "peak");
  labelPage.Apply();
  EXPECT_EQ(label->Text, "peak");

  // A marker following a live value opens on that value and becomes a fixed marker there.
  ASSERT_FALSE(second->Markers.Empty());
  cls_Marker* marker = second->Markers.At(0);
  double live = 0.125;
  // The marker now follows live. After Apply, live is changed to 7 so that an unchanged value of
  // 0.125 proves the marker stopped following it.
  marker->Link(&live);
  cls_MarkerEdit markerPage(&sheet, marker);
  EXPECT_EQ(Text(markerPage.edtValue), "0.125");
  Type(markerPage.edtPrefix, "T ");
  markerPage.chkVertical->setChecked(true);
  markerPage.Apply();
  live = 7;
  EXPECT_FALSE(marker->Linked);
  EXPECT_EQ(marker->CurrentValue(), 0.125);
  EXPECT_EQ(marker->Prefix, "T ");
  EXPECT_TRUE(marker->Vertical);
}

// A measure marker before anything was measured shows "NaN": applying its page as it was
// opened (leaving its node with "Apply when leave") keeps it following the measure.
TEST_F(PropertiesTest, AnUnmeasuredMarkerAppliesWithItsValueUntouched) {
  cls_Marker* marker = second->Markers.At(0);
  double live = nms_TavCommon::NaN;
  // A linked NaN stands for a measure that has not been taken yet.
  marker->Link(&live);
  {
    cls_MarkerEdit page(&sheet, marker);
    EXPECT_EQ(Text(page.edtValue), "NaN");
    Type(page.edtPrefix, "avg: ");
    EXPECT_NO_THROW(page.Apply());
    EXPECT_EQ(marker->Prefix, "avg: ");
    EXPECT_TRUE(marker->Linked);
    // Setting live after Apply proves the link was kept: the marker reports the new value.
    live = 4;
    EXPECT_EQ(marker->CurrentValue(), 4);
    // A value typed over it fixes the marker there.
    live = nms_TavCommon::NaN;
    // Retrieve re-reads the marker, and its field shows "NaN" again, so that typing a number is a
    // real change.
    page.Retrieve();
    Type(page.edtValue, "1.5");
    page.Apply();
    EXPECT_FALSE(marker->Linked);
    EXPECT_EQ(marker->CurrentValue(), 1.5);
  }
  marker->Link(&live);
  // The same case through the whole window: leaving the marker's node applies its page, with no
  // message box, the selection moving and the link kept.
  TfrmProperties& f = Open(marker);
  ASSERT_EQ(f.pages.size(), 2u);
  f.treePlot->setCurrentItem(Node("Axes"));
  EXPECT_TRUE(messages.Boxes.empty());
  EXPECT_EQ(f.treePlot->currentItem(), Node("Axes"));
  EXPECT_TRUE(marker->Linked);
}

TEST_F(PropertiesTest, MarkerNumbersUseTheProgramsDecimalSeparator) {
  // The program's separator is changed for this test only, since the fixture's defaults put the
  // separators back.
  FormatSettings().DecimalSeparator = ',';
  cls_Marker* marker = second->Markers.At(0);
  marker->Linked = false;
  marker->Value = 2.5;
  cls_MarkerEdit page(&sheet, marker);
  EXPECT_EQ(Text(page.edtValue), "2,5");
  Type(page.edtValue, "-0,75");
  page.Apply();
  EXPECT_EQ(marker->Value, -0.75);
  Type(page.edtValue, "0.75");
  // With ',' as the separator, "0.75" is refused with an exception and the value from the last
  // accepted Apply stays.
  EXPECT_THROW(page.Apply(), EPropertyFieldError);
  EXPECT_EQ(marker->Value, -0.75);
}

TEST_F(PropertiesTest, GridAndLegendPagesKeepTheirFallbacks) {
  cls_Grid* grid = first->Grid;
  grid->Vertical.Distance = 80;
  // Divisions are shown joined by '|', as the next expectation checks.
  grid->Horizontal.SetDivisions({1, 2.5, 5});
  cls_GridEdit page(&sheet, grid);
  EXPECT_EQ(Text(page.edtVDist), "80");
  EXPECT_EQ(Text(page.edtHDivs), "1|2.5|5");
  struct Case {
    const char* typed;
    const char* shown;  // after editing ends
    int applied;
  } cases[] = {{" 40 ", "40", 40}, {"abc", "80", 80}, {"0", "0", 1}, {"-5", "-5", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Reset each round so that the fallback for "abc" is a known 80.
    grid->Vertical.Distance = 80;
    Type(page.edtVDist, c.typed);
    // Typing rewrites nothing; the end of editing does.
    EXPECT_EQ(Text(page.edtVDist), c.typed);
    page.Changed();
    EXPECT_EQ(Text(page.edtVDist), c.shown);
    page.Apply();
    EXPECT_EQ(grid->Vertical.Distance, c.applied);
  }
  Type(page.edtVDivs, "1|2|5");
  page.Apply();
  EXPECT_EQ(grid->Vertical.Divisions, (std::vector<double>{1, 2, 5}));

  cls_LegendEdit legend(&sheet, first->Legend);
  // A stroke length that is no number is not refused here (the refusal test only refuses 5000, out
  // of range); the legend ends with 10.
  Type(legend.edtStrokeLength, "long");
  legend.Apply();
  EXPECT_EQ(first->Legend->StrokeLength, 10);
  Type(legend.edtStrokeLength, "44");
  legend.Apply();
  EXPECT_EQ(first->Legend->StrokeLength, 44);
}

TEST_F(PropertiesTest, StylePageRoundTrip) {
  cls_Track* a = Track(first, "a");
  a->LineWeight = 2;
  a->PenMode = pmXor;
  a->LineStyle = psDot;
  a->AreaStyle = bsCross;
  cls_FoilObjectEdit page(&sheet, a);
  // The combos show the enumerators' own names, and the weight as its number.
  EXPECT_EQ(page.cbxLineWeight->currentText().toStdString(), "2");
  EXPECT_EQ(page.cbxPenMode->currentText().toStdString(), "pmXor");
  EXPECT_EQ(page.cbxLineStyle->currentText().toStdString(), "psDot");
  EXPECT_EQ(page.cbxAreaStyle->currentText().toStdString(), "bsCross");
  // The margin combo is disabled on a track's style page, unlike a frame's.
  EXPECT_FALSE(page.cbxMargin->isEnabled());
  TypeCombo(page.cbxLineWeight, "7 ");
  page.cbxPenMode->setCurrentIndex(pmCopy);
  page.cbxLineStyle->setCurrentIndex(psDash);
  page.cbxAreaStyle->setCurrentIndex(bsSolid);
  choices.Color = RGBColor(1, 2, 3);
  // The choice fills the given colour shape, and Apply takes the colours from the shapes.
  page.ChooseColor(page.shpLineColor);
  choices.Color = RGBColor(40, 50, 60);
  page.ChooseColor(page.shpAreaColor);
  choices.Font.Name = "Courier New";
  choices.Font.Size = 14;
  page.ChooseFont();
  page.Apply();
  EXPECT_EQ(a->LineWeight, 7);
  EXPECT_EQ(a->PenMode, pmCopy);
  EXPECT_EQ(a->LineStyle, psDash);
  EXPECT_EQ(a->AreaStyle, bsSolid);
  EXPECT_EQ(a->LineColor, RGBColor(1, 2, 3));
  EXPECT_EQ(a->AreaColor, RGBColor(40, 50, 60));
  EXPECT_EQ(a->Font->Name, "Courier New");
  EXPECT_EQ(a->Font->Size, 14);
  // A weight that is no whole number falls back to the object's own at the end of editing.
  TypeCombo(page.cbxLineWeight, "heavy");
  page.Changed();
  // The fallback is the weight last applied, 7, not the text typed before.
  EXPECT_EQ(page.cbxLineWeight->currentText().toStdString(), "7");
  // A cancelled choice changes nothing.
  choices.Accept = false;
  page.ChooseColor(page.shpLineColor);
  // A cancelled choice leaves the shape at the colour picked earlier.
  EXPECT_EQ(page.shpLineColor->FillColor(), RGBColor(1, 2, 3));
}

TEST_F(PropertiesTest, StylePageShowsAndWritesTheBaseMarginOnlyWhenChanged) {
  first->BaseMarginX = 30;
  first->BaseMarginY = 25;
  // The drawn margin differs from the base margin; the page shows the base one, 30.
  first->MarginX = 4;  // drawn narrow
  cls_FoilObjectEdit page(&sheet, first);
  EXPECT_TRUE(page.cbxMargin->isEnabled());
  EXPECT_EQ(page.cbxMargin->currentText().toStdString(), "30");
  // Applying an untouched margin writes nothing, so X and Y keep their different values.
  page.Apply();
  EXPECT_EQ(first->BaseMarginX, 30);
  EXPECT_EQ(first->BaseMarginY, 25);
  TypeCombo(page.cbxMargin, "40");
  page.Apply();
  // A typed margin is written as the base margin for both directions.
  EXPECT_EQ(first->BaseMarginX, 40);
  EXPECT_EQ(first->BaseMarginY, 40);
}

// The preview draws only a weight that Apply accepts: no pen Qt refuses, nothing drawn
// for a weight out of range.
TEST_F(PropertiesTest, StylePreviewDrawsOnlyAWeightInRange) {
  tavtest::FailOnQtWarnings fatal;
  first->LineColor = clRed;
  first->LineStyle = psSolid;
  first->PenMode = pmCopy;
  first->AreaStyle = bsClear;
  cls_FoilObjectEdit page(&sheet, first);
  // The sheet is shown and events processed so that grab() renders the preview at its real size.
  sheet.show();
  QApplication::processEvents();
  // The sampled pixel lies at x = spacing, so the preview must be taller than two spacings for the
  // rectangle to have a middle row.
  ASSERT_GT(page.pbxPreview->height(), 2 * page.spacing);
  struct Case {
    const char* weight;
    bool drawn;
  } cases[] = {{"3", true}, {"-3", false}, {"101", false}, {"0", true}, {"100", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    TypeCombo(page.cbxLineWeight, c.weight);
    page.Changed();
    // An out-of-range number stays in the field after the end of editing, so the preview is drawn
    // from that typed text.
    ASSERT_EQ(page.cbxLineWeight->currentText().toStdString(), c.weight);
    const QImage image = page.pbxPreview->grab().toImage();
    const QColor background = page.pbxPreview->palette().color(QPalette::Window);
    // The left edge of the preview's rectangle, half-way down.
    const QColor edge = image.pixelColor(page.spacing, image.height() / 2);
    // Drawn means the rectangle's edge is in the line colour red; not drawn leaves the window
    // background.
    EXPECT_EQ(edge.rgb(), c.drawn ? QColor(Qt::red).rgb() : background.rgb());
  }
  sheet.hide();
}

TEST_F(PropertiesTest, StyleApplyResetsOnlyWhenVisibleTurnsOn) {
  cls_Legend* legend = first->Legend;
  legend->RelativeTop = 0.5f;
  {
    // A separate parent keeps this page's controls apart from the sheet used by the second page
    // below.
    QWidget other;
    other.resize(300, 280);
    cls_FoilObjectEdit page(&other, legend);
    page.Apply();  // visible before and after: stays where the user put it
    EXPECT_EQ(legend->RelativeTop, 0.5f);
  }
  legend->Visible = false;
  cls_FoilObjectEdit page(&sheet, legend);
  EXPECT_FALSE(page.chkVisible->isChecked());
  page.chkVisible->setChecked(true);
  page.Apply();
  EXPECT_TRUE(legend->Visible);
  // Only a change from hidden to visible resets the legend's position, so RelativeTop leaves 0.5.
  EXPECT_NE(legend->RelativeTop, 0.5f);
}

// ---- Refusals ------------------------------------------------------------------------------

TEST_F(PropertiesTest, RefusedFieldsNameTheFieldTakeTheFocusAndApplyNothing) {
  struct Case {
    const char* name;
    std::function<cls_FoilObject*()> object;
    // The object lambdas are called inside the loop so that they read the fixture after each form
    // is gone, and the edit lambdas work on page 0, the object's own page, except the line weight
    // on page 1, the Style page.
    std::function<QWidget*(TfrmProperties&)> edit;  // types the bad text, returns the field
    const char* message;
  } cases[] = {
      {"samples", [&] { return first; },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_FrameEdit*>(f.pages[0].get());
         Type(p->edtSampPerPix, "abc");
         return p->edtSampPerPix;
       },
       "Samples per Pixel: 'abc' is not a valid integer value"},
      {"samples below 1", [&] { return first; },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_FrameEdit*>(f.pages[0].get());
         Type(p->edtSampPerPix, "0");
         return p->edtSampPerPix;
       },
       "Samples per Pixel: '0' is not a valid integer value (1 to 2147483647)"},
      {"empty track name", [&] { return Track(first, "a"); },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_TrackEdit*>(f.pages[0].get());
         Type(p->edtName, " ");
         return p->edtName;
       },
       "Name: a track needs a name"},
      {"track name of another track", [&] { return Track(first, "a"); },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_TrackEdit*>(f.pages[0].get());
         Type(p->edtName, "b");
         return p->edtName;
       },
       "Name: 'b' is already a track of Frame1"},
      {"bad division", [&] { return first->Grid; },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_GridEdit*>(f.pages[0].get());
         Type(p->edtHDivs, "1|x");
         return p->edtHDivs;
       },
       "Horizontal divisions: Invalid number 'x' in position 1"},
      {"division not above 0", [&] { return first->Grid; },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_GridEdit*>(f.pages[0].get());
         Type(p->edtVDivs, "1|0");
         return p->edtVDivs;
       },
       "Vertical divisions: Invalid number '0' in position 1"},
      {"stroke length", [&] { return first->Legend; },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_LegendEdit*>(f.pages[0].get());
         Type(p->edtStrokeLength, "5000");
         return p->edtStrokeLength;
       },
       "Stroke length: '5000' is not a valid integer value (0 to 1000)"},
      {"marker value", [&] { return second->Markers.At(0); },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_MarkerEdit*>(f.pages[0].get());
         Type(p->edtValue, "1,5x");
         return p->edtValue;
       },
       "Value: '1,5x' is not a valid floating point value"},
      {"line weight", [&] { return first; },
       [](TfrmProperties& f) {
         auto* p = dynamic_cast<cls_FoilObjectEdit*>(f.pages[1].get());
         TypeCombo(p->cbxLineWeight, "200");
         return p->cbxLineWeight;
       },
       "Line weight: '200' is not a valid integer value (0 to 100)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Boxes.clear();
    cls_FoilObject* object = c.object();
    // Remembered so that a change typed on the Style page can be shown not applied, at Apply and
    // at the close.
    const int weight = object->LineWeight;
    TfrmProperties& f = Open(object);
    // Shown and made active so that the refused field can actually receive the focus.
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_EQ(f.pages.size(), 2u);
    // A change on the other page that must not be applied either.
    auto* style = dynamic_cast<cls_FoilObjectEdit*>(f.pages[1].get());
    QWidget* field = c.edit(f);
    // Typed on the Style page unless the line weight is itself the refused field.
    if (field != style->cbxLineWeight) TypeCombo(style->cbxLineWeight, "9");
    f.btnApply->click();
    ASSERT_EQ(messages.Boxes.size(), 1u);
    EXPECT_EQ(messages.Boxes[0].Text, c.message);
    EXPECT_EQ(messages.Boxes[0].Kind, TMsgKind::Error);
    // 0 is no answer yet, so the window stays open after a refusal.
    EXPECT_EQ(f.result(), 0);  // no answer: the window stays open
    EXPECT_EQ(f.pages.size(), 2u);
    EXPECT_EQ(object->LineWeight, weight);
    QApplication::processEvents();
    // For a combo box the focus may sit on its inner line edit, a child of the field.
    EXPECT_TRUE(field->hasFocus() || f.focusWidget() == field || field->isAncestorOf(f.focusWidget()));
    // With its whole text selected, so that typing replaces it.
    auto* edit = qobject_cast<QLineEdit*>(field);
    // For a combo box the selection is checked in its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(field)) edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasSelectedText());
    EXPECT_EQ(edit->selectedText(), edit->text());
    // The log has the refusal as an error line, in the box's words.
    std::vector<std::string> errors;
    // Only lines holding "(X) " are error lines; exactly one is expected, in the box's words.
    for (std::size_t i = 0; i < log->Lines->Count(); ++i)
      if (const std::string& line = (*log->Lines)[i]; line.find("(X) ") != std::string::npos) errors.push_back(line);
    EXPECT_EQ(errors, std::vector<std::string>{"\t . (X)   --  " + std::string(c.message)});
    log->Lines->Clear();
    // Destroying the window must not apply the change left on the Style page either.
    form.reset();
    EXPECT_EQ(object->LineWeight, weight);  // not applied at the close either
  }
  // After every case the frame still has its starting samples of 1 and its three tracks in order.
  EXPECT_EQ(first->SampPerPix, 1);
  EXPECT_EQ(Names(first), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PropertiesTest, ApplyIsAllOrNothingAcrossPages) {
  TfrmProperties& f = Open(first);
  auto* frame = Page<cls_FrameEdit>(0);
  auto* style = Page<cls_FoilObjectEdit>(1);
  Type(frame->edtTitle, "New title");
  TypeCombo(style->cbxLineWeight, "4");
  Type(frame->edtSampPerPix, "x");
  // The invalid samples on the frame page stop the Style page's weight from being applied too.
  f.btnApplyClick();
  EXPECT_EQ(first->Title, "");
  EXPECT_EQ(first->LineWeight, 1);
  Type(frame->edtSampPerPix, "2");
  f.btnApplyClick();
  // An Apply without "Set as default" answers mrNo.
  EXPECT_EQ(f.result(), mrNo);
  EXPECT_EQ(first->Title, "New title");
  EXPECT_EQ(first->LineWeight, 4);
  EXPECT_EQ(first->SampPerPix, 2);
}

TEST_F(PropertiesTest, PagesLeftOpenByAFailedApplyAreNotAppliedAtTheClose) {
  TfrmProperties& f = Open(first);
  Type(Page<cls_FrameEdit>(0)->edtTitle, "kept out");
  Type(Page<cls_FrameEdit>(0)->edtSampPerPix, "-");
  f.btnApplyClick();
  // The failed Apply leaves the window set to apply on close, yet the destructor applies nothing
  // and logs "Properties not applied".
  EXPECT_TRUE(f.applyOnClose);
  form.reset();
  EXPECT_EQ(first->Title, "");
  bool logged = false;
  for (std::size_t i = 0; i < log->Lines->Count(); ++i)
    if ((*log->Lines)[i].find("Properties not applied") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
}

TEST_F(PropertiesTest, RefusedFieldKeepsTheSelectionOnAChange) {
  TfrmProperties& f = Open(first);
  Type(Page<cls_FrameEdit>(0)->edtSampPerPix, "none");
  // Leaving a page with a refused field is refused too: the selection goes back to Frame1, its
  // pages stay open and one message is shown.
  f.treePlot->setCurrentItem(Node("Grid"));
  EXPECT_EQ(f.treePlot->currentItem(), Node("Frame1"));
  ASSERT_EQ(f.pages.size(), 2u);
  EXPECT_NE(Page<cls_FrameEdit>(0), nullptr);
  EXPECT_EQ(messages.Boxes.size(), 1u);
}

// ---- Defaults ------------------------------------------------------------------------------

TEST_F(PropertiesTest, SetAsDefaultWritesTheAppliedValues) {
  TfrmProperties& f = Open(first);
  auto* style = Page<cls_FoilObjectEdit>(1);
  TypeCombo(style->cbxLineWeight, "3");
  TypeCombo(style->cbxMargin, "25");
  choices.Color = RGBColor(10, 20, 30);
  style->ChooseColor(style->shpAreaColor);
  Type(Page<cls_FrameEdit>(0)->edtSampPerPix, "4");
  f.chkSetAsDefault->setChecked(true);
  // With "Set as default" checked, Apply answers mrYes and writes the options after every page has
  // applied.
  f.btnApplyClick();
  EXPECT_EQ(f.result(), mrYes);
  // The frame page's defaults come from the frame once the Style page has applied too.
  EXPECT_EQ(options->FrameBorder.Value, 3);
  // One typed margin of 25 is written as both the X and the Y default.
  EXPECT_EQ(options->FrameMarginX.Value, 25);
  EXPECT_EQ(options->FrameMarginY.Value, 25);
  EXPECT_EQ(options->FrameColor.Value, RGBColor(10, 20, 30));
  EXPECT_EQ(options->SampPerPix.Value, 4);
  EXPECT_EQ(options->GridColor.Value, first->Grid->LineColor);
}

TEST_F(PropertiesTest, GridAndTrackPagesWriteTheirDefaults) {
  cls_Track* a = Track(first, "a");
  a->LineWeight = 3;
  a->PointStyle = 'q';
  a->MarkPoints = true;
  first->Grid->Vertical.Distance = 70;
  first->Grid->Vertical.SetDivisions({1, 2, 5});
  cls_TrackEdit track(&sheet, a);
  // Called directly, each page writes the object's current values, which were set before the pages
  // were built.
  track.SetAsDefault(*options);
  cls_GridEdit grid(&sheet, first->Grid);
  grid.SetAsDefault(*options);
  EXPECT_EQ(options->TrackLineWeight.Value, 3);
  EXPECT_EQ(options->TrackPointStyle.Value, 'q');
  EXPECT_TRUE(options->TrackMarkPoints.Value);
  EXPECT_EQ(options->TrackLineColorSeed.Value, a->LineColor);
  EXPECT_EQ(options->VGridDist.Value, 70);
  EXPECT_EQ(options->VGridDivs.Value, (nms_TavCommon::numlist{1, 2, 5}));
}

// A legend not drawn yet has a drawn margin of 0: the option file gets its base margin.
TEST_F(PropertiesTest, SetAsDefaultStoresTheLegendsBaseMarginBeforeItIsDrawn) {
  cls_Frame* fresh = nullptr;
  {
    // The defaults are taken at the start of the block and put back at its end, so a legend
    // spacing of 5 holds only while the fresh frame is appended.
    const cls_PlotDefaults before;
    cls_Legend::LegendSpacing = 5;  // as the options apply it
    fresh = plot->AppendFrame();
  }
  // The fresh frame has not been painted, so its legend's drawn margin is still 0.
  ASSERT_EQ(fresh->Legend->MarginX, 0);
  tavtest::TempDir dir;
  const std::string path = dir.File("Tavrion.ini");
  struct Case {
    const char* name;
    cls_FoilObject* object;
  } cases[] = {{"frame page", fresh}, {"legend page", fresh->Legend}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set to 40 before each case so that finding 5 in the file proves the legend's base margin was
    // stored, not the earlier option.
    options->LegendSpacing.Value = 40;
    form.reset();
    TfrmProperties& f = Open(c.object);
    f.chkSetAsDefault->setChecked(true);
    f.btnApplyClick();
    ASSERT_EQ(f.result(), mrYes);
    options->Store(options->List, path);
    // The option file's lines end in CR LF, so the whole line is matched.
    EXPECT_NE(tavtest::ReadFile(path).find("\r\nLegendSpacing=5\r\n"), std::string::npos);
  }
}

TEST_F(PropertiesTest, DiscardWithSetAsDefaultWritesTheCurrentValuesOnly) {
  TfrmProperties& f = Open(first);
  TypeCombo(Page<cls_FoilObjectEdit>(1)->cbxLineWeight, "6");
  f.chkSetAsDefault->setChecked(true);
  f.btnDiscardClick();
  // Discard with "Set as default" still answers mrYes, writing the object's current weight of 1 as
  // a default and applying none of the typed 5.
  EXPECT_EQ(f.result(), mrYes);
  EXPECT_EQ(first->LineWeight, 1);
  EXPECT_EQ(options->FrameBorder.Value, 1);
  options->FrameBorder.Value = 99;
  form.reset();
  // Once the window has answered, its destructor restores no option.
  EXPECT_EQ(options->FrameBorder.Value, 99);  // an answered window undoes nothing
}

TEST_F(PropertiesTest, AWindowClosedWithoutAnAnswerWritesNoDefaults) {
  // The options before the window opened, which a close without an answer must bring back.
  const int border = options->FrameBorder.Value;
  const int samples = options->SampPerPix.Value;
  TfrmProperties& f = Open(first);
  f.chkSetAsDefault->setChecked(true);
  TypeCombo(Page<cls_FoilObjectEdit>(1)->cbxLineWeight, "5");
  Type(Page<cls_FrameEdit>(0)->edtSampPerPix, "8");
  // Leaving the frame applies it and writes its defaults for the time being ...
  f.treePlot->setCurrentItem(Node("Axes"));
  EXPECT_EQ(first->LineWeight, 5);
  EXPECT_EQ(options->FrameBorder.Value, 5);
  // ... closed by the title bar, the window takes them back.
  f.show();
  // The zero-delay timer fires inside ShowModal's event loop, closing the window as the title bar
  // would, which answers mrCancel.
  QTimer::singleShot(0, &f, [&f] { f.close(); });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  form.reset();
  EXPECT_EQ(options->FrameBorder.Value, border);
  EXPECT_EQ(options->SampPerPix.Value, samples);
}

// ---- Tree ----------------------------------------------------------------------------------

TEST_F(PropertiesTest, PagesFollowTheSelectedNode) {
  struct Case {
    const char* node;
    int nth;
    std::vector<std::string> tabs;
  } cases[] = {{"Plot", 0, {}},       {"Markers", 0, {}},  {"Tracks", 1, {}},
               {"Frame2", 0, {"Specific", "Style"}},     {"Legend", 0, {"Specific", "Style"}},
               {"b", 0, {"Specific", "Style"}}};
  Open(first);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    QTreeWidgetItem* node = Node(c.node, c.nth);
    ASSERT_NE(node, nullptr);
    form->treePlot->setCurrentItem(node);
    std::vector<std::string> tabs;
    for (int i = 0; i < form->pagMain->count(); ++i) tabs.push_back(form->pagMain->tabText(i).toStdString());
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(form->pages.size(), c.tabs.size());
  }
}

TEST_F(PropertiesTest, PagesOpenedInAShownWindowShowTheirControls) {
  Open(first);
  form->show();
  form->treePlot->setCurrentItem(Node("Legend"));
  auto* legend = Page<cls_LegendEdit>(0);
  ASSERT_NE(legend, nullptr);
  EXPECT_TRUE(legend->edtStrokeLength->isVisible());
  EXPECT_TRUE(Page<cls_FoilObjectEdit>(1)->cbxLineWeight->isVisible() ||
              form->pagMain->currentIndex() == 0);  // the Style sheet is behind the first
  // The first label is as high as its caption, and the edit below it clear of it.
  const auto labels = form->pagMain->widget(0)->findChildren<QLabel*>();
  ASSERT_FALSE(labels.isEmpty());
  // The first label is as tall as its size hint asks, and the edit below starts at or under its
  // bottom.
  EXPECT_GE(labels[0]->height(), labels[0]->sizeHint().height());
  EXPECT_GE(legend->edtStrokeLength->y(), labels[0]->y() + labels[0]->height());
}

TEST_F(PropertiesTest, ChangingPagesRunsNoPendingWork) {
  Open(first);
  int ran = 0;
  // A zero-delay timer stands for pending work, which must stay queued while the pages change.
  QTimer::singleShot(0, [&ran] { ++ran; });
  form->treePlot->setCurrentItem(Node("Grid"));
  form->treePlot->setCurrentItem(Node("Axes"));
  // Changing nodes processed no events, and the timer runs only on the explicit processEvents.
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(form->pagMain->count(), 2);
  QApplication::processEvents();
  EXPECT_EQ(ran, 1);
}

TEST_F(PropertiesTest, WithoutApplyWhenLeaveEditsAreLost) {
  TfrmProperties& f = Open(first);
  // With "Apply when leave" off, leaving a node drops its edits.
  f.chkAutoApply->setChecked(false);
  Type(Page<cls_FrameEdit>(0)->edtTitle, "lost");
  f.treePlot->setCurrentItem(Node("Axes"));
  EXPECT_EQ(first->Title, "");
}

TEST_F(PropertiesTest, DropRulesByKindAndLevel) {
  auto* label = new cls_Label(first);
  label->Text = "note";
  first->Labels.Add(label);
  Open(first);
  struct Case {
    const char* dragged;
    const char* target;
    bool accepted;
  } cases[] = {
      {"Frame1", "Frame2", true},  {"Frame1", "Axes", false},  {"a", "Tracks", false},
      {"a", "Frame2", true},       {"a", "b", true},           {"a", "y", true},
      {"note", "Frame2", false},   {"Legend", "Frame2", false}, {"Frame1", "a", false},
      {"Plot", "Frame1", false},   {"x=2.5", "y=-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dragged) + " onto " + c.target);
    QTreeWidgetItem* dragged = Node(c.dragged);
    QTreeWidgetItem* target = Node(c.target);
    ASSERT_NE(dragged, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(form->treePlotDragOver(dragged, target), c.accepted);
  }
}

TEST_F(PropertiesTest, DropsMoveFramesAndTracks) {
  Open(first);
  // Within a frame: the track goes before the target and becomes current.
  form->treePlotDragDrop(Node("c"), Node("a"));
  EXPECT_EQ(Names(first), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(*first->CurrentTrack, Track(first, "c"));
  EXPECT_EQ(form->treePlot->currentItem(), Node("c"));
  EXPECT_EQ(form->pages.size(), 2u);
  // Onto a track of another frame: handed over, before that track, and current there.
  form->treePlotDragDrop(Node("a"), Node("y"));
  EXPECT_EQ(Names(first), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(Names(second), (std::vector<std::string>{"a", "y"}));
  EXPECT_EQ(*second->CurrentTrack, Track(second, "a"));
  EXPECT_EQ(Track(second, "a")->Frame, second);
  EXPECT_EQ(form->treePlot->currentItem(), Node("a"));
  EXPECT_EQ(form->pages.size(), 2u);
  // Onto another frame: handed over.
  form->treePlotDragDrop(Node("b"), Node("Frame2"));
  EXPECT_EQ(Names(first), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Names(second), (std::vector<std::string>{"a", "y", "b"}));
  // A frame onto a frame: the display order changes.
  form->treePlotDragDrop(Node("Frame2"), Node("Frame1"));
  EXPECT_EQ(plot->Frames.front(), second);
  EXPECT_EQ(form->treePlot->currentItem(), Node("Frame2"));
}

// A drop that moves nothing still ends as every drop does: the dragged node chosen again,
// with its pages open.
TEST_F(PropertiesTest, DropsThatMoveNothingReopenThePages) {
  struct Case {
    const char* dragged;
    const char* target;
  } cases[] = {{"a", "Frame1"}, {"a", "a"}, {"Frame1", "Frame1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dragged) + " onto " + c.target);
    Open(first);
    form->treePlot->setCurrentItem(Node(c.dragged));
    // Each of these is accepted by the drag-over check, yet moves nothing when dropped.
    ASSERT_TRUE(form->treePlotDragOver(Node(c.dragged), Node(c.target)));
    form->treePlotDragDrop(Node(c.dragged), Node(c.target));
    EXPECT_EQ(Names(first), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(plot->Frames.front(), first);
    EXPECT_EQ(form->treePlot->currentItem(), Node(c.dragged));
    EXPECT_EQ(form->pages.size(), 2u);
  }
}

// Work run while the window is open (a drop, a hand-over, Clear All) may delete the objects
// the pages and the tree nodes stand for.
TEST_F(PropertiesTest, ObjectsDeletedWhileTheWindowIsOpenAreNotTouched) {
  struct Case {
    const char* name;
    const char* node;  // the node whose pages are open
    std::function<void()> remove;
  } cases[] = {
      {"clear all on a frame", "Frame1", [this] { plot->ClearAll(); }},
      {"clear all on a track", "b", [this] { plot->ClearAll(); }},
      {"frame of the axes removed", "Axes", [this] { plot->RemoveFrame(plot->FindFrame(first)); }},
      {"track removed", "b", [this] { first->ClearTracks(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh plot per case: the previous case deleted objects, and the restarted numbering gives
    // back Frame1 and Frame2.
    TearDown();
    SetUp();
    TfrmProperties& f = Open(first);
    // Checked so that the final Apply answers mrYes after the deletion.
    f.chkSetAsDefault->setChecked(true);
    f.treePlot->setCurrentItem(Node(c.node));
    ASSERT_EQ(f.pages.size(), 2u);
    // The object of the open pages and a node for track a, taken before the removal so that both
    // are stale afterwards.
    const cls_FoilObject* gone = f.ObjectOf(f.treePlot->currentItem());
    QTreeWidgetItem* stale = Node("a");
    c.remove();
    // The pages of a deleted object close without being applied.
    EXPECT_TRUE(f.pages.empty());
    EXPECT_EQ(f.pagMain->count(), 0);
    // Nodes of deleted objects open nothing and take no drops, also before the tree is
    // filled again.
    f.treePlot->setCurrentItem(stale);
    EXPECT_TRUE(f.pages.empty());
    EXPECT_FALSE(f.treePlotDragOver(stale, Node("Frame2")));
    f.btnApplyClick();
    // Apply still answers, although the object it opened on may be gone.
    EXPECT_EQ(f.result(), mrYes);
    QApplication::processEvents();
    // The tree shows what is left of the plot.
    EXPECT_EQ(f.FindNode(gone), nullptr);
    // After Clear All, Frame2 is gone too, so both sides are nullptr; otherwise its node is found
    // again.
    EXPECT_EQ(f.FindNode(second), Node("Frame2"));
  }
}

TEST_F(PropertiesTest, PagesOfAnotherObjectKeepTheirEditsWhenAFrameGoes) {
  TfrmProperties& f = Open(second);
  Type(Page<cls_FrameEdit>(0)->edtTitle, "kept");
  // Removing Frame1 leaves Frame2's pages open, with the typed title kept but not applied until
  // Apply.
  plot->RemoveFrame(plot->FindFrame(first));
  QApplication::processEvents();
  ASSERT_EQ(f.pages.size(), 2u);
  EXPECT_EQ(Page<cls_FrameEdit>(0)->edtTitle->text().toStdString(), "kept");
  EXPECT_EQ(second->Title, "");
  EXPECT_EQ(f.treePlot->currentItem(), Node("Frame2"));
  // The tree is filled again after the events are processed, without Frame1.
  EXPECT_EQ(Node("Frame1"), nullptr);
  f.btnApplyClick();
  EXPECT_EQ(second->Title, "kept");
}

// Two windows open on the same plot both hear its deletions; whichever closes first, the
// other still hears them.
TEST_F(PropertiesTest, TwoOpenWindowsHearDeletionsWhicheverClosesFirst) {
  for (const int closing : {0, 1}) {
    SCOPED_TRACE(closing == 0 ? "the first opened closes first" : "the last opened closes first");
    TearDown();
    SetUp();
    // Both windows are built directly instead of through Open, so the test decides which one is
    // destroyed first.
    std::unique_ptr<TfrmProperties> windows[2] = {
        std::make_unique<TfrmProperties>(nullptr, first, plot.get(), options.get()),
        std::make_unique<TfrmProperties>(nullptr, Track(first, "b"), plot.get(), options.get())};
    for (const auto& w : windows) ASSERT_EQ(w->pages.size(), 2u);
    // Each open window registers one handler with the plot.
    EXPECT_EQ(plot->OnObjectDeleted.Count(), 2u);
    plot->RemoveFrame(plot->FindFrame(first));
    for (const auto& w : windows) EXPECT_TRUE(w->pages.empty());
    QApplication::processEvents();

    TfrmProperties& left = *windows[1 - closing];
    cls_Track* y = Track(second, "y");
    left.treePlot->setCurrentItem(left.FindNode(y));
    ASSERT_EQ(left.pages.size(), 2u);
    windows[closing].reset();
    // Destroying a window removes only its own handler; the other still clears its pages below.
    EXPECT_EQ(plot->OnObjectDeleted.Count(), 1u);
    second->ClearTracks();
    EXPECT_TRUE(left.pages.empty());
    QApplication::processEvents();
    EXPECT_EQ(left.FindNode(y), nullptr);
    EXPECT_NE(left.FindNode(second), nullptr);
  }
}

// ---- Answers -------------------------------------------------------------------------------

TEST_F(PropertiesTest, AnswerCodes) {
  struct Case {
    bool apply;
    bool setAsDefault;
    int answer;
  } cases[] = {{true, false, mrNo}, {true, true, mrYes}, {false, false, mrNo}, {false, true, mrYes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.apply) + std::to_string(c.setAsDefault));
    TfrmProperties& f = Open(first);
    f.chkSetAsDefault->setChecked(c.setAsDefault);
    f.show();
    QTimer::singleShot(0, &f, [&f, c] { (c.apply ? f.btnApply : f.btnDiscard)->click(); });
    EXPECT_EQ(f.ShowModal(), c.answer);
    // Answering closes the pages.
    EXPECT_TRUE(f.pages.empty());
    form.reset();
  }
}

TEST_F(PropertiesTest, NoObjectOpensOnlyThePlotNode) {
  // Everything is cleared first so that no object remains, and the window is opened on none.
  plot->ClearAll();
  TfrmProperties& f = Open(nullptr);
  EXPECT_EQ(f.treePlot->topLevelItemCount(), 1);
  // The plot node has no children once the plot is empty.
  EXPECT_EQ(f.treePlot->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(f.treePlot->topLevelItem(0)->text(0).toStdString(), "Plot");
  EXPECT_TRUE(f.pages.empty());
  EXPECT_EQ(f.pagMain->count(), 0);
}

}  // namespace
