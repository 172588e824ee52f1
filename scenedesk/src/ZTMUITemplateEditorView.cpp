/*
 * Shows one menu template scaled to fit the widget and lets the user select, move, resize, align,
 * restyle and delete its elements. The template holds the model; a parallel list of item controls
 * wraps its elements, and the selection is a shared, immutable set of positions in that list.
 * Frames are in template units with y pointing up, so input goes from widget to view to template
 * and painting goes back. Undoable changes register their opposite before they are made, and one
 * mouse press groups its steps. Text editing must end before its item leaves the list.
 */
#include "ZTMUITemplateEditorView.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUITexEditCtr.h"
#include "ZTMUITextStorage.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuArtClip.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

// Outside any namespace, as the resource initialiser must be; the call also
// keeps the pictures' object file in static links of the library.
static void initScenedeskImages() {
  Q_INIT_RESOURCE(scenedesk_images);
}

using namespace scenebase;

namespace scenedesk {

namespace {

JXRect jx(const QRectF &r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

QRectF qrect(const JXRect &r) {
  return {r.x, r.y, r.width, r.height};
}

// Hit tests, drags and selection drawing skip a frame that fails this test. A NaN or infinite
// coordinate would otherwise spread through the scaling and the anchor arithmetic into the stored
// frame.
bool finiteRect(const QRectF &r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
         std::isfinite(r.height());
}

// Strict overlap: rectangles that only touch do not intersect.
bool framesIntersect(const QRectF &a, const QRectF &b) {
  // A rectangle without area overlaps nothing. Frames from x 0 to 50 and from x 50 to 100 share an
  // edge but pass as separate, because 50 < 50 is false.
  return a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0 && a.x() < b.x() + b.width() &&
         b.x() < a.x() + a.width() && a.y() < b.y() + b.height() && b.y() < a.y() + a.height();
}

bool isButton(const ZTMenuElement *element) {
  return element && element->type() == ZTMenuElementTypeButton;
}

// The stored components are floats without a guaranteed range, while fromRgbF expects 0 to 1. A
// red of 1.2 becomes 1 and an alpha of -0.1 becomes 0.
QColor deviceColor(const ZTMenuRGBA &c) {
  return QColor::fromRgbF(std::clamp(c.red, 0.f, 1.f), std::clamp(c.green, 0.f, 1.f),
                          std::clamp(c.blue, 0.f, 1.f), std::clamp(c.alpha, 0.f, 1.f));
}

// A cursor from one of the library's pictures, its hot spot at the centre; the
// system's diagonal cursor stands in should the picture be missing.
QCursor centredCursor(const char *name, Qt::CursorShape fallback) {
  // The pictures are registered on the first cursor request, before the first lookup by resource
  // path. The once flag keeps later calls from registering them again.
  static std::once_flag once;
  std::call_once(once, initScenedeskImages);
  const QPixmap pixmap(QStringLiteral(":/scenedesk/images/%1.png").arg(QLatin1String(name)));
  if (pixmap.isNull()) return QCursor(fallback);
  return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

}  // namespace

// The set is const and shared, so the view and its undo steps can hold the same selection without
// copying it. A change to the selection always means a new set, and setSelectIndexSet relies on
// that when it compares pointers rather than contents.
ZTMUIIndexSet ZTMUIMakeIndexSet(std::set<int> positions) {
  return std::make_shared<const std::set<int>>(std::move(positions));
}

// Mouse tracking delivers moves while no button is down; without it mouseMoveEvent could not find
// the handle under the pointer before a press. Click focus lets the canvas receive Backspace after
// a click. The opaque attribute tells Qt not to clear the widget first, which obliges
// drawBackground to cover the whole area.
ZTMUITemplateEditorView::ZTMUITemplateEditorView(QWidget *parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  relabel();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUITemplateEditorView::relabel);
}

// Runs once from the constructor and again at each language change, so the accessible name follows
// the current language.
void ZTMUITemplateEditorView::relabel() {
  setAccessibleName(
      ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("TemplateEditor_Canvas")));
}

ZTMUITemplateEditorView::~ZTMUITemplateEditorView() {
  // The editor is a child and outlives the item list: it lets go of its item first.
  endTextEditing();
}

// A delegate that is also a QObject is watched through the guard. Once that object is destroyed
// the guard reads null while delegateIsObject_ stays true, and the stale pointer is not handed
// out. Callers therefore ask here each time and check for null.
ZTMUITemplateEditorViewDelegate *ZTMUITemplateEditorView::delegate() const {
  if (delegateIsObject_ && !delegateGuard_) return nullptr;
  return delegate_;
}

// A delegate that is not a QObject leaves the guard null and delegateIsObject_ false. Its lifetime
// is not tracked, so its owner must clear it here before destroying it.
void ZTMUITemplateEditorView::setDelegate(ZTMUITemplateEditorViewDelegate *delegate) {
  delegate_ = delegate;
  delegateGuard_ = dynamic_cast<QObject *>(delegate);
  delegateIsObject_ = delegateGuard_ != nullptr;
}

// ---- Template and refresh ----

void ZTMUITemplateEditorView::setEditTemplate(ZTMenuTemplate *page) {
  if (page == editTemplate_) return;
  // The old page stays referenced until this function returns. The old items still point at its
  // elements, and they go only inside updateView.
  const RPPtr<ZTMenuTemplate> previous = std::move(heldTemplate_);
  heldTemplate_ = RPPtr<ZTMenuTemplate>(page);
  editTemplate_ = page;
  updateView();
}

// The order matters. The editor lets go of its item and the selection is cleared while the old
// list still exists, then the list is rebuilt from the template. Listeners hear of the change once
// items, background and editor scale all match the new page.
void ZTMUITemplateEditorView::updateView() {
  endTextEditing();
  setSelectIndexSet(nullptr);
  resetItemControl();
  updateBackground();
  changeTextViewRate();
  emit editTemplateValueChanged();
  update();
}

// Decodes the picture once and keeps it, so a repaint need not decode it again. A page with a
// colour background, no page, or no picture data leaves the image null, and drawBackground then
// has no picture to draw.
void ZTMUITemplateEditorView::updateBackground() {
  backgroundImage_ = QImage();
  if (editTemplate_ && !editTemplate_->useColorBg()) {
    if (const std::optional<ZTBytes> bytes = editTemplate_->backgroundImageData())
      backgroundImage_ = scenebase::imageWithBytes(*bytes);
  }
  update();
}

// A lighter refresh than updateView: the items, the selection and a running text edit stay, and
// only the pictures are renewed.
void ZTMUITemplateEditorView::updateAspect() {
  updateBackground();
  for (const auto &item : itemCtrList_) item->setNeedDisplay();
  update();
}

void ZTMUITemplateEditorView::changeBackgroundWithID(const char *backgroundID) {
  if (!editTemplate_) return;
  const char *current = editTemplate_->backgroundID();
  // Choosing the current background again returns here and leaves no undo step behind.
  if (backgroundID && current && std::strcmp(backgroundID, current) == 0) return;
  // The ID is copied into a string because the undo step outlives the template's own pointer,
  // which setBackgroundID may replace. An empty optional records that there was no ID, and undo
  // then passes null.
  std::optional<std::string> old;
  if (current) old = current;
  ZTMUIUndoManager::shareObject()->registerUndo(
      this, [this, old] { changeBackgroundWithID(old ? old->c_str() : nullptr); });
  editTemplate_->setBackgroundID(backgroundID);
  updateBackground();
}

bool ZTMUITemplateEditorView::showPreviousButton() const {
  return editTemplate_ && editTemplate_->prevBtnShow();
}

// Sets the model's flag and announces it, but neither adds nor removes an item. Code that wants
// the canvas to follow goes through addItemCtr and removeItemCtr, which reach this setter by way
// of setMenuShow.
void ZTMUITemplateEditorView::setShowPreviousButton(bool show) {
  if (!editTemplate_) return;
  editTemplate_->setPrevBtnShow(show);
  emit editTemplateValueChanged();
}

bool ZTMUITemplateEditorView::showPlayButton() const {
  return editTemplate_ && editTemplate_->playBtnShow();
}

void ZTMUITemplateEditorView::setShowPlayButton(bool show) {
  if (!editTemplate_) return;
  editTemplate_->setPlayBtnShow(show);
  emit editTemplateValueChanged();
}

bool ZTMUITemplateEditorView::showNextButton() const {
  return editTemplate_ && editTemplate_->nextBtnShow();
}

void ZTMUITemplateEditorView::setShowNextButton(bool show) {
  if (!editTemplate_) return;
  editTemplate_->setNextBtnShow(show);
  emit editTemplateValueChanged();
}

// ---- Geometry ----

QSizeF ZTMUITemplateEditorView::templateSize() const {
  if (!editTemplate_) return {0, 0};
  const ZTMenuSize size = editTemplate_->templateSize();
  return {double(size.width), double(size.height)};
}

// The template's place in the view: the largest size that keeps its proportions, centred. A 400 x
// 300 template in a 1000 x 600 widget has the ratios 2.5 and 2, so the scale is 2 and the result
// is 800 x 600 at (100, 0). The negated tests also turn away a NaN size, for which an empty
// rectangle is returned.
QRectF ZTMUITemplateEditorView::validRect() const {
  const QSizeF t = templateSize();
  if (!(t.width() > 0) || !(t.height() > 0)) return {};
  const double bw = width(), bh = height();
  // Each ratio rounded to single precision, as the stored geometry is.
  const double s = std::min(double(float(bw / t.width())), double(float(bh / t.height())));
  const double w = t.width() * s, h = t.height() * s;
  return {(bw - w) / 2, (bh - h) / 2, w, h};
}

// Gives the scale in use, in view points per template unit. Without a usable template it is 1,
// which keeps the conversions defined; a widget without area gives 0, and canHitTest has to rule
// that out before anything is divided by it.
QSizeF ZTMUITemplateEditorView::viewAndTemplateSizeRate() const {
  const QSizeF t = templateSize();
  if (!(t.width() > 0) || !(t.height() > 0)) return {1, 1};
  const QRectF v = validRect();
  return {v.width() / t.width(), v.height() / t.height()};
}

// The area that moved and resized frames are held to, in template units: the page less the inset
// on each of its four sides. A page narrower than two insets gives a negative width.
QRectF ZTMUITemplateEditorView::dragConstraintRect() const {
  const QSizeF t = templateSize();
  return {kDragInset, kDragInset, t.width() - 2 * kDragInset, t.height() - 2 * kDragInset};
}

// Scales first and then adds the margin around the page. With a scale of 2 and the page at (100,
// 0), template point (100, 100) lands on view point (300, 200). Sizes take the scale without the
// margin.
QPointF ZTMUITemplateEditorView::convertPointFromTemplate(const QPointF &point) const {
  const QSizeF rate = viewAndTemplateSizeRate();
  const QPointF origin = editTemplate_ ? validRect().topLeft() : QPointF();
  return {point.x() * rate.width() + origin.x(), point.y() * rate.height() + origin.y()};
}

QSizeF ZTMUITemplateEditorView::convertSizeFromTemplate(const QSizeF &size) const {
  const QSizeF rate = viewAndTemplateSizeRate();
  return {size.width() * rate.width(), size.height() * rate.height()};
}

QRectF ZTMUITemplateEditorView::convertRectFromTemplate(const QRectF &rect) const {
  return {convertPointFromTemplate(rect.topLeft()), convertSizeFromTemplate(rect.size())};
}

// The exact inverse of convertPointFromTemplate: the margin comes off before the division, so view
// point (300, 200) returns to (100, 100) at scale 2 with the page at (100, 0). It divides by the
// scale, so callers check canHitTest first.
QPointF ZTMUITemplateEditorView::convertPointToTemplate(const QPointF &point) const {
  const QSizeF rate = viewAndTemplateSizeRate();
  const QPointF origin = editTemplate_ ? validRect().topLeft() : QPointF();
  return {(point.x() - origin.x()) / rate.width(), (point.y() - origin.y()) / rate.height()};
}

QSizeF ZTMUITemplateEditorView::convertSizeToTemplate(const QSizeF &size) const {
  const QSizeF rate = viewAndTemplateSizeRate();
  return {size.width() / rate.width(), size.height() / rate.height()};
}

QRectF ZTMUITemplateEditorView::convertRectToTemplate(const QRectF &rect) const {
  return {convertPointToTemplate(rect.topLeft()), convertSizeToTemplate(rect.size())};
}

// Qt counts y downwards from the top, the view upwards from the bottom. In a widget 600 high,
// widget y 50 is view y 550.
QPointF ZTMUITemplateEditorView::viewPointFromWidget(const QPointF &widgetPoint) const {
  return {widgetPoint.x(), height() - widgetPoint.y()};
}

// A rectangle's origin moves from its bottom edge to its top edge in the flip, so the height is
// subtracted as well. In a widget 600 high, view y 100 with height 40 becomes widget y 460.
QRectF ZTMUITemplateEditorView::widgetRectFromView(const QRectF &r) const {
  return {r.x(), height() - r.y() - r.height(), r.width(), r.height()};
}

bool ZTMUITemplateEditorView::canHitTest() const {
  // A canvas without area has no scale to divide by.
  const QSizeF rate = viewAndTemplateSizeRate();
  return editTemplate_ && rate.width() > 0 && rate.height() > 0 && std::isfinite(rate.width()) &&
         std::isfinite(rate.height());
}

// ---- Item list ----

ZTMUIEditViewItemControl *ZTMUITemplateEditorView::objectInItemCtrListAtIndex(int index) const {
  // An index out of range gives null, so callers may pass on the -1 of a failed search or an old
  // selection position without checking it first.
  return index >= 0 && index < countOfItemCtrList() ? itemCtrList_[size_t(index)].get() : nullptr;
}

int ZTMUITemplateEditorView::indexOfObjectAtItemCtrList(const ZTMUIEditViewItemControl *item) const {
  for (size_t i = 0; i < itemCtrList_.size(); ++i)
    if (itemCtrList_[i].get() == item) return int(i);
  return -1;
}

// A null item or one already listed is refused, so no item appears twice. The index is clamped: 9
// in a list of 3 appends. It sets the position used by hit tests and the selection, whereas
// zOrder_ follows the order of insertion, so a new item is drawn last whatever its index.
void ZTMUITemplateEditorView::insertObject(const ZTMUIEditViewItemPtr &item, int index) {
  if (!item || indexOfObjectAtItemCtrList(item.get()) >= 0) return;
  index = std::clamp(index, 0, countOfItemCtrList());
  itemCtrList_.insert(itemCtrList_.begin() + index, item);
  zOrder_.push_back(item.get());
  update();
}

void ZTMUITemplateEditorView::removeItemCtrListObject(ZTMUIEditViewItemControl *item) {
  removeObjectFromItemCtrListAtIndex(indexOfObjectAtItemCtrList(item));
}

void ZTMUITemplateEditorView::removeObjectFromItemCtrListAtIndex(int index) {
  if (index < 0 || index >= countOfItemCtrList()) return;
  ZTMUIEditViewItemControl *item = itemCtrList_[size_t(index)].get();
  // The list owns the item and zOrder_ holds a bare pointer to it. Both must drop it together, or
  // paintEvent would follow a pointer to a destroyed item.
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), item), zOrder_.end());
  itemCtrList_.erase(itemCtrList_.begin() + index);
  update();
}

