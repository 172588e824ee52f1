#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace scenedesk {

// A picture preview that draws its picture in a stretch mode on a pad colour,
// over the plain preview drawing, so the user sees the effect before applying.
class ZTMUIImageCell : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QImage image READ image WRITE setImage)
  Q_PROPERTY(int streachMode READ streachMode WRITE setStreachMode)
  Q_PROPERTY(QColor padColor READ padColor WRITE setPadColor)

 public:
  static constexpr int kInset = 5;
  // The plain drawing: a light well with a grey outline, the picture fitted inside it.
  static QColor plainBackgroundColor() { return QColor(236, 236, 236); }

  explicit ZTMUIImageCell(QWidget *parent = nullptr);

  QImage image() const { return image_; }
  void setImage(const QImage &image);
  // 0 stretch, 1 fit on the pad colour, 2 fill (not clipped to the inset); any other: plain only.
  int streachMode() const { return streachMode_; }
  void setStreachMode(int mode);
  // No pad when invalid.
  QColor padColor() const { return padColor_; }
  void setPadColor(const QColor &color);

  void drawWithFrame(QPainter &painter, const QRectF &frame) const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QImage image_;
  int streachMode_ = 0;
  QColor padColor_;
};

}  // namespace scenedesk
