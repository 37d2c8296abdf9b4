// The icons of the main window's actions: our own drawings exist for every action of the
// default tool bar whatever the desktop theme, each is its own picture in the common style,
// and a sheet of all of them can be written out to look at (TAV_ICON_SHEET=path.png).
#include "shell/actions/Unt_actions_icons.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/GuiApplication.h"
#include "shell/actions/Unt_actions.h"

namespace {

// Renders the icon at a square size and converts it to ARGB32, so pixel(), qAlpha() and the raw
// byte comparison below read every icon in one layout, whatever format the pixmap came back in.
QImage At(const QIcon& icon, int size) {
  return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The default tool bar declaration's actions.
const char* const kDefaultToolbar[] = {"Open",       "Export",     "Print",    "LockX",      "LockY",
                                       "FitToAxes",  "LegendToggle", "GridToggle", "GridP",    "GridM",
                                       "SelectMode", "EditMode",   "PanMode",  "ZoomMode",   "MeasureMode",
                                       "PenMode",    "StayOnTop",  "Exit"};

// Sets the process-wide icon theme name for its own scope and puts the previous name back in its
// destructor, so a failed ASSERT that leaves a test early still restores the theme for the tests
// after it.
class ThemeGuard {
public:
  explicit ThemeGuard(const QString& name) : previous_(QIcon::themeName()) { QIcon::setThemeName(name); }
  ~ThemeGuard() { QIcon::setThemeName(previous_); }

private:
  QString previous_;
};

TEST(ActionIcons, EveryDefaultToolbarActionHasAnIconWithoutATheme) {
  EnsureGuiApplication();
  // A theme name that no installed theme carries, so the check below only passes if each listed
  // action gets an own drawing rather than a theme icon.
  ThemeGuard noTheme(QStringLiteral("tavrion-no-such-theme"));
  QWidget owner;
  cls_MainActions actions(&owner);
  for (const char* name : kDefaultToolbar) {
    SCOPED_TRACE(name);
    // An unknown short name gives a negative index, and ASSERT_GE then ends the test before that
    // index reaches IconChoiceOf or ActionIcon.
    const int index = FindActionIndex(name);
    ASSERT_GE(index, 0);
    EXPECT_NE(IconChoiceOf(index).Own, OwnIcon::None);
    const QImage image = At(ActionIcon(index), 24);
    ASSERT_FALSE(image.isNull());
    // The pixmap must come back at exactly the requested 24×24, not as a smaller picture inside
    // it.
    EXPECT_EQ(image.size(), QSize(24, 24));
  }
  // The concepts without a standard name have ours too.
  const int own[] = {aiPanMode, aiMeasureMode, aiPenMode, aiTrySomething, aiAddFrame, aiRemoveFrame,
                     aiAddTrack, aiRemoveTrack, aiGridToggle, aiLegendToggle};
  // The streamed name identifies which action lacks an own drawing when this check fails.
  for (int index : own) EXPECT_NE(IconChoiceOf(index).Own, OwnIcon::None) << ActionTable()[index].Name;
  // The actions built on the owner carry an icon as well, not only the lookup functions.
  EXPECT_FALSE(actions.Action(aiOpen)->icon().isNull());
}

TEST(ActionIcons, OwnDrawingsAreDistinctPicturesInTheCommonStyle) {
  EnsureGuiApplication();
  std::set<std::string> seen;
  // The style's two colours; only fully opaque pixels of exactly these RGB values are counted
  // below.
  const QRgb ink = qRgb(0x37, 0x47, 0x4f);
  const QRgb accent = qRgb(0x1e, 0x88, 0xe5);
  for (OwnIcon icon : AllOwnIcons()) {
    SCOPED_TRACE(static_cast<int>(icon));
    const QIcon drawn = DrawOwnIcon(icon);
    ASSERT_FALSE(drawn.isNull());
    for (int size : {16, 24, 32, 48}) EXPECT_EQ(At(drawn, size).size(), QSize(size, size));
    const QImage image = At(drawn, 48);
    int inkPixels = 0, accentPixels = 0, opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) == 255) ++opaque;
        // Masking with 0xffffff drops the alpha byte so only RGB is compared; antialiased edge
        // pixels with partial alpha fail the qAlpha test and count for neither colour.
        if (qAlpha(p) == 255 && (p & 0xffffff) == (ink & 0xffffff)) ++inkPixels;
        if (qAlpha(p) == 255 && (p & 0xffffff) == (accent & 0xffffff)) ++accentPixels;
      }
    // Every drawing is made of the style's two colours, and leaves much transparent.
    EXPECT_GT(inkPixels + accentPixels, 60);
    // 48 * 48 * 3 / 4 = 1728, so at least 576 pixels must be less than fully opaque.
    EXPECT_LT(opaque, 48 * 48 * 3 / 4);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // The whole pixel buffer is the key: if two drawings give the same bytes, insert() returns
    // false and the second icon fails as a duplicate.
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    EXPECT_TRUE(seen.insert(bytes.toStdString()).second) << "same picture as another icon";
  }
  // OwnIcon::None draws nothing, which is what the first test's check against OwnIcon::None relies
  // on.
  EXPECT_TRUE(DrawOwnIcon(OwnIcon::None).isNull());
}

