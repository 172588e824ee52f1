#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace scenedesk {

// The editor's selection orange (device RGB 252, 156, 104).
inline QColor ZTMUISelectionColor() {
  return QColor(252, 156, 104);
}

// Draws a list row: the selection in the editor's orange over the whole row,
// nothing else (the row's cell widget draws the content).
class ZTMUITableRow : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

 protected:
  virtual void drawSelectionInRect(QPainter *painter, const QRectF &rect) const;
};

// The button-table variant: the selection as a rounded rectangle inset by 2.
class ZTButtonTableRow : public ZTMUITableRow {
  Q_OBJECT

 public:
  using ZTMUITableRow::ZTMUITableRow;

 protected:
  void drawSelectionInRect(QPainter *painter, const QRectF &rect) const override;
};

}  // namespace scenedesk
