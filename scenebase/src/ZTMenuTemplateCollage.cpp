/*
 * Collects the images of a menu page and paints the page into one picture. The data getters fetch
 * bytes from the package named by the page's package ID and return nullopt when a link in that
 * chain is missing, except the page thumbnail, which falls back to a default. The free functions
 * below decode those bytes, measure text and do the painting; templateImageWithAspect runs them in
 * layer order through the draw methods of ZTMenuTemplateCollageMac. Element rectangles have their
 * origin at the bottom left, while QPainter starts at the top left, so they pass through
 * canvasRect before painting. The drawing code expects a current template, which
 * templateImageWithAspect checks before it starts.
 */
#include "ZTMenuTemplateCollage.h"

#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTextInfoTools.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace scenebase {

// The concrete class matters: templateImageWithAspect casts to ZTMenuTemplateCollageMac and gives
// back a blank canvas for another kind of collage.
ZTMenuTemplateCollage *ZTMenuTemplateCollage::createCollageWithTemplate(const ZTMenuTemplate *page) {
  return new ZTMenuTemplateCollageMac(page);
}

// Looks the package up again on each call instead of keeping a pointer. The result is null without
// a page, so callers test it before use.
ZTMenuTemplatePackage *ZTMenuTemplateCollage::package() const {
  return page_ ? ZTMenuPackageMgr::shareObject()->packageByID(page_->packageID()) : nullptr;
}

std::optional<ZTBytes> ZTMenuTemplateCollage::thumbnailImageData() const {
  if (page_ && page_->thumbnailID()) {
    if (ZTMenuTemplatePackage *p = package()) {
      auto bytes = p->thumbnaiResMgr()->iconDataWithID(page_->thumbnailID());
      // Empty bytes count as missing, so the default thumbnail is used for them as well as for an
      // unknown ID or package.
      if (bytes && !bytes->empty()) return bytes;
    }
  }
  return ZTMenuTemplateBaseFunction::shareObject()->defaultTempLateThumbnailData();
}

// Prefers the picture made for the requested aspect and falls back to the one for the other
// aspect. A page with only a 4:3 background therefore still has one in 16:9, and drawImageToRect
// later fits it to the canvas.
std::optional<ZTBytes> ZTMenuTemplateCollage::backgroundImageDataWithAspect(DVDMenuAspect a) const {
  if (!page_ || !page_->backgroundID()) return std::nullopt;
  ZTMenuTemplatePackage *p = package();
  if (!p) return std::nullopt;
  ZTMenuBgResourceMgr *backgrounds = p->backgroundResManger();
  const char *id = page_->backgroundID();
  auto wanted =
      a == DVDMenuAspect169 ? backgrounds->iconDataFor169WithID(id) : backgrounds->iconDataFor43WithID(id);
  if (wanted && !wanted->empty()) return wanted;
  return a == DVDMenuAspect169 ? backgrounds->iconDataFor43WithID(id) : backgrounds->iconDataFor169WithID(id);
}

std::optional<ZTBytes> ZTMenuTemplateCollage::backgroundImageData() const {
  return page_ ? backgroundImageDataWithAspect(page_->aspect()) : std::nullopt;
}

// Picks the getter by the element's type. The static casts are valid only while type() agrees with
// the real class of the element. The flag matters to buttons alone, where false means no image.
std::optional<ZTBytes> ZTMenuTemplateCollage::imageDataWithElement(const ZTMenuElement *element,
                                                                   bool flag) const {
  if (!element) return std::nullopt;
  switch (element->type()) {
    case ZTMenuElementTypeText:
      return imageDataWithText(static_cast<const ZTMenuText *>(element));
    case ZTMenuElementTypeButton:
      return imageDataWithButton(static_cast<const ZTMenuButton *>(element), flag);
    case ZTMenuElementTypeArtClip:
      return imageDataWithArtclip(static_cast<const ZTMenuArtClip *>(element));
  }
  return std::nullopt;
}

std::optional<ZTBytes> ZTMenuTemplateCollage::imageDataWithArtclip(const ZTMenuArtClip *clip) const {
  // A clip without a resource ID has nothing to look up, so it yields nullopt before the package
  // is fetched.
  if (!clip || !clip->resourceID()) return std::nullopt;
  ZTMenuTemplatePackage *p = package();
  return p ? p->artclipResManger()->iconDataWithID(clip->resourceID()) : std::nullopt;
}

