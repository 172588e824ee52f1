/*
 * Ties one model element to the canvas that shows it: the delegate supplies frame, picture and
 * unit conversion, while the element keeps the text. The rich text becomes an editable document on
 * first read; an edit queues a write-back, which stores the text in the element, may enlarge the
 * frame through setObjectFrame() and then reports the title. The delegate has to be set before the
 * element, or no picture is fetched until updateElementImage() runs again. Drawing asks the
 * delegate for the frame each time and puts the text over the picture.
 */
#include "ZTMUIEditViewItemControl.h"

#include "ZTMUITextChangeCounter.h"
#include "ZTMUITextStorage.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuButton.h"
#include "ZTMenuTemplateCollage.h"
#include "ZTMenuText.h"
#include "ZTMenuTextInfoTools.h"

#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

using namespace scenebase;

namespace scenedesk {

namespace {

ZTMenuRect menuRect(const QRectF &r) {
  return {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
}

QRectF qrect(const ZTMenuRect &r) {
  return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

// The largest page (852 wide on 16:9, 576 high on 4:3): no text picture or
// grown frame goes beyond it, whatever a damaged file holds.
constexpr double kMaxPageWidth = 852;
constexpr double kMaxPageHeight = 576;

bool finiteRect(const QRectF &r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
         std::isfinite(r.height());
}

// The cast is unchecked, so it relies on the type tag; a null element gives null.
const ZTMenuButton *asButton(const ZTMenuElement *element) {
  return element && element->type() == ZTMenuElementTypeButton ? static_cast<const ZTMenuButton *>(element)
                                                               : nullptr;
}

}  // namespace

std::shared_ptr<ZTMUIEditViewItemControl> ZTMUIEditViewItemControl::create() {
  return std::make_shared<ZTMUIEditViewItemControl>(Key{});
}

ZTMUIEditViewItemControl::ZTMUIEditViewItemControl(Key) {}

ZTMUIEditViewItemControl::~ZTMUIEditViewItemControl() {
  // Sent while the document still exists, so receivers can let go of it before the member is
  // destroyed.
  if (textStorage_) emit textStorageWillReset(textStorage_.get());
}

ZTMUIUndoManager *ZTMUIEditViewItemControl::undoManager() {
  return ZTMUIUndoManager::shareObject();
}

void ZTMUIEditViewItemControl::setElement(ZTMenuElement *element) {
  element_ = RPPtr<ZTMenuElement>(element);
  setNeedUpdateTitle();
  updateElementImage();
  setNeedDisplay();
}

ZTMenuEditItemDelegate *ZTMUIEditViewItemControl::delegate() const {
  // A null guard alone is ambiguous: the delegate may have been destroyed, or may never have been
  // a QObject. The flag tells the two apart.
  if (delegateIsObject_ && !delegateGuard_) return nullptr;
  return delegate_;
}

void ZTMUIEditViewItemControl::setDelegate(ZTMenuEditItemDelegate *delegate) {
  delegate_ = delegate;
  delegateGuard_ = dynamic_cast<QObject *>(delegate);
  delegateIsObject_ = delegateGuard_ != nullptr;
}

QRectF ZTMUIEditViewItemControl::objectFrame() const {
  ZTMenuEditItemDelegate *d = delegate();
  if (!element_ || !d) return {};
  return d->ZTMenuEditItemDelegateElementFrame(element_.get());
}

// Running the undo step calls this method again, which registers the frame being replaced in its
// turn. The old frame is therefore read before anything is stored.
void ZTMUIEditViewItemControl::setObjectFrame(const QRectF &frame) {
  const QRectF old = objectFrame();
  // The closure holds the item, and so its element, for as long as the step lives.
  if (auto self = weak_from_this().lock())
    ZTMUIUndoManager::shareObject()->registerUndo([self, old] { self->setObjectFrame(old); });
  else
    ZTMUIUndoManager::shareObject()->registerUndo(this, [this, old] { setObjectFrame(old); });
  ZTMenuEditItemDelegate *d = delegate();
  if (!element_ || !d) return;
  d->ZTMenuEditItemDelegateElementSetFrame(element_.get(), frame);
  setNeedDisplay();
  // Computed only after the delegate has stored the frame, so observers receive the new rectangle.
  emit textFrameOfViewChanged(textFrameOfView());
  d->ZTMenuEditItemObjectFameChangeAction();
}

bool ZTMUIEditViewItemControl::needTextCenter() const {
  const ZTMenuButton *button = asButton(element_.get());
  return button && (button->buttonStyle() == ZTMenuButtonStyleFrameLabel ||
                    button->buttonStyle() == ZTMenuButtonStyleIconLabel);
}

QRectF ZTMUIEditViewItemControl::buttonImageFrame() const {
  // The qualifier is needed: inside the class the plain name finds this method, not the free
  // function.
  return qrect(scenebase::buttonImageFrame(elementImage_, menuRect(objectFrame())));
}

QRectF ZTMUIEditViewItemControl::buttonLabelFrame() const {
  const QRectF frame = objectFrame();
  const QRectF image = buttonImageFrame();
  // With y up, the label runs from the frame's bottom edge to the picture's bottom edge: a frame
  // at y 100 with its picture at y 130 leaves a label 30 high.
  return {frame.x(), frame.y(), frame.width(), image.y() - frame.y()};
}

QRectF ZTMUIEditViewItemControl::textFrame() const {
  return needTextCenter() ? buttonLabelFrame() : objectFrame();
}

QRectF ZTMUIEditViewItemControl::textFrameOfView() const {
  ZTMenuEditItemDelegate *d = delegate();
  return d ? d->ZTMenuEditItemDelegateConvertRectToView(textFrame()) : QRectF();
}

QRectF ZTMUIEditViewItemControl::imageFrameOfView() const {
  ZTMenuEditItemDelegate *d = delegate();
  if (!d) return {};
  return d->ZTMenuEditItemDelegateConvertRectToView(needTextCenter() ? buttonImageFrame() : objectFrame());
}

void ZTMUIEditViewItemControl::setTextFrameOfView(const QRectF &) {
  emit textFrameOfViewChanged(textFrameOfView());
}

bool ZTMUIEditViewItemControl::isTextElement() const {
  return element_ && element_->type() == ZTMenuElementTypeText;
}

bool ZTMUIEditViewItemControl::isLabelButton(bool withLabelData) const {
  const ZTMenuButton *button = asButton(element_.get());
  if (!button) return false;
  const int style = button->buttonStyle();
  if (style != ZTMenuButtonStyleLabel && style != ZTMenuButtonStyleFrameLabel &&
      style != ZTMenuButtonStyleIconLabel)
    return false;
  // Drawing passes false and goes by style alone; textStorage() passes true, since it can only
  // build a document from a label that has data.
  return !withLabelData || (button->labe() && button->labe()->hasTextData());
}

bool ZTMUIEditViewItemControl::drawsImage() const {
  if (!element_ || isTextElement()) return false;
  const ZTMenuButton *button = asButton(element_.get());
  return !button || button->buttonStyle() != ZTMenuButtonStyleLabel;
}

bool ZTMUIEditViewItemControl::drawsText() const {
  return isTextElement() || isLabelButton(false);
}

QTextDocument *ZTMUIEditViewItemControl::textStorage() const {
  if (textStorage_) return textStorage_.get();
  const ZTMenuTextInfo *info = nullptr;
  if (isTextElement())
    info = static_cast<const ZTMenuText *>(element_.get())->textInfo();
  else if (isLabelButton(true))
    info = asButton(element_.get())->labe();
  textStorage_ = scenedesk::textStorageWithTextInfo(info);
  // A failed build is not remembered, so each later read tries again.
  if (!textStorage_) return nullptr;
  auto *self = const_cast<ZTMUIEditViewItemControl *>(this);
  // Connected after the document is filled, so loading the model's text does not queue a
  // write-back.
  connect(textStorage_.get(), &QTextDocument::contentsChange, self,
          &ZTMUIEditViewItemControl::textStorageDidChange);
  return textStorage_.get();
}

void ZTMUIEditViewItemControl::setNeedUpdateTitle() {
  if (!textStorage_) return;
  emit textStorageWillReset(textStorage_.get());
  textStorage_.reset();
}

double ZTMUIEditViewItemControl::textHeightForTextStorage(const QTextDocument *storage) {
  return storage ? textStorageHeight(*storage) : 0;
}

void ZTMUIEditViewItemControl::textStorageDidChange() {
  // The queued write-back holds the item; it skips a document dropped meanwhile.
  QPointer<QTextDocument> storage(textStorage_.get());
  if (auto self = weak_from_this().lock())
    QTimer::singleShot(0, this, [self, storage] { self->writeBackText(storage); });
  else
    QTimer::singleShot(0, this, [this, storage] { writeBackText(storage); });
}

void ZTMUIEditViewItemControl::writeBackText(QTextDocument *storage) {
  // setElement() drops the document, so text typed for the former element fails this test and
  // cannot land in the new one.
  if (!storage || storage != textStorage_.get() || !element_) return;
  setNeedDisplay();
  RPPtr<ZTMenuTextInfo> info = textInfoWithTextStorage(*storage);
  if (isTextElement())
    static_cast<ZTMenuText *>(element_.get())->setTextInfo(info.get());
  else if (element_->type() == ZTMenuElementTypeButton)
    static_cast<ZTMenuButton *>(element_.get())->setLabe(info.get());
  // While the counter is not zero, a write-back stores the text but skips the growth and the title
  // report. From 2 it takes two such rounds (2, 1, 0) before the third goes on; a negative value
  // is cleared in one.
  if (s_changeColor != 0) {
    s_changeColor = s_changeColor > 0 ? s_changeColor - 1 : 0;
    return;
  }
  const double needed = textHeightForTextStorage(storage);
  const QRectF text = textFrame();
  if (needed > text.height()) {
    // Grows downward: the top edge stays.
    QRectF frame = objectFrame();
    // Needing 55 in a text area of 40 moves a frame from y 200 to y 185 and makes it 15 higher. A
    // frame 570 high grows by 6 at most, and one already above the limit gives a negative value
    // and stays as it is.
    const double grow = std::min(needed - text.height(), kMaxPageHeight - frame.height());
    if (grow > 0) setObjectFrame({frame.x(), frame.y() - grow, frame.width(), frame.height() + grow});
  }
  // The argument is ignored; the call makes observers read the text frame again even when the
  // frame did not grow.
  setTextFrameOfView(QRectF());
  if (ZTMenuEditItemDelegate *d = delegate()) d->ZTMenuEditItemChangeTitle(this, storage->toPlainText());
}

void ZTMUIEditViewItemControl::setHidden(bool hidden) {
  hidden_ = hidden;
  setNeedDisplay();
}

void ZTMUIEditViewItemControl::setNeedDisplay() {
  emit needsDisplay();
}

void ZTMUIEditViewItemControl::updateElementImage() {
  ZTMenuEditItemDelegate *d = delegate();
  if (!d || !element_) return;
  // Asks for the picture without the label, because drawText() paints the label itself and it
  // would otherwise appear twice.
  elementImage_ = d->ZTMenuEditItemDelegateElementImage(element_.get(), true);
}

void ZTMUIEditViewItemControl::drawLayer(QPainter &painter, double viewHeight) const {
  if (!element_ || !delegate()) return;
  const QRectF frame = objectFrame();
  if (!finiteRect(frame)) return;
  auto toWidget = [viewHeight](const QRectF &r) {
    // Flips y-up to top-down: in a view 480 high, a rectangle at y 100 and 50 high gets its top at
    // 330.
    return QRectF(r.x(), viewHeight - r.y() - r.height(), r.width(), r.height());
  };
  if (drawsImage() && !elementImage_.isNull()) {
    const QRectF target = imageFrameOfView();
    if (target.width() > 0 && target.height() > 0) painter.drawImage(toWidget(target), elementImage_);
  }
  if (drawsText()) drawText(painter, viewHeight);
}

void ZTMUIEditViewItemControl::drawText(QPainter &painter, double viewHeight) const {
  if (hidden_) return;
  const QRectF frame = textFrame();
  // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
  if (!(frame.width() > 0) || !(frame.height() > 0)) return;
  const QTextDocument *storage = textStorage();
  if (!storage) return;
  ZTMenuRichText text = richTextOfStorage(*storage);
  // Centres only the local text; the document is left as it is.
  if (needTextCenter()) text.setAlignment(ZTMenuRichText::AlignCenter);
  // Laid out at template scale in a picture of the frame's size, then drawn
  // scaled into the view rectangle.
  const QSize size(int(std::ceil(std::min(frame.width(), kMaxPageWidth))),
                   int(std::ceil(std::min(frame.height(), kMaxPageHeight))));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // 2835 dots per metre is about 72 per inch, where one point of font size equals one pixel.
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(2835);
  image.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the picture is drawn below.
    QPainter p(&image);
    // Stays at 1 for frames within the page limit; a frame 1704 wide gets a picture of 852 and is
    // drawn at half scale across.
    p.scale(std::min(1.0, size.width() / frame.width()), std::min(1.0, size.height() / frame.height()));
    scenebase::drawText(p, text, QRectF(QPointF(0, 0), frame.size()));
  }
  const QRectF view = textFrameOfView();
  // The picture's size was rounded up, so only the part the frame covers is taken: 100.4 of 101
  // columns. Taking all of them would squeeze the text slightly.
  const QRectF source(0, 0, std::min(frame.width(), double(size.width())),
                      std::min(frame.height(), double(size.height())));
  painter.drawImage(QRectF(view.x(), viewHeight - view.y() - view.height(), view.width(), view.height()),
                    image, source);
}

}  // namespace scenedesk
