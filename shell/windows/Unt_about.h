// The about window: a borderless, elliptic, semi-transparent window over the main window
// that fades in, paints the program's identity texts over the animated logo every 100 ms,
// and fades out and closes when clicked.
#pragma once
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>

#include "common/Unt_timecounter.h"

class QEventLoop;
class QTimer;
class TCanvas;
class TRasterCanvas;
class cls_ThisExeFile;

namespace nms_About {

// The window's rectangle for an owner's rectangle on a screen's free area: width = owner
// width x 0.85 and height = width x 0.85 (both truncated), centred on the owner, at least
// 300 x 250. It stays within the screen: the width is held so that the height fits, and
// the window is moved inside when the centring would put it over an edge. An empty screen
// rectangle (unknown screen) holds nothing.
QRect WindowGeometry(const QRect& owner, const QRect& screen);

// One fade step: 200 x paint time / duration, truncated, at least 1 (the whole way at once
// for a duration not above 0).
int FadeStep(int paintTime, int duration);

}  // namespace nms_About

class TfrmAbout : public QWidget {
  Q_OBJECT
public:
  static constexpr int MaxAlpha = 200;

  // Sized and placed over the owner (nms_About::WindowGeometry on the owner's screen),
  // elliptic, at alpha 200, the animation timer running, not yet shown. The identity is
  // not owned and must outlive the window; null shows no identity texts.
  TfrmAbout(QWidget* owner, cls_ThisExeFile* identity);
  ~TfrmAbout() override;
  TfrmAbout(const TfrmAbout&) = delete;
  TfrmAbout& operator=(const TfrmAbout&) = delete;

  // Shows the window (not modally), waits until the window system has exposed it, then
  // raises the alpha from 0 to 200 in steps of FadeStep(paint time, duration), repainting
  // at once after each; the timer is off meanwhile. The wait lets other work run: the
  // window may be closed or gone afterwards (the caller keeps a guarded pointer).
  void FadeIn(int duration);
  // Lowers the alpha to 0 the same way, then hides the window.
  void FadeOut(int duration);
  // Runs a local event loop until the window is clicked closed or closed otherwise (also
  // by the main window's closing), its owner goes or the program quits. Returns at once
  // when the window is not shown. The window may be gone on return (with its owner): the
  // caller keeps a guarded pointer.
  void WaitForClose();

  // The seven lines and the logo, on a canvas of the paint box's size; measures the paint
  // time.
  void pbxBackgroundPaint(TCanvas& canvas, int width, int height);
  void pbxBackgroundClick();
  void tmrInvalidateTimer();
  // Writes the text centred on the paint box's width at the current text y and moves the
  // text y down by 1.3 text heights plus `extra`.
  void PrintCentered(TCanvas& canvas, int boxWidth, const std::string& text, int extra);

  int EllipseInset() const { return ellipseInset_; }
  int Alpha() const { return alpha_; }
  bool Closed() const { return closed_; }
  // The last paint's duration in whole milliseconds, rounded up; 50 before the first.
  int PaintTime() const { return paintTime_; }
  bool Waiting() const { return waitLoop_ != nullptr; }

  QWidget* pbxBackground = nullptr;
  QTimer* tmrInvalidate = nullptr;

protected:
  // Applies the alpha to the window (nms_TavCommon::SetFormAlphaBlend).
  virtual void ApplyAlpha(int alpha);
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  class TPaintBox;
  void EndWait();
  // Lets events other than input run until the window is exposed (at most half a second);
  // false when the window went meanwhile.
  bool WaitUntilExposed();

  int ellipseInset_ = 0;
  int textX_ = 0;
  int textY_ = 0;
  cls_ThisExeFile* identity_ = nullptr;
  int alpha_ = MaxAlpha;
  bool closed_ = false;
  int paintTime_ = 50;
  cls_TimeCounter stopwatch_;
  QEventLoop* waitLoop_ = nullptr;
};
