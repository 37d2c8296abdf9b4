// The about window: its size and place over the owner, transparency and outline, the fade
// steps for a given paint time, the identity texts, and the ways its wait ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_thisexefile.h"
#include "platform/RecordingCanvas.h"
#include "platform/qt/FormEffects.h"
#include "platform/qt/GuiApplication.h"
#include "shell/windows/Unt_about.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

// In these cases the window is 0.85 of the owner's width, with a height 0.85 of that width,
// truncated, and 300 x 255 at the least; it is centred over the owner and then moved onto the
// screen. Worked: a 1000 x 800 owner gives 850 x 722 at x (1000 - 850) / 2 = 75 and y (800 - 722)
// / 2 = 39. An owner over the right edge gives 680 wide, pushed back to x 1920 - 680 = 1240. With
// no screen the rectangle stays where centring puts it.
TEST(AboutWindow, SizeAndPlaceFollowTheOwnerWithinTheScreen) {
  struct Case {
    const char* name;
    QRect owner, screen, expected;
  } cases[] = {
      {"1000 wide owner", {0, 0, 1000, 800}, {0, 0, 1920, 1080}, {75, 39, 850, 722}},
      // 1632 x 1387 would stand 153 pixels above the screen: the height is held to the screen.
      {"1920 wide owner", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {325, 0, 1270, 1079}},
      {"small owner: the minimum size", {100, 100, 200, 150}, {0, 0, 1920, 1080}, {50, 48, 300, 255}},
      {"owner over the right and bottom edges", {1500, 600, 800, 600}, {0, 0, 1920, 1080}, {1240, 502, 680, 578}},
      {"owner over the left and top edges", {-400, -300, 800, 600}, {0, 0, 1920, 1080}, {0, 0, 680, 578}},
      {"second screen", {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, {2016, 50, 1088, 924}},
      {"screen unknown", {0, 0, 1920, 1080}, {}, {144, -153, 1632, 1387}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nms_About::WindowGeometry(c.owner, c.screen), c.expected);
  }
}

// The step is the part of 200 that one paint takes of the duration, held to 1 through 200. So 50
// ms of 200 gives 50, and 7 ms of 3000 gives 0.47, raised to 1. A duration of 0 or less gives 200:
// one step to the end.
TEST(AboutWindow, FadeStepsAreTheShareOfTheDurationOnePaintTakes) {
  struct Case {
    int paintTime, duration, step;
  } cases[] = {
      {50, 200, 50}, {30, 200, 30}, {1, 200, 1}, {0, 200, 1}, {-5, 200, 1},
      {250, 200, 200}, {2000000000, 200, 200},  // a step never passes the whole way
      {50, 0, 200}, {50, -10, 200},             // no duration: at once
      {7, 3000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.paintTime) + " ms of " + std::to_string(c.duration));
    EXPECT_EQ(nms_About::FadeStep(c.paintTime, c.duration), c.step);
  }
}

// Alpha is clamped to 0 through 255. The mask is the ellipse inscribed in the 200 x 100 form:
// points near its left and top edges are inside, while the corners and (15, 10) are outside. A
// form of no size gets an empty mask.
TEST(FormEffects, AlphaIsHeldWithinItsRangeAndTheOutlineIsAnEllipse) {
  EnsureGuiApplication();
  QWidget form;
  form.resize(200, 100);
  struct Case {
    int alpha, applied;
  } cases[] = {{-5, 0}, {0, 0}, {128, 128}, {200, 200}, {255, 255}, {300, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    nms_TavCommon::SetFormAlphaBlend(form, c.alpha);
    EXPECT_EQ(nms_TavCommon::FormAlphaBlend(form), c.applied);
  }
  nms_TavCommon::MakeFormElliptic(form);
  const QRegion mask = form.mask();
  EXPECT_TRUE(mask.contains(QPoint(100, 50)));
  EXPECT_TRUE(mask.contains(QPoint(2, 50)));
  EXPECT_TRUE(mask.contains(QPoint(100, 1)));
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));
  EXPECT_FALSE(mask.contains(QPoint(199, 99)));
  EXPECT_FALSE(mask.contains(QPoint(15, 10)));
  QWidget empty;
  empty.resize(0, 0);
  nms_TavCommon::MakeFormElliptic(empty);
  EXPECT_TRUE(empty.mask().isEmpty());
}

// Records every alpha the fades apply.
class TRecordingAbout : public TfrmAbout {
public:
  using TfrmAbout::TfrmAbout;
  // Every alpha applied, in order; the tests clear it before a fade so that it holds only that
  // fade's steps.
  std::vector<int> Applied;

protected:
  void ApplyAlpha(int alpha) override {
    Applied.push_back(alpha);
    // Forwarding keeps the window's own alpha changing as it would without the recording.
    TfrmAbout::ApplyAlpha(alpha);
  }
};

class AboutTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    owner = std::make_unique<QWidget>();
    owner->resize(500, 400);
    // These are the program name, version and contact lines the paint test expects to see drawn.
    identity.ProgramName = "Tavrion";
    identity.Version = "1.2 (1.2.0.7)";
    identity.ContactAddress = "someone@example.org";
  }
  void TearDown() override {
    owner.reset();
    // Runs the events still queued from the test before the next test begins.
    QApplication::processEvents();
  }
  // Delivers a left click on the window's paint box.
  static void Click(TfrmAbout& about) {
    // The centre of the paint box, in its own coordinates.
    const QPointF at(about.pbxBackground->width() / 2.0, about.pbxBackground->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, about.pbxBackground->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, about.pbxBackground->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Press and release are delivered at once, in that order, as one full click.
    QApplication::sendEvent(about.pbxBackground, &press);
    QApplication::sendEvent(about.pbxBackground, &release);
  }

  // Shows the window and lets it be exposed and painted once: only an exposed window
  // repaints at once.
  static void ShowAndPaint(TfrmAbout& about) {
    about.show();
    // At most 100 passes of the event loop, so a window that never becomes exposed cannot hang the
    // test.
    for (int i = 0; i < 100 && !(about.windowHandle() != nullptr && about.windowHandle()->isExposed()); ++i)
      QApplication::processEvents();
    // repaint paints at once, so the paint time is measured before ShowAndPaint returns.
    about.pbxBackground->repaint();
  }

  tavtest::SteppingClock clock;
  // Members are destroyed in reverse order, so the clock is uninstalled before it is destroyed.
  tavtest::ScopedClock clockInstalled{clock};
  cls_ThisExeFile identity;
  std::unique_ptr<QWidget> owner;
};

// Construction alone, before any show or paint, sets the alpha, the mask and the running timer; 50
// is the paint time held until one is measured.
TEST_F(AboutTest, ConstructionSizesTheEllipseAndStartsOpaqueAt200) {
  TfrmAbout about(owner.get(), &identity);
  EXPECT_FALSE(about.isVisible());
  EXPECT_GE(about.width(), 300);
  EXPECT_GE(about.height(), 250);
  EXPECT_EQ(about.EllipseInset(), about.width() / 20);
  EXPECT_EQ(about.PaintTime(), 50);
  EXPECT_EQ(about.Alpha(), 200);
  EXPECT_EQ(nms_TavCommon::FormAlphaBlend(about), 200);
  EXPECT_FALSE(about.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(about.mask().contains(QPoint(about.width() / 2, about.height() / 2)));
  EXPECT_TRUE(about.tmrInvalidate->isActive());
  EXPECT_EQ(about.tmrInvalidate->interval(), 100);
  EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Fade-in steps up from 0 by the measured paint time and ends exactly on 200. Fade-out steps down
// from 200 without applying 200 again and ends on 0. Worked: at 30 ms the steps reach 180, and the
// next one, 210, is held to 200. At 400 ms a single step of 200 does the whole fade.
TEST_F(AboutTest, FadesStepByTheMeasuredPaintTime) {
  struct Case {
    std::uint64_t paintTime;
    std::vector<int> in, out;
  } cases[] = {
      {50, {0, 50, 100, 150, 200}, {150, 100, 50, 0}},
      {30, {0, 30, 60, 90, 120, 150, 180, 200}, {170, 140, 110, 80, 50, 20, 0}},
      {120, {0, 120, 200}, {80, 0}},
      {400, {0, 200}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paintTime);
    // Every paint reads the counter twice: it lasts one step.
    clock.StepPerRead = c.paintTime;
    // A new window for each case, so its paint time is measured afresh with this clock step.
    TRecordingAbout about(owner.get(), &identity);
    ShowAndPaint(about);
    ASSERT_EQ(about.PaintTime(), static_cast<int>(c.paintTime));
    // Drops whatever was recorded before the fade.
    about.Applied.clear();
    about.FadeIn(200);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.Applied, c.in);
    EXPECT_EQ(about.Alpha(), 200);
    EXPECT_EQ(about.PaintTime(), static_cast<int>(c.paintTime));
    EXPECT_TRUE(about.tmrInvalidate->isActive());
    about.Applied.clear();
    about.FadeOut(200);
    EXPECT_EQ(about.Applied, c.out);
    EXPECT_EQ(about.Alpha(), 0);
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(about.tmrInvalidate->isActive());
  }
}

TEST_F(AboutTest, FadeInWaitsUntilTheWindowIsExposed) {
  // Repaints of a window not yet exposed are lost: the first step must already know the
  // time of a real paint.
  clock.StepPerRead = 40;
  TRecordingAbout about(owner.get(), &identity);
  about.FadeIn(200);
  ASSERT_NE(about.windowHandle(), nullptr);
  // The window ends exposed and every step is 40, so FadeIn waited for the exposure and measured a
  // real paint before its first step.
  EXPECT_TRUE(about.windowHandle()->isExposed());
  EXPECT_EQ(about.PaintTime(), 40);
  EXPECT_EQ(about.Applied, (std::vector<int>{0, 40, 80, 120, 160, 200}));
}

TEST_F(AboutTest, PaintWritesTheSevenLinesCentredDownTheWindow) {
  identity.MetaData = cls_FileMetaData(identity);
  TfrmAbout about(owner.get(), &identity);
  TRecordingCanvas canvas;
  // A fixed character width and line height make the expected places exact: each line starts at
  // (600 - 10 x length) / 2, so "Tavrion" starts at 265.
  canvas.CharWidth = 10;
  canvas.LineHeight = 20;
  // Painted at 600 x 500 directly, not at the window's own size, though the first font's size
  // still follows the window's width.
  about.pbxBackgroundPaint(canvas, 600, 500);
  const std::vector<TCanvasCall> fills = canvas.CallsOf(TCanvasOp::FillRect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].Rect, (TRect{0, 0, 600, 500}));
  EXPECT_EQ(fills[0].Brush.Color, RGBColor(39, 124, 227));
  const std::vector<TCanvasCall> ellipses = canvas.CallsOf(TCanvasOp::Ellipse);
  ASSERT_EQ(ellipses.size(), 1u);
  const int inset = about.EllipseInset();
  // The ellipse is inset by the same amount on all four sides.
  EXPECT_EQ(ellipses[0].Rect, (TRect{inset, inset, 600 - inset, 500 - inset}));
  EXPECT_EQ(ellipses[0].Brush.Color, RGBColor(255, 252, 231));
  EXPECT_EQ(ellipses[0].Pen.Style, psClear);
  const std::vector<TCanvasCall> texts = canvas.CallsOf(TCanvasOp::TextOut);
  ASSERT_EQ(texts.size(), 7u);
  struct Line {
    std::string text, font;
    int size;
    TFontStyles style;
    int y;
  } lines[] = {
      // Each next y: 1.3 x 20 + extra below the last; the first line's extra is -10, the
      // fifth's and the sixth's +20.
      {"Tavrion", "Impact", about.width() / 6, 0, 50},
      {"1.2 (1.2.0.7)", "Franklin Gothic Medium", 30, 0, 66},
      {"Pre-release build", "Arial", 15, 0, 92},
      {identity.MetaData.GetFileDescription(), "Century Gothic", 20, fsItalic, 118},
      {identity.MetaData.GetComments(), "Arial", 20, fsBold, 144},
      {"someone@example.org", "Arial", 15, 0, 190},
      {identity.MetaData.GetLegalCopyright(), "Times New Roman", 10, fsItalic, 236},
  };
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(lines[i].text);
    const TCanvasCall& call = texts[i];
    EXPECT_EQ(call.Text, lines[i].text);
    EXPECT_EQ(call.Font.Name, lines[i].font);
    EXPECT_EQ(call.Font.Size, lines[i].size);
    EXPECT_EQ(call.Font.Style, lines[i].style);
    EXPECT_EQ(call.Font.Color, RGBColor(0, 44, 86));
    EXPECT_EQ(call.Brush.Style, bsClear);
    EXPECT_EQ(call.Points[0].Y, lines[i].y);
    EXPECT_EQ(call.Points[0].X, (600 - 10 * static_cast<int>(lines[i].text.size())) / 2);
  }
}

