/*
 * Shows either a list of pictures or a table of button icon sets, on two pages of one stack.
 * iconArray_ decides which: when it is set, the table is shown and selectSet() and setSelectSet()
 * work on the chooser's own icon selection; when it is null, they go to the picture list. Changes
 * of selection in either page come out as the one signal selectSetChanged(). The add click of the
 * picture list is passed on to this chooser's delegate.
 */
#include "ZTMUImageListInspCtr.h"

#include "ZTMUITableRow.h"
#include "ui_ZTMUImageListInspCtr.h"

#include <QAbstractListModel>
#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>

namespace scenedesk {

// The icon table's rows: one per set, drawn by ZTMUIMenuButtonRow.
class ZTMUIMenuButtonModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void setArray(const ZTMUIMenuButtonArray &array) {
    beginResetModel();
    array_ = array;
    endResetModel();
  }
  ZTMUIMenuButtonObjectPtr objectAt(int row) const {
    // Null without an array or for a row outside it, which the painter takes as nothing to draw.
    return array_ && row >= 0 && row < array_->size() ? array_->at(row) : nullptr;
  }
  int rowCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() || !array_ ? 0 : int(array_->size());
  }
  // No role carries data because the row delegate fetches the set through objectAt() and paints it
  // itself.
  QVariant data(const QModelIndex &, int) const override { return {}; }

 private:
  ZTMUIMenuButtonArray array_;
};

namespace {

// A row of the icon table: the rounded selection, then the previous, play and
// next icons side by side, each fitted into a third of the row.
class ZTMUIMenuButtonRow : public ZTButtonTableRow {
 public:
  ZTMUIMenuButtonRow(const ZTMUIMenuButtonModel *model, QObject *parent)
      : ZTButtonTableRow(parent), model_(model) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    ZTButtonTableRow::paint(painter, option, index);
    const ZTMUIMenuButtonObjectPtr set = model_->objectAt(index.row());
    if (!set) return;
    const QRectF row = QRectF(option.rect).adjusted(6, 6, -6, -6);
    const double third = row.width() / 3;
    const QImage icons[] = {set->prev(), set->play(), set->next()};
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < 3; ++i) {
      const QImage &icon = icons[i];
      // A missing icon leaves its third empty, so the other two keep their places.
      if (icon.isNull()) continue;
      // A row rectangle 192 by 52 at the origin is inset to 180 by 40, so a third is 60. The
      // second cell then starts at 6 + 60 + 3 = 69 and is 54 wide; a square icon scales to 40 by
      // 40 and is centred at x 96.
      const QRectF cell(row.x() + i * third + 3, row.y(), third - 6, row.height());
      QSizeF size = QSizeF(icon.size()).scaled(cell.size(), Qt::KeepAspectRatio);
      QRectF target({0, 0}, size);
      target.moveCenter(cell.center());
      painter->drawImage(target, icon);
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
    return {180, int(ZTMUImageListInspectionCtr::kIconRowHeight)};
  }

 private:
  const ZTMUIMenuButtonModel *model_;
};

}  // namespace

ZTMUImageListInspectionCtr::ZTMUImageListInspectionCtr(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUImageListInspectionCtr>()) {
  ui_->setupUi(this);
  iconModel_ = new ZTMUIMenuButtonModel(this);
  ui_->tableView->setModel(iconModel_);
  ui_->tableView->setItemDelegate(new ZTMUIMenuButtonRow(iconModel_, ui_->tableView));
  // The rows draw their own selection; the style's highlight would frame it.
  QPalette palette = ui_->tableView->palette();
  palette.setColor(QPalette::Highlight, Qt::transparent);
  ui_->tableView->setPalette(palette);
  ui_->tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ui_->tableView->verticalHeader()->setDefaultSectionSize(int(kIconRowHeight));
  // Connected after setModel(), which gives the view a new selection model; a connection made
  // earlier would listen to the old one.
  connect(ui_->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    ZTIndexSet rows;
    for (const QModelIndex &index : ui_->tableView->selectionModel()->selectedRows())
      rows.append(index.row());
    // Selected rows come in no promised order, while setSelectSet() scrolls to the first entry of
    // a set.
    std::sort(rows.begin(), rows.end());
    setIconTableSelectSet(rows);
  });
  imageListControl()->setDelegate(this);
  showMode();
}

ZTMUImageListInspectionCtr::~ZTMUImageListInspectionCtr() = default;

