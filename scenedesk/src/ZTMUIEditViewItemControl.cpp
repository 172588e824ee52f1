#include "ZTMUIEditViewItemControl.h"

#include "ZTMUIUndoManager.h"
#include "ZTMenuButton.h"
#include "ZTMenuTemplateCollage.h"
#include "ZTMenuText.h"
#include "ZTMenuTextInfoTools.h"

#include <QPainter>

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

bool finiteRect(const QRectF &r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
         std::isfinite(r.height());
}

const ZTMenuButton *asButton(const ZTMenuElement *element) {
  return element && element->type() == ZTMenuElementTypeButton ? static_cast<const ZTMenuButton *>(element)
                                                               : nullptr;
}

}  // namespace

std::shared_ptr<ZTMUIEditViewItemControl> ZTMUIEditViewItemControl::create() {
  return std::make_shared<ZTMUIEditViewItemControl>(Key{});
}

ZTMUIEditViewItemControl::~ZTMUIEditViewItemControl() = default;

void ZTMUIEditViewItemControl::setElement(ZTMenuElement *element) {
  element_ = RPPtr<ZTMenuElement>(element);
  updateElementImage();
  setNeedDisplay();
}

ZTMenuEditItemDelegate *ZTMUIEditViewItemControl::delegate() const {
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
  emit textFrameOfViewChanged(textFrameOfView());
  d->ZTMenuEditItemObjectFameChangeAction();
}

bool ZTMUIEditViewItemControl::needTextCenter() const {
  const ZTMenuButton *button = asButton(element_.get());
  return button && (button->buttonStyle() == ZTMenuButtonStyleFrameLabel ||
                    button->buttonStyle() == ZTMenuButtonStyleIconLabel);
}

QRectF ZTMUIEditViewItemControl::buttonImageFrame() const {
  return qrect(scenebase::buttonImageFrame(elementImage_, menuRect(objectFrame())));
}

QRectF ZTMUIEditViewItemControl::buttonLabelFrame() const {
  const QRectF frame = objectFrame();
  const QRectF image = buttonImageFrame();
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

bool ZTMUIEditViewItemControl::hasTextStorage() const {
  if (isTextElement()) {
    const ZTMenuTextInfo *info = static_cast<const ZTMenuText *>(element_.get())->textInfo();
    return info && info->hasTextData();
  }
  return isLabelButton(true);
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
  elementImage_ = d->ZTMenuEditItemDelegateElementImage(element_.get(), true);
}

void ZTMUIEditViewItemControl::drawLayer(QPainter &painter, double viewHeight) const {
  if (!element_ || !delegate()) return;
  const QRectF frame = objectFrame();
  if (!finiteRect(frame)) return;
  auto toWidget = [viewHeight](const QRectF &r) {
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
  if (!(frame.width() > 0) || !(frame.height() > 0)) return;
  const ZTMenuTextInfo *info = nullptr;
  if (isTextElement())
    info = static_cast<const ZTMenuText *>(element_.get())->textInfo();
  else if (const ZTMenuButton *button = asButton(element_.get()))
    info = button->labe();
  std::optional<ZTMenuRichText> text = textStorageForTextInfo(info);
  if (!text) return;
  if (needTextCenter()) text->setAlignment(ZTMenuRichText::AlignCenter);
  // Laid out at template scale, then drawn scaled into the view rectangle.
  const QSize size(int(std::ceil(frame.width())), int(std::ceil(frame.height())));
  // No page is larger than 852 by 576; a frame read from a damaged file must
  // not make a huge picture.
  if (size.width() > 4096 || size.height() > 4096) return;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    scenebase::drawText(p, *text, QRectF(QPointF(0, 0), frame.size()));
  }
  const QRectF view = textFrameOfView();
  painter.drawImage(QRectF(view.x(), viewHeight - view.y() - view.height(), view.width(), view.height()),
                    image, QRectF(QPointF(0, 0), frame.size()));
}

}  // namespace scenedesk
