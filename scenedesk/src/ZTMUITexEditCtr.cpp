/*
 * Lends an item's live text document to a transparent graphics view laid over the canvas and takes
 * it back when editing ends. setEditItem() swaps the document and its signal connections;
 * setEdit() shows the editor and, on hiding, detaches the item. Key, input-method and drop events
 * pass through eventFilter(), which captures the text's format before the first of them and
 * reapplies it after one that changed the document. While no document is borrowed the view shows a
 * placeholder, which editedStorage() reports as null.
 */
#include "ZTMUITexEditCtr.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUITextStorage.h"
#include "ui_ZTMUITexEditCtr.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace scenedesk {

namespace {

// Events by which the user changes the text.
bool isUserEdit(const QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

ZTMUITexEditCtr::ZTMUITexEditCtr(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUITexEditCtr>()) {
  ui_->setupUi(this);
  setAttribute(Qt::WA_TranslucentBackground);
  scene_ = new QGraphicsScene(this);
  placeholder_ = new QTextDocument(this);
  textItem_ = new QGraphicsTextItem;
  textItem_->setDocument(placeholder_);
  textItem_->setTextInteractionFlags(Qt::TextEditorInteraction);
  scene_->addItem(textItem_);  // the scene owns the item
  QGraphicsView *view = ui_->textView;
  view->setScene(scene_);
  view->setBackgroundBrush(Qt::NoBrush);
  view->viewport()->setAutoFillBackground(false);
  view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  view->setTransformationAnchor(QGraphicsView::NoAnchor);
  // Key presses arrive at the view itself but drops at its viewport, so both are filtered.
  view->installEventFilter(this);
  view->viewport()->installEventFilter(this);
  relabel();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUITexEditCtr::relabel);
}

ZTMUITexEditCtr::~ZTMUITexEditCtr() {
  // Gives a borrowed document back and lets the item draw again before the text item goes away
  // with the scene.
  setEditItem(nullptr);
}

ZTMUITexEditCtr *ZTMUITexEditCtr::texEditCtr(QWidget *parent) {
  return new ZTMUITexEditCtr(parent);
}

QGraphicsView *ZTMUITexEditCtr::textView() const {
  return ui_->textView;
}

void ZTMUITexEditCtr::relabel() {
  ui_->textView->setAccessibleName(
      ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("Menu_Text")));
}

QTextDocument *ZTMUITexEditCtr::editedStorage() const {
  QTextDocument *document = textItem_->document();
  return document == placeholder_ ? nullptr : document;
}

void ZTMUITexEditCtr::setEditItem(const ZTMUIEditViewItemPtr &item) {
  // The old item is released completely before the new one is stored. Its connections go first, so
  // nothing it emits on the way out calls back into the editor.
  if (editItem_) {
    disconnect(followConnection_);
    disconnect(resetConnection_);
    if (QTextDocument *storage = editedStorage()) {
      textItem_->setDocument(placeholder_);
      // The view took the document's layout device and width: give them back.
      storage->setTextWidth(-1);
      prepareTextStorage(*storage);
    }
    editItem_->setHidden(false);
  }
  editItem_ = item;
  typingStarted_ = false;
  if (!editItem_) return;
  QTextDocument *storage = editItem_->textStorage();
  // An item without a document stays attached but is neither followed nor hidden, so it goes on
  // drawing itself.
  if (!storage) return;
  textItem_->setDocument(storage);
  prepareTextStorage(*storage);
  setFrame(editItem_->textFrameOfView());
  followConnection_ = connect(editItem_.get(), &ZTMUIEditViewItemControl::textFrameOfViewChanged, this,
                              &ZTMUITexEditCtr::followItem);
  // A restyle drops the item's document: the editor lets go of it first.
  resetConnection_ = connect(editItem_.get(), &ZTMUIEditViewItemControl::textStorageWillReset, this,
                             [this](QTextDocument *document) {
                               if (document != editedStorage()) return;
                               // setEdit(false) detaches the item too, but returns early when the
                               // editor is already hidden, so that case detaches it directly.
                               if (edit())
                                 setEdit(false);
                               else
                                 setEditItem(nullptr);
                             });
  editItem_->setHidden(true);
}

