/*
 * Shows a colour inside a frame image and lets a click replace it through a dialog. A pick passes
 * through setColor, which repaints, before colorChanged is emitted; setColor alone emits nothing.
 */
#include "ZTColorWell.h"

#include "ZTControlDrawing.h"

#include <QColorDialog>
#include <QPaintEvent>
#include <QPainter>

namespace dwcommon {

ZTColorWell::ZTColorWell(QWidget *parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &ZTColorWell::pickColor);
}

void ZTColorWell::setColor(const QColor &color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void ZTColorWell::setBackImg(const QImage &image) {
  backImg_ = image;
  // Even a null image counts as set, so painting won't replace it with the default.
  backSet_ = true;
  update();
}

QString ZTColorWell::imagesFolder() const {
  return ZTMainBundleImagesFolder();
}

void ZTColorWell::pickColor() {
  const QColor picked = QColorDialog::getColor(color_, this, QString(), QColorDialog::DontUseNativeDialog);
  // A cancelled dialog returns an invalid colour.
  if (!picked.isValid() || picked == color_) return;
  setColor(picked);
  emit colorChanged(color_);
}

void ZTColorWell::paintEvent(QPaintEvent *event) {
  if (!backSet_) {
    backImg_ = ZTControlImageNamed(imagesFolder(), QStringLiteral("waikuang"));
    // Set whether or not the load succeeded, so a missing image is looked up once, not on each
    // paint.
    backSet_ = true;
  }
  QPushButton::paintEvent(event);
  QPainter painter(this);
  ZTDrawColorWell(painter, rect(), backImg_, color_);
}

}  // namespace dwcommon