TEST_F(AboutTest, ClickFadesOutAndEndsTheWait) {
  QPointer<TfrmAbout> about = new TfrmAbout(owner.get(), &identity);
  about->FadeIn(200);
  bool waited = false;
  // The timer fires inside WaitForClose's event loop, so the lambda sees Waiting as true and then
  // clicks. With about as its context, the call is dropped if the window is already gone.
  QTimer::singleShot(0, about, [&] {
    waited = about->Waiting();
    Click(*about);
  });
  about->WaitForClose();
  EXPECT_TRUE(waited);
  // After the click the window still exists, closed and faded out, so the test deletes it itself.
  ASSERT_FALSE(about.isNull());
  EXPECT_TRUE(about->Closed());
  EXPECT_FALSE(about->isVisible());
  EXPECT_EQ(about->Alpha(), 0);
  EXPECT_FALSE(about->Waiting());
  delete about.data();
}

TEST_F(AboutTest, WaitEndsWhenTheWindowIsClosedOtherwiseOrItsOwnerGoes) {
  {
    SCOPED_TRACE("closed by the window system");
    TfrmAbout about(owner.get(), &identity);
    about.FadeIn(200);
    // Closed through close() from inside the wait, not by a click.
    QTimer::singleShot(0, &about, [&] { about.close(); });
    about.WaitForClose();
    EXPECT_TRUE(about.Closed());
  }
  {
    SCOPED_TRACE("owner deleted while waiting");
    QPointer<TfrmAbout> about = new TfrmAbout(owner.get(), &identity);
    about->FadeIn(200);
    // Deleting the owner from inside the wait takes the window with it, and the wait must still
    // return.
    QTimer::singleShot(0, [&] { owner.reset(); });
    about->WaitForClose();
    // Gone with its owner: the caller's guarded pointer knows, nothing is deleted twice.
    EXPECT_TRUE(about.isNull());
    // Deleting a null pointer does nothing.
    delete about.data();
  }
  {
    SCOPED_TRACE("not shown");
    // With no owner and never shown, there is nothing to wait for.
    TfrmAbout about(nullptr, &identity);
    about.WaitForClose();  // returns at once
    EXPECT_FALSE(about.Closed());
  }
}

}  // namespace
