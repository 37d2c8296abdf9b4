// The plot control: owns the frames and their arrangement in rows, paints them on its
// window's back buffer within a time budget, receives the window's input events for the
// interaction modes and reports to the main window through six events. The class's
// files, all in plot/:
// - Unt_tavrion.cpp: construction, the window's input events, the number text, the frame
//   lookup and the plot host; Unt_tavrion_paint.cpp: painting, on the screen and on other
//   foils; Unt_tavrion_layout.cpp: the frames in rows, their creation, order and removal,
//   and the layout events; Unt_tavrion_lists.cpp: the plot's lists by name;
// - Unt_tavrion_commands.cpp: the plot commands; Unt_tavrion_tree.cpp: the frame list, the
//   plot tree, the export of every frame, the crop, the measure results and the snapshot;
//   Unt_demoplots.cpp: the demonstration plots;
// - Unt_tavrion_modes.cpp: the interaction modes as a whole; one file per mode:
//   Unt_tavrion_select.cpp, Unt_tavrion_zoom.cpp, Unt_tavrion_pan.cpp (with its timer),
//   Unt_tavrion_measure.cpp, Unt_tavrion_edit.cpp, Unt_tavrion_pen.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_quantities.h"
#include "platform/Graphics.h"
#include "platform/PlotWindow.h"
#include "platform/ShortCuts.h"
#include "platform/Signal.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_plothost.h"
#include "plot/Unt_tavrionclasses.h"
#include "plot/Unt_tracks.h"

class cls_Log;
class cls_TimeCounter;
class IPlotTreeSink;
class cls_VolatileDrawer;

// The interaction mode: 1 select, 2 pan, 3 zoom, 4 measure, 5 edit, 6 pen; 0 only inside
// the constructor.
using PlotMode = std::uint8_t;

// The pan state: 0 idle, 1 dragging, 2 released, 3 coasting, 4 continuous pan.
using PanState = std::uint8_t;

// Where a point lies among the frame rows.
struct FramePlacement {
  // 0 outside the control, 1 on a frame (between its left and right margins), 2 above a
  // row (the row's first frame), 3 in a frame's left margin or the gap before it (that
  // frame), 4 after a row's last frame (that frame), 5 below all rows (the end position).
  std::uint8_t Kind = 0;
  std::list<cls_Frame*>::iterator Target;
};

class cls_Tavrion final : public cls_PlotHost, public IPlotWindowEvents {
public:
  using FrameList = std::list<cls_Frame*>;
  using MouseEvent = std::function<void(TMouseButton button, TShiftState shift, int x, int y)>;
  using MoveEvent = std::function<void(TShiftState shift, int x, int y)>;
  using WheelEvent = std::function<bool(TShiftState shift, int steps, int x, int y)>;
  using KeyEvent = std::function<void(std::uint16_t key, TShiftState shift)>;

  // Builds the control on its window (not owned; it must outlive the control) and leaves it
  // in select mode without frames. `log` may be null.
  cls_Tavrion(IPlotWindow& window, cls_Log* log);
  // Deletes every frame (firing OnLayoutChanged), then the timer, the stopwatch, the
  // overlay drawer and the screen foil, and stops the window's event delivery.
  ~cls_Tavrion() override;
  cls_Tavrion(const cls_Tavrion&) = delete;
  cls_Tavrion& operator=(const cls_Tavrion&) = delete;