// Composition.

namespace {

const float kNoImageHeight = float(ZTTemplateButtonImageMinHeight);
const float kImageTextGap = float(ZTTemplateButtonImageTextSpace);
// 2835 dots per metre times 0.0254 metres per inch is about 72 dots per inch, which makes one
// point of text equal one pixel.
constexpr int kDotsPerMeter72 = 2835;

// A QImage with a zero side is null and cannot be painted on, so both sides are raised to at least
// 1. The fill is needed because QImage leaves new pixels uninitialised.
QImage newCanvas(int width, int height) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGBA8888_Premultiplied);
  image.setDotsPerMeterX(kDotsPerMeter72);
  image.setDotsPerMeterY(kDotsPerMeter72);
  image.fill(Qt::transparent);
  return image;
}

QColor colorOf(ZTMenuRGBA c) {
  // NaN and infinity become 0 and other values are clamped to 0..1, the range QColor::fromRgbF
  // accepts. An alpha of 1.5 becomes 1, and an alpha of NaN makes the colour fully transparent.
  const auto unit = [](float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); };
  return QColor::fromRgbF(unit(c.red), unit(c.green), unit(c.blue), unit(c.alpha));
}

// Turns missing bytes into a null QImage, so the drawing code has a single test, isNull, for an
// image it cannot show.
QImage decoded(const std::optional<ZTBytes> &bytes) {
  return bytes ? imageWithBytes(*bytes) : QImage();
}

// The way back from decoded: a null image or an encoding that produced no bytes becomes nullopt,
// so callers do not receive an empty buffer as a picture.
std::optional<ZTBytes> tiffOf(const QImage &image) {
  if (image.isNull()) return std::nullopt;
  ZTBytes bytes = dataWithImage(image);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// Element rectangles must be finite and of a sane size before they reach the painter.
bool drawable(ZTMenuRect r) {
  const float limit = 100000;
  // Negative x and y pass, so an element may hang over the edge of the canvas, but a zero or
  // negative width or height is refused. The upper limit also bounds the canvas that imageOfText
  // allocates from such a size.
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
         std::fabs(r.x) < limit && std::fabs(r.y) < limit && r.width > 0 && r.height > 0 && r.width < limit &&
         r.height < limit;
}

}  // namespace

// Shared by naturalTextSize and drawText, so that text is measured with the same default font it
// is painted with.
void layoutTextDocument(QTextDocument &document, const ZTMenuRichText &text) {
  QFont font = document.defaultFont();
  font.setPointSizeF(12);  // unstyled text, as the editor shows it
  document.setDefaultFont(font);
  text.toDocument(document);
}

ZTMenuSize canvasSizeWithAspect(DVDMenuAspect a) {
  return a == DVDMenuAspect169 ? ZTMenuTemplate::templateSizeFor169() : ZTMenuTemplate::templateSizeFor43();
}

// Flips a rectangle from bottom-left to top-left origin. On a canvas 480 high, a rectangle with y
// 20 and height 50 gets its top at 480 - 20 - 50 = 410.
QRectF canvasRect(ZTMenuRect r, float canvasHeight) {
  return QRectF(r.x, canvasHeight - r.y - r.height, r.width, r.height);
}

// Scales the longer side down to the limit and keeps the proportions. With a limit of 160, 720x480
// has scale 4.5 and becomes 160x107, since 106.67 rounds up. Sizes with both sides under the limit
// are returned unchanged, and a very thin image keeps at least one pixel per side.
QSize thumbnailSizeForSize(QSize size, int limit) {
  if (size.width() < limit && size.height() < limit) return size;
  const double scale = std::max(size.width(), size.height()) / double(limit);
  const auto roundHalfUp = [](double v) { return std::max(1, int(std::floor(v + 0.5))); };
  return QSize(roundHalfUp(size.width() / scale), roundHalfUp(size.height() / scale));
}

// An image that already fits is returned as it is, without being repainted. A null image passes
// through, so callers need no check before the call.
QImage resizeImageWithConstraint(const QImage &image, int limit) {
  if (image.isNull()) return image;
  const QSize size = thumbnailSizeForSize(image.size(), limit);
  if (size == image.size()) return image;
  QImage out = newCanvas(size.width(), size.height());
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(0, 0, size.width(), size.height()), image);
  return out;
}

