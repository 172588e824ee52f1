#pragma once

#include <QTabBar>

namespace dwcommon {

// A flat segmented control over a tab bar: the selected segment dark with white
// text, the others pale with black text. Segment 0 reads "16:9", any other "4:3".
class ZTSegmentedCell : public QTabBar {
  Q_OBJECT

 public:
  explicit ZTSegmentedCell(QWidget *parent = nullptr);

  virtual QString getStringWith(int segment) const;

 protected:
  virtual void drawSegment(QPainter &painter, const QRect &frame, int segment);
  void paintEvent(QPaintEvent *event) override;
};

// The segments of the edit and main windows: drawn in their own rectangle, the
// selected one dark, the others white. Segment 0 reads "Recent", any other "Movies".
class ZTEidtSegmentCell : public ZTSegmentedCell {
  Q_OBJECT

 public:
  explicit ZTEidtSegmentCell(QWidget *parent = nullptr);

  QString getStringWith(int segment) const override;

 protected:
  void drawSegment(QPainter &painter, const QRect &frame, int segment) override;
};

class ZTMainSegmentCell : public ZTEidtSegmentCell {
  Q_OBJECT

 public:
  explicit ZTMainSegmentCell(QWidget *parent = nullptr);
};

}  // namespace dwcommon
