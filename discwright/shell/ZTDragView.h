#pragma once

#include <QListView>
#include <QWidget>

class QMimeData;

namespace discwright {

// Told of a drop on a drop view; the answer says whether the drop was taken.
class ZTDragViewDelegate {
 public:
  virtual ~ZTDragViewDelegate() = default;
  virtual bool ZTPerformDragOperation(const QMimeData *dragInfo) = 0;
};

// The coloured area that takes video files dragged from the file manager.
// The three colour values are red, green and blue, in that order.
class ZTDragView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double redColor READ redColor WRITE setRedColor)
  Q_PROPERTY(double blackColor READ blackColor WRITE setBlackColor)
  Q_PROPERTY(double greenColor READ greenColor WRITE setGreenColor)

 public:
  explicit ZTDragView(QWidget *parent = nullptr);

  ZTDragViewDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTDragViewDelegate *delegate) { delegate_ = delegate; }
  double redColor() const { return red_; }
  void setRedColor(double value);
  double blackColor() const { return green_; }
  void setBlackColor(double value);
  double greenColor() const { return blue_; }
  void setGreenColor(double value);

  // The operation offered for a drag carrying these data: copy when one of
  // its local files has a supported video extension, else none.
  static Qt::DropAction draggingUpdated(const QMimeData *data);
  static bool fileExtensionIsSupport(const QString &extension);
  static bool stringInArray(const QString &string, const QStringList &array);
  bool performDragOperation(const QMimeData *data);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  ZTDragViewDelegate *delegate_ = nullptr;
  double red_ = 1, green_ = 1, blue_ = 1;
};

// A list view that takes plain-text drops, always offering copy, and hands
// them to its delegate; its keys go nowhere.
class ZTDragCollectionView : public QListView {
  Q_OBJECT

 public:
  explicit ZTDragCollectionView(QWidget *parent = nullptr);

  ZTDragViewDelegate *DragDelegate() const { return dragDelegate_; }
  void setDragDelegate(ZTDragViewDelegate *delegate) { dragDelegate_ = delegate; }
  bool performDragOperation(const QMimeData *data);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  ZTDragViewDelegate *dragDelegate_ = nullptr;
};

class ZTTrackView;

class ZTTrackViewDelegate {
 public:
  virtual ~ZTTrackViewDelegate() = default;
  virtual void trackViewMouseEnter(ZTTrackView *view) = 0;
  virtual void trackViewMouseExited(ZTTrackView *view) = 0;
};

// A transparent area that tells its delegate when the pointer enters and
// leaves it. Hover events follow the widget's geometry and arrive in an
// inactive window too.
class ZTTrackView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double redColor MEMBER red_)
  Q_PROPERTY(double blackColor MEMBER green_)
  Q_PROPERTY(double greenColor MEMBER blue_)

 public:
  explicit ZTTrackView(QWidget *parent = nullptr);

  ZTTrackViewDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTTrackViewDelegate *delegate) { delegate_ = delegate; }

 protected:
  bool event(QEvent *event) override;

 private:
  ZTTrackViewDelegate *delegate_ = nullptr;
  double red_ = 0, green_ = 0, blue_ = 0;
};

}  // namespace discwright
