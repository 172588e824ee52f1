#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

namespace dwcommon {

// Draws items as the standard delegate does, but a selected row gets a pale
// swatch in place of the style's selection colour. Usable on any item view.
class ZTTableRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A table whose selected rows show the pale selection swatch.
class ZTTableRowView : public QTableView {
  Q_OBJECT

 public:
  explicit ZTTableRowView(QWidget *parent = nullptr);
};

}  // namespace dwcommon
