/*
 * Shows picture entries as table rows, each with a cell widget of its own, and passes add and
 * delete requests to a delegate instead of changing the list itself. setImageList stores the
 * entries, and reloadData rebuilds the model, the cells and the table's selection from them. The
 * selection is held in selectSet_: setSelectSet writes it and pushes it to the table, while a
 * user's choice comes back through takeSelectionFromTable. Pushes run with the selection model's
 * signals blocked, so they do not return as user changes.
 */
#include "ZTMUImageListViewControl.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUITableRow.h"
#include "ZTNotificationCenter.h"
#include "ui_ZTMUImageListViewControl.h"

#include <QAbstractListModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace scenedesk {

// The rows of an image list; the cell widgets draw them.
class ZTMUImageListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The reset makes the view drop its index widgets, so the caller has to install new cells
  // afterwards.
  void setEntries(const ZTMUIImageObjectList &entries) {
    beginResetModel();
    entries_ = entries;
    endResetModel();
  }
  int rowCount(const QModelIndex &parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(entries_.size());
  }
  QVariant data(const QModelIndex &, int) const override { return {}; }
  // The add row is never selected.
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    if (!index.isValid() || index.row() >= entries_.size()) return Qt::NoItemFlags;
    if (entries_[index.row()]->isAddObject()) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

 private:
  ZTMUIImageObjectList entries_;
};

ZTMUImageListViewControl::ZTMUImageListViewControl(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUImageListViewControl>()) {
  ui_->setupUi(this);
  model_ = new ZTMUImageListModel(this);
  GYTableView *table = ui_->tableView;
  table->setModel(model_);
  table->setItemDelegate(new ZTMUITableRow(table));
  table->setTableDelegate(this);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->setMinimumSectionSize(1);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(int(rowHeight_));
  // setModel created this selection model, so the connection must come after it; a later setModel
  // would bring a new, unconnected one.
  connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ZTMUImageListViewControl::takeSelectionFromTable);
  // viewDidLoad
  table->setHasDeleteButton(true);
  connect(dwcommon::ZTNotificationCenter::defaultCenter(), &dwcommon::ZTNotificationCenter::languageDidChange,
          this, &ZTMUImageListViewControl::languageDidChanged);
}

ZTMUImageListViewControl::~ZTMUImageListViewControl() = default;

ZTMUImageListViewControl *ZTMUImageListViewControl::imageListViewControl(QWidget *parent) {
  auto *list = new ZTMUImageListViewControl(parent);
  list->setRowHeight(kRowHeight);
  return list;
}

GYTableView *ZTMUImageListViewControl::tableView() const {
  return ui_->tableView;
}

// Made once and reused, so each refill of the list ends with the same add entry.
ZTMUIImageObjectPtr ZTMUImageListViewControl::addObject() {
  if (!addObject_) {
    addObject_ = ZTMUIImageObject::imageObject();
    addObject_->setIsAddObject(true);
  }
  return addObject_;
}

// With the add button on, three pictures give indexes 0 to 3, and 3 is the add row. As it comes
// last, the pictures keep the indexes of the caller's list, which the delegate gets back on a
// delete.
void ZTMUImageListViewControl::setImageList(const ZTMUIImageObjectList &list) {
  imageList_ = list;
  // The add button is read now only: set it before filling the list.
  if (showAddButton_) imageList_.append(addObject());
  reloadData();
}

void ZTMUImageListViewControl::reloadData() {
  GYTableView *table = ui_->tableView;
  table->verticalHeader()->setDefaultSectionSize(int(rowHeight_));
  {
    // Keeps anything the reset does to the table's selection from reaching takeSelectionFromTable,
    // which would overwrite selectSet_. The push at the end restores the selection.
    const QSignalBlocker blocker(table->selectionModel());
    model_->setEntries(imageList_);
  }
  for (int row = 0; row < imageList_.size(); ++row) {
    auto *cell = new ZTMUTableCellView(imageList_[row]);
    cell->setDelegate(this);
    if (cell->addButton())
      connect(cell, &ZTMUTableCellView::addClicked, this, &ZTMUImageListViewControl::addClick);
    table->setIndexWidget(model_->index(row, 0), cell);
    table->setRowHeight(row, int(rowHeight_));
  }
  // The hover button may still stand over a row from before the rebuild.
  table->deleteButton()->hide();
  pushSelectionToTable();
}

