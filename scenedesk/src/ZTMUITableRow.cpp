/*
 * Paints list rows in two layers: a selected row first gets its fill from the virtual
 * drawSelectionInRect, then the stock delegate draws the row's content over it. A variant row
 * overrides the fill alone and inherits the rest.
 */
#include "ZTMUITableRow.h"

#include <QPainter>
#include <QPainterPath>

namespace scenedesk {

void ZTMUITableRow::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
  if (option.state & QStyle::State_Selected) {
    // The save and restore pair keeps an override's painter changes, such as the antialiasing
    // hint, away from the content drawn next.
    painter->save();
    drawSelectionInRect(painter, option.rect);
    painter->restore();
  }
  // Rows with a cell widget draw nothing more; plain rows keep their text and picture.
  if (!index.data(Qt::DisplayRole).isValid() && !index.data(Qt::DecorationRole).isValid()) return;
  // Without these two flags the style adds no highlight or focus frame of its own over the fill.
  QStyleOptionViewItem plain = option;
  plain.state &= ~QStyle::State_Selected;
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
}

void ZTMUITableRow::drawSelectionInRect(QPainter *painter, const QRectF &rect) const {
  painter->fillRect(rect, ZTMUISelectionColor());
}

void ZTButtonTableRow::drawSelectionInRect(QPainter *painter, const QRectF &rect) const {
  QPainterPath path;
  path.addRoundedRect(rect.adjusted(2, 2, -2, -2), 5, 5);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(path, ZTMUISelectionColor());
}

}  // namespace scenedesk