std::optional<ZTMenuRichText> textStorageWithTextInfo(const ZTMenuTextInfo *info) {
  return textStorageForTextInfo(info);
}

// A missing button and a button whose label gives no text both end as nullopt, which drawOneButton
// reads as having no label.
std::optional<ZTMenuRichText> textStorageWithButton(const ZTMenuButton *button) {
  return button ? textStorageForTextInfo(button->labe()) : std::nullopt;
}

// Measures the text without wrapping, since no text width is set. The 1x1 canvas is there for its
// 72 dpi setting; with another resolution the measured size would not match what drawText paints.
QSizeF naturalTextSize(const ZTMenuRichText &text) {
  QTextDocument document;
  QImage device = newCanvas(1, 1);
  document.documentLayout()->setPaintDevice(&device);
  layoutTextDocument(document, text);
  return QSizeF(document.idealWidth(), document.size().height());
}

void drawText(QPainter &painter, const ZTMenuRichText &text, const QRectF &rect) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  QTextDocument document;
  // Lay out at the canvas's 72 dpi, so a point is a pixel.
  if (painter.device()) document.documentLayout()->setPaintDevice(painter.device());
  layoutTextDocument(document, text);
  // The width makes lines wrap at the rectangle's right edge. The height is not fitted: text that
  // runs past the bottom is cut off by the clip rectangle given to drawContents.
  document.setTextWidth(rect.width());
  painter.save();
  // A document paints from its own origin, so the painter is moved to the rectangle's corner. The
  // save and restore around it keep that shift from reaching the next element.
  painter.translate(rect.topLeft());
  document.drawContents(&painter, QRectF(0, 0, rect.width(), rect.height()));
  painter.restore();
}

// Mode 0 stretches the image to the rectangle and ignores its proportions, mode 1 fits it inside
// and fills the bars with padColor, and other modes cover the rectangle and crop. A 100x100 image
// in 720x480 has factors 7.2 and 4.8: mode 1 draws 480x480 with bars 120 wide at the left and
// right, and a covering mode draws 720x720 and loses 120 at the top and bottom.
void drawImageToRect(QPainter &painter, const QImage &image, const QRectF &rect, ZTMenuStretchMode mode,
                     ZTMenuRGBA padColor) {
  if (image.isNull() || rect.isEmpty()) return;
  if (mode == 0) {
    painter.drawImage(rect, image);
    return;
  }
  const double sx = rect.width() / image.width(), sy = rect.height() / image.height();
  const double scale = mode == 1 ? std::min(sx, sy) : std::max(sx, sy);
  if (mode == 1) painter.fillRect(rect, colorOf(padColor));
  const QSizeF scaled(image.width() * scale, image.height() * scale);
  const QPointF origin(rect.x() + 0.5 * (rect.width() - scaled.width()),
                       rect.y() + 0.5 * (rect.height() - scaled.height()));
  painter.save();
  // In the covering modes the scaled image is larger than the rectangle, and without this clip it
  // would paint over its surroundings.
  painter.setClipRect(rect);
  painter.drawImage(QRectF(origin, scaled), image);
  painter.restore();
}

QImage backgroundImageWithAspect(const ZTMenuTemplateCollage &collage, DVDMenuAspect a) {
  return decoded(collage.backgroundImageDataWithAspect(a));
}

// A colour background wins over an image, even when the page also has a background ID. With
// neither, or with an image that does not decode, the canvas stays transparent. The collage must
// have a current template.
void drawBackground(QPainter &painter, const ZTMenuTemplateCollage &collage, DVDMenuAspect a) {
  const ZTMenuTemplate *page = collage.curTemplate();
  const ZTMenuSize size = canvasSizeWithAspect(a);
  // This rectangle covers the whole canvas, so it needs no flip through canvasRect.
  const QRectF all(0, 0, size.width, size.height);
  if (page->useColorBg()) {
    painter.fillRect(all, colorOf(page->bgColor()));
    return;
  }
  if (!page->backgroundID()) return;
  const QImage image = backgroundImageWithAspect(collage, a);
  if (image.isNull()) return;
  ZTMenuStretchMode mode = 0;
  ZTMenuRGBA pad{};
  if (ZTMenuTemplatePackage *p = collage.package()) {
    mode = p->backgroundResManger()->streatchModeWithID(page->backgroundID());
    pad = p->backgroundResManger()->padColorWithID(page->backgroundID());
  }
  drawImageToRect(painter, image, all, mode, pad);
}

