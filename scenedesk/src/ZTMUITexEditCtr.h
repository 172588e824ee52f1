#pragma once

#include "ZTMUIEditViewItemControl.h"

#include <QRectF>
#include <QSizeF>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class ZTMUITexEditCtr;
}

class QGraphicsScene;
class QGraphicsTextItem;
class QGraphicsView;
class QTextDocument;

namespace scenedesk {

// The in-place text editor the canvas lays over an item's text. It edits the
// item's own document, so every keystroke goes through the item's write-back,
// and keeps the whole text in the format of its first character as it was when
// typing started. A scaled view shows the text in template units at view size.
class ZTMUITexEditCtr : public QWidget {
  Q_OBJECT

 public:
  explicit ZTMUITexEditCtr(QWidget *parent = nullptr);
  ~ZTMUITexEditCtr() override;
  static ZTMUITexEditCtr *texEditCtr(QWidget *parent = nullptr);

  // The previous item draws its text again; an item with text is followed and
  // stops drawing its own.
  ZTMUIEditViewItemControl *editItem() const { return editItem_.get(); }
  void setEditItem(const ZTMUIEditViewItemPtr &item);

  // Shown or hidden; hiding detaches the item.
  bool edit() const { return !isHidden(); }
  void setEdit(bool edit);

  // In the parent canvas's y-up view units; a zero side becomes 100 wide or 20 high.
  void setFrame(const QRectF &viewRect);
  // Template units to view units, per axis.
  void changeScaleRate(const QSizeF &rate);
  QSizeF scaleRate() const { return scale_; }

  // The format captured when typing started, none before or for an empty text.
  const std::optional<QTextCharFormat> &editAttributes() const { return editAttributes_; }
  void textShouldBeginEditing();
  void textDidChange();

  QGraphicsView *textView() const;
  QGraphicsTextItem *textItem() const { return textItem_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void relabel();
  void followItem();
  QTextDocument *editedStorage() const;

  std::unique_ptr<Ui::ZTMUITexEditCtr> ui_;
  QGraphicsScene *scene_ = nullptr;
  QGraphicsTextItem *textItem_ = nullptr;
  // Shown while no item is attached, so the view never holds a stale document.
  QTextDocument *placeholder_ = nullptr;
  ZTMUIEditViewItemPtr editItem_;
  QMetaObject::Connection followConnection_, resetConnection_;
  QSizeF scale_{1, 1};
  std::optional<QTextCharFormat> editAttributes_;
  QTextBlockFormat editBlockFormat_;
  bool typingStarted_ = false;
  bool reapplying_ = false;
  int userEventDepth_ = 0;
};

}  // namespace scenedesk
