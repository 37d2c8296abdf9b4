// Window transparency and the elliptic window outline.
#include "platform/qt/FormEffects.h"

#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace nms_TavCommon {

void SetFormAlphaBlend(QWidget& form, int alpha) {
  // The alpha is clamped before scaling, so 300 gives opacity 1.0 and 128 gives about 0.502.
  form.setWindowOpacity(static_cast<qreal>(std::clamp(alpha, 0, 255)) / 255.0);
}

int FormAlphaBlend(const QWidget& form) {
  // Rounding to the nearest alpha brings 0.502 back to 128.
  return static_cast<int>(std::lround(std::clamp(form.windowOpacity(), 0.0, 1.0) * 255.0));
}

void MakeFormElliptic(QWidget& form) {
  if (form.width() <= 0 || form.height() <= 0) return;
  form.setMask(QRegion(0, 0, form.width(), form.height(), QRegion::Ellipse));
}

}  // namespace nms_TavCommon
