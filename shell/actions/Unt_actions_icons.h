// The icons of the main window's actions and of the text editor's tool bar: the desktop
// theme's icon where a standard name fits, otherwise (and whenever the theme has none) our
// own, drawn in code in one style (dark rounded strokes on a 24-pixel grid, one blue accent,
// a round badge for add and remove).
#pragma once
#include <QIcon>
#include <vector>

// Our own drawings.
enum class OwnIcon {
  None,
  Open,
  Export,
  Print,
  LockX,
  LockY,
  Fit,
  Legend,
  Grid,
  GridPlus,
  GridMinus,
  Select,
  Edit,
  Pan,
  ZoomIn,
  ZoomOut,
  Measure,
  Pen,
  Highlighter,
  StayOnTop,
  Exit,
  AddFrame,
  RemoveFrame,
  AddTrack,
  RemoveTrack,
  // The text editor's tool bar.
  Cut,
  Copy,
  Paste,
  FontSize,
};

// The theme name (may be null) and our drawing (may be None) of an action.
struct st_IconChoice {
  const char* ThemeName;
  OwnIcon Own;
};
st_IconChoice IconChoiceOf(int actionIndex);

// Our drawing at the sizes 16, 24, 32 and 48; a null icon for OwnIcon::None.
QIcon DrawOwnIcon(OwnIcon icon);

// The icon of an action: the theme's icon of its standard name, falling back on our own
// drawing; a null icon for an action with neither. Needs a Qt GUI application.
QIcon ActionIcon(int actionIndex);

// Every one of our drawings, for a sheet that shows them together.
std::vector<OwnIcon> AllOwnIcons();