  // ---- Data (in the order of the plot control's fields) -------------------------------
  IPlotWindow& Window;
  cls_Log* Log = nullptr;
  cls_VolatileDrawer* Drawer = nullptr;
  TPoint PressPoint;
  TPoint CurrentPoint;
  TPoint PreviousPoint;
  // Where the pointer really is, in client coordinates: where the last mouse event found
  // it, or the point a warp that the window system took put it at. A drag's motion counts
  // from here, so it cannot grow where warping does nothing.
  TPoint PointerPoint;
  double PressX = 0;
  double CurrentX = 0;
  double PressY = 0;
  double CurrentY = 0;
  st_TrackValues PointValues{0, 0, 0, 0, 0};
  // The undefined value in every field until the first interval measure, so the values
  // pane can show them at any time.
  st_TrackStatistics IntervalStatistics;
  // The track (and its frame) whose values PointValues and IntervalStatistics hold; null
  // while nothing is measured: at start, over a frame without a current track, and after
  // that track or its frame is gone, when both go back to the undefined value. Compared
  // only, never followed.
  const cls_Track* MeasuredTrack = nullptr;
  const cls_Frame* MeasuredFrame = nullptr;
  // Whether a form hands its wheel events to the plot.
  bool WheelForm = false;
  cls_TimeCounter* Counter = nullptr;
  cls_Foil* CurrentFoil = nullptr;
  cls_Foil* ScreenFoil = nullptr;
  std::unique_ptr<IPlotTimer> PanTimer;
  FrameList Frames;
  FrameList::iterator FrameCursor;
  FrameList::iterator TreeCursor;
  std::vector<std::uint32_t> Rows;
  bool ButtonHeld = false;
  bool Dragging = false;
  bool TemporaryMode = false;
  bool InFrame = false;
  bool InCurrentFrame = false;
  bool FrameChanged = false;
  ::PanState PanState = 0;
  TShortCut LastShortCut = 0;
  TShortCut CurrentShortCut = 0;
  bool KeyHeld = false;
  double PanSpeedX = 0;
  double PanSpeedY = 0;
  // Gap in pixels between frames and around them on the current foil.
  int Gap = 0;
  PlotMode Mode = 0;
  PlotMode PreviousMode = 0;
  FrameList::iterator CurrentFrame;
  FoilObjectType SelectedKind = fotOther;
  cls_FoilObject* SelectedObject = nullptr;
  std::string PointText;
  cls_TimeQuantity PaintTime{0};
  bool Slow = false;
  std::int32_t PaintCount = 0;
  int SampPerPix = 1;
  // The paint budget in seconds; above LagThreshold milliseconds a paint is slow.
  std::uint32_t Timeout = 10;
  std::uint32_t LagThreshold = 500;
  bool LockX = false;
  bool LockY = false;
  int FloatPrecision = 12;
  int FloatDigits = 3;
  int DefaultPan = 10;
  double CoastingTau = 1.0;
  double ContinuousPan = 1.0;
  bool SuddenZoom = false;
  int ZoomPerc = 50;
  // The gap between frames on the screen, in pixels.
  int PlotMargin = 10;
  bool NoBackground = false;
  bool MarkCurrentFrame = true;
  // The plot keys (section PlotKeys of the options).
  TShortCut PanToggle = VK_SHIFT;
  TShortCut ZoomToggle = VK_CONTROL;
  TShortCut Reset = VK_SPACE;
  TShortCut Do = VK_RETURN;
  TShortCut Cycle = VK_TAB;
  TShortCut Prior = VK_PRIOR;
  TShortCut Next = VK_NEXT;
  TShortCut Minus = VK_SUBTRACT;
  TShortCut Plus = VK_ADD;
  TShortCut Start = VK_HOME;
  TShortCut End = VK_END;
  TShortCut Up = VK_UP;
  TShortCut Down = VK_DOWN;
  TShortCut Left = VK_LEFT;
  TShortCut Right = VK_RIGHT;
  // The current mode's key handler; the main window's key-down handler calls it.
  KeyEvent KeyHandler;
  // The six events; each is heard by every listener connected to it, in the order they
  // connected. A listener keeps its connection for as long as it may be called.
  TSignal<> OnStateChanged;
  // Fires once a change is complete: no frame or track it reaches is being deleted, and
  // the frames are laid out.
  TSignal<> OnLayoutChanged;
  TSignal<> OnPainted;
  // The position and the abort flag, which every listener shares.
  TSignal<int, bool&> OnWorkProgress;
  // The screen point.
  TSignal<const TPoint&> OnContextPopup;
  TSignal<cls_Tavrion&> OnObjectDblClick;
  // Besides the six: fires before a frame or a track is deleted, after the selection has
  // let it go. Read nothing of the plot from it: the frame list may still hold the object,
  // or frames already deleted. The main window's actions let go of the object here.
  TSignal<const cls_FoilObject*> OnObjectDeleted;