void ZTMUITemplateEditorView::removeItemCtrListAtIndexes(const std::set<int> &indexes) {
  // Highest position first, because each removal shifts the positions after it. For {1, 3},
  // removing 1 first would leave 3 naming the item that had been at 4.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) removeObjectFromItemCtrListAtIndex(*it);
}

void ZTMUITemplateEditorView::removeAllOfItemCtrList() {
  zOrder_.clear();
  itemCtrList_.clear();
  update();
}

std::vector<ZTMUIEditViewItemControl *> ZTMUITemplateEditorView::drawingOrder() const {
  return zOrder_;
}

// Each new item needs this wiring before it gets an element: the view supplies pictures, frames
// and conversions as its delegate, and the item's needsDisplay signal repaints the canvas. The
// overload is named because QWidget::update has several.
ZTMUIEditViewItemPtr ZTMUITemplateEditorView::createEditItem() {
  ZTMUIEditViewItemPtr item = ZTMUIEditViewItemControl::create();
  item->setDelegate(this);
  connect(item.get(), &ZTMUIEditViewItemControl::needsDisplay, this, qOverload<>(&QWidget::update));
  return item;
}

ZTMUIEditViewItemControl *ZTMUITemplateEditorView::itemForElement(const ZTMenuElement *element) const {
  return objectInItemCtrListAtIndex(itemIndexForElement(element));
}

// Compares addresses, not contents, so a copy of an element is not found. A null element gives -1
// at once; otherwise an empty navigation slot could match an item that has no element.
int ZTMUITemplateEditorView::itemIndexForElement(const ZTMenuElement *element) const {
  if (!element) return -1;
  for (size_t i = 0; i < itemCtrList_.size(); ++i)
    if (itemCtrList_[i]->element() == element) return int(i);
  return -1;
}

ZTMUIEditViewItemControl *ZTMUITemplateEditorView::editItemWithMenuButtonType(int buttonType) const {
  for (const auto &item : itemCtrList_) {
    const ZTMenuElement *e = item->element();
    if (isButton(e) && static_cast<const ZTMenuButton *>(e)->buttonType() == buttonType) return item.get();
  }
  return nullptr;
}

void ZTMUITemplateEditorView::addItemForElement(ZTMenuElement *element) {
  ZTMUIEditViewItemPtr item = createEditItem();
  item->setElement(element);
  insertObject(item, countOfItemCtrList());
}

// Rebuilds the list from the template alone. Art clips come first, then title buttons, texts and
// navigation buttons, so later kinds are drawn over earlier ones and are hit first. A navigation
// button needs both a filled slot and its show flag; a hidden one stays in the template without an
// item.
void ZTMUITemplateEditorView::resetItemControl() {
  removeAllOfItemCtrList();
  ZTMenuTemplate *page = editTemplate_;
  if (!page) return;
  for (int i = 0; i < page->countOfArtclipsList(); ++i) addItemForElement(page->artclipAtIndex(i));
  for (int i = 0; i < page->countOfButtonList(); ++i) addItemForElement(page->buttonAtIndex(i));
  for (int i = 0; i < page->countOfTextList(); ++i) addItemForElement(page->textAtIndex(i));
  if (page->prevButton() && page->prevBtnShow()) addItemForElement(page->prevButton());
  if (page->playButton() && page->playBtnShow()) addItemForElement(page->playButton());
  if (page->nextButton() && page->nextBtnShow()) addItemForElement(page->nextButton());
}

