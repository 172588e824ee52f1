#pragma once

#include <QPainter>
#include <QPushButton>

namespace dwcommon {

// Draws a button's icon centred, for the buttons that draw their own title.
inline void ZTDrawButtonIcon(QPainter &painter, const QPushButton &button) {
  if (button.icon().isNull()) return;
  const QSize size = button.iconSize();
  const QRect place(QPoint((button.width() - size.width()) / 2, (button.height() - size.height()) / 2), size);
  button.icon().paint(&painter, place, Qt::AlignCenter, button.isEnabled() ? QIcon::Normal : QIcon::Disabled,
                      button.isChecked() ? QIcon::On : QIcon::Off);
}

}  // namespace dwcommon