  // The control's own font (the parent's), which the frames and the overlay drawer copy.
  TFont Font;
  // The control's mouse events, which the current mode installs; unassigned ones do
  // nothing. The wheel reports whether it was used.
  MouseEvent OnMouseDown;
  MoveEvent OnMouseMove;
  MouseEvent OnMouseUp;
  MoveEvent OnDblClick;
  WheelEvent OnMouseWheel;
  KeyEvent OnKeyUp;
  // The window lost the focus.
  std::function<void()> OnExit;

  // ---- Painting -----------------------------------------------------------------------
  // Draws every frame on CurrentFoil within the time budget, then counts the paint and
  // fires OnPainted. On another foil than the screen it lays the frames out on that foil
  // and afterwards puts them back at their screen places.
  void Paint();
  // Draws one frame on the whole foil, or the whole plot when the frame is null; the frames
  // are back at their screen places afterwards and the control is invalidated.
  void PaintOnFoil(cls_Frame* frame, cls_Foil* foil);
  // Marks the picture dirty; the window repaints at the next occasion.
  void Invalidate();
  // True while a paint is under way. A paint on a printed page reports its progress, and the
  // report lets the window's events run (so that Abort works): meanwhile the control takes
  // none of its window's input or timer ticks and paints nothing on the screen, which it
  // repaints once the page is done.
  bool Painting() const { return PaintDepth > 0; }

  // "NaN" for the undefined value, otherwise the general float format with FloatPrecision
  // digits and FloatDigits exponent digits.
  std::string FloatToText(double value) const override;
  // The frame's position (left in FrameCursor too); the end when it is not listed.
  FrameList::iterator FindFrame(const cls_Frame* frame);
  // The current frame, or null when there is none.
  cls_Frame* GetCurrentFrame() const;
  // Forgets the selected object when it is `object` or belongs to it (a frame's objects
  // and tracks), and the measure results when they are of `object` (ForgetMeasure), before
  // it is deleted; then fires OnObjectDeleted.
  void ForgetSelection(const cls_FoilObject* object);

  // ---- Frame layout in rows -----------------------------------------------------------
  // Sizes and places every frame on CurrentFoil: equal rows, equal frames within a row,
  // Gap pixels between them and around them. A foil smaller than its gaps gives sizes of
  // zero; frames beyond the counted rows keep their places.
  void ArrangeFrames() override;
  // Drops empty rows, shows a box when the rows do not add up to the frames, restarts the
  // frame numbering when there are none, and fires OnLayoutChanged.
  void CheckLayout();
  // Makes sure there is a current frame (appending one to an empty plot).
  void EnsureCurrentFrame();
  // The frame for the next data file at a client point: the frame under it, a new frame at
  // its placement, or (outside the control) a new bottom row.
  void AddFrame(const TPoint& p);
  // A new frame at the placement, listed, laid out and current; null when there is no room
  // ("too much density") or it cannot be made.
  cls_Frame* CreateFrameAt(const FramePlacement& placement);
  cls_Frame* AppendFrame();
  // Lists a new frame, or moves a listed one, at the placement; kind 0 does nothing.
  void PlaceFrame(cls_Frame* frame, const FramePlacement& placement);
  FramePlacement PlacementAt(const TPoint& p);
  // The zone to mark while a frame is dragged over a client point: a gap between rows or
  // frames, or the middle of a frame, bounded by the same tests as PlacementAt. Empty when
  // the control has no rows or is too small to hold them.
  TRect DropZoneAt(const TPoint& p) const;
  static TRect InsetZone(const TRect& rect, int percent);
  void MoveFrame(FrameList::iterator source, FrameList::iterator target);
  void RemoveFrame(FrameList::iterator position);
  void MergeFrames(FrameList::iterator target, FrameList::iterator dragged);
  void SwapFrames(FrameList::iterator a, FrameList::iterator b);
  void NextFrame();
  void PrevFrame();
  void ClearAll();
  void ApplyOptionsToFrames();

