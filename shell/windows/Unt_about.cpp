// The about window: its size and place over the owner, the fades timed from the measured
// paint time, the identity texts over the logo, and the wait for its closing.
#include "shell/windows/Unt_about.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "common/Unt_thisexefile.h"
#include "platform/Dialogs.h"
#include "platform/qt/FormEffects.h"
#include "platform/qt/RasterCanvas.h"
#include "shell/windows/Unt_tavlogo.h"

namespace nms_About {

QRect WindowGeometry(const QRect& owner, const QRect& screen) {
  using ll = long long;
  const bool bounded = screen.width() > 0 && screen.height() > 0;
  ll width = static_cast<ll>(owner.width()) * 85 / 100;
  if (bounded) width = std::min({width, static_cast<ll>(screen.width()), static_cast<ll>(screen.height()) * 100 / 85});
  width = std::max(width, 300LL);
  const ll height = std::max(width * 85 / 100, 250LL);
  ll left = owner.left() + (static_cast<ll>(owner.width()) - width) / 2;
  ll top = owner.top() + (static_cast<ll>(owner.height()) - height) / 2;
  if (bounded) {
    const ll right = screen.left() + static_cast<ll>(screen.width());
    const ll bottom = screen.top() + static_cast<ll>(screen.height());
    left = std::max(std::min(left, right - width), static_cast<ll>(screen.left()));
    top = std::max(std::min(top, bottom - height), static_cast<ll>(screen.top()));
  }
  const auto clampInt = [](ll v) { return static_cast<int>(std::clamp<ll>(v, -(1LL << 30), 1LL << 30)); };
  return QRect(clampInt(left), clampInt(top), clampInt(width), clampInt(height));
}

int FadeStep(int paintTime, int duration) {
  if (duration <= 0) return TfrmAbout::MaxAlpha;
  const long long step = static_cast<long long>(TfrmAbout::MaxAlpha) * std::max(paintTime, 0) / duration;
  return static_cast<int>(std::clamp<long long>(step, 1, TfrmAbout::MaxAlpha));
}

}  // namespace nms_About

namespace {

constexpr TColor BackgroundColor = RGBColor(39, 124, 227);
constexpr TColor EllipseColor = RGBColor(255, 252, 231);
constexpr TColor TextColor = RGBColor(0, 44, 86);
// A paint that takes longer than a minute counts as one: the fades then take one step.
constexpr int LongestPaintTime = 60000;
// How long a fade waits at most for the window system to expose the window, in ms.
constexpr int ExposeWait = 500;

// Ends the wait for the exposure of the window it watches.
class TExposeWatcher : public QObject {
public:
  explicit TExposeWatcher(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isExposed()) loop_.quit();
    }
    return false;
  }

private:
  QEventLoop& loop_;
};

}  // namespace

// The paint box filling the window: its picture is drawn on a raster canvas of its size.
class TfrmAbout::TPaintBox : public QWidget {
public:
  explicit TPaintBox(TfrmAbout* form) : QWidget(form), form_(form) { setObjectName("pbxBackground"); }

protected:
  void paintEvent(QPaintEvent*) override {
    if (!canvas_ || canvas_->Width() != width() || canvas_->Height() != height())
      canvas_ = std::make_unique<TRasterCanvas>(width(), height());
    form_->pbxBackgroundPaint(*canvas_, width(), height());
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_->Image());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) form_->pbxBackgroundClick();
  }

private:
  TfrmAbout* form_;
  std::unique_ptr<TRasterCanvas> canvas_;
};

TfrmAbout::TfrmAbout(QWidget* owner, cls_ThisExeFile* identity)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      identity_(identity),
      stopwatch_("About") {
  setObjectName("frmAbout");
  setWindowTitle("About");
  setCursor(Qt::PointingHandCursor);
  setAutoFillBackground(true);
  setPalette(QPalette(Qt::white));
  setMinimumSize(300, 250);
  QScreen* screen = owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect ownerRect = owner != nullptr ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()) : free;
  setGeometry(nms_About::WindowGeometry(ownerRect, free));
  ellipseInset_ = width() / 20;
  pbxBackground = new TPaintBox(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pbxBackground);
  tmrInvalidate = new QTimer(this);
  tmrInvalidate->setObjectName("tmrInvalidate");
  tmrInvalidate->setInterval(100);
  connect(tmrInvalidate, &QTimer::timeout, this, [this] { tmrInvalidateTimer(); });
  tmrInvalidate->start();
  nms_TavCommon::SetFormAlphaBlend(*this, alpha_);
  nms_TavCommon::MakeFormElliptic(*this);
}

TfrmAbout::~TfrmAbout() {
  tmrInvalidate->stop();
  EndWait();
}

void TfrmAbout::ApplyAlpha(int alpha) { nms_TavCommon::SetFormAlphaBlend(*this, alpha); }

// Only a window that the window system has exposed paints at once; until then every
// repaint of the fade would be lost, and the fade with it.
bool TfrmAbout::WaitUntilExposed() {
  QWindow* window = windowHandle();
  if (window == nullptr || window->isExposed()) return true;
  QPointer<TfrmAbout> self(this);
  QEventLoop loop;
  TExposeWatcher watcher(loop);
  window->installEventFilter(&watcher);
  QTimer::singleShot(ExposeWait, &loop, &QEventLoop::quit);
  {
    // Work that changes the plot's lists waits meanwhile, as for a box.
    TModalLoop modal;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!self) return false;
  window->removeEventFilter(&watcher);
  return true;
}