TEST(ActionIcons, AddAndRemoveWearTheBadge) {
  EnsureGuiApplication();
  // The badge's centre (17.5, 17.5 on the 24 grid) is the accent; plus has a white bar
  // through it vertically, minus a white bar only horizontally.
  const OwnIcon plus[] = {OwnIcon::AddFrame, OwnIcon::AddTrack, OwnIcon::GridPlus};
  const OwnIcon minus[] = {OwnIcon::RemoveFrame, OwnIcon::RemoveTrack, OwnIcon::GridMinus};
  for (OwnIcon icon : plus) {
    const QImage image = At(DrawOwnIcon(icon), 48);
    // The 48 image is the 24 grid doubled: (35, 30) is (17.5, 15) on the grid, just above the
    // badge's centre on its vertical bar, and (39, 35) is (19.5, 17.5), right of the centre on its
    // horizontal bar.
    EXPECT_EQ(image.pixel(35, 30) & 0xffffff, 0xffffffu) << static_cast<int>(icon);
    EXPECT_EQ(image.pixel(39, 35) & 0xffffff, 0xffffffu) << static_cast<int>(icon);
  }
  for (OwnIcon icon : minus) {
    const QImage image = At(DrawOwnIcon(icon), 48);
    // For minus, the point above the centre stays the accent's RGB, because only the horizontal
    // bar is white.
    EXPECT_EQ(image.pixel(35, 30) & 0xffffff, 0x1e88e5u) << static_cast<int>(icon);
    EXPECT_EQ(image.pixel(39, 35) & 0xffffff, 0xffffffu) << static_cast<int>(icon);
  }
}

TEST(ActionIcons, SheetOfAllIcons) {
  EnsureGuiApplication();
  const std::vector<OwnIcon> all = AllOwnIcons();
  const int cell = 56;
  const int columns = 6;
  // Rounds up to whole rows: for example, 13 icons give (13 + 5) / 6 = 3 rows.
  const int rows = (static_cast<int>(all.size()) + columns - 1) / columns;
  // Each cell is twice as wide as it is high (112 × 56): the 48 picture sits at x + 4, the 24 at x
  // + 56, the 16 at x + 84 (ending at x + 100), and the disabled 24 sits below the normal 24 at y
  // + 30 (ending at y + 54).
  QImage sheet(columns * cell * 2, rows * cell, QImage::Format_ARGB32);
  sheet.fill(qRgb(0xf4, 0xf4, 0xf4));
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int x = static_cast<int>(i % columns) * cell * 2;
    const int y = static_cast<int>(i / columns) * cell;
    const QIcon icon = DrawOwnIcon(all[i]);
    painter.drawPixmap(x + 4, y + 4, icon.pixmap(48, 48));
    painter.drawPixmap(x + 56, y + 4, icon.pixmap(24, 24));
    painter.drawPixmap(x + 84, y + 4, icon.pixmap(16, 16));
    painter.drawPixmap(x + 56, y + 30, icon.pixmap(QSize(24, 24), QIcon::Disabled));
  }
  // Ends painting before the image is measured or saved, so the painter no longer holds it.
  painter.end();
  EXPECT_EQ(sheet.width(), columns * cell * 2);
  // The sheet is written only when TAV_ICON_SHEET names a path; otherwise the test only checks
  // that drawing the sheet works.
  const QByteArray path = qgetenv("TAV_ICON_SHEET");
  if (!path.isEmpty()) {
    EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(path)));
  }
}

}  // namespace