QImage imageOfArtClip(const ZTMenuTemplateCollage &collage, const ZTMenuArtClip *clip) {
  return decoded(collage.imageDataWithArtclip(clip));
}

// Renders one text on a canvas of its own, sized by its frame converted to the page's own aspect.
// The result is a null image when there is no text or the size is not drawable.
QImage imageOfText(const ZTMenuTemplateCollage &collage, const ZTMenuText *text) {
  if (!text) return QImage();
  const auto rich = textStorageWithTextInfo(text->textInfo());
  const ZTMenuTemplate *page = collage.curTemplate();
  const ZTMenuRect frame = text->frame();
  const ZTMenuSize size = page->convertSizeForAspect({frame.width, frame.height}, page->aspect());
  if (!rich || !drawable({0, 0, size.width, size.height})) return QImage();
  // Rounding up keeps the last partial pixel: a text of 100.4 by 20.2 gets a canvas of 101 by 21.
  QImage image = newCanvas(int(std::ceil(size.width)), int(std::ceil(size.height)));
  QPainter painter(&image);
  drawText(painter, *rich, QRectF(0, 0, size.width, size.height));
  return image;
}

// Button types other than previous, play and next have no icon manager here and give null, as does
// a missing package.
ZTMenuIconResourceMgr *iconButtonResourceManagerWithType(const ZTMenuTemplatePackage *package,
                                                         ZTMenuButtonType type) {
  if (!package) return nullptr;
  switch (type) {
    case ZTMenuButtonTypePrevious:
      return package->prevButtonResManger();
    case ZTMenuButtonTypePlay:
      return package->playButtonResManger();
    case ZTMenuButtonTypeNext:
      return package->nextButtonResManger();
    default:
      return nullptr;
  }
}

// One resource ID stands for a set of icons, and the button's type selects the previous, play or
// next picture from it. Other types have no icon and give nullopt.
std::optional<ZTBytes> iconButtonImageData(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button) {
  ZTMenuTemplatePackage *p = collage.package();
  if (!button || !p || !button->resourceID()) return std::nullopt;
  ZTMenuButtonResourceMgr *sets = p->menuButtonResManager();
  switch (button->buttonType()) {
    case ZTMenuButtonTypePrevious:
      return sets->previousIconDataWithID(button->resourceID());
    case ZTMenuButtonTypePlay:
      return sets->playIconDataWithID(button->resourceID());
    case ZTMenuButtonTypeNext:
      return sets->nextIconDataWithID(button->resourceID());
    default:
      return std::nullopt;
  }
}

QImage iconButtonImage(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button) {
  return decoded(iconButtonImageData(collage, button));
}

// Finds the frame picture for a button. Without a package the lookup still succeeds for the
// built-in empty frame, and buttonImage depends on that case when it chooses an insert rectangle.
std::optional<ZTBytes> frameButtonSourceImageData(const ZTMenuTemplateCollage &collage,
                                                  const ZTMenuButton *button) {
  ZTMenuTemplatePackage *p = collage.package();
  if (!button || !button->resourceID()) return std::nullopt;
  if (!p) {
    // The empty frame needs no package.
    if (std::strcmp(button->resourceID(), ZTMenuTemplateBaseFunction::shareObject()->emptyFrameID()) == 0)
      return ZTMenuTemplateBaseFunction::shareObject()->emptyFrameImageData();
    return std::nullopt;
  }
  return p->frameButtonResManger()->frameIconDataWithID(button->resourceID());
}

QImage frameButtonSourceImage(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button) {
  return decoded(frameButtonSourceImageData(collage, button));
}

// The button's own thumbnail comes first. The frame's stock thumbnail is used only when the button
// has none that decodes.
QImage buttonThumbailImage(const ZTMenuButton *button, const ZTMenuButtonResourceMgr *frames) {
  if (!button) return QImage();
  QImage own = imageWithBytes(button->thumbnailBytes());
  if (!own.isNull()) return own;
  if (!frames || !button->resourceID()) return QImage();
  return decoded(frames->thumbnailDataWithID(button->resourceID()));
}