void ZTMUITexEditCtr::followItem() {
  setFrame(editItem_ ? editItem_->textFrameOfView() : QRectF());
}

void ZTMUITexEditCtr::setEdit(bool edit) {
  if (edit == this->edit()) return;
  if (edit) {
    show();
    raise();
    ui_->textView->setFocus();
    textItem_->setFocus();
    QTextCursor cursor = textItem_->textCursor();
    cursor.movePosition(QTextCursor::End);
    textItem_->setTextCursor(cursor);
  } else {
    hide();
    if (editItem_) setEditItem(nullptr);
  }
}

void ZTMUITexEditCtr::setFrame(const QRectF &viewRect) {
  QRectF r = viewRect;
  if (r.width() == 0) r.setWidth(100);
  if (r.height() == 0) r.setHeight(20);
  // Turns the y-up rectangle into Qt's y-down one: in a parent 400 high, y 100 and height 40 put
  // the top edge at 400 - 100 - 40 = 260. Without a parent the top comes out as 0. At scale 2 a
  // width of 200 then gives the text 100 template units.
  const double parentHeight = parentWidget() ? parentWidget()->height() : r.y() + r.height();
  setGeometry(QRectF(r.x(), parentHeight - r.y() - r.height(), r.width(), r.height()).toAlignedRect());
  // The text lays out in template units across the editor's width.
  const double sx = scale_.width() > 0 ? scale_.width() : 1, sy = scale_.height() > 0 ? scale_.height() : 1;
  textItem_->setTextWidth(r.width() / sx);
  scene_->setSceneRect(0, 0, r.width() / sx, r.height() / sy);
}

void ZTMUITexEditCtr::changeScaleRate(const QSizeF &rate) {
  // Negated comparisons refuse a NaN factor along with zero and negative ones.
  if (!(rate.width() > 0) || !(rate.height() > 0)) return;
  scale_ = rate;
  ui_->textView->setTransform(QTransform::fromScale(rate.width(), rate.height()));
  if (edit() && editItem_) setFrame(editItem_->textFrameOfView());
}

void ZTMUITexEditCtr::textShouldBeginEditing() {
  typingStarted_ = true;
  editAttributes_.reset();
  QTextDocument *storage = editedStorage();
  if (!storage || storage->isEmpty()) return;
  QTextCursor cursor(storage);
  // A cursor reports the format of the character before it, so position 1 reads the first
  // character. The return above for an empty text keeps that position valid.
  cursor.setPosition(1);
  editAttributes_ = cursor.charFormat();
  editBlockFormat_ = storage->begin().blockFormat();
}

void ZTMUITexEditCtr::textDidChange() {
  QTextDocument *storage = editedStorage();
  if (reapplying_ || !storage || !editAttributes_) return;
  // The re-apply is itself an edit the item writes back; the guard keeps it
  // from starting another.
  reapplying_ = true;
  // One edit block makes the two format calls a single step. Both replace formats instead of
  // merging, so a bold word dropped into text that began plain turns plain, and later paragraphs
  // take the first one's alignment.
  QTextCursor cursor(storage);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.setCharFormat(*editAttributes_);
  cursor.setBlockFormat(editBlockFormat_);
  cursor.endEditBlock();
  reapplying_ = false;
}

bool ZTMUITexEditCtr::eventFilter(QObject *watched, QEvent *event) {
  if (userEventDepth_ > 0 || !isUserEdit(event) || !editedStorage())
    return QWidget::eventFilter(watched, event);
  if (!typingStarted_) textShouldBeginEditing();
  QTextDocument *storage = editedStorage();
  const int revision = storage->revision();
  // Delivered from here (this filter lets the inner delivery pass), so the
  // change it makes is known to come from the user.
  ++userEventDepth_;
  QCoreApplication::sendEvent(watched, event);
  --userEventDepth_;
  // The event may have detached the document, so the pointers are compared before the old one is
  // used. An arrow key leaves the revision unchanged and so reapplies nothing.
  if (editedStorage() == storage && storage->revision() != revision) textDidChange();
  return true;
}

}  // namespace scenedesk
