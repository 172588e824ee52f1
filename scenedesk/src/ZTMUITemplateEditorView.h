#pragma once

#include "JXRectAnchor.h"
#include "RPObject.h"
#include "ZTMUIEditViewItemControl.h"
#include "ZTMenuTemplate.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

class QTextDocument;

namespace scenedesk {

class ZTMUITemplateEditorView;
class ZTMUITexEditCtr;

// Selected positions in the item list. A set object is never changed: a new
// selection is a new object, so pointer identity tells a change from a refresh.
using ZTMUIIndexSet = std::shared_ptr<const std::set<int>>;
ZTMUIIndexSet ZTMUIMakeIndexSet(std::set<int> positions);

// What the canvas tells the editor controller.
class ZTMUITemplateEditorViewDelegate {
 public:
  virtual ~ZTMUITemplateEditorViewDelegate() = default;
  // For a new title button in application mode: its thumbnail (may be null)
  // and, through outTitle, its label text (may stay empty).
  virtual QImage imageAndTitleForNewButton(QString *outTitle, ZTMUITemplateEditorView *sender) = 0;
  // Title buttons were deleted in application mode; the page is already changed.
  virtual void deleteTitleButton(long long count, ZTMUITemplateEditorView *sender) = 0;
  virtual void doubleClickItem(ZTMUIEditViewItemControl *item) = 0;
  // A title button's label was edited.
  virtual void changeButtonTitle(scenebase::ZTMenuButton *button, const QString &title) = 0;
};

// The editing canvas: one menu page scaled to fit and centred, an item per
// element, the selection with its handles, moving, resizing and alignment.
//
// Geometry is y-up throughout, as the model is: template units for the page,
// view units for the widget's points counted from its bottom edge. The flip to
// Qt's top-down pixels (y' = height - y) happens once, at painting and at
// mouse input.
//
// The item list and the drawing order are kept apart: an insertion anywhere in
// the list draws on top, while hit tests follow list positions (later wins).
class ZTMUITemplateEditorView : public QWidget, public ZTMenuEditItemDelegate {
  Q_OBJECT
  Q_PROPERTY(int anchorType READ anchorType NOTIFY anchorTypeChanged)
  Q_PROPERTY(bool showPreviousButton READ showPreviousButton WRITE setShowPreviousButton NOTIFY
                 editTemplateValueChanged)
  Q_PROPERTY(bool showPlayButton READ showPlayButton WRITE setShowPlayButton NOTIFY editTemplateValueChanged)
  Q_PROPERTY(bool showNextButton READ showNextButton WRITE setShowNextButton NOTIFY editTemplateValueChanged)

 public:
  // The drag constraint: the page inset by this on every side.
  static constexpr double kDragInset = 10;

  explicit ZTMUITemplateEditorView(QWidget *parent = nullptr);
  ~ZTMUITemplateEditorView() override;

  ZTMUITemplateEditorViewDelegate *delegate() const;
  void setDelegate(ZTMUITemplateEditorViewDelegate *delegate);

  // The page; not owned. The same pointer again is ignored.
  scenebase::ZTMenuTemplate *editTemplate() const { return editTemplate_; }
  void setEditTemplate(scenebase::ZTMenuTemplate *page);
  // setEditTemplate's steps for the current page, always.
  void updateView();
  void updateBackground();
  void updateAspect();
  // Records the old ID for undo; the current ID again records nothing.
  void changeBackgroundWithID(const char *backgroundID);

  bool showPreviousButton() const;
  void setShowPreviousButton(bool show);
  bool showPlayButton() const;
  void setShowPlayButton(bool show);
  bool showNextButton() const;
  void setShowNextButton(bool show);

  // Geometry.
  QSizeF templateSize() const;
  QRectF validRect() const;
  QSizeF viewAndTemplateSizeRate() const;
  // The drag constraint in template units.
  QRectF dragConstraintRect() const;
  QPointF convertPointFromTemplate(const QPointF &point) const;
  QSizeF convertSizeFromTemplate(const QSizeF &size) const;
  QRectF convertRectFromTemplate(const QRectF &rect) const;
  QPointF convertPointToTemplate(const QPointF &point) const;
  QSizeF convertSizeToTemplate(const QSizeF &size) const;
  QRectF convertRectToTemplate(const QRectF &rect) const;
  // Between y-up view units and the widget's top-down pixels.
  QPointF viewPointFromWidget(const QPointF &widgetPoint) const;
  QRectF widgetRectFromView(const QRectF &viewRect) const;

