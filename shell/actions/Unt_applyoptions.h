// Makes the option values take effect: after every read of the option file (and after the
// defaults action and the style presets) it pushes them into the main window, the
// program's number separators, the plot control and its overlay drawer, the class-wide
// style defaults of the plot objects and every existing frame, and the actions' shortcuts;
// around every store it writes the folder "exe" stands for as the word "exe".
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "shell/actions/Unt_declarations.h"
#include "shell/actions/Unt_localeseparators.h"

class QToolBar;
class cls_Log;
class cls_OptionsSet;
class cls_Tavrion;

// The status bar's height and the widths of its first three panels, in pixels.
struct st_StatusBarLayout {
  int Height = 0;
  int Panels[3] = {0, 0, 0};
};

// What applying the options asks of the main window; the main window implements it.
class IOptionsWindow {
public:
  virtual ~IOptionsWindow() = default;
  // The main menu bar is shown when true, the window has none otherwise.
  virtual void ShowMainMenu(bool shown) = 0;
  virtual void SetFormColor(TColor color) = 0;
  // The main tool bar (tobMain); it lives as long as the window.
  virtual QToolBar& MainToolbar() = 0;
  // The three context-menu index lists: the general object menu, the frame menu and the
  // track menu (each the last declared entry first).
  virtual void SetContextMenus(const MenuIndices& object, const MenuIndices& frame, const MenuIndices& track) = 0;
  // The point size of the status bar's font; 0 or less when the font is sized in pixels.
  virtual int StatusBarPointSize() const = 0;
  // The last panel keeps its width.
  virtual void SetStatusBarLayout(const st_StatusBarLayout& layout) = 0;
  // The values pane: its first column emptied, then one row per name with the name in
  // the first cell, in order.
  virtual void SetPaneQuantities(const std::vector<std::string>& names) = 0;
  // Binds the pane's rows to the plot control's measure results (names that are none are
  // reported there).
  virtual void BindPaneQuantities() = 0;
};

namespace nms_ApplyOptions {

// Height 2.2 x the point size, panels 22, 20 and 9 x the point size, each rounded toward
// zero. A point size of 0 or less gives zeros: the caller then leaves the bar as it is.
st_StatusBarLayout StatusBarLayoutFor(int pointSize);

// The plot mode of a mode action's short name (SelectMode 1, PanMode 2, ZoomMode 3,
// MeasureMode 4, EditMode 5, PenMode 6; exact and case-sensitive); 0 for any other text.
int ModeOfName(const std::string& shortName);

// The font read from the text onto a copy of `font`; only a text that reads in full
// replaces it. Otherwise the warning `option` -- "`text´ is not a valid font (reason),
// keeping `previous´" and false. The log may be null.
bool ApplyFontText(const std::string& option, const std::string& text, TFont& font, cls_Log* log);
// The same for a font kept as its text: `fontText` becomes the text only when it reads in
// full; otherwise the same warning, keeping `fontText`.
bool ApplyFontOptionText(const std::string& option, const std::string& text, std::string& fontText, cls_Log* log);

}  // namespace nms_ApplyOptions

// Applies the option set; the main window makes one and hands its handlers to the option
// set's events (Attach). Everything it is given is not owned and must outlive it.
class cls_OptionsApplier {
public:
  // `exeFolder` is the folder DefaultDir's "exe" stands for, with its trailing "/": the
  // executable's when that folder is the user's own, the home folder otherwise (see
  // JudgeExeFolder of Unt_optionfile); the log may be null.
  cls_OptionsApplier(cls_OptionsSet& options, cls_Tavrion& plot, IOptionsWindow& window, st_ActionList actions,
                     cls_Log* log, std::string exeFolder);
  cls_OptionsApplier(const cls_OptionsApplier&) = delete;
  cls_OptionsApplier& operator=(const cls_OptionsApplier&) = delete;

  // The option set's OnRead runs ApplyOptions, OnStore BeforeStoreOptions and OnStored
  // AfterStoreOptions.
  void Attach();

  // Every step in its order: the default folder, the number separators, the first mode,
  // the main menu, the window colour, the tool bar, the context menus, the status bar,
  // the plot's number texts, the experimental action, the values pane, the plot control
  // and its font, the class-wide defaults of frames, axes, legends, grids, tracks and
  // markers, the overlay drawer and the pan and zoom settings, the plot keys, the action
  // shortcuts; then every frame takes the new defaults and the plot repaints. A bad value
  // is warned about and skipped; applying always goes on to the end.
  void ApplyOptions();
  // DefaultDir equal to the folder "exe" stands for is turned into "exe", so the option file
  // keeps the word.
  void BeforeStoreOptions();
  // ... and turned back into the folder once the store is over (also after a failed one),
  // since the users of DefaultDir expect a folder.
  void AfterStoreOptions();

  // The locale whose separators "?" takes; unset: the system locale. For tests.
  std::function<nms_LocaleSeparators::st_LocaleNumbers()> LocaleNumbers;

private:
  void ApplyDefaultFolder();
  void ApplySeparators();
  void ApplyFirstMode();
  void ApplyToolbar();
  void ApplyContextMenus();
  void ApplyStatusBar();
  void ApplyExperimental();
  void ApplyPane();
  void ApplyPlotControl();
  void ApplyFrameDefaults();
  void ApplyObjectDefaults();
  void ApplyGridDefaults();
  void ApplyTrackDefaults();
  void ApplyMarkerOverlay();
  void ApplyPanZoom();
  void ApplyDrawer();
  void ApplyPlotKeys();
  void ApplyShortCuts();

  cls_OptionsSet& options_;
  cls_Tavrion& plot_;
  IOptionsWindow& window_;
  st_ActionList actions_;
  cls_Log* log_;
  std::string exeFolder_;
  // Set while a store writes "exe" in place of the folder.
  bool storingExe_ = false;
};