// ---- Hit tests ----

ZTMUIEditViewItemControl *ZTMUITemplateEditorView::itemControlAtPoint(const QPointF &viewPoint) const {
  if (!canHitTest()) return nullptr;
  const QPointF t = convertPointToTemplate(viewPoint);
  if (t.x() < 0 || t.y() < 0) return nullptr;
  // Searches from the end of the list, so where two frames overlap the item with the higher
  // position wins.
  for (auto it = itemCtrList_.rbegin(); it != itemCtrList_.rend(); ++it) {
    const QRectF frame = (*it)->objectFrame();
    if (finiteRect(frame) && JXRectContainsPoint(jx(frame), {t.x(), t.y()})) return it->get();
  }
  return nullptr;
}

ZTMUIEditViewItemControl *ZTMUITemplateEditorView::selectItemControlAtPoint(const QPointF &viewPoint) const {
  if (!canHitTest()) return nullptr;
  const QPointF t = convertPointToTemplate(viewPoint);
  // Looks at selected items only, in ascending order of position, so of two overlapping selected
  // items the lower position is returned. This is the opposite of itemControlAtPoint.
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    const QRectF frame = item->objectFrame();
    if (finiteRect(frame) && JXRectContainsPoint(jx(frame), {t.x(), t.y()})) return item;
  }
  return nullptr;
}

// ---- Model pictures ----

QImage ZTMUITemplateEditorView::imageWithBytes(const char *bytes, long long length) {
  if (!bytes || length <= 0) return {};
  return scenebase::imageWithBytes(reinterpret_cast<const uint8_t *>(bytes), size_t(length));
}

// The template renders the element, and the result is decoded from its bytes. A null image covers
// three cases alike: no template or element, no bytes, and bytes that cannot be decoded. Callers
// that need a size must check for it.
QImage ZTMUITemplateEditorView::imageOfElement(ZTMenuElement *element, bool hideLabel) const {
  if (!editTemplate_ || !element) return {};
  const std::optional<ZTBytes> bytes = editTemplate_->imageDataWithElement(element, hideLabel);
  if (!bytes || bytes->empty()) return {};
  return scenebase::imageWithBytes(*bytes);
}

// ---- Selection ----

void ZTMUITemplateEditorView::setSelectIndexSet(ZTMUIIndexSet set) {
  // An undo step recorded before the list got shorter may name positions past
  // its end: those are dropped.
  if (set && !set->empty() && (*set->begin() < 0 || *set->rbegin() >= countOfItemCtrList())) {
    std::set<int> kept;
    for (int position : *set)
      if (position >= 0 && position < countOfItemCtrList()) kept.insert(position);
    set = kept.empty() ? nullptr : ZTMUIMakeIndexSet(std::move(kept));
  }
  // Pointers are compared, not contents. Passing the current set again registers no undo step but
  // still emits the signals below, and several callers use this to refresh listeners. A new set
  // with equal contents counts as a change.
  if (set.get() != selectIndexSet_.get()) {
    // The undo step calls this same function with the old set, so going back registers its own
    // opposite and passes through the range check above.
    ZTMUIUndoManager::shareObject()->registerUndo(this,
                                                  [this, old = selectIndexSet_] { setSelectIndexSet(old); });
    selectIndexSet_ = std::move(set);
    update();
  }
  emit selectIndexSetChanged();
  emit selectItemArrayChanged();
  // The alignment state is announced only when it flips. Going from two selected items to three
  // emits nothing; going from two to one emits false.
  const bool canAlign = canAlignSelection();
  if (canAlign != lastCanAlign_) {
    lastCanAlign_ = canAlign;
    emit canAlignSelectionChanged(canAlign);
  }
}

std::vector<ZTMUIEditViewItemControl *> ZTMUITemplateEditorView::selectItemArray() const {
  std::vector<ZTMUIEditViewItemControl *> items;
  if (!selectIndexSet_) return items;
  // Positions an undo step brings back may lie past a shorter list.
  for (int position : *selectIndexSet_)
    if (ZTMUIEditViewItemControl *item = objectInItemCtrListAtIndex(position)) items.push_back(item);
  return items;
}

void ZTMUITemplateEditorView::setSelect(int position) {
  setSelectIndexSet(ZTMUIMakeIndexSet({position}));
  // A running edit survives only if its item is now the selected one; selecting something else
  // ends it. editItem(int) depends on this, since it starts the edit before it selects.
  ZTMUIEditViewItemControl *edited = editItem();
  if (!edited) return;
  const std::vector<ZTMUIEditViewItemControl *> selected = selectItemArray();
  if (selected.empty() || selected.front() != edited) endTextEditing();
}

void ZTMUITemplateEditorView::addSelect(int position) {
  // The current set may be shared with undo steps, so it is copied and the copy is extended.
  // Adding a position already present still makes a new set.
  std::set<int> positions = selectIndexSet_ ? *selectIndexSet_ : std::set<int>();
  positions.insert(position);
  setSelectIndexSet(ZTMUIMakeIndexSet(std::move(positions)));
}

void ZTMUITemplateEditorView::clearSelect() {
  setSelectIndexSet(nullptr);
}

void ZTMUITemplateEditorView::removeSelect(int position) {
  // Removing a position that is not selected does nothing. Removing the last one leaves an empty
  // set rather than null, so code that wants to know whether something is selected has to look at
  // the contents too.
  if (!selectIndexSet_ || !selectIndexSet_->count(position)) return;
  std::set<int> positions = *selectIndexSet_;
  positions.erase(position);
  setSelectIndexSet(ZTMUIMakeIndexSet(std::move(positions)));
}

void ZTMUITemplateEditorView::needSelectWithTypeChange(int type) {
  if (!editTemplate_) return;
  if (type == 0)
    needSelectTitleButton();
  else
    needSelectMenuButton();
}

void ZTMUITemplateEditorView::needSelectTitleButton() {
  if (!editTemplate_) return;
  for (int i = 0; i < editTemplate_->countOfButtonList(); ++i) {
    const int position = itemIndexForElement(editTemplate_->buttonAtIndex(i));
    // One selected title button is enough to keep the selection as it is. Passing the same set
    // back repeats the signals without an undo step. Otherwise the first title button becomes the
    // whole selection.
    if (position >= 0 && selectIndexSet_ && selectIndexSet_->count(position)) {
      setSelectIndexSet(selectIndexSet_);
      return;
    }
  }
  if (editTemplate_->countOfButtonList() > 0) {
    const int first = itemIndexForElement(editTemplate_->buttonAtIndex(0));
    if (first >= 0) setSelect(first);
  }
}

void ZTMUITemplateEditorView::needSelectMenuButton() {
  if (!editTemplate_) return;
  std::set<int> positions;
  for (ZTMenuButton *button :
       {editTemplate_->prevButton(), editTemplate_->playButton(), editTemplate_->nextButton()}) {
    // An empty slot and a hidden button both give -1 and are left out. If none of the three is on
    // the canvas, the present selection stays.
    const int position = itemIndexForElement(button);
    if (position >= 0) positions.insert(position);
  }
  if (!positions.empty()) setSelectIndexSet(ZTMUIMakeIndexSet(std::move(positions)));
}

// ---- Mouse ----

void ZTMUITemplateEditorView::beginPress(QMouseEvent *event, int clickCount) {
  // A press whose release never came (the grab was lost) ends here.
  if (pressActive_) endPress();
  pressActive_ = true;
  clickCount_ = clickCount;
  pressChangedFrame_ = false;
  isDrag_ = false;
  // The first move is measured from the press point, in view coordinates.
  pointDragPrev_ = viewPointFromWidget(event->position());
  // One press is one undo step, however many events its drag takes.
  ZTMUIUndoManager::shareObject()->beginUndoGrouping();
  event->accept();
}

void ZTMUITemplateEditorView::endPress() {
  pressActive_ = false;
  ZTMUIUndoManager::shareObject()->endUndoGrouping();
}

void ZTMUITemplateEditorView::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  beginPress(event, 1);
}

void ZTMUITemplateEditorView::mouseDoubleClickEvent(QMouseEvent *event) {
  // Qt sends press, release, double click, release: the second press of the
  // pair arrives as this event, and its release counts two.
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  beginPress(event, 2);
}

void ZTMUITemplateEditorView::mouseMoveEvent(QMouseEvent *event) {
  const QPointF p = viewPointFromWidget(event->position());
  if (pressActive_ && (event->buttons() & Qt::LeftButton)) {
    // A move with the left button down makes this press a drag, even when no handle was under the
    // pointer. mouseUp then decides whether it still counts as a click.
    isDrag_ = true;
    // The step is measured from the previous event, not from the press: moves to x 103 and then
    // 107 after a press at 100 give 3 and 4. The handle was chosen by the last hover and stays
    // fixed for the whole drag.
    if (selectIndexSet_ && anchorType_ != JXAnchorNone)
      dragSelectItemOperation(QSizeF(p.x() - pointDragPrev_.x(), p.y() - pointDragPrev_.y()));
    pointDragPrev_ = p;
    return;
  }
  // The handle under the pointer changes only while no button is down.
  if (event->buttons() == Qt::NoButton) setAnchorType(anchorTypeAtPointFromSelect(p));
}

