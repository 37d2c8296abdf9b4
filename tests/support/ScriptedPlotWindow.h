// A scripted window for the plot control: a client rectangle and a canvas the test chooses
// (a recording canvas by default, a raster canvas where pixels matter), a clock and timers
// the test drives, boxes answered from a script, and a record of every request the control
// made of its window. Header only.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlotWindow.h"
#include "platform/RecordingCanvas.h"

namespace tavtest {

// A clock whose counter the test sets, and that can advance by a fixed step at each read
// (a paint that lasts as long as its reads).
class SteppingClock : public IClock {
public:
  std::uint64_t Count = 0;
  std::uint64_t StepPerRead = 0;
  double Frequency = 1000;  // counts per second: one count is a millisecond
  std::uint64_t PerformanceCount() override {
    const std::uint64_t now = Count;
    Count += StepPerRead;
    return now;
  }
  double PerformanceFrequency() override { return Frequency; }
  TDateTimeParts LocalNow() override { return TDateTimeParts{2026, 12, 16, 14, 3, 7, 123}; }
};

class ScriptedTimer : public IPlotTimer {
public:
  bool IsEnabled = false;
  unsigned IntervalMs = 1000;
  void SetEnabled(bool enabled) override { IsEnabled = enabled; }
  bool Enabled() const override { return IsEnabled; }
  void SetInterval(unsigned milliseconds) override { IntervalMs = milliseconds; }
  unsigned Interval() const override { return IntervalMs; }
  // One tick, as the window would deliver it while enabled.
  void Tick() {
    if (IsEnabled && OnTimer) OnTimer();
  }
};

class ScriptedPlotWindow : public IPlotWindow {
public:
  struct Box {
    std::string Text, Caption;
    TMsgKind Kind;
    TMsgButtons Buttons;
    int DefaultButton;
  };

  // `canvas` (not owned) replaces the recording canvas; it must cover the client rectangle.
  explicit ScriptedPlotWindow(int width = 640, int height = 480, TCanvas* canvas = nullptr)
      : Client{0, 0, width, height}, canvas_(canvas) {}

  // What the window offers.
  TRect Client;
  TPoint ScreenOrigin{100, 50};
  bool MouseWheel = true;
  // The window system forbids warping the pointer: it stays where it is.
  bool RefuseWarps = false;
  bool OwnerForm = true;
  SteppingClock ClockService;
  std::deque<int> Answers;  // answers of the boxes in order; the default button when empty
  std::function<void()> DuringBox;  // run inside every box, before it answers

  // What the control asked of it.
  IPlotWindowEvents* Events = nullptr;
  int InvalidateCount = 0;
  int OverlayCount = 0;
  int ControlCursor = 0;
  int ScreenCursor = 0;
  std::vector<TPoint> Warps;
  std::vector<TMsgKind> Beeps;
  std::vector<Box> Boxes;
  std::vector<ScriptedTimer*> Timers;  // owned by whoever asked for them

  TRecordingCanvas Recording;

  // Runs the paint that an invalidation asked for, as the widget's paint event does.
  void PaintNow() {
    if (Events != nullptr) Events->WindowPaint();
  }

  void SetEvents(IPlotWindowEvents* events) override { Events = events; }
  TRect ClientRect() const override { return Client; }
  TCanvas& ScreenCanvas() override { return canvas_ != nullptr ? *canvas_ : Recording; }
  void Invalidate() override { ++InvalidateCount; }
  void UpdateOverlay() override { ++OverlayCount; }
  TPoint ClientToScreen(const TPoint& p) const override { return {p.X + ScreenOrigin.X, p.Y + ScreenOrigin.Y}; }
  TPoint ScreenToClient(const TPoint& p) const override { return {p.X - ScreenOrigin.X, p.Y - ScreenOrigin.Y}; }
  void SetControlCursor(int slot) override { ControlCursor = slot; }
  void SetScreenCursor(int slot) override { ScreenCursor = slot; }
  bool WarpPointer(const TPoint& screenPoint) override {
    Warps.push_back(screenPoint);
    return !RefuseWarps;
  }
  std::unique_ptr<IPlotTimer> CreateTimer() override {
    auto timer = std::make_unique<ScriptedTimer>();
    Timers.push_back(timer.get());
    return timer;
  }
  IClock& WindowClock() override { return ClockService; }
  void Beep(TMsgKind kind) override { Beeps.push_back(kind); }
  int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons,
                 int defaultButton) override {
    Boxes.push_back({text, caption, kind, buttons, defaultButton});
    // What other work does while the box's nested event loop runs.
    if (DuringBox) DuringBox();
    if (Answers.empty()) return defaultButton;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  bool HasMouseWheel() const override { return MouseWheel; }
  bool HasOwnerForm() const override { return OwnerForm; }

private:
  TCanvas* canvas_ = nullptr;
};

}  // namespace tavtest