void TfrmAbout::FadeIn(int duration) {
  tmrInvalidate->stop();
  alpha_ = 0;
  // Transparent already while the window system exposes it.
  nms_TavCommon::SetFormAlphaBlend(*this, alpha_);
  show();
  // The window may go meanwhile (with its owner): nothing of it is touched then.
  if (!WaitUntilExposed()) return;
  while (alpha_ < MaxAlpha) {
    const int step = nms_About::FadeStep(paintTime_, duration);
    ApplyAlpha(alpha_);
    pbxBackground->repaint();
    alpha_ += step;
  }
  alpha_ = MaxAlpha;
  ApplyAlpha(alpha_);
  tmrInvalidate->start();
}

void TfrmAbout::FadeOut(int duration) {
  tmrInvalidate->stop();
  while (alpha_ > 0) {
    alpha_ -= nms_About::FadeStep(paintTime_, duration);
    ApplyAlpha(std::max(alpha_, 0));
    pbxBackground->repaint();
  }
  alpha_ = 0;
  hide();
}

void TfrmAbout::WaitForClose() {
  if (closed_ || !isVisible()) return;
  QPointer<TfrmAbout> self(this);
  QEventLoop loop;
  waitLoop_ = &loop;
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  if (QWidget* owner = parentWidget()) connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
  {
    // Work that changes the plot's lists waits while the window is open, as for a box.
    TModalLoop modal;
    loop.exec();
  }
  if (self) waitLoop_ = nullptr;
}

void TfrmAbout::EndWait() {
  if (waitLoop_ != nullptr) waitLoop_->quit();
  waitLoop_ = nullptr;
}

void TfrmAbout::closeEvent(QCloseEvent* event) {
  closed_ = true;
  EndWait();
  event->accept();
}

void TfrmAbout::hideEvent(QHideEvent* event) {
  EndWait();
  QWidget::hideEvent(event);
}

void TfrmAbout::pbxBackgroundClick() {
  FadeOut(200);
  closed_ = true;
  EndWait();
}

void TfrmAbout::tmrInvalidateTimer() { pbxBackground->update(); }

void TfrmAbout::PrintCentered(TCanvas& canvas, int boxWidth, const std::string& text, int extra) {
  const TSize size = canvas.TextExtent(text);
  textX_ = (boxWidth - size.cx) / 2;
  canvas.TextOut(textX_, textY_, text);
  textY_ = static_cast<int>(std::clamp(std::trunc(size.cy * 1.3 + extra + textY_), -1e9, 1e9));
}

void TfrmAbout::pbxBackgroundPaint(TCanvas& canvas, int width, int height) {
  stopwatch_.Start(0);
  canvas.Brush.Color = BackgroundColor;
  canvas.Brush.Style = bsSolid;
  canvas.Pen.Style = psClear;
  canvas.FillRect(TRect{0, 0, width, height});
  canvas.Brush.Color = EllipseColor;
  canvas.Ellipse(ellipseInset_, ellipseInset_, width - ellipseInset_, height - ellipseInset_);
  TavLogo().Paint(canvas, width, height);
  canvas.Font.Color = TextColor;
  canvas.Brush.Color = EllipseColor;
  canvas.Brush.Style = bsClear;
  textY_ = height / 10;
  static const cls_ThisExeFile none;
  const cls_ThisExeFile& id = identity_ != nullptr ? *identity_ : none;
  const auto font = [&canvas](const char* name, int size, TFontStyles style) {
    if (name != nullptr) canvas.Font.Name = name;
    canvas.Font.Size = size;
    canvas.Font.Style = style;
  };
  font("Impact", this->width() / 6, 0);
  PrintCentered(canvas, width, id.ProgramName, -(canvas.TextHeight("X") / 2));
  font("Franklin Gothic Medium", width / 20, canvas.Font.Style);
  PrintCentered(canvas, width, id.Version, 0);
  font("Arial", width / 40, 0);
  PrintCentered(canvas, width, "Pre-release build", 0);
  font("Century Gothic", width / 30, fsItalic);
  PrintCentered(canvas, width, id.MetaData.GetFileDescription(), 0);
  font("Arial", width / 30, fsBold);
  PrintCentered(canvas, width, id.MetaData.GetComments(), canvas.TextHeight("X"));
  font(nullptr, width / 40, 0);
  PrintCentered(canvas, width, id.ContactAddress, canvas.TextHeight("X"));
  font("Times New Roman", width / 55, fsItalic);
  PrintCentered(canvas, width, id.MetaData.GetLegalCopyright(), 0);
  // Rounded up; a counter difference of exactly 50 ms may come out a hair above it.
  const double elapsed = stopwatch_.Elapsed(0) * 1000;
  paintTime_ = std::isfinite(elapsed) && elapsed > 0
                   ? static_cast<int>(std::min<double>(std::ceil(elapsed - 1e-6), LongestPaintTime))
                   : 0;
}
