#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <QColorDialog>

namespace scenedesk {

// A colour well drawn as a flat white box with the colour inside. A click opens
// the colour dialog on the well's window; each colour picked there is the
// well's new colour.
class ZTMUIColorWell : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit ZTMUIColorWell(QWidget *parent = nullptr);

  QColor color() const { return color_; }
  // Stores the colour without announcing it (the model's echo).
  void setColor(const QColor &color);
  // The dialog while it is open, else null.
  QColorDialog *colorDialog() const { return dialog_; }

  QSize sizeHint() const override { return QSize(44, 24); }

 signals:
  // The user picked a colour.
  void colorChanged(const QColor &color);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void openColorDialog();

  QColor color_ = Qt::white;
  QPointer<QColorDialog> dialog_;
};

}  // namespace scenedesk
