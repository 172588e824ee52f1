#pragma once

#include "GYTableView.h"
#include "ZTMUIImageObject.h"
#include "ZTMUTableCellView.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ZTMUImageListViewControl;
}

namespace scenedesk {

class ZTMUImageListModel;

// The owner of an image list: it holds the data and does the adding and deleting.
class ZTMUImageListDelegate {
 public:
  virtual ~ZTMUImageListDelegate() = default;
  virtual void ZTMUImageListDelegate_deleteAtIndex(int index) = 0;
  virtual void ZTMUImageListDelegate_AddClickAction() = 0;
};

// A list of pictures over a GYTableView, with an optional trailing add row,
// deletion by hover button, cell button or delete key, and rows that follow the
// interface language. The selection is the list's own state: it survives
// reloads and is pushed to the table.
class ZTMUImageListViewControl : public QWidget,
                                 public GYTableViewDelegate,
                                 public ZTMUTableCellViewDelegate {
  Q_OBJECT

 public:
  static constexpr double kRowHeight = 108;
  static constexpr double kJapaneseRowHeight = 120;

  explicit ZTMUImageListViewControl(QWidget *parent = nullptr);
  ~ZTMUImageListViewControl() override;
  static ZTMUImageListViewControl *imageListViewControl(QWidget *parent = nullptr);

  GYTableView *tableView() const;
  ZTMUImageListDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUImageListDelegate *delegate) { delegate_ = delegate; }

  const ZTMUIImageObjectList &imageList() const { return imageList_; }
  void setImageList(const ZTMUIImageObjectList &list);
  const ZTIndexSet &selectSet() const { return selectSet_; }
  // Stores the selection (announced every time) and scrolls to its first row.
  void setSelectSet(const ZTIndexSet &set);
  ZTMUIImageObjectPtr addObject();
  bool showAddButton() const { return showAddButton_; }
  void setShowAddButton(bool show) { showAddButton_ = show; }
  double rowHeight() const { return rowHeight_; }
  // Takes effect with the table's next reload.
  void setRowHeight(double height) { rowHeight_ = height; }

  bool canDeleteAtIndex(int index) const;
  static double getRowHeight();
  void languageDidChanged();
  void addClick();
  // Rebuilds the rows from imageList with the current row height.
  void reloadData();
  // The cell widget of a row, null past the end.
  ZTMUTableCellView *cellAtRow(int row) const;

  // GYTableViewDelegate
  bool tableViewCanDeleteAtRow(GYTableView *table, int row) override;
  bool tableViewDeleteButtonClickAtRow(GYTableView *table, int row) override;
  bool tableViewDeleteKeyDown(GYTableView *table) override;
  // ZTMUTableCellViewDelegate
  void ZTMUTableCellViewDelegate_DeleteButtonClickAction(ZTMUTableCellView *cell) override;

 signals:
  void selectSetChanged(const ZTIndexSet &set);

 private:
  void pushSelectionToTable();
  void takeSelectionFromTable();

  std::unique_ptr<Ui::ZTMUImageListViewControl> ui_;
  ZTMUImageListModel *model_ = nullptr;
  ZTMUImageListDelegate *delegate_ = nullptr;
  ZTMUIImageObjectList imageList_;
  ZTIndexSet selectSet_;
  ZTMUIImageObjectPtr addObject_;
  bool showAddButton_ = false;
  double rowHeight_ = kRowHeight;
};

}  // namespace scenedesk
