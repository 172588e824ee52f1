/*
 * Paints a combo box by hand: the shared drawing code makes the bezel and arrows, and the style
 * adds only the current item's label on top. The setters store a value and ask for a repaint.
 */
#include "ZTPopUpButtonCell.h"

#include "ZTControlDrawing.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace dwcommon {

ZTPopUpButtonCell::ZTPopUpButtonCell(QWidget *parent) : QComboBox(parent) {}

void ZTPopUpButtonCell::setRedColor(double value) {
  redColor_ = value;
  update();
}
void ZTPopUpButtonCell::setBlackColor(double value) {
  blackColor_ = value;
  update();
}
void ZTPopUpButtonCell::setGreenColor(double value) {
  greenColor_ = value;
  update();
}

void ZTPopUpButtonCell::setUpImg(const QImage &image) {
  upImg_ = image;
  // Set even for a null image, so paintEvent() does not replace it with the named one.
  upSet_ = true;
  update();
}
void ZTPopUpButtonCell::setDownImg(const QImage &image) {
  downImg_ = image;
  downSet_ = true;
  update();
}

QString ZTPopUpButtonCell::imagesFolder() const {
  return ZTMainBundleImagesFolder();
}

void ZTPopUpButtonCell::paintEvent(QPaintEvent *) {
  // Loaded once, on first drawing.
  if (!upSet_) {
    // imagesFolder() is virtual: a call from the constructor would not reach a subclass's
    // override.
    upImg_ = ZTControlImageNamed(imagesFolder(), QStringLiteral("shang"));
    upSet_ = true;
  }
  if (!downSet_) {
    downImg_ = ZTControlImageNamed(imagesFolder(), QStringLiteral("xiang"));
    downSet_ = true;
  }
  QStylePainter painter(this);
  ZTDrawPopUpBezel(painter, rect(), ZTFieldColor(redColor_, blackColor_, greenColor_), upImg_, downImg_);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Keeps the label 4 px from the left edge and off the 14 px at the right.
  option.rect = rect().adjusted(4, 0, -14, 0);
  option.palette.setColor(QPalette::ButtonText, Qt::black);
  option.palette.setColor(QPalette::Text, Qt::black);
  option.frame = false;
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace dwcommon
