#pragma once

#include "ZTMenuElement.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QTextDocument;

namespace scenedesk {

class ZTMUIEditViewItemControl;
class ZTMUIUndoManager;

// What an item needs of its canvas. Rectangles, points and sizes are y-up: in
// template units (the page's own canvas, 852 by 480 or 768 by 576) or in view
// units (the canvas widget's points, counted from its bottom edge).
class ZTMenuEditItemDelegate {
 public:
  virtual ~ZTMenuEditItemDelegate() = default;
  // The element's picture as the model renders it with the draw flag set.
  virtual QImage ZTMenuEditItemDelegateElementImage(scenebase::ZTMenuElement *element) = 0;
  // The picture without a button's label.
  virtual QImage ZTMenuEditItemDelegateElementImage(scenebase::ZTMenuElement *element, bool hideLable) = 0;
  virtual QRectF ZTMenuEditItemDelegateElementFrame(scenebase::ZTMenuElement *element) = 0;
  virtual void ZTMenuEditItemDelegateElementSetFrame(scenebase::ZTMenuElement *element,
                                                     const QRectF &frame) = 0;
  virtual QRectF ZTMenuEditItemDelegateConvertRectToView(const QRectF &rect) = 0;
  virtual QPointF ZTMenuEditItemDelegateConvertPointToView(const QPointF &point) = 0;
  virtual QSizeF ZTMenuEditItemDelegateConvertSizeToView(const QSizeF &size) = 0;
  // A frame changed: the selection marks follow.
  virtual void ZTMenuEditItemObjectFameChangeAction() = 0;
  virtual bool ZTMenuEditItemCheckFrameValid(ZTMUIEditViewItemControl *item) = 0;
  // The new plain text of an item's label or text.
  virtual void ZTMenuEditItemChangeTitle(ZTMUIEditViewItemControl *item, const QString &title) = 0;
};

// One element on the canvas: holds a reference to the model element, draws its
// picture into the canvas, and changes its frame with undo. Items are shared:
// the canvas lists them and undo closures keep removed ones alive, so make them
// with ZTMUIEditViewItemControl::create() (or the canvas's createEditItem()).
class ZTMUIEditViewItemControl : public QObject,
                                 public std::enable_shared_from_this<ZTMUIEditViewItemControl> {
  Q_OBJECT
  Q_PROPERTY(QRectF textFrameOfView READ textFrameOfView NOTIFY textFrameOfViewChanged)
  Q_PROPERTY(bool hidden READ hidden WRITE setHidden)

  struct Key {
   private:
    Key() = default;
    friend class ZTMUIEditViewItemControl;
  };

 public:
  static std::shared_ptr<ZTMUIEditViewItemControl> create();
  explicit ZTMUIEditViewItemControl(Key);
  ~ZTMUIEditViewItemControl() override;

  scenebase::ZTMenuElement *element() const { return element_.get(); }
  // Retains the new element, releases the old one, fetches its picture, redraws.
  void setElement(scenebase::ZTMenuElement *element);

  // The delegate is not owned; when it is a QObject it is dropped once it is gone.
  ZTMenuEditItemDelegate *delegate() const;
  void setDelegate(ZTMenuEditItemDelegate *delegate);

  // The element's frame in template units; zero without an element or a delegate.
  QRectF objectFrame() const;
  // Registers the old frame for undo, then stores the new one through the delegate.
  void setObjectFrame(const QRectF &frame);

  // Template units: the label part of a frame-and-label or icon-and-label
  // button, else the whole frame.
  QRectF textFrame() const;
  // The two halves of such a button: the picture at the top (scaled to the
  // frame's width, 20 high without a picture, never above the frame) and the
  // label below it.
  QRectF buttonImageFrame() const;
  QRectF buttonLabelFrame() const;
  bool needTextCenter() const;
  // View units; zero without a delegate.
  QRectF textFrameOfView() const;
  QRectF imageFrameOfView() const;
  // Stores nothing: tells observers that textFrameOfView moved.
  void setTextFrameOfView(const QRectF &);

  // Whether the element draws a picture, and whether it shows text (a text
  // element, or the label of a button styled 1, 3 or 4).
  bool drawsImage() const;
  bool drawsText() const;
  bool hasTextStorage() const { return textStorage() != nullptr; }

  // The element's rich text as an editable document, built from the model on
  // first use and kept; none for other button styles and for rich text that is
  // missing or does not decode. Every change is written back into the model
  // one event-loop turn later.
  QTextDocument *textStorage() const;
  // Drops the kept document; the next read builds it again from the model.
  void setNeedUpdateTitle();
  // The height the text needs at the document's layout width: the in-place
  // editor's width while it is attached, one unwrapped line per paragraph otherwise.
  static double textHeightForTextStorage(const QTextDocument *storage);
  static ZTMUIUndoManager *undoManager();

  // The text is not drawn (the in-place editor shows it instead).
  bool hidden() const { return hidden_; }
  void setHidden(bool hidden);

  void setNeedDisplay();
  void setNeedUpdateImage() { updateElementImage(); }
  void updateElementImage();
  QImage elementImage() const { return elementImage_; }

  // Paints the item; viewHeight turns the y-up view units into the widget's
  // top-down pixels.
  void drawLayer(QPainter &painter, double viewHeight) const;

 signals:
  void textFrameOfViewChanged(const QRectF &frame);
  // The kept document is about to go away (setNeedUpdateTitle, the end of the item).
  void textStorageWillReset(QTextDocument *storage);
  // The item's look changed: the canvas repaints.
  void needsDisplay();

 private:
  bool isTextElement() const;
  bool isLabelButton(bool withLabelData) const;
  void drawText(QPainter &painter, double viewHeight) const;
  void textStorageDidChange();
  void writeBackText(QTextDocument *storage);

  RPPtr<scenebase::ZTMenuElement> element_;
  ZTMenuEditItemDelegate *delegate_ = nullptr;
  QPointer<QObject> delegateGuard_;
  bool delegateIsObject_ = false;
  bool hidden_ = false;
  QImage elementImage_;
  mutable std::unique_ptr<QTextDocument> textStorage_;
};

using ZTMUIEditViewItemPtr = std::shared_ptr<ZTMUIEditViewItemControl>;

}  // namespace scenedesk