ZTMUTableCellView *ZTMUImageListViewControl::cellAtRow(int row) const {
  if (row < 0 || row >= model_->rowCount()) return nullptr;
  return qobject_cast<ZTMUTableCellView *>(ui_->tableView->indexWidget(model_->index(row, 0)));
}

// Sorted and without duplicates, {3, 1, 3} is stored as {1, 3}, so first() is the topmost row.
// Rows past the end stay in the set: the push skips them, and a later reload with more entries can
// select them.
void ZTMUImageListViewControl::setSelectSet(const ZTIndexSet &set) {
  ZTIndexSet sorted = set;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  selectSet_ = sorted;
  pushSelectionToTable();
  if (!selectSet_.isEmpty() && selectSet_.first() < model_->rowCount())
    ui_->tableView->scrollTo(model_->index(selectSet_.first(), 0));
  emit selectSetChanged(selectSet_);
}

void ZTMUImageListViewControl::pushSelectionToTable() {
  QItemSelectionModel *selection = ui_->tableView->selectionModel();
  const QSignalBlocker blocker(selection);
  QItemSelection rows;
  for (int row : selectSet_) {
    if (row < 0 || row >= model_->rowCount()) continue;
    rows.select(model_->index(row, 0), model_->index(row, 0));
  }
  selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The view repaints on the selection signal, which is blocked here, so the repaint has to be
  // requested.
  ui_->tableView->viewport()->update();
}

// Replaces the whole set with what the table has selected. The sort keeps selectSet_ ascending, as
// setSelectSet does, because selectedRows promises no order.
void ZTMUImageListViewControl::takeSelectionFromTable() {
  ZTIndexSet rows;
  for (const QModelIndex &index : ui_->tableView->selectionModel()->selectedRows()) rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  selectSet_ = rows;
  emit selectSetChanged(selectSet_);
}

bool ZTMUImageListViewControl::canDeleteAtIndex(int index) const {
  if (index < 0 || index >= imageList_.size()) return false;
  return imageList_[index]->canDelete();
}

double ZTMUImageListViewControl::getRowHeight() {
  return ZTInternationalizationMgr::sharedObject()->language() == dwcommon::ZTLanguageJapanese
             ? kJapaneseRowHeight
             : kRowHeight;
}

// The height now follows the language alone, 120 for Japanese and 108 otherwise, in place of any
// earlier setRowHeight value. setRowHeight only stores it; the reload applies it.
void ZTMUImageListViewControl::languageDidChanged() {
  setRowHeight(getRowHeight());
  reloadData();
}

void ZTMUImageListViewControl::addClick() {
  if (delegate_) delegate_->ZTMUImageListDelegate_AddClickAction();
}

bool ZTMUImageListViewControl::tableViewCanDeleteAtRow(GYTableView *, int row) {
  return canDeleteAtIndex(row);
}

bool ZTMUImageListViewControl::tableViewDeleteButtonClickAtRow(GYTableView *, int row) {
  if (row >= 0 && delegate_) delegate_->ZTMUImageListDelegate_deleteAtIndex(row);
  return true;
}

// Acts on the topmost selected row only: with {2, 5} selected, just 2 is requested, and nothing is
// if 2 is not deletable. The result is true either way.
bool ZTMUImageListViewControl::tableViewDeleteKeyDown(GYTableView *) {
  if (!selectSet_.isEmpty() && canDeleteAtIndex(selectSet_.first()) && delegate_)
    delegate_->ZTMUImageListDelegate_deleteAtIndex(selectSet_.first());
  return true;
}

// The cell knows its entry but not its row, so the index is looked up in the current list, where
// the first match counts.
void ZTMUImageListViewControl::ZTMUTableCellViewDelegate_DeleteButtonClickAction(ZTMUTableCellView *cell) {
  const int index = int(imageList_.indexOf(cell->objectValue()));
  // Only deletable entries: shipped resources must not go through the cell button either.
  if (index < 0 || !canDeleteAtIndex(index) || !delegate_) return;
  delegate_->ZTMUImageListDelegate_deleteAtIndex(index);
}

}  // namespace scenedesk
