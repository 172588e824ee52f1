/*
 * Keeps a copy of the title set's list and replays the set's signals on it, so that a view sees
 * properly bracketed row changes. The set has already changed when a signal arrives, while titles_
 * still holds the old rows; that gap is what lets the begin and end calls enclose the change.
 */
#include "ZTTitlesListModel.h"

#include "ZTDVDTitleset.h"
#include "ZTDVDVideoMgr.h"

#include <QMimeData>

namespace discwright {

ZTTitlesListModel::ZTTitlesListModel(QObject *parent) : QAbstractListModel(parent) {
  connect(&ZTDVDVideoMgr::sharedInstance(), &ZTDVDVideoMgr::projectChanged, this, [this] {
    beginResetModel();
    attach();
    endResetModel();
  });
  attach();
}

void ZTTitlesListModel::attach() {
  // Drops the old set's connections first, or its later signals would still edit the mirror of the
  // new one.
  if (set_) disconnect(set_, nullptr, this, nullptr);
  set_ = ZTDVDVideoMgr::sharedInstance().titleSet();
  titles_ = set_ ? set_->titles() : ZTDVDTitleset::TitleList{};
  if (!set_) return;
  // The set tells each change after it is made; the mirror replays it.
  connect(set_, &ZTDVDTitleset::titlesInserted, this, [this](int first, int last) {
    beginInsertRows(QModelIndex(), first, last);
    // Ascending order keeps each insert position valid, since the rows before it are already in
    // the mirror.
    for (int row = first; row <= last; ++row)
      titles_.insert(titles_.begin() + row, RPPtr<ZTDVDTitle>(set_->objectInTitlesAtIndex(row)));
    endInsertRows();
  });
  connect(set_, &ZTDVDTitleset::titlesRemoved, this, [this](int first, int last) {
    beginRemoveRows(QModelIndex(), first, last);
    titles_.erase(titles_.begin() + first, titles_.begin() + last + 1);
    endRemoveRows();
  });
  connect(set_, &ZTDVDTitleset::titleMoved, this, [this](int from, int to) {
    // A move onto itself is refused by beginMoveRows, so endMoveRows must not follow it.
    if (from == to) return;
    // Qt wants the row before which the moved one lands, counted before the move. Moving 1 to 3
    // passes 4; the erase then shortens the list and the insert goes in at 3.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    RPPtr<ZTDVDTitle> moved = titles_[size_t(from)];
    titles_.erase(titles_.begin() + from);
    titles_.insert(titles_.begin() + to, moved);
    endMoveRows();
  });
  connect(set_, &ZTDVDTitleset::titlesReplaced, this, [this] {
    beginResetModel();
    titles_ = set_->titles();
    endResetModel();
  });
}

int ZTTitlesListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(titles_.size());
}

ZTDVDTitle *ZTTitlesListModel::titleAt(int row) const {
  return row >= 0 && row < int(titles_.size()) ? titles_[size_t(row)].get() : nullptr;
}

QVariant ZTTitlesListModel::data(const QModelIndex &index, int role) const {
  ZTDVDTitle *title = titleAt(index.row());
  if (!title) return {};
  switch (role) {
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
      return title->name();
    case Qt::SizeHintRole:
      return itemSize_;
    case TitleRole:
      // Stored as QObject*, so readers must ask the variant for that type.
      return QVariant::fromValue(static_cast<QObject *>(title));
    default:
      return {};
  }
}

Qt::ItemFlags ZTTitlesListModel::flags(const QModelIndex &index) const {
  // The invalid index stands for the space between and after items, the only place that takes
  // drops.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ZTTitlesListModel::mimeTypes() const {
  return {QString::fromLatin1(kRowMimeType)};
}

QMimeData *ZTTitlesListModel::mimeData(const QModelIndexList &indexes) const {
  if (indexes.isEmpty()) return nullptr;
  // One title moves, whatever else is selected: the first one dragged.
  auto *data = new QMimeData();
  data->setData(QString::fromLatin1(kRowMimeType), QByteArray::number(indexes.constFirst().row()));
  return data;
}

int ZTTitlesListModel::draggedRow(const QMimeData *data) {
  if (!data || !data->hasFormat(QString::fromLatin1(kRowMimeType))) return -1;
  bool ok = false;
  const int row = data->data(QString::fromLatin1(kRowMimeType)).toInt(&ok);
  return ok && row >= 0 ? row : -1;
}

void ZTTitlesListModel::setItemSize(const QSize &size) {
  if (size == itemSize_) return;
  itemSize_ = size;
  if (!titles_.empty()) emit dataChanged(index(0), index(int(titles_.size()) - 1), {Qt::SizeHintRole});
}

}  // namespace discwright
