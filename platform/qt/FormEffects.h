// The two window effects of the about window: a constant transparency of the whole window
// and an elliptic outline. Both belong to the common services; they live here because they
// act on Qt windows.
#pragma once

class QWidget;

namespace nms_TavCommon {

// The window's opacity: alpha held within 0 (invisible) to 255 (opaque). Without a
// compositing window manager the value is kept but has no visible effect.
void SetFormAlphaBlend(QWidget& form, int alpha);
// The window's opacity as an alpha from 0 to 255, as SetFormAlphaBlend last set it.
int FormAlphaBlend(const QWidget& form);

// The window keeps only the ellipse inscribed in its rectangle (0, 0, width, height); what
// lies outside is neither drawn nor takes the mouse. A window without area is left as it
// was.
void MakeFormElliptic(QWidget& form);

}  // namespace nms_TavCommon
