/*
 * Shows one colour and changes it while the dialog is still open: each valid new colour there is
 * stored, repainted and announced at once, without waiting for the dialog to be accepted.
 */
#include "ZTMUIColorWell.h"

#include <QColorDialog>
#include <QPainter>

namespace scenedesk {

ZTMUIColorWell::ZTMUIColorWell(QWidget *parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QAbstractButton::clicked, this, &ZTMUIColorWell::openColorDialog);
}

void ZTMUIColorWell::setColor(const QColor &color) {
  if (!color.isValid() || color == color_) return;
  color_ = color;
  update();
}

void ZTMUIColorWell::openColorDialog() {
  // The guarded pointer turns null when the dialog is deleted, so the next click builds a new one.
  if (dialog_) {
    dialog_->raise();
    return;
  }
  // Window-modal and opened, never exec(): the event loop keeps running.
  auto *dialog = new QColorDialog(color_, window());
  dialog->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor &color) {
    if (!color.isValid() || color == color_) return;
    color_ = color;
    update();
    emit colorChanged(color_);
  });
  connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  dialog_ = dialog;
  dialog->open();
}

void ZTMUIColorWell::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRectF bounds = rect();
  // No standard well: a white box outlined in the grid grey, the colour inset by 3.
  p.fillRect(bounds, Qt::white);
  p.setPen(QPen(QColor(204, 204, 204), 1));
  // Half a pixel in, the 1-wide line lies within the outermost pixels instead of straddling the
  // widget's edge.
  p.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
  p.fillRect(bounds.adjusted(3, 3, -3, -3), color_);
}

}  // namespace scenedesk