  // ---- The plot's lists by name (Unt_tavrion_lists.cpp) -------------------------------
  // What the windows use instead of walking Frames and the frames' lists. The queries
  // compare pointers only and never follow one that is not listed, so they take pointers
  // to objects that may have gone meanwhile (a tree node, a window's saved choice).
  std::size_t FrameCount() const { return Frames.size(); }
  bool FrameListed(const cls_Frame* frame) const;
  // Whether the track is in the list of a listed frame.
  bool TrackListed(const cls_Track* track) const;
  // Whether the object is a listed frame, or the axes, grid, legend, a marker, a label or a
  // track of one; false for null.
  bool InPlot(const cls_FoilObject* object) const;
  // The current frame's current track, or null.
  cls_Track* GetCurrentTrack() const;
  // The object and its kind become the selection; an object not in the plot (or null)
  // leaves nothing selected. Fires nothing.
  void SelectObject(cls_FoilObject* object);
  // The frame moves before `before` in the display order and the frames are laid out
  // again, with one layout event. False, and nothing changes, when either is not listed or
  // both are the same.
  bool MoveFrameBefore(const cls_Frame* frame, const cls_Frame* before);
  // The track moves before `before` and becomes current there, handed over to the frame of
  // `before` first when that is another; one layout event. False, and nothing changes,
  // when either is not listed or both are the same.
  bool MoveTrackBefore(cls_Track* track, const cls_Track* before);
  // The track is handed over to the frame, which appends it as its current track; one
  // layout event. False, and nothing changes, when the frame is the track's own or either
  // is not listed.
  bool MoveTrackInto(cls_Track* track, cls_Frame* frame);
  // Removes the frame, as RemoveFrame does, when it is listed and holds no track; true when
  // it went.
  bool RemoveFrameIfEmpty(cls_Frame* frame);

  // ---- Plot commands (Unt_tavrion_commands.cpp) ---------------------------------------
  // Each acts on the current frame (or its current track) and, where a lock is set, on the
  // other frames in display order: x views first, then y views. Each ends by invalidating,
  // unless it says otherwise.
  // Offsets 0 in the current frame; the other frames' x offsets under LockX, then their y
  // offsets under LockY.
  void GotoOrigin();
  // Under the axis's lock every frame becomes linear when the current frame is logarithmic
  // on that axis (or there is none) and logarithmic otherwise; without it the current frame
  // flips.
  void ToggleScaleX();
  void ToggleScaleY();
  // Under either lock every frame's legend (grid) is shown when the current frame's is
  // hidden and hidden otherwise; without a lock the current frame's flips. A legend (grid)
  // that is shown is reset.
  void ToggleLegend();
  void ToggleGrid();
  // -1 denser, +1 sparser: every frame's grid under either lock, else the current one's.
  void StepGrid(int delta);
  // Zooms by ZoomPerc about the mouse point when it lies in a frame (which becomes
  // current), else about the current frame's centre; nothing without a current frame.
  void DefaultZoom(bool zoomIn);
  // The first frame in display order under the pixel point, or the end; left in
  // FrameCursor.
  FrameList::iterator FindFrameAt(const TPoint& p);
  // The current frame's view becomes the data under the rectangle, at least one pixel wide
  // and high, and the locks follow; then OnStateChanged fires, with or without a frame.
  void ZoomToRect(const TRect& rect);
  // Zooms the frame about the point by the fraction f (< 0 in, > 0 out) through
  // ZoomToRect, then moves the pointer to the frame's centre.
  void ZoomAbout(cls_Frame* frame, const TPoint& p, double f);
  // Fits the current frame to all its tracks (optionally with the origin) or to its
  // current track; the locks follow. Fires no event.
  void FitFrame(bool allTracks, bool withOrigin);
  void RemoveCurrentTrack();
  // Flip one drawing flag of the current frame's current track; nothing (not even an
  // invalidation) without one.
  void ToggleMarkPoints();
  void ToggleStrokeLines();
  void ToggleFillArea();
  void ToggleDrawHistograms();
  // The statistics box of the current frame's current track; does not invalidate.
  void ShowTrackStatistics();

