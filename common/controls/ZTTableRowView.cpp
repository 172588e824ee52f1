/*
 * Gives selected rows their own background: the delegate paints a swatch, then has the base class
 * draw the item over it as unselected.
 */
#include "ZTTableRowView.h"

#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

void ZTTableRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
  QStyleOptionViewItem plain(option);
  if (option.state & QStyle::State_Selected) {
    ZTDrawRowSelection(*painter, option.rect);
    plain.state &= ~QStyle::State_Selected;
  }
  QStyledItemDelegate::paint(painter, plain, index);
}

ZTTableRowView::ZTTableRowView(QWidget *parent) : QTableView(parent) {
  // A view does not own its delegate; the parent passed here gets it deleted.
  setItemDelegate(new ZTTableRowDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
}

}  // namespace dwcommon