QImage insertImageWithButton(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button) {
  ZTMenuTemplatePackage *p = collage.package();
  QImage insert = buttonThumbailImage(button, p ? p->frameButtonResManger() : nullptr);
  // The sample picture stands in only in the template creating application. Elsewhere a null
  // insert is returned and buttonImage shows the bare frame.
  if (insert.isNull() && ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp())
    insert = defaultSampleThumbail();
  return insert;
}

// Composes a framed picture at the frame's own pixel size, with insertRect given in frame pixels
// from the bottom left. Both images are required; an insertRect that is not drawable merely leaves
// the insert out.
QImage mergeFrameButtonImage(const QImage &frame, const QImage &insert, ZTMenuRect insertRect) {
  if (frame.isNull() || insert.isNull()) return QImage();
  QImage out = newCanvas(frame.width(), frame.height());
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (drawable(insertRect)) painter.drawImage(canvasRect(insertRect, float(frame.height())), insert);
  // The frame goes on last so that its border covers the edges of the insert. The insert shows
  // through the transparent part of the frame, so the reverse order would hide the border.
  painter.drawImage(QRectF(0, 0, frame.width(), frame.height()), frame);
  return out;
}

QImage mergerButtonImageAndInsertImage(const QImage &frame, const QImage &insert, ZTMenuRect insertRect) {
  return mergeFrameButtonImage(frame, insert, insertRect);
}

std::optional<ZTBytes> frameButtonImageData(const ZTBytes &frameBytes, const QImage &insert,
                                            ZTMenuRect insertRect) {
  return tiffOf(mergeFrameButtonImage(imageWithBytes(frameBytes), insert, insertRect));
}

// Icon styles use the icon set and the other styles use the frame. The insert is an extra: when it
// is switched off or missing, the plain frame is returned instead of nothing.
QImage buttonImage(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button, bool inserts) {
  if (!button) return QImage();
  const ZTMenuButtonStyle style = button->buttonStyle();
  if (style == ZTMenuButtonStyleIcon || style == ZTMenuButtonStyleIconLabel)
    return iconButtonImage(collage, button);
  const QImage frame = frameButtonSourceImage(collage, button);
  if (!inserts || frame.isNull()) return frame;
  const QImage insert = insertImageWithButton(collage, button);
  if (insert.isNull()) return frame;
  ZTMenuRect insertRect{};
  // Without a package the frame can only be the built-in empty one, because
  // frameButtonSourceImageData finds no other, so a fixed rectangle serves in place of the
  // package's.
  if (ZTMenuTemplatePackage *p = collage.package())
    insertRect = p->frameButtonResManger()->insertFrameWithID(button->resourceID());
  else
    insertRect = {0, 0, 158, 118};
  return mergeFrameButtonImage(frame, insert, insertRect);
}

// Puts the image at the top of the button, as wide as the button and as high as its proportions
// ask, but no higher than the button. A 200x100 image in a button 100 wide and 150 high is 50 high
// and starts at y + 100. A null image still reserves the minimum height.
ZTMenuRect buttonImageFrame(const QImage &image, ZTMenuRect r) {
  float height = kNoImageHeight;
  if (!image.isNull() && image.width() > 0) height = float(image.height()) * r.width / float(image.width());
  height = std::min(height, r.height);
  return {r.x, r.y + r.height - height, r.width, height};
}

// The label gets the strip below the image, with no gap. In the same example it is 100 high, and
// it shrinks to 0 when the image fills the button, which drawImageAndText then skips as not
// drawable.
ZTMenuRect buttonLabelFrame(const QImage &image, ZTMenuRect r) {
  const ZTMenuRect imageArea = buttonImageFrame(image, r);
  return {r.x, r.y, r.width, r.height - imageArea.height};
}

ZTMenuRect buttonLabelFramet(const QImage &, const ZTMenuRichText &text, ZTMenuRect r) {
  const QSizeF natural = naturalTextSize(text);
  float lines = 1;
  // Estimates the wrapped line count from the unwrapped width. Text 250 wide and 15 high in a
  // button 100 wide takes ceil(2.5) = 3 lines, so 45 in height, before the cap that leaves room
  // for the smallest image and the gap.
  if (!(r.width > natural.width()) && r.width > 0) lines = std::ceil(float(natural.width()) / r.width);
  float height = float(natural.height()) * lines;
  if (r.height - height < kNoImageHeight + kImageTextGap)
    height = r.height - (kNoImageHeight + kImageTextGap);
  return {r.x, r.y, r.width, height};
}

