// The plot control's window on Qt: a widget that owns the back buffer, paints it through
// the control only when it is dirty and otherwise just copies it to the screen, and turns
// Qt's mouse, wheel, key and focus events into the platform's events.
#pragma once
#include <QCursor>
#include <QWidget>
#include <memory>

#include "platform/PlotWindow.h"
#include "platform/qt/RasterCanvas.h"

// The Qt cursor of a screen cursor slot: the plot cursor installed there, the four-way size
// cursor for -1, the arrow otherwise.
QCursor CursorOfSlot(int slot);

class TPlotWidget : public QWidget, public IPlotWindow {
public:
  explicit TPlotWidget(QWidget* parent = nullptr);
  // The control must be gone (or have called SetEvents(nullptr)) before the widget.
  ~TPlotWidget() override;

  // Whether the window's form hands its wheel events to the plot (true unless told).
  void SetOwnerForm(bool present) { ownerForm_ = present; }
  bool Dirty() const { return dirty_; }
  // Paints a pending picture into the back buffer now (also while the widget is hidden),
  // so a copy of the buffer shows what the screen is due to show.
  void PaintPending();
  // The colour the buffer is cleared with before each paint (the parent's background).
  TColor Background = clBtnFace;

  void SetEvents(IPlotWindowEvents* events) override { events_ = events; }
  TRect ClientRect() const override { return TRect{0, 0, width(), height()}; }
  TCanvas& ScreenCanvas() override { return buffer_; }
  void Invalidate() override;
  void UpdateOverlay() override { update(); }
  TPoint ClientToScreen(const TPoint& p) const override;
  TPoint ScreenToClient(const TPoint& p) const override;
  void SetControlCursor(int slot) override { setCursor(CursorOfSlot(slot)); }
  void SetScreenCursor(int slot) override;
  bool WarpPointer(const TPoint& screenPoint) override;
  std::unique_ptr<IPlotTimer> CreateTimer() override;
  IClock& WindowClock() override { return Clock(); }
  void Beep(TMsgKind kind) override { MessageService().Beep(kind); }
  int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons,
                 int defaultButton) override {
    return MessageService().MessageBox(text, caption, kind, buttons, defaultButton);
  }
  bool HasMouseWheel() const override { return true; }
  bool HasOwnerForm() const override { return ownerForm_; }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void PaintBuffer();

  TRasterCanvas buffer_;
  IPlotWindowEvents* events_ = nullptr;
  bool dirty_ = true;
  bool ownerForm_ = true;
  bool screenCursor_ = false;
  // Wheel units not yet making a whole step of 120.
  int wheelRemainder_ = 0;
};
