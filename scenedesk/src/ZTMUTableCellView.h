#pragma once

#include "ZTMUIImageObject.h"

#include <QWidget>

class QToolButton;

namespace scenedesk {

class ZTMUTableCellView;

class ZTMUTableCellViewDelegate {
 public:
  virtual ~ZTMUTableCellViewDelegate() = default;
  virtual void ZTMUTableCellViewDelegate_DeleteButtonClickAction(ZTMUTableCellView *cell) = 0;
};

// The cell of an image list row: the entry's picture fitted into the cell, or
// for the add entry an add button; an optional delete button at the top right.
// Mouse presses and moves over the picture go on to the table (selection,
// hover button, double clicks).
class ZTMUTableCellView : public QWidget {
  Q_OBJECT

 public:
  explicit ZTMUTableCellView(ZTMUIImageObjectPtr objectValue, QWidget *parent = nullptr);

  ZTMUIImageObjectPtr objectValue() const { return objectValue_; }
  bool showDeleteButton() const { return showDeleteButton_; }
  void setShowDeleteButton(bool show);
  ZTMUTableCellViewDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUTableCellViewDelegate *delegate) { delegate_ = delegate; }

  QToolButton *deleteButton() const { return deleteButton_; }
  // The add entry's button; null for a resource entry.
  QToolButton *addButton() const { return addButton_; }

  void clickDelete();

 signals:
  void addClicked();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  ZTMUIImageObjectPtr objectValue_;
  bool showDeleteButton_ = false;
  ZTMUTableCellViewDelegate *delegate_ = nullptr;
  QToolButton *deleteButton_ = nullptr;
  QToolButton *addButton_ = nullptr;
};

}  // namespace scenedesk