// The image is sized first, by its proportions, and the label takes what remains. Either part may
// be missing without affecting where the other one goes.
void drawImageAndText(QPainter &painter, const QImage &image, const ZTMenuRichText *text, ZTMenuRect r,
                      float canvasHeight) {
  const ZTMenuRect imageArea = buttonImageFrame(image, r);
  const ZTMenuRect labelArea = buttonLabelFrame(image, r);
  if (!image.isNull() && drawable(imageArea)) painter.drawImage(canvasRect(imageArea, canvasHeight), image);
  if (text && drawable(labelArea)) drawText(painter, *text, canvasRect(labelArea, canvasHeight));
}

// Works the other way round from drawImageAndText: the label's natural height is set aside first
// and the image is stretched over the rest, whatever its proportions. When the rest would be too
// small, the image keeps the minimum height and the label area gives way.
void drawImageAndTextButton(QPainter &painter, const QImage &image, const ZTMenuRichText &text, ZTMenuRect r,
                            float canvasHeight) {
  const float labelHeight = float(naturalTextSize(text).height());
  const float imageHeight = r.height - labelHeight < kNoImageHeight + kImageTextGap
                                ? kNoImageHeight
                                : r.height - labelHeight - kImageTextGap;
  const ZTMenuRect imageArea{r.x, r.y + r.height - imageHeight, r.width, imageHeight};
  const ZTMenuRect labelArea{r.x, r.y, r.width, r.height - imageHeight - kImageTextGap};
  if (!image.isNull() && drawable(imageArea)) painter.drawImage(canvasRect(imageArea, canvasHeight), image);
  if (drawable(labelArea)) drawText(painter, text, canvasRect(labelArea, canvasHeight));
}

// Draws nothing unless the bytes decode and the info yields text, so a button does not appear half
// finished.
void drawImageAndTextButton(QPainter &painter, const ZTBytes &imageBytes, const ZTMenuTextInfo *info,
                            ZTMenuRect r, float canvasHeight) {
  const QImage image = imageWithBytes(imageBytes);
  const auto text = textStorageWithTextInfo(info);
  if (image.isNull() || !text) return;
  drawImageAndTextButton(painter, image, *text, r, canvasHeight);
}

QImage templateImageWithAspect(const ZTMenuTemplateCollage &collage, DVDMenuAspect a, bool inserts) {
  const ZTMenuSize size = canvasSizeWithAspect(a);
  QImage image = newCanvas(int(size.width), int(size.height));
  const auto *mac = dynamic_cast<const ZTMenuTemplateCollageMac *>(&collage);
  // Without a page or the expected subclass the result is a transparent canvas of the right size,
  // not a null image, so it can still be encoded.
  if (!collage.curTemplate() || !mac) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The order of these calls is the stacking order: later layers cover earlier ones, with the
  // title buttons on top.
  drawBackground(painter, collage, a);
  mac->drawArtClips(painter, a);
  mac->drawTexts(painter, a);
  mac->drawMenuButton(painter, a);
  mac->drawTitleButtons(painter, a, inserts);
  return image;
}

// Every element is placed by its display frame converted to the canvas's aspect.
void ZTMenuTemplateCollageMac::drawArtClips(QPainter &painter, DVDMenuAspect a) const {
  const ZTMenuTemplate *page = curTemplate();
  const float h = canvasSizeWithAspect(a).height;
  for (int i = 0; i < page->countOfArtclipsList(); ++i) {
    const ZTMenuArtClip *clip = page->artclipAtIndex(i);
    const ZTMenuRect r = page->convertRectForAspect(page->elementDisplayFrame(clip), a);
    const QImage image = imageOfArtClip(*this, clip);
    if (!image.isNull() && drawable(r)) painter.drawImage(canvasRect(r, h), image);
  }
}

void ZTMenuTemplateCollageMac::drawTexts(QPainter &painter, DVDMenuAspect a) const {
  const ZTMenuTemplate *page = curTemplate();
  for (int i = 0; i < page->countOfTextList(); ++i)
    drawTextElementWithAspect(painter, page->textAtIndex(i), a);
}

