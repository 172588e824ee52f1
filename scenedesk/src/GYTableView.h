#pragma once

#include <QSizeF>
#include <QTableView>

class QToolButton;

namespace scenedesk {

class GYTableView;

// The extra messages of a GYTableView. Every one is optional: the defaults say
// the delegate did not answer, so the table falls back to its own handling.
class GYTableViewDelegate {
 public:
  virtual ~GYTableViewDelegate() = default;
  // Whether the hover delete button may show over a row; unanswered is NO.
  virtual bool tableViewCanDeleteAtRow(GYTableView *, int) { return false; }
  // The hover delete button was clicked; false when not answered.
  virtual bool tableViewDeleteButtonClickAtRow(GYTableView *, int) { return false; }
  virtual void tableViewDoubleClickforRow(GYTableView *, int) {}
  // The delete key; false when not answered, so the key goes on to the table.
  virtual bool tableViewDeleteKeyDown(GYTableView *) { return false; }
};

// A one-column table that shows a small delete button at the top right of the
// row under the pointer when its delegate allows deleting that row, and reports
// double clicks and the delete key.
class GYTableView : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kDeleteButtonSize = 18;

  explicit GYTableView(QWidget *parent = nullptr);

  // The hover button, made on first use; every read keeps it above the cells.
  QToolButton *deleteButton();
  bool hasDeleteButton() const { return hasDeleteButton_; }
  void setHasDeleteButton(bool has);
  // Distance of the button from the row's right edge (width) and top (height).
  QSizeF buttonSpaceSize() const { return buttonSpaceSize_; }
  void setButtonSpaceSize(QSizeF size) { buttonSpaceSize_ = size; }

  GYTableViewDelegate *tableDelegate() const { return tableDelegate_; }
  void setTableDelegate(GYTableViewDelegate *delegate) { tableDelegate_ = delegate; }

 protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool viewportEvent(QEvent *event) override;

 private:
  void deleteButtonClickAction();
  void updateDeleteButton(QPoint viewportPos);

  QToolButton *deleteButton_ = nullptr;
  bool hasDeleteButton_ = false;
  QSizeF buttonSpaceSize_{5, 10};
  GYTableViewDelegate *tableDelegate_ = nullptr;
};

}  // namespace scenedesk