void ZTMUITemplateEditorView::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !pressActive_) return QWidget::mouseReleaseEvent(event);
  // The selection and frame changes made in mouseUp must fall inside the press's undo group, so
  // the group is closed after it.
  mouseUp(viewPointFromWidget(event->position()), event->modifiers() & Qt::ControlModifier);
  endPress();
}

// A press on a handle that moved is a finished drag, and its frames are checked. Any other press,
// including a drag that began outside the handles, counts as a click at the release point. A click
// selects the item there, with Control adds it to the selection, and on an empty spot without
// Control clears the selection.
void ZTMUITemplateEditorView::mouseUp(const QPointF &p, bool commandKey) {
  // Only a press that changed frames is checked: its own open group is then
  // what undo reverts, never an earlier step.
  if (isDrag_ && anchorType_ != JXAnchorNone && pressChangedFrame_) checkFrameNeedUndo();
  if (!isDrag_ || anchorType_ == JXAnchorNone) {
    ZTMUIEditViewItemControl *hit = itemControlAtPoint(p);
    if (!hit) {
      if (!commandKey) clearSelect();
    } else {
      // The delegate call below may lead to the item being removed from the list; this reference
      // keeps it alive until the click is handled.
      const ZTMUIEditViewItemPtr item = hit->shared_from_this();
      const int i = indexOfObjectAtItemCtrList(hit);
      bool startedEdit = false;
      if (i >= 0) {
        if (commandKey) {
          addSelect(i);
        } else if (item->hasTextStorage()) {
          if (clickCount_ == 2) {
            // A text without height on screen has no room for the editor, so no edit starts.
            // Otherwise the edit begins and selects the item itself, so setSelect is not called
            // here.
            if (item->textFrameOfView().height() > 0) {
              editItem(i);
              startedEdit = true;
            }
          } else {
            setSelect(i);
          }
        } else {
          setSelect(i);
        }
      }
      if (clickCount_ == 2)
        if (ZTMUITemplateEditorViewDelegate *d = delegate()) d->doubleClickItem(item.get());
      // Returning here skips endTextEditing below, which would close the editor that has just been
      // opened.
      if (startedEdit) {
        isDrag_ = false;
        return;
      }
    }
  }
  // A plain click ends a running edit. A drag does not, so text can stay in the editor while its
  // item is moved.
  if (!isDrag_) endTextEditing();
  isDrag_ = false;
}

void ZTMUITemplateEditorView::dragSelectItemOperation(const QSizeF &delta) {
  // Needs the anchor enum to keep its eight edge and corner values in one unbroken run from
  // JXAnchorLeftTop to JXAnchorRightBottom, with JXAnchorInside outside it.
  if (anchorType_ >= JXAnchorLeftTop && anchorType_ <= JXAnchorRightBottom)
    resizeSelectItemsWithSize(delta);
  else if (anchorType_ == JXAnchorInside)
    moveSelectItemsWithSize(delta);
}

// Turns the pointer step into template units, then moves each selected item separately within the
// drag area, so one item can be held at an edge while the others go on. At scale 2, a pointer step
// of 10 view points is 5 units. Frames go through setObjectFrame, never straight to the element.
void ZTMUITemplateEditorView::moveSelectItemsWithSize(const QSizeF &delta) {
  if (!selectIndexSet_ || !canHitTest()) return;
  const QSizeF d = convertSizeToTemplate(delta);
  const JXRect constraint = jx(dragConstraintRect());
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    const QRectF frame = item->objectFrame();
    if (!finiteRect(frame)) continue;
    item->setObjectFrame(qrect(JXRectAnchor::moveRect(jx(frame), {d.width(), d.height()}, constraint)));
    pressChangedFrame_ = true;
  }
}

// Works like moveSelectItemsWithSize, but the grabbed handle decides which edges follow the
// pointer. The same step is applied to each selected item, not a share in proportion to its size.
void ZTMUITemplateEditorView::resizeSelectItemsWithSize(const QSizeF &delta) {
  if (!selectIndexSet_ || !canHitTest()) return;
  const QSizeF d = convertSizeToTemplate(delta);
  const JXRect constraint = jx(dragConstraintRect());
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    const QRectF frame = item->objectFrame();
    if (!finiteRect(frame)) continue;
    item->setObjectFrame(
        qrect(JXRectAnchor::resizeRect(jx(frame), {d.width(), d.height()}, anchorType_, constraint)));
    pressChangedFrame_ = true;
  }
}

// A single overlapping button takes back the whole press, including moves of items that were fine.
// The loop has to stop after the undo, since the frames and selection it was walking through may
// have changed.
void ZTMUITemplateEditorView::checkFrameNeedUndo() {
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    if (!checkframeValid(item, item->objectFrame())) {
      // The press's group is still open: undo closes it and reverts the whole drag.
      ZTMUIUndoManager::shareObject()->undo();
      return;
    }
  }
}

// Buttons may not overlap other buttons, whether title or navigation ones; art clips and texts may
// lie anywhere. The item is skipped when compared with the list, as it would always overlap
// itself. Nothing is changed here: callers decide what to do with an invalid frame.
bool ZTMUITemplateEditorView::checkframeValid(ZTMUIEditViewItemControl *item, const QRectF &frame) const {
  if (!item || !isButton(item->element())) return true;
  for (const auto &other : itemCtrList_) {
    if (other.get() == item || !isButton(other->element())) continue;
    if (framesIntersect(frame, other->objectFrame())) return false;
  }
  return true;
}

int ZTMUITemplateEditorView::anchorTypeAtPointFromSelect(const QPointF &viewPoint) const {
  if (!selectIndexSet_ || !canHitTest()) return JXAnchorNone;
  const QPointF t = convertPointToTemplate(viewPoint);
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    const QRectF frame = item->objectFrame();
    if (!finiteRect(frame)) continue;
    // The first selected item that reports a handle or its inside wins, in ascending order of
    // position, so an overlapping item later in the selection is not asked.
    const int type = JXRectAnchor(jx(frame)).pointOnAnchor({t.x(), t.y()});
    if (type != JXAnchorNone) return type;
  }
  return JXAnchorNone;
}

void ZTMUITemplateEditorView::setAnchorType(int type) {
  const bool changed = type != anchorType_;
  anchorType_ = type;
  // The cursor is renewed even when the handle is the same, because over the inside of an item it
  // also depends on whether a text is being edited.
  updateMouseCursor();
  if (changed) emit anchorTypeChanged(type);
}

void ZTMUITemplateEditorView::updateMouseCursor() {
  switch (anchorType_) {
    case JXAnchorLeftTop:
    case JXAnchorRightBottom:
      setCursor(centredCursor("pic_resize_turn_slant_cursor", Qt::SizeFDiagCursor));
      break;
    case JXAnchorRightTop:
    case JXAnchorLeftBottom:
      setCursor(centredCursor("pic_resize_slant_cursor", Qt::SizeBDiagCursor));
      break;
    case JXAnchorMiddleTop:
    case JXAnchorMiddleBottom:
      setCursor(Qt::SizeVerCursor);
      break;
    case JXAnchorLeftCenter:
    case JXAnchorRightCenter:
      setCursor(Qt::SizeHorCursor);
      break;
    case JXAnchorInside:
      setCursor(editItem() ? Qt::IBeamCursor : Qt::OpenHandCursor);
      break;
    default:
      setCursor(Qt::ArrowCursor);
      break;
  }
}

// The editor is created on first use and starts hidden and idle. It takes the current scale at
// once, because changeTextViewRate passes over an editor that does not exist yet and earlier
// resizes would be missed.
ZTMUITexEditCtr *ZTMUITemplateEditorView::textEditCtr() {
  if (!textEditCtr_) {
    textEditCtr_ = ZTMUITexEditCtr::texEditCtr(this);
    textEditCtr_->setEdit(false);
    textEditCtr_->hide();
    textEditCtr_->changeScaleRate(viewAndTemplateSizeRate());
  }
  return textEditCtr_;
}

// Null unless an edit is running. The editor may still hold its last item after the edit has
// ended, so the edit flag is asked first.
ZTMUIEditViewItemControl *ZTMUITemplateEditorView::editItem() const {
  return textEditCtr_ && textEditCtr_->edit() ? textEditCtr_->editItem() : nullptr;
}

// The editor gets its item and starts before the selection changes. setSelect then finds the
// edited item in front of the new selection and lets the edit go on. The cursor comes last, since
// it becomes a text beam only while an edit runs.
void ZTMUITemplateEditorView::editItem(int position) {
  ZTMUIEditViewItemControl *item = objectInItemCtrListAtIndex(position);
  if (!item) return;
  ZTMUITexEditCtr *editor = textEditCtr();
  editor->setEditItem(item->shared_from_this());
  editor->setEdit(true);
  setSelect(position);
  updateMouseCursor();
}

void ZTMUITemplateEditorView::endTextEditing() {
  if (textEditCtr_) textEditCtr_->setEdit(false);
}

void ZTMUITemplateEditorView::changeTextViewRate() {
  if (textEditCtr_) textEditCtr_->changeScaleRate(viewAndTemplateSizeRate());
}

// ---- Keys and alignment ----