// The text must not be null. Text whose info gives no content, or whose converted rectangle is not
// drawable, is skipped without touching the rest of the page.
void ZTMenuTemplateCollageMac::drawTextElementWithAspect(QPainter &painter, const ZTMenuText *text,
                                                         DVDMenuAspect a) const {
  const ZTMenuTemplate *page = curTemplate();
  const auto rich = textStorageWithTextInfo(text->textInfo());
  const ZTMenuRect r = page->convertRectForAspect(page->elementDisplayFrame(text), a);
  if (rich && drawable(r)) drawText(painter, *rich, canvasRect(r, canvasSizeWithAspect(a).height));
}

// A navigation button is drawn only if it exists and its show flag is set. Inserts are on
// regardless of what the caller of templateImageWithAspect asked for, since that choice concerns
// the title buttons.
void ZTMenuTemplateCollageMac::drawMenuButton(QPainter &painter, DVDMenuAspect a) const {
  const ZTMenuTemplate *page = curTemplate();
  if (page->prevButton() && page->prevBtnShow()) drawOneButton(painter, page->prevButton(), a, true);
  if (page->playButton() && page->playBtnShow()) drawOneButton(painter, page->playButton(), a, true);
  if (page->nextButton() && page->nextBtnShow()) drawOneButton(painter, page->nextButton(), a, true);
}

void ZTMenuTemplateCollageMac::drawTitleButtons(QPainter &painter, DVDMenuAspect a, bool inserts) const {
  const ZTMenuTemplate *page = curTemplate();
  for (int i = 0; i < page->countOfButtonList(); ++i)
    drawOneButton(painter, page->buttonAtIndex(i), a, inserts);
}

// The style decides which parts are prepared: the label style has text only, the frame and icon
// styles have an image only, and the combined styles have both.
void ZTMenuTemplateCollageMac::drawOneButton(QPainter &painter, const ZTMenuButton *button, DVDMenuAspect a,
                                             bool inserts) const {
  if (!button) return;
  const ZTMenuTemplate *page = curTemplate();
  const ZTMenuButtonStyle style = button->buttonStyle();
  const QImage image = style == ZTMenuButtonStyleLabel ? QImage() : buttonImage(*this, button, inserts);
  std::optional<ZTMenuRichText> label;
  if (style != ZTMenuButtonStyleFrame && style != ZTMenuButtonStyleIcon)
    label = textStorageWithButton(button);
  const ZTMenuRect r = page->convertRectForAspect(page->elementDisplayFrame(button), a);
  if (!drawable(r)) return;
  const float h = canvasSizeWithAspect(a).height;
  // The choice rests on what was actually obtained, not on the style. If a combined button has no
  // usable image, its label takes the whole rectangle instead of the strip under the image, and
  // the reverse holds for a missing label.
  if (!image.isNull() && !label)
    painter.drawImage(canvasRect(r, h), image);
  else if (image.isNull() && label)
    drawText(painter, *label, canvasRect(r, h));
  else if (!image.isNull() && label)
    drawImageAndText(painter, image, &*label, r, h);
}

std::optional<ZTBytes> ZTMenuTemplateCollageMac::makeThumbnail() const {
  // The thumbnail shows the 16:9 layout whatever the page's own aspect, and title buttons appear
  // as bare frames because inserts are off.
  return tiffOf(resizeImageWithConstraint(templateImageWithAspect(*this, DVDMenuAspect169, false)));
}

std::optional<ZTBytes> ZTMenuTemplateCollageMac::templateImageDataWithAspect(DVDMenuAspect a) const {
  return tiffOf(templateImageWithAspect(*this, a, true));
}

// Icons are returned as the stored bytes, while framed buttons are composed with their insert and
// encoded anew. A label-only button has no image and gives nullopt.
std::optional<ZTBytes> ZTMenuTemplateCollageMac::imageDataWithButton(const ZTMenuButton *button,
                                                                     bool flag) const {
  if (!flag || !button) return std::nullopt;
  switch (button->buttonStyle()) {
    case ZTMenuButtonStyleIcon:
    case ZTMenuButtonStyleIconLabel:
      return iconButtonImageData(*this, button);
    case ZTMenuButtonStyleFrame:
    case ZTMenuButtonStyleFrameLabel:
      return tiffOf(buttonImage(*this, button, true));
    default:
      return std::nullopt;
  }
}

// Text that cannot be rendered comes back from imageOfText as a null image, which tiffOf turns
// into nullopt.
std::optional<ZTBytes> ZTMenuTemplateCollageMac::imageDataWithText(const ZTMenuText *text) const {
  return tiffOf(imageOfText(*this, text));
}

}  // namespace scenebase
