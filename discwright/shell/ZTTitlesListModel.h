#pragma once

#include "ZTDVDTitle.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSize>

#include <vector>

namespace discwright {

class ZTDVDTitleset;

// The current project's titles as a list model. It mirrors the title set
// through the set's change signals, and follows the project being replaced.
// Internal drags carry their row under kRowMimeType.
class ZTTitlesListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr const char *kRowMimeType = "application/x-discwright-title-row";
  static constexpr int TitleRole = Qt::UserRole + 1;

  explicit ZTTitlesListModel(QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }

  ZTDVDTitle *titleAt(int row) const;
  void setItemSize(const QSize &size);
  QSize itemSize() const { return itemSize_; }
  // The row an internal drag carries, or -1.
  static int draggedRow(const QMimeData *data);

 private:
  void attach();

  QPointer<ZTDVDTitleset> set_;
  std::vector<RPPtr<ZTDVDTitle>> titles_;
  QSize itemSize_{250, 180};
};

}  // namespace discwright