void ZTMUITemplateEditorView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Backspace) {
    deleteSelectItem();
    event->accept();
    return;
  }
  // Forward delete is left to the application's Edit menu.
  if (event->key() == Qt::Key_Delete) {
    event->ignore();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool ZTMUITemplateEditorView::canAlignSelection() const {
  return editTemplate_ && selectItemArray().size() > 1;
}

// Finds the line the selection is aligned to: 0 the smallest left edge, 1 the largest right edge,
// 2 the largest top edge, 3 the smallest bottom edge. Since y points up, the top is y plus height.
// Frames at x 10, width 20 and x 30, width 40 have right edges 30 and 70, so type 1 gives 70.
float ZTMUITemplateEditorView::XOrYForSelectItemWithAlignType(int alignType) const {
  float value = -1;  // no value yet
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    const QRectF f = item->objectFrame();
    float candidate = 0;
    bool better = false;
    switch (alignType) {
      case 0:
        candidate = float(f.x());
        better = value == -1 || candidate < value;
        break;
      case 1:
        candidate = float(f.x() + f.width());
        better = value == -1 || candidate > value;
        break;
      case 2:
        candidate = float(f.y() + f.height());
        better = value == -1 || candidate > value;
        break;
      case 3:
        candidate = float(f.y());
        better = value == -1 || candidate < value;
        break;
      default:
        break;
    }
    if (better) value = candidate;
  }
  return value;
}

// Moves the selected items to the common edge and keeps their sizes. With the right edge at 70, an
// item 20 wide goes to x 50. It takes at least two items. An item already on the line is passed
// over, so its frame is not set again.
void ZTMUITemplateEditorView::alignSelection(int alignType) {
  if (!canAlignSelection()) return;
  const double v = XOrYForSelectItemWithAlignType(alignType);
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    QRectF f = item->objectFrame();
    switch (alignType) {
      case 0:
        if (f.x() == v) continue;
        f.moveLeft(v);
        break;
      case 1:
        if (f.x() + f.width() == v) continue;
        f.moveLeft(v - f.width());
        break;
      case 2:
        if (f.y() + f.height() == v) continue;
        f.moveTop(v - f.height());
        break;
      case 3:
        if (f.y() == v) continue;
        f.moveTop(v);
        break;
      default:
        return;
    }
    item->setObjectFrame(f);
  }
}

void ZTMUITemplateEditorView::leftEdges() {
  alignSelection(0);
}

void ZTMUITemplateEditorView::rightEdges() {
  alignSelection(1);
}

void ZTMUITemplateEditorView::topEdges() {
  alignSelection(2);
}

void ZTMUITemplateEditorView::bottomEdges() {
  alignSelection(3);
}

// ---- Item delegate ----

QImage ZTMUITemplateEditorView::ZTMenuEditItemDelegateElementImage(ZTMenuElement *element) {
  return imageOfElement(element);
}

QImage ZTMUITemplateEditorView::ZTMenuEditItemDelegateElementImage(ZTMenuElement *element, bool hideLable) {
  return imageOfElement(element, hideLable);
}

QRectF ZTMUITemplateEditorView::ZTMenuEditItemDelegateElementFrame(ZTMenuElement *element) {
  if (!editTemplate_ || !element) return {};
  const ZTMenuRect r = editTemplate_->elementDisplayFrame(element);
  return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

// Template frames are single precision, so the double values are narrowed here and a frame read
// back can differ slightly from the one passed in. With a template the change goes through it,
// matching the display frame that ZTMenuEditItemDelegateElementFrame reads; without one the
// element is set directly.
void ZTMUITemplateEditorView::ZTMenuEditItemDelegateElementSetFrame(ZTMenuElement *element,
                                                                    const QRectF &frame) {
  if (!element) return;
  const ZTMenuRect r{float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height())};
  if (editTemplate_)
    editTemplate_->setElementDisplayframe(element, r);
  else
    element->setFrame(r);
}

QRectF ZTMUITemplateEditorView::ZTMenuEditItemDelegateConvertRectToView(const QRectF &rect) {
  return convertRectFromTemplate(rect);
}

QPointF ZTMUITemplateEditorView::ZTMenuEditItemDelegateConvertPointToView(const QPointF &point) {
  return convertPointFromTemplate(point);
}

QSizeF ZTMUITemplateEditorView::ZTMenuEditItemDelegateConvertSizeToView(const QSizeF &size) {
  return convertSizeFromTemplate(size);
}

void ZTMUITemplateEditorView::ZTMenuEditItemObjectFameChangeAction() {
  update();
}

bool ZTMUITemplateEditorView::ZTMenuEditItemCheckFrameValid(ZTMUIEditViewItemControl *item) {
  return checkframeValid(item, item ? item->objectFrame() : QRectF());
}

// Only title buttons have a title that the delegate keeps. Navigation buttons and other elements
// are ignored, and without a delegate the new title goes no further.
void ZTMUITemplateEditorView::ZTMenuEditItemChangeTitle(ZTMUIEditViewItemControl *item,
                                                        const QString &title) {
  if (!item || !isButton(item->element())) return;
  auto *button = static_cast<ZTMenuButton *>(item->element());
  if (button->buttonType() != ZTMenuButtonTypeTitle) return;
  if (ZTMUITemplateEditorViewDelegate *d = delegate()) d->changeButtonTitle(button, title);
}

// ---- Drawing ----

void ZTMUITemplateEditorView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The scale depends on the widget's size, so each item has to be drawn anew and a running editor
  // rescaled, although the template itself has not changed.
  for (const auto &item : itemCtrList_) item->setNeedDisplay();
  changeTextViewRate();
  update();
}

// Draws from back to front: background, items in zOrder_, then the selection marks, so that a
// marked item's handles stay visible under overlapping items.
void ZTMUITemplateEditorView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  drawBackground(painter);
  for (ZTMUIEditViewItemControl *item : zOrder_) item->drawLayer(painter, height());
  drawSelectItems(painter);
}

void ZTMUITemplateEditorView::drawBackground(QPainter &painter) const {
  // The grey covers the whole widget, margins included. The opaque paint attribute depends on it:
  // a part left out would keep old pixels.
  painter.fillRect(rect(), QColor(62, 62, 62));
  if (!editTemplate_) return;
  const QRectF valid = widgetRectFromView(validRect());
  if (editTemplate_->useColorBg()) {
    painter.fillRect(valid, deviceColor(editTemplate_->bgColor()));
    return;
  }
  if (backgroundImage_.isNull() || backgroundImage_.width() <= 0 || backgroundImage_.height() <= 0) return;
  const ZTMenuStretchMode mode = editTemplate_->backgroundStretchMode();
  // Mode 0 stretches the picture to the page, 1 fits it inside with a pad colour, and other values
  // fill the page. For a page of 800 x 600 and a picture of 400 x 400 the ratios are 2 and 1.5.
  // Fitting gives 600 x 600 with 100 of padding left and right; filling gives 800 x 800, which
  // reaches 100 past the page above and below.
  if (mode == 0) {
    painter.drawImage(valid, backgroundImage_);
    return;
  }
  const double rw = valid.width() / backgroundImage_.width();
  const double rh = valid.height() / backgroundImage_.height();
  double s;
  if (mode == 1) {
    painter.fillRect(valid, deviceColor(editTemplate_->backgroundStretchPadColor()));
    s = std::min(rw, rh);
  } else {
    s = std::max(rw, rh);  // fill: not clipped, so it may cover the margins
  }
  const QSizeF size(backgroundImage_.width() * s, backgroundImage_.height() * s);
  const QPointF centre = valid.center();
  painter.drawImage(
      QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()),
      backgroundImage_);
}

void ZTMUITemplateEditorView::drawSelectItems(QPainter &painter) const {
  if (!selectIndexSet_) return;
  for (ZTMUIEditViewItemControl *item : selectItemArray()) {
    const QRectF frame = item->objectFrame();
    if (!finiteRect(frame)) continue;
    drawOneSelectWithRect(painter, convertRectFromTemplate(frame));
  }
}

void ZTMUITemplateEditorView::drawOneSelectWithRect(QPainter &painter, const QRectF &viewRect) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Qt counts dash lengths in pen widths: 5 points on, 5 off at width 2.
  QPen pen(QColor(0, 0, 255));
  pen.setWidthF(2);
  pen.setCapStyle(Qt::FlatCap);
  pen.setDashPattern({2.5, 2.5});
  pen.setDashOffset(0);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.addRect(widgetRectFromView(viewRect));
  painter.drawPath(path);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 255));
  // The handle squares are computed in y-up view coordinates and flipped one by one, like the
  // outline. Each handle is the circle that fits its square.
  const JXRectAnchor anchor(jx(viewRect));
  for (const JXRect &square : anchor.anchors()) painter.drawEllipse(widgetRectFromView(qrect(square)));
  painter.restore();
}

}  // namespace scenedesk

// ---- Adding, restyling and deleting elements ----