ZTMUImageListInspectionCtr *ZTMUImageListInspectionCtr::imageListInspectionCtr(QWidget *parent) {
  return new ZTMUImageListInspectionCtr(parent);
}

ZTMUImageListViewControl *ZTMUImageListInspectionCtr::imageListControl() {
  // Created on first use, so callers go through this method instead of the member. The parent
  // check also puts the list back into its container if it has been moved elsewhere.
  if (!imageListControl_) {
    imageListControl_ = ZTMUImageListViewControl::imageListViewControl();
    connect(imageListControl_, &ZTMUImageListViewControl::selectSetChanged, this,
            &ZTMUImageListInspectionCtr::selectSetChanged);
  }
  // The container's layout keeps the list at its bounds.
  if (imageListControl_->parentWidget() != ui_->viewImageList) {
    ui_->imageListLayout->addWidget(imageListControl_);
    imageListControl_->raise();
    imageListControl_->show();
  }
  return imageListControl_;
}

QWidget *ZTMUImageListInspectionCtr::viewImageList() const {
  return ui_->viewImageList;
}

QTableView *ZTMUImageListInspectionCtr::tableView() const {
  return ui_->tableView;
}

// Changes only the row height of the picture list; which page is shown depends on iconArray_, not
// on this flag.
void ZTMUImageListInspectionCtr::setIsFrame(bool isFrame) {
  isFrame_ = isFrame;
  imageListControl()->setRowHeight(isFrame ? kFrameRowHeight : kIconRowHeight);
  imageListControl()->reloadData();
}

ZTMUIImageObjectList ZTMUImageListInspectionCtr::frameArray() const {
  return imageListControl_ ? imageListControl_->imageList() : ZTMUIImageObjectList();
}

void ZTMUImageListInspectionCtr::setFrameArray(const ZTMUIImageObjectList &array) {
  // Dropping the icon array switches selectSet() back to the picture list before the new pictures
  // go in. The icon selection itself is kept and applies again with the next icon array.
  iconArray_ = nullptr;
  iconModel_->setArray(nullptr);
  imageListControl()->setImageList(array);
  showMode();
}

// A null array empties the table and brings the picture list back.
void ZTMUImageListInspectionCtr::setIconArray(const ZTMUIMenuButtonArray &array) {
  iconArray_ = array;
  iconModel_->setArray(array);
  // A reset clears the table's own selection; the chooser keeps its set.
  pushIconSelectionToTable();
  showMode();
}

void ZTMUImageListInspectionCtr::showMode() {
  ui_->modeStack->setCurrentWidget(iconArray_ ? static_cast<QWidget *>(ui_->tableView) : ui_->viewImageList);
}

void ZTMUImageListInspectionCtr::setIconTableSelectSet(const ZTIndexSet &set) {
  // The set is stored as given and announced even when it is unchanged.
  iconTableSelectSet_ = set;
  pushIconSelectionToTable();
  emit selectSetChanged();
}

void ZTMUImageListInspectionCtr::pushIconSelectionToTable() {
  QItemSelectionModel *selection = ui_->tableView->selectionModel();
  // Without the blocker, selectionChanged would call setIconTableSelectSet() again with just the
  // rows the table could select. With 3 rows, the set {1, 7} selects row 1 and still keeps 7 in
  // iconTableSelectSet_.
  const QSignalBlocker blocker(selection);
  QItemSelection rows;
  for (int row : iconTableSelectSet_)
    if (row >= 0 && row < iconModel_->rowCount()) rows.select(iconModel_->index(row), iconModel_->index(row));
  selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The view does not hear of the blocked change either, so it has to be told to repaint.
  ui_->tableView->viewport()->update();
}

ZTIndexSet ZTMUImageListInspectionCtr::selectSet() const {
  if (iconArray_) return iconTableSelectSet_;
  return imageListControl_ ? imageListControl_->selectSet() : ZTIndexSet();
}

void ZTMUImageListInspectionCtr::setSelectSet(const ZTIndexSet &set) {
  if (!iconArray_) {
    imageListControl()->setSelectSet(set);
    return;
  }
  setIconTableSelectSet(set);
  // The stored set may reach past the last row, so the row is checked before scrolling.
  if (!set.isEmpty() && set.first() < iconModel_->rowCount())
    ui_->tableView->scrollTo(iconModel_->index(set.first()));
}

void ZTMUImageListInspectionCtr::ZTMUImageListDelegate_AddClickAction() {
  if (delegate_) delegate_->ZTMUImageListInspectionDelegate_AddClickAction();
}

}  // namespace scenedesk