  // The item list; no undo, no model change.
  const std::vector<ZTMUIEditViewItemPtr> &itemCtrList() const { return itemCtrList_; }
  int countOfItemCtrList() const { return int(itemCtrList_.size()); }
  ZTMUIEditViewItemControl *objectInItemCtrListAtIndex(int index) const;
  // -1 when absent.
  int indexOfObjectAtItemCtrList(const ZTMUIEditViewItemControl *item) const;
  // Inserts at a list position (clamped to the list) and on top of the drawing order.
  void insertObject(const ZTMUIEditViewItemPtr &item, int index);
  void removeItemCtrListObject(ZTMUIEditViewItemControl *item);
  void removeObjectFromItemCtrListAtIndex(int index);
  void removeItemCtrListAtIndexes(const std::set<int> &indexes);
  void removeAllOfItemCtrList();
  // The items in drawing order, bottom first.
  std::vector<ZTMUIEditViewItemControl *> drawingOrder() const;
  ZTMUIEditViewItemPtr createEditItem();
  ZTMUIEditViewItemControl *itemForElement(const scenebase::ZTMenuElement *element) const;
  int itemIndexForElement(const scenebase::ZTMenuElement *element) const;
  ZTMUIEditViewItemControl *editItemWithMenuButtonType(int buttonType) const;
  // Art clips, title buttons, texts, then the shown previous, play, next buttons.
  void resetItemControl();

  // Hit tests at a view point.
  ZTMUIEditViewItemControl *itemControlAtPoint(const QPointF &viewPoint) const;
  ZTMUIEditViewItemControl *selectItemControlAtPoint(const QPointF &viewPoint) const;

  // Model pictures; null when there are no bytes or they do not decode.
  static QImage imageWithBytes(const char *bytes, long long length);
  QImage imageOfElement(scenebase::ZTMenuElement *element, bool hideLabel) const;
  QImage imageOfElement(scenebase::ZTMenuElement *element) const { return imageOfElement(element, true); }
  QImage backgroundImage() const { return backgroundImage_; }

  // Selection. A new set object records undo; the same object only re-signals.
  ZTMUIIndexSet selectIndexSet() const { return selectIndexSet_; }
  void setSelectIndexSet(ZTMUIIndexSet set);
  std::vector<ZTMUIEditViewItemControl *> selectItemArray() const;
  void setSelect(int position);
  void addSelect(int position);
  void clearSelect();
  void removeSelect(int position);
  void needSelectWithTypeChange(int type);
  void needSelectTitleButton();
  void needSelectMenuButton();

  // Dragging, in view units (y-up).
  bool isDrag() const { return isDrag_; }
  int anchorType() const { return anchorType_; }
  void dragSelectItemOperation(const QSizeF &delta);
  void moveSelectItemsWithSize(const QSizeF &delta);
  void resizeSelectItemsWithSize(const QSizeF &delta);
  // Undoes the press's group when a selected button overlaps another button.
  void checkFrameNeedUndo();
  bool checkframeValid(ZTMUIEditViewItemControl *item, const QRectF &frame) const;
  int anchorTypeAtPointFromSelect(const QPointF &viewPoint) const;
  void updateMouseCursor();

  // In-place editing. The editor is made on first use as a child of the canvas.
  ZTMUITexEditCtr *textEditCtr();
  // The item being edited, none when no edit runs.
  ZTMUIEditViewItemControl *editItem() const;
  // Gives the item at the position to the editor, shows it, selects the position.
  void editItem(int position);
  void endTextEditing();
  // Tells the editor the canvas's scale.
  void changeTextViewRate();