namespace scenedesk {

namespace {

constexpr double kPageMargin = 10;
// The picture area of a button whose resource has no picture.
constexpr double kPlaceholderSide = 50;
// A text, and a label-only button, is this much wider than its text.
constexpr double kTextWidthPadding = 4;

ZTMenuButton *asButton(ZTMenuElement *element) {
  return isButton(element) ? static_cast<ZTMenuButton *>(element) : nullptr;
}

bool isTitleButton(ZTMenuElement *element) {
  const ZTMenuButton *button = asButton(element);
  return button && button->buttonType() == ZTMenuButtonTypeTitle;
}

bool isNavigationType(int type) {
  return type == ZTMenuButtonTypePrevious || type == ZTMenuButtonTypePlay || type == ZTMenuButtonTypeNext;
}

bool showsLabel(int style) {
  // These three styles make setButton build and measure a label; the others leave the button's
  // label as it is.
  return style == ZTMenuButtonStyleLabel || style == ZTMenuButtonStyleFrameLabel ||
         style == ZTMenuButtonStyleIconLabel;
}

// Undo steps keep IDs as owned strings, since the element's pointer may not survive the next
// change. This and idOf form a pair that carries null through unchanged.
std::optional<std::string> copyID(const char *id) {
  return id ? std::optional<std::string>(id) : std::nullopt;
}

const char *idOf(const std::optional<std::string> &id) {
  return id ? id->c_str() : nullptr;
}

}  // namespace

// Puts the item's element into the template and then the item into the list; removeItemCtr is its
// opposite, and each registers the other for undo. The closure owns the item, so it can return
// after it has left the list. An item without an element, or one already listed, is refused before
// an undo step is registered.
void ZTMUITemplateEditorView::addItemCtr(const ZTMUIEditViewItemPtr &item, int index) {
  if (!editTemplate_ || !item || !item->element() || indexOfObjectAtItemCtrList(item.get()) >= 0) return;
  ZTMUIUndoManager::shareObject()->registerUndo(this, [this, item] { removeItemCtr(item); });
  ZTMenuElement *element = item->element();
  switch (element->type()) {
    case ZTMenuElementTypeArtClip:
      editTemplate_->addArtclip(static_cast<ZTMenuArtClip *>(element));
      break;
    case ZTMenuElementTypeText:
      editTemplate_->addText(static_cast<ZTMenuText *>(element));
      break;
    case ZTMenuElementTypeButton: {
      auto *button = static_cast<ZTMenuButton *>(element);
      const int type = button->buttonType();
      if (type == ZTMenuButtonTypeTitle) {
        editTemplate_->addButton(button);
      } else {
        // The slot is filled before the flag is raised, because setting the flag emits
        // editTemplateValueChanged and listeners should then find the button in place.
        setMenuButton(button, type);
        setMenuShow(true, type);
      }
      break;
    }
    default:
      break;
  }
  insertObject(item, index);
}

void ZTMUITemplateEditorView::removeItemCtr(const ZTMUIEditViewItemPtr &item) {
  if (!editTemplate_ || !item) return;
  // The position is read before anything is removed, so that undo can put the item back at the
  // same place in the list.
  const int p = indexOfObjectAtItemCtrList(item.get());
  if (p < 0) return;
  // The editor must let go of the item while it is still listed and its element is still in the
  // template.
  if (editItem() == item.get()) endTextEditing();
  ZTMUIUndoManager::shareObject()->registerUndo(this, [this, item, p] { addItemCtr(item, p); });
  ZTMenuElement *element = item->element();
  switch (element->type()) {
    case ZTMenuElementTypeArtClip:
      editTemplate_->removeArtclip(static_cast<ZTMenuArtClip *>(element));
      break;
    case ZTMenuElementTypeText:
      editTemplate_->removeText(static_cast<ZTMenuText *>(element));
      break;
    case ZTMenuElementTypeButton: {
      auto *button = static_cast<ZTMenuButton *>(element);
      if (button->buttonType() == ZTMenuButtonTypeTitle)
        editTemplate_->removeButton(button);
      else
        setMenuShow(false, button->buttonType());  // it stays in its slot
      break;
    }
    default:
      break;
  }
  removeObjectFromItemCtrListAtIndex(p);
}

void ZTMUITemplateEditorView::addArtclipWithID(const char *artclipID) {
  if (!editTemplate_) return;
  auto clip = rpMake<ZTMenuArtClip>();
  // The resource is set first because the picture rendered from it gives the frame its size, one
  // template unit per pixel. On a page 720 wide, a picture 200 wide is placed at x 260, centred.
  clip->setResourceID(artclipID);
  const QImage picture = imageOfElement(clip.get());
  const ZTMenuSize page = editTemplate_->templateSize();
  const float w = float(picture.width()), h = float(picture.height());
  clip->setFrame({page.width / 2 - w / 2, page.height / 2 - h / 2, w, h});
  ZTMUIEditViewItemPtr item = createEditItem();
  item->setElement(clip.get());
  addItemCtr(item, countOfItemCtrList());
}

void ZTMUITemplateEditorView::addTextWithTextStorage(const QTextDocument *text) {
  if (!editTemplate_ || !text) return;
  const ZTMenuSize page = editTemplate_->templateSize();
  const QSizeF size = textStorageSize(*text);
  // Never larger than the page, whatever the text holds.
  const float tw = std::min(float(size.width() + kTextWidthPadding), page.width);
  const float th = std::min(float(size.height()), page.height);
  auto element = rpMake<ZTMenuText>();
  element->setFrame({page.width / 2 - tw / 2, page.height / 2 - th / 2, tw, th});
  const RPPtr<ZTMenuTextInfo> info = textInfoWithTextStorage(*text);
  element->setTextInfo(info.get());
  ZTMUIEditViewItemPtr item = createEditItem();
  item->setElement(element.get());
  addItemCtr(item, countOfItemCtrList());
}

// Shifts a frame away from the page edges and leaves its size alone. On a page 720 wide, a frame
// at x 690 with width 50 ends at 740, so x becomes 720 - 50 - 10 = 660.
QRectF ZTMUITemplateEditorView::standOrignElementRect(const QRectF &frame) const {
  const QSizeF page = templateSize();
  double x = frame.x(), y = frame.y();
  const double w = frame.width(), h = frame.height();
  if (x < kPageMargin) x = kPageMargin;
  if (y < kPageMargin) y = kPageMargin;
  if (page.width() - (x + w) < kPageMargin) x = page.width() - w - kPageMargin;
  if (page.height() - (y + h) < kPageMargin) y = page.height() - h - kPageMargin;
  return {x, y, w, h};
}

// Fits the proportions of the inner rectangle into the outer one and centres the result. An outer
// size of 100 x 60 and an inner size of 200 x 200 give the scale 0.3 and a 60 x 60 frame, moved in
// by 20 on the left. Without an inner area the outer rectangle comes back unchanged.
QRectF ZTMUITemplateEditorView::insetFrame(const QRectF &outer, const QRectF &inner) {
  if (!(inner.width() > 0) || !(inner.height() > 0)) return outer;
  const double s = std::min(outer.width() / inner.width(), outer.height() / inner.height());
  const double w = inner.width() * s, h = inner.height() * s;
  return {outer.x() + (outer.width() - w) / 2, outer.y() + (outer.height() - h) / 2, w, h};
}

// Applies style, label, picture and frame straight to the model, without an undo step or repaint;
// updateButtonItem adds those for a button on the canvas. It measures the label and the picture
// first, then derives the new size from the old and new styles, and finally places it around the
// old centre. A text that is passed in is modified.
void ZTMUITemplateEditorView::setButton(ZTMenuButton *button, const char *resourceID, int style,
                                        QTextDocument *text) {
  if (!editTemplate_ || !button) return;
  const ZTMenuRect old = button->frame();
  const double x = old.x, y = old.y, w = old.width, h = old.height;
  const int o = button->buttonStyle(), n = style;
  button->setButtonStyle(ZTMenuButtonStyle(n));

  double labelHeight = 0, labelWidth = 0;
  if (showsLabel(n)) {
    if (!button->labeString()) {
      // The table is indexed by the button type, so its order must follow the enum values of the
      // three navigation types. A label already present is kept.
      static const char *const defaults[] = {nullptr, "Prev", "Play", "Next"};
      if (isNavigationType(button->buttonType())) button->setLabeString(defaults[button->buttonType()]);
    }
    // Without a text from the panel the button's own label is restyled.
    ZTMUITextStoragePtr own;
    if (!text) {
      own = scenedesk::textStorageWithTextInfo(button->labe());
      if (!own) own = textStorageWithRichText(ZTMenuRichText());
      text = own.get();
    }
    // The text supplies the look and the button supplies the words. One panel text can thus
    // restyle several buttons in turn, each keeping its own title.
    if (const char *label = button->labeString())
      replaceTextStorageCharacters(*text, QString::fromUtf8(label));
    centreTextStorage(*text);
    const QSizeF size = textStorageSize(*text);
    labelHeight = size.height();
    labelWidth = size.width();
    const RPPtr<ZTMenuTextInfo> info = textInfoWithTextStorage(*text);
    button->setLabe(info.get());
  }

  double iw = 0, ih = 0;
  if (resourceID && n != ZTMenuButtonStyleLabel) {
    button->setResourceID(resourceID);
    const QImage picture = imageOfElement(button);
    // Without a picture to measure, a fixed square stands in, so the button still gets an area
    // that can be seen and grabbed.
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
      iw = ih = kPlaceholderSide;
    } else {
      iw = picture.width();
      ih = picture.height();
    }
  }