  // ---- Frame list, plot tree, export, crop, measures, snapshot (Unt_tavrion_tree.cpp) --
  // Each frame's display name into `names` and the frame into `frames`, in display order.
  void ListFrames(TStrings& names, std::vector<cls_Frame*>& frames) const;
  // Rebuilds the plot tree: the full form with every frame's objects in groups, or the
  // short form with only the tracks, all expanded.
  void FillTree(IPlotTreeSink& tree, bool full) const;
  // Prefix + "x" (vertical) or "y" (horizontal) + "=" + the current value in the general
  // float format (15 digits); "NaN" for the undefined value, also from a link.
  std::string MarkerNodeText(const cls_Marker& marker) const;
  // One frame: written to the path. Several: written into the folder named as the path
  // without extension, one file per frame named by its display name with the path's
  // extension. A frame that fails is logged and the others go on; false when any failed
  // or the folder cannot be made.
  bool ExportFramesToText(const std::string& path, char delimiter);
  bool ExportFramesToMfile(const std::string& path);
  // Crops every data track of the current frame (of every frame under LockX) to the
  // abscissas under the rectangle's left and right edges, in either order; then fits the
  // current frame to its current track.
  void CropToRect(const TRect& rect);
  // The address of the measure result of that name (case-sensitive), or null.
  double* MeasureQuantity(const std::string& name);
  // The frame's rectangle (the whole control without a frame) copied from the back buffer
  // into the picture; a failure is logged and the picture stays as far as it got.
  void Snapshot(TPixelImage& picture, const cls_Frame* frame);

  // ---- Demonstration plots (Unt_demoplots.cpp) ----------------------------------------
  // The frames "Some functions" and "Three-phase".
  void Demo();
  // The frames "Points" and "Areas".
  void ExperimentalStuff();
  // `count` random rectangles, rounded rectangles and ellipses on the back buffer.
  int EasterEggShapes(int count);
  // One random Bezier chain through `count` points; not drawn unless count is 3k + 1.
  void EasterEggCurve(int count);
  // Wide strokes in successive automatic colours across the current frame's plot area.
  void TrySomething();

  // ---- Interaction modes (Unt_tavrion_modes.cpp, Unt_tavrion_select.cpp,
  // Unt_tavrion_zoom.cpp) ------------------------------------------------------------------
  // Switches to mode 1 to 6: clears what the mode left behind, installs its five handlers
  // and its cursor, forgets any held button, and invalidates. Refused (a log warning)
  // during a temporary mode; any other number beeps and shows an error box.
  void SetMode(PlotMode mode);
  // A mode on top of the current one until EndTemporaryMode; a second one is ignored.
  void BeginTemporaryMode(PlotMode mode);
  // Back to the mode before the temporary one; false when none is on.
  bool EndTemporaryMode();
  // The key-up of the main window: the zoom or pan toggle ends a temporary mode; the held
  // key is forgotten and OnStateChanged fires.
  void PlotKeyUp(std::uint16_t key, TShiftState shift);
  void SetLockX(bool on) { LockX = on; }
  void SetLockY(bool on) { LockY = on; }
  // "No selection", or the current frame's name and "." and its current track's name.
  std::string SelectionText() const;

  void SelectMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void SelectMouseMove(TShiftState shift, int x, int y);
  void SelectMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  bool SelectMouseWheel(TShiftState shift, int steps, int x, int y);
  void SelectKeyDown(std::uint16_t key, TShiftState shift);
  void ZoomMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void ZoomMouseMove(TShiftState shift, int x, int y);
  void ZoomMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  bool ZoomMouseWheel(TShiftState shift, int steps, int x, int y);
  void ZoomKeyDown(std::uint16_t key, TShiftState shift);
  void EditMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void EditMouseMove(TShiftState shift, int x, int y);
  void EditMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Moves the current frame's data by (dx, dy) pixels; under LockX (LockY) every other
  // frame gets the current frame's x (y) view. Then OnStateChanged and an invalidation.
  void PanBy(int dx, int dy);
  // The speed of the last displacement, in pixels per second; ignored without elapsed time.
  void UpdatePanSpeed(int dx, int dy);
  // The speed of the data origin of the current frame during a continuous pan.
  void TrackContinuousPanSpeed();
  // The pan timer's tick: coasting and continuous pan; the next interval follows the paint.
  void OnPanTimer();
  void PanMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void PanMouseMove(TShiftState shift, int x, int y);
  void PanMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  bool PanMouseWheel(TShiftState shift, int steps, int x, int y);
  void PanKeyDown(std::uint16_t key, TShiftState shift);