  // Adding and removing an item together with its element, with undo. An
  // insertion position past the list's end puts the item at the end.
  void addItemCtr(const ZTMUIEditViewItemPtr &item, int index);
  void removeItemCtr(const ZTMUIEditViewItemPtr &item);
  void addArtclipWithID(const char *artclipID);
  // The storage is measured and archived, not changed.
  void addTextWithTextStorage(const QTextDocument *text);
  // Label texts are changed by these: the label's characters go in and the
  // paragraphs are centred. A null text uses the button's own label.
  void addButtonWithID(const char *resourceID, QTextDocument *text, int style, int type);
  // Style, label, picture and a frame in the template's own size; no undo.
  void setButton(scenebase::ZTMenuButton *button, const char *resourceID, int style, QTextDocument *text);
  // Application mode: the host's label and thumbnail for a new title button.
  void setButtonThumbnailAndTitleIfNeed(scenebase::ZTMenuButton *button);
  void updateButtonItem(const ZTMUIEditViewItemPtr &item, const char *resourceID, int style,
                        QTextDocument *text);
  void updateSelectButtonWithID(const char *resourceID, int style, int type, QTextDocument *text);
  void changeMenuButtonStyle(const char *resourceID, QTextDocument *text, int style);
  void updateArtclipItem(const ZTMUIEditViewItemPtr &item, const char *artclipID);
  void updateSelectArtclipWithID(const char *artclipID);
  void changeShowMenuButton(const char *resourceID, QTextDocument *text, int style, bool show, int type);
  void setMenuShow(bool show, int type);
  void setMenuButton(scenebase::ZTMenuButton *button, int type);
  // The frame kept 10 units inside the page; the far edges win.
  QRectF standOrignElementRect(const QRectF &frame) const;
  // The inner rectangle's size fitted into the outer one, centred on it.
  static QRectF insetFrame(const QRectF &outer, const QRectF &inner);
  // Application mode: the title-button rule of a deletion. Answers the item
  // that stays selected, if any.
  ZTMUIEditViewItemPtr deleteButtonSpecial(const std::vector<scenebase::ZTMenuButton *> &buttons,
                                           const std::set<int> &positions);
  void deleteButtonSpecialNeedChangeThumbnail(const std::vector<scenebase::ZTMenuButton *> &buttons);
  // Copies of the title buttons' labels (null where none) and thumbnails
  // (empty where none) at model positions location to location + length - 1.
  std::vector<RPPtr<scenebase::ZTMenuTextInfo>> buttonTitleArrayWithRange(int location, int length) const;
  std::vector<scenebase::ZTBytes> buttonThumbnailDataArrayWithRange(int location, int length) const;

  // Alignment: enabled only with more than one item selected.
  bool canAlignSelection() const;
  float XOrYForSelectItemWithAlignType(int alignType) const;

  // ZTMenuEditItemDelegate.
  QImage ZTMenuEditItemDelegateElementImage(scenebase::ZTMenuElement *element) override;
  QImage ZTMenuEditItemDelegateElementImage(scenebase::ZTMenuElement *element, bool hideLable) override;
  QRectF ZTMenuEditItemDelegateElementFrame(scenebase::ZTMenuElement *element) override;
  void ZTMenuEditItemDelegateElementSetFrame(scenebase::ZTMenuElement *element, const QRectF &frame) override;
  QRectF ZTMenuEditItemDelegateConvertRectToView(const QRectF &rect) override;
  QPointF ZTMenuEditItemDelegateConvertPointToView(const QPointF &point) override;
  QSizeF ZTMenuEditItemDelegateConvertSizeToView(const QSizeF &size) override;
  void ZTMenuEditItemObjectFameChangeAction() override;
  bool ZTMenuEditItemCheckFrameValid(ZTMUIEditViewItemControl *item) override;
  void ZTMenuEditItemChangeTitle(ZTMUIEditViewItemControl *item, const QString &title) override;

 public slots:
  void leftEdges();
  void rightEdges();
  void topEdges();
  void bottomEdges();
  void deleteSelectItem();

 signals:
  // Sent on every selection set, a refresh included.
  void selectIndexSetChanged();
  void selectItemArrayChanged();
  void anchorTypeChanged(int anchorType);
  void editTemplateValueChanged();
  // Whether the alignment commands apply.
  void canAlignSelectionChanged(bool canAlign);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  // The accessible name in the current language.
  void relabel();
  void setAnchorType(int type);
  void beginPress(QMouseEvent *event, int clickCount);
  void mouseUp(const QPointF &viewPoint, bool commandKey);
  void endPress();
  void drawBackground(QPainter &painter) const;
  void drawSelectItems(QPainter &painter) const;
  void drawOneSelectWithRect(QPainter &painter, const QRectF &viewRect) const;
  void alignSelection(int alignType);
  void addItemForElement(scenebase::ZTMenuElement *element);
  bool canHitTest() const;

  scenebase::ZTMenuTemplate *editTemplate_ = nullptr;
  // Keeps the shown page alive: its owner may free it while the editor is hidden.
  RPPtr<scenebase::ZTMenuTemplate> heldTemplate_;
  ZTMUITemplateEditorViewDelegate *delegate_ = nullptr;
  QPointer<QObject> delegateGuard_;
  bool delegateIsObject_ = false;
  std::vector<ZTMUIEditViewItemPtr> itemCtrList_;
  std::vector<ZTMUIEditViewItemControl *> zOrder_;
  ZTMUIIndexSet selectIndexSet_;
  QImage backgroundImage_;
  bool isDrag_ = false;
  int anchorType_ = JXAnchorNone;
  QPointF pointDragPrev_;
  // The press from button down to release: its undo group, its click count and
  // whether its drags changed a frame.
  bool pressActive_ = false;
  int clickCount_ = 1;
  bool pressChangedFrame_ = false;
  bool lastCanAlign_ = false;
  ZTMUITexEditCtr *textEditCtr_ = nullptr;
};

}  // namespace scenedesk