  QSizeF size;
  // A frame without area marks a button that has not been placed yet; it takes its natural size
  // and the centre of the page.
  const bool empty = w == 0 || h == 0;
  if (n == ZTMenuButtonStyleLabel && (empty || o == ZTMenuButtonStyleLabel)) {
    // Label only has no picture to take a width from: the label's own width.
    size = {labelWidth + kTextWidthPadding, labelHeight};
  } else if (empty || o == n || o == ZTMenuButtonStyleLabel) {
    size = {iw, ih + labelHeight};
  } else if ((n == ZTMenuButtonStyleFrameLabel || n == ZTMenuButtonStyleIconLabel) &&
             (o == ZTMenuButtonStyleFrame || o == ZTMenuButtonStyleIcon)) {
    size = {w, h + labelHeight};
  } else if ((n == ZTMenuButtonStyleFrame || n == ZTMenuButtonStyleIcon) &&
             (o == ZTMenuButtonStyleFrameLabel || o == ZTMenuButtonStyleIconLabel) && iw > 0 && ih > 0) {
    size = insetFrame({x, y, w, h}, {0, 0, iw, ih}).size();
  } else {
    size = {w, h};
  }

  const ZTMenuSize page = editTemplate_->templateSize();
  // However large the label or picture, the button fits on the page.
  size = size.boundedTo({double(page.width), double(page.height)});
  QRectF frame;
  // A placed button grows or shrinks around its centre. From x 100 and width 100 the centre is
  // 150, so a new width of 60 starts at x 120.
  if (!empty)
    frame = {x + w / 2 - size.width() / 2, y + h / 2 - size.height() / 2, size.width(), size.height()};
  else
    frame = {double(page.width / 2) - size.width() / 2, double(page.height / 2) - size.height() / 2,
             size.width(), size.height()};
  const QRectF kept = standOrignElementRect(frame);
  button->setFrame({float(kept.x()), float(kept.y()), float(kept.width()), float(kept.height())});
}

// A new title button outside the template authoring application takes its title and thumbnail from
// the delegate. A null title or image leaves that part of the button alone, whereas a title that
// is empty but not null does replace the label.
void ZTMUITemplateEditorView::setButtonThumbnailAndTitleIfNeed(ZTMenuButton *button) {
  if (!button || ZTMUBaseFunction::shareObject()->isTemplateCreateApp()) return;
  ZTMUITemplateEditorViewDelegate *d = delegate();
  if (!d) return;
  QString title;
  const QImage image = d->imageAndTitleForNewButton(&title, this);
  if (!title.isNull()) button->setLabeString(title.toUtf8().constData());
  if (!image.isNull()) {
    const ZTBytes bytes = dataWithImage(image);
    button->setThumbnailData(reinterpret_cast<const char *>(bytes.data()), (long long)bytes.size());
  }
}

// There is at most one navigation button of each type. If it is on the canvas it is restyled; if
// it is hidden it returns and the resource, text and style passed in are not used; otherwise a new
// one is made. Title buttons skip those steps and are always new.
void ZTMUITemplateEditorView::addButtonWithID(const char *resourceID, QTextDocument *text, int style,
                                              int type) {
  if (!editTemplate_) return;
  if (isNavigationType(type)) {
    if (ZTMUIEditViewItemControl *item = editItemWithMenuButtonType(type)) {
      updateButtonItem(item->shared_from_this(), resourceID, style, text);
      return;
    }
    if (ZTMenuButton *hidden = editTemplate_->menuButtonWithType(ZTMenuButtonType(type))) {
      // A hidden one comes back as it was.
      ZTMUIEditViewItemPtr item = createEditItem();
      item->setElement(hidden);
      addItemCtr(item, countOfItemCtrList());
      return;
    }
  }
  auto button = rpMake<ZTMenuButton>();
  button->setButtonType(ZTMenuButtonType(type));
  setButton(button.get(), resourceID, style, text);
  if (type == ZTMenuButtonTypeTitle) setButtonThumbnailAndTitleIfNeed(button.get());
  ZTMUIEditViewItemPtr item = createEditItem();
  item->setElement(button.get());
  addItemCtr(item, countOfItemCtrList());
}

void ZTMUITemplateEditorView::updateButtonItem(const ZTMUIEditViewItemPtr &item, const char *resourceID,
                                               int style, QTextDocument *text) {
  if (!editTemplate_ || !item) return;
  ZTMenuButton *button = asButton(item->element());
  if (!button) return;
  endTextEditing();
  // The label, ID and style are saved before setButton overwrites them. The label is converted to
  // a separate document, shared so that the undo closure can own it for as long as the step lives.
  std::shared_ptr<QTextDocument> oldLabel(scenedesk::textStorageWithTextInfo(button->labe()));
  const std::optional<std::string> oldID = copyID(button->resourceID());
  const int oldStyle = button->buttonStyle();
  const QRectF oldFrame = item->objectFrame();
  ZTMUIUndoManager::shareObject()->registerUndo(this, [this, item, oldID, oldStyle, oldLabel] {
    updateButtonItem(item, idOf(oldID), oldStyle, oldLabel.get());
  });
  setButton(button, resourceID, style, text);
  // With an unchanged style setButton has just given the button its natural size, which would undo
  // the user's resizing. The new proportions are fitted into the old frame instead: an old frame
  // of 100 x 60 and a square picture give 60 x 60.
  if (oldStyle == style) {
    item->setObjectFrame(standOrignElementRect(insetFrame(oldFrame, item->objectFrame())));
  } else if (style == ZTMenuButtonStyleLabel && !checkframeValid(item.get(), item->objectFrame())) {
    item->setObjectFrame(oldFrame);
  }
  item->setNeedUpdateImage();
  item->setNeedUpdateTitle();
  item->setNeedDisplay();
  update();
}

void ZTMUITemplateEditorView::updateSelectButtonWithID(const char *resourceID, int style, int type,
                                                       QTextDocument *text) {
  // Navigation buttons share one style, so these types restyle all three whatever is selected.
  // Title buttons change only where they are selected.
  if (type != ZTMenuButtonTypeTitle) {
    changeMenuButtonStyle(resourceID, text, style);
    return;
  }
  if (!editTemplate_ || !selectIndexSet_) return;
  // The items are collected as owners before the first change, so the loop does not depend on the
  // selection while buttons are being updated.
  std::vector<ZTMUIEditViewItemPtr> buttons;
  for (ZTMUIEditViewItemControl *item : selectItemArray())
    if (isTitleButton(item->element())) buttons.push_back(item->shared_from_this());
  for (const auto &item : buttons) updateButtonItem(item, resourceID, style, text);
  if (!buttons.empty()) setSelectIndexSet(selectIndexSet_);
}

// Gives the three navigation buttons the same resource and style. One with an item goes through
// updateButtonItem, which handles undo, frame and redrawing. The selection is then set to itself,
// which makes listeners read it again without an undo step.
void ZTMUITemplateEditorView::changeMenuButtonStyle(const char *resourceID, QTextDocument *text, int style) {
  if (!editTemplate_) return;
  endTextEditing();
  bool restyled = false;
  for (ZTMenuButton *button :
       {editTemplate_->prevButton(), editTemplate_->playButton(), editTemplate_->nextButton()}) {
    if (!button) continue;
    if (ZTMUIEditViewItemControl *item = itemForElement(button)) {
      updateButtonItem(item->shared_from_this(), resourceID, style, text);
      restyled = true;
    } else {
      setButton(button, resourceID, style, text);  // hidden: the model only
    }
  }
  if (restyled) {
    setSelectIndexSet(selectIndexSet_);
    update();
  }
}

void ZTMUITemplateEditorView::updateArtclipItem(const ZTMUIEditViewItemPtr &item, const char *artclipID) {
  if (!editTemplate_ || !item || !item->element() || item->element()->type() != ZTMenuElementTypeArtClip)
    return;
  auto *clip = static_cast<ZTMenuArtClip *>(item->element());
  const std::optional<std::string> oldID = copyID(clip->resourceID());
  ZTMUIUndoManager::shareObject()->registerUndo(
      this, [this, item, oldID] { updateArtclipItem(item, idOf(oldID)); });
  clip->setResourceID(artclipID);
  const QImage picture = imageOfElement(clip);
  const QSizeF size(picture.width(), picture.height());
  const QRectF old = item->objectFrame();
  // The new picture keeps the old centre: an art clip at x 100 with width 50, changed to a picture
  // 80 wide, moves to 100 - 15 = 85. The page margin is applied afterwards and can shift it again.
  const QRectF frame(old.x() - (size.width() - old.width()) / 2, old.y() - (size.height() - old.height()) / 2,
                     size.width(), size.height());
  item->setObjectFrame(standOrignElementRect(frame));
  item->setNeedUpdateImage();
  item->setNeedDisplay();
}

void ZTMUITemplateEditorView::updateSelectArtclipWithID(const char *artclipID) {
  if (!editTemplate_ || !selectIndexSet_) return;
  std::vector<ZTMUIEditViewItemPtr> clips;
  for (ZTMUIEditViewItemControl *item : selectItemArray())
    if (item->element() && item->element()->type() == ZTMenuElementTypeArtClip)
      clips.push_back(item->shared_from_this());
  for (const auto &item : clips) updateArtclipItem(item, artclipID);
  if (!clips.empty()) update();
}