  // ---- Measure and pen modes (Unt_tavrion_measure.cpp, Unt_tavrion_pen.cpp) ---------------
  // PointValues := the undefined value in every field, then the current track's values at
  // CurrentX when the current frame has a current track.
  void MeasurePoint();
  // IntervalStatistics := the undefined value in every field and a count of 0, then the
  // current track's statistics between PressX and CurrentX (either order).
  void MeasureInterval();
  // When `gone` is the measured track or its frame: both results undefined, nothing measured.
  void ForgetMeasure(const cls_FoilObject* gone);
  // Measure mode: the pointer's frame becomes current; the point measures and cross B follow
  // the pointer in the current frame; a held left button measures the interval from cross
  // A, anchored at the press; the legend switches to a temporary select mode.
  void MeasureMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MeasureMouseMove(TShiftState shift, int x, int y);
  void MeasureMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Pen mode: the pencil (left button) and the highlighter (right button) on the back
  // buffer only; the middle button or a left double click repaints them away. The release
  // is edit mode's.
  void PenMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void PenMouseMove(TShiftState shift, int x, int y);

private:
  // Whether the last right press in measure mode opened the context menu: its release
  // then opens none.
  bool PopupAtPress = false;
  // A left or middle press measures the point under it, so that cross A and the interval
  // start there even when no move measured that point before.
  void MeasureAtPress();
  // Both crosses and their read-outs forgotten without erasing; a repaint removes them.
  void ForgetCrosses();

public:
  // ---- The plot host of the frames ----------------------------------------------------
  const TFont& GetPlotFont() const override { return Font; }
  int GetSampPerPix() const override { return SampPerPix; }
  cls_Log* GetLog() override { return Log; }
  double GetFoilScale() const override { return CurrentFoil->Scale; }
  void FireLayoutChanged() override;
  void InvalidatePlot() override { Invalidate(); }
  bool IsCurrentFrame(const cls_Frame* frame) const override;
  bool GetMarkCurrentFrame() const override { return MarkCurrentFrame; }
  bool GetNoBackground() const override { return NoBackground; }
  int ShowMessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons,
                     int defaultButton) override;
  void ObjectDeleted(const cls_FoilObject* object) override { ForgetSelection(object); }
  void WorkProgress(int percent, bool& abort) override { OnWorkProgress(percent, abort); }

  // ---- The window's events ------------------------------------------------------------
  void WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WindowMouseMove(TShiftState shift, int x, int y) override;
  void WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WindowDblClick(TShiftState shift, int x, int y) override;
  bool WindowMouseWheel(TShiftState shift, int steps, int x, int y) override;
  void WindowKeyDown(std::uint16_t key, TShiftState shift) override;
  void WindowKeyUp(std::uint16_t key, TShiftState shift) override;
  void WindowFocusLost() override;
  void WindowPaint() override {
    if (!Painting()) Paint();
  }

  // The window's client rectangle: the control fills it.
  TRect BoundsRect() const { return Window.ClientRect(); }

