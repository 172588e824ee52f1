#pragma once

#include <QSlider>
#include <QStyleOptionSlider>

namespace dwcommon {

// The middle of the place the style gives a slider's handle, so the drawn knob
// sits where the mouse can take it.
inline QPointF ZTSliderHandleCenter(const QSlider &slider, QStyleOptionSlider &option) {
  return QRectF(slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider))
      .center();
}

}  // namespace dwcommon