// Showing is left to addButtonWithID. Hiding removes the item but keeps the button in its template
// slot, and then restores the rest of the selection if the hidden button was part of it; if it was
// not, the selection is cleared.
void ZTMUITemplateEditorView::changeShowMenuButton(const char *resourceID, QTextDocument *text, int style,
                                                   bool show, int type) {
  if (!editTemplate_) return;
  endTextEditing();
  if (show) {
    addButtonWithID(resourceID, text, style, type);
    return;
  }
  if (!isNavigationType(type)) return;
  ZTMUIEditViewItemControl *target =
      itemForElement(editTemplate_->menuButtonWithType(ZTMenuButtonType(type)));
  if (!target) return;
  const ZTMUIEditViewItemPtr item = target->shared_from_this();
  // The other selected items are remembered by owner, not by position, because the removal shifts
  // positions. With {2, 5} selected and the button at 2 hidden, the item that was at 5 is now
  // found at 4.
  std::vector<ZTMUIEditViewItemPtr> others;
  const std::vector<ZTMUIEditViewItemControl *> selected = selectItemArray();
  if (std::find(selected.begin(), selected.end(), target) != selected.end())
    for (ZTMUIEditViewItemControl *other : selected)
      if (other != target) others.push_back(other->shared_from_this());
  removeItemCtr(item);
  std::set<int> positions;
  for (const auto &other : others) {
    const int position = indexOfObjectAtItemCtrList(other.get());
    if (position >= 0) positions.insert(position);
  }
  if (positions.empty())
    clearSelect();
  else
    setSelectIndexSet(ZTMUIMakeIndexSet(std::move(positions)));
}

// Changes the flag of one navigation button and emits editTemplateValueChanged through its setter.
// Other types, title buttons among them, have no such flag and are ignored.
void ZTMUITemplateEditorView::setMenuShow(bool show, int type) {
  if (!editTemplate_) return;
  switch (type) {
    case ZTMenuButtonTypePrevious:
      setShowPreviousButton(show);
      break;
    case ZTMenuButtonTypePlay:
      setShowPlayButton(show);
      break;
    case ZTMenuButtonTypeNext:
      setShowNextButton(show);
      break;
    default:
      break;
  }
}

void ZTMUITemplateEditorView::setMenuButton(ZTMenuButton *button, int type) {
  if (!editTemplate_) return;
  switch (type) {
    case ZTMenuButtonTypePrevious:
      editTemplate_->setPrevButton(button);
      break;
    case ZTMenuButtonTypePlay:
      editTemplate_->setPlayButton(button);
      break;
    case ZTMenuButtonTypeNext:
      editTemplate_->setNextButton(button);
      break;
    default:
      break;
  }
}

// Title buttons outside the authoring application go through deleteButtonSpecial, which keeps one
// of them and cannot be undone. The remaining items are removed one by one with undo steps.
void ZTMUITemplateEditorView::deleteSelectItem() {
  if (!editTemplate_) return;
  // This copy keeps the set alive, since clearSelect replaces the member before the positions are
  // read.
  const ZTMUIIndexSet positions = selectIndexSet_;
  const bool authoring = ZTMUBaseFunction::shareObject()->isTemplateCreateApp();
  if (authoring) clearSelect();
  if (!positions || positions->empty()) return;
  std::vector<ZTMUIEditViewItemPtr> removals;
  std::vector<ZTMenuButton *> titleButtons;
  std::set<int> titlePositions;
  // Positions are turned into owned items before anything is removed, because the first removal
  // would make the later positions wrong.
  for (int position : *positions) {
    ZTMUIEditViewItemControl *item = objectInItemCtrListAtIndex(position);
    if (!item) continue;
    if (!authoring && isTitleButton(item->element())) {
      titleButtons.push_back(static_cast<ZTMenuButton *>(item->element()));
      titlePositions.insert(position);
    } else {
      removals.push_back(item->shared_from_this());
    }
  }
  ZTMUIEditViewItemPtr kept;
  if (!authoring) {
    // Title buttons go first for two reasons: titlePositions are valid only while the list is
    // untouched, and deleteButtonSpecial empties the undo history, which would wipe out the steps
    // of the removals below.
    if (!titleButtons.empty())
      kept = deleteButtonSpecial(titleButtons, titlePositions);
    else
      clearSelect();
  }
  for (const auto &item : removals) removeItemCtr(item);
  if (kept) {
    // The removals may have shifted the remaining title button, so its position is looked up
    // again.
    const int position = indexOfObjectAtItemCtrList(kept.get());
    if (position >= 0) setSelect(position);
  }
}

// Deletes title buttons and returns the one that was kept when all were to go, or null when others
// remain. With four buttons and four selected, the first stays and three are reported as deleted;
// with two selected, both go. The delegate is told the number last, when model, list and undo
// history already agree.
ZTMUIEditViewItemPtr ZTMUITemplateEditorView::deleteButtonSpecial(const std::vector<ZTMenuButton *> &buttons,
                                                                  const std::set<int> &positions) {
  if (!editTemplate_ || buttons.empty()) return nullptr;
  const int n = editTemplate_->countOfButtonList();
  const int k = int(buttons.size());
  ZTMUIEditViewItemPtr kept;
  if (n <= 1) {
    // The last title button is never deleted.
    if (ZTMUIEditViewItemControl *item = itemForElement(editTemplate_->buttonAtIndex(0))) {
      kept = item->shared_from_this();
      setSelect(indexOfObjectAtItemCtrList(item));
    }
    return kept;
  }
  long long deleted = 0;
  if (k >= n) {
    // The list positions are looked up before the template drops the buttons, as they are found
    // through the template's own list.
    std::set<int> others;
    for (int i = 1; i < n; ++i) {
      const int position = itemIndexForElement(editTemplate_->buttonAtIndex(i));
      if (position >= 0) others.insert(position);
    }
    editTemplate_->removeButtonWithRange(1, n - 1);
    removeItemCtrListAtIndexes(others);
    if (ZTMUIEditViewItemControl *item = itemForElement(editTemplate_->buttonAtIndex(0))) {
      kept = item->shared_from_this();
      setSelect(indexOfObjectAtItemCtrList(item));
    }
    deleted = n - 1;
  } else {
    deleteButtonSpecialNeedChangeThumbnail(buttons);
    removeItemCtrListAtIndexes(positions);
    clearSelect();
    deleted = k;
  }
  // Nothing of this can be undone, and older steps would name list positions
  // that no longer hold what they did.
  ZTMUIUndoManager::shareObject()->removeAllActions();
  if (ZTMUITemplateEditorViewDelegate *d = delegate()) d->deleteTitleButton(deleted, this);
  return kept;
}

// Removes the buttons, but the remaining ones take over thumbnails and labels by order. Of A, B
// and C with B deleted, m is 2 and the contents of A and B are saved; A keeps its own and C
// receives those of B. C's frame and resource stay. Saving must come before removing, as the order
// changes then.
void ZTMUITemplateEditorView::deleteButtonSpecialNeedChangeThumbnail(
    const std::vector<ZTMenuButton *> &buttons) {
  if (!editTemplate_) return;
  const int m = editTemplate_->countOfButtonList() - int(buttons.size());
  if (m < 0) return;
  const std::vector<ZTBytes> thumbnails = buttonThumbnailDataArrayWithRange(0, m);
  const std::vector<RPPtr<ZTMenuTextInfo>> labels = buttonTitleArrayWithRange(0, m);
  // The items keep the removed buttons alive until they leave the list.
  for (ZTMenuButton *button : buttons) editTemplate_->removeButton(button);
  for (int i = 0; i < m && i < editTemplate_->countOfButtonList(); ++i) {
    ZTMenuButton *survivor = editTemplate_->buttonAtIndex(i);
    const ZTBytes &thumbnail = thumbnails[size_t(i)];
    if (thumbnail.empty())
      survivor->setThumbnailData(nullptr, 0);
    else
      survivor->setThumbnailData(reinterpret_cast<const char *>(thumbnail.data()),
                                 (long long)thumbnail.size());
    survivor->setLabe(labels[size_t(i)].get());
    if (ZTMUIEditViewItemControl *item = itemForElement(survivor)) {
      item->setNeedUpdateImage();
      item->setNeedUpdateTitle();
      item->setNeedDisplay();
    }
  }
}

// Makes copies of the labels, because the caller replaces the labels while it still reads from
// this list. A button without a label gives a null entry, so the indexes keep matching the
// buttons. The range is cut at the end of the button list.
std::vector<RPPtr<ZTMenuTextInfo>> ZTMUITemplateEditorView::buttonTitleArrayWithRange(int location,
                                                                                      int length) const {
  std::vector<RPPtr<ZTMenuTextInfo>> labels;
  if (!editTemplate_) return labels;
  for (int i = location; i < location + length && i < editTemplate_->countOfButtonList(); ++i) {
    const ZTMenuTextInfo *label = editTemplate_->buttonAtIndex(i)->labe();
    labels.push_back(label ? rpMake<ZTMenuTextInfo>(*label) : nullptr);
  }
  return labels;
}

// Works like buttonTitleArrayWithRange. A button without a thumbnail still contributes an empty
// entry, which the caller takes as an order to clear the thumbnail.
std::vector<ZTBytes> ZTMUITemplateEditorView::buttonThumbnailDataArrayWithRange(int location,
                                                                                int length) const {
  std::vector<ZTBytes> thumbnails;
  if (!editTemplate_) return thumbnails;
  for (int i = location; i < location + length && i < editTemplate_->countOfButtonList(); ++i)
    thumbnails.push_back(editTemplate_->buttonAtIndex(i)->thumbnailBytes());
  return thumbnails;
}

}  // namespace scenedesk