private:
  // Seconds of coasting so far; the data origin at the previous continuous-pan tick.
  double CoastTime = 0;
  TPoint PanOrigin;
  bool PanOriginKnown = false;
  // The shared first steps of every mode's handlers. Press and wheel make the frame under
  // the point current; press returns whether the point lies in the current frame. Move
  // confines a held drag to the current frame when `confine` is set and forgets a held
  // button that the real button state no longer shows.
  void HitTest(const TPoint& p);
  bool PressSteps(int x, int y);
  void MoveSteps(TShiftState shift, int x, int y, bool confine);
  void WheelSteps(int x, int y);
  // The frame found by the hit test becomes current, and the control repaints.
  void ChangeCurrentFrame();
  // The common key steps: false for an automatic repeat or a key they used up.
  bool KeyDispatch(std::uint16_t key, TShiftState shift);
  bool MovedBeyondThreshold() const;
  // The cursor, the handlers and the mode numbers of a mode 1 to 6.
  void EnterMode(PlotMode mode);
  void InstallHandlers(PlotMode mode);
  void FireStateChanged();
  // The zoom (edit) rectangle of the overlay drawer, when one is shown.
  bool SelRectShown() const;
  bool InSelRect(const TPoint& p) const;
  // The move of the zoom and edit modes: a held drag draws the rectangle (with
  // `dragCursor`, none below 0); over a shown rectangle the cursor tells inside it, elsewhere
  // in the frame, or outside the frame, where the rectangle goes.
  void RubberBandMove(TShiftState shift, int x, int y, int dragCursor, int insideCursor, int frameCursor);
  using FrameAction = void (*)(cls_Frame& current, cls_Frame& other);
  // The action on every frame but the current one, in display order.
  void ForOtherFrames(FrameAction action);
  void PropagateViews();
  void ToggleTrackFlag(bool cls_Track::*flag);
  bool ExportFrames(const std::string& path, const std::function<bool(cls_Frame&, const std::string&)>& write);
  void PaintFrames();
  // Lays the screen out again when its rectangle or its gap changed since the last layout.
  void PrepareScreen();
  void RestoreScreenLayout();
  // A paint on another foil, for the guard's lifetime (Unt_tavrion_paint.cpp).
  class OtherFoilPaint;
  // The paints under way (see Painting), and the guard that counts one.
  int PaintDepth = 0;
  class PaintUnderWay;
  static void SetFoilMargins(cls_SizedObject& object, double scale);
  std::string LayoutWarningText(std::size_t frames, std::uint32_t sum) const;
  // Rows[row]; EListError outside the layout.
  std::uint32_t& RowCount(std::size_t row);
  std::size_t RowIndex(const cls_Frame& frame);

  // ---- Select mode: dragging (Unt_tavrion_select.cpp) ---------------------------------
  // Set by the first held move beyond the drag threshold, cleared by every press: from
  // then on every move drags, also one back near the press point.
  bool DragStarted = false;
  // The object under a press in the frame, later tests winning: a marker over the legend,
  // the legend over a track, a track (which becomes current) over the frame.
  void PickObjectAt(cls_Frame& frame, const TPoint& p);
  // A held move beyond the drag threshold: a frame drag marks the drop zone, a track drag
  // shows its cursor, a legend follows the pointer.
  void DragSelected();
  // A drag whose release never arrived (a modal window took it): its mark goes.
  void AbandonDrag();
  // Whether the client point lies in the control, borders included.
  bool InBounds(const TPoint& p) const;
  // The dragged frame (track) at the release on the placement: deleted, moved, merged or
  // swapped (deleted, or handed over to another frame).
  void DropFrame(const FramePlacement& placement);
  void DropTrack(const FramePlacement& placement);

  // ---- Layout events of a change of several steps (Unt_tavrion_layout.cpp) -------------
  // While a batch is open, FireLayoutChanged only notes the change; closing the outermost
  // batch fires OnLayoutChanged once, when the lists are consistent again. A batch left by
  // an exception fires nothing: the next layout event brings the handlers up to date.
  class LayoutBatch {
  public:
    explicit LayoutBatch(cls_Tavrion& control) : control_(control) { ++control_.LayoutHolds; }
    ~LayoutBatch() {
      if (!closed_) --control_.LayoutHolds;
    }
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;
    void Close();

  private:
    cls_Tavrion& control_;
    bool closed_ = false;
  };
  int LayoutHolds = 0;
  bool LayoutPending = false;
};
