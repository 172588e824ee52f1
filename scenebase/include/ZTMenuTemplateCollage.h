#pragma once

#include "ZTMenuTemplate.h"

#include "ZTMenuRichText.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;
class QTextDocument;

namespace scenebase {

class ZTMenuTemplatePackage;
class ZTMenuButtonResourceMgr;
class ZTMenuIconResourceMgr;

// Draws the pictures of one page: the menu picture, the thumbnail and
// single-element pictures. It refers to its page without retaining it (the
// page owns the composer) and keeps no images between calls. Safe on a worker
// thread: it draws with QImage and QPainter only.
class DW_EXPORT ZTMenuTemplateCollage : public ZTMenuTemplateObject {
 public:
  explicit ZTMenuTemplateCollage(const ZTMenuTemplate *page) : page_(page) {}
  const char *className() const override { return "ZTMenuTemplateCollage"; }

  virtual std::optional<ZTBytes> makeThumbnail() const = 0;
  virtual std::optional<ZTBytes> templateImageDataWithAspect(DVDMenuAspect a) const = 0;
  virtual std::optional<ZTBytes> imageDataWithButton(const ZTMenuButton *button, bool flag) const = 0;
  virtual std::optional<ZTBytes> imageDataWithText(const ZTMenuText *text) const = 0;

  // A new ZTMenuTemplateCollageMac (count 1) for the page.
  static ZTMenuTemplateCollage *createCollageWithTemplate(const ZTMenuTemplate *page);

  const ZTMenuTemplate *curTemplate() const { return page_; }
  // The package that the package manager gives for the page's package ID.
  ZTMenuTemplatePackage *package() const;

  // The thumbnail item's bytes, else the library's default template picture.
  std::optional<ZTBytes> thumbnailImageData() const;
  // The background item's picture for aspect a, else its other aspect's.
  std::optional<ZTBytes> backgroundImageDataWithAspect(DVDMenuAspect a) const;
  std::optional<ZTBytes> backgroundImageData() const;
  std::optional<ZTBytes> imageDataWithElement(const ZTMenuElement *element, bool flag) const;
  // The clip's stored bytes, unchanged.
  std::optional<ZTBytes> imageDataWithArtclip(const ZTMenuArtClip *clip) const;

 private:
  const ZTMenuTemplate *page_;
};

class DW_EXPORT ZTMenuTemplateCollageMac : public ZTMenuTemplateCollage {
 public:
  using ZTMenuTemplateCollage::ZTMenuTemplateCollage;
  const char *className() const override { return "ZTMenuTemplateCollageMac"; }

  std::optional<ZTBytes> makeThumbnail() const override;
  std::optional<ZTBytes> templateImageDataWithAspect(DVDMenuAspect a) const override;
  std::optional<ZTBytes> imageDataWithButton(const ZTMenuButton *button, bool flag) const override;
  std::optional<ZTBytes> imageDataWithText(const ZTMenuText *text) const override;

  void drawArtClips(QPainter &painter, DVDMenuAspect a) const;
  void drawTexts(QPainter &painter, DVDMenuAspect a) const;
  void drawTextElementWithAspect(QPainter &painter, const ZTMenuText *text, DVDMenuAspect a) const;
  void drawMenuButton(QPainter &painter, DVDMenuAspect a) const;
  void drawTitleButtons(QPainter &painter, DVDMenuAspect a, bool inserts) const;
  void drawOneButton(QPainter &painter, const ZTMenuButton *button, DVDMenuAspect a, bool inserts) const;
};

// Step functions of the composition. Rectangles named r are in the model's
// y-up space; QRectF arguments are in the painter's top-down space.
DW_EXPORT ZTMenuSize canvasSizeWithAspect(DVDMenuAspect a);
// Model rectangle on a canvas of the given height, top-down.
DW_EXPORT QRectF canvasRect(ZTMenuRect r, float canvasHeight);
// The thumbnail size of a picture: unchanged when both sides are below the
// limit, otherwise fitted into limit by limit, rounded half up.
DW_EXPORT QSize thumbnailSizeForSize(QSize size, int limit = 200);
DW_EXPORT QImage resizeImageWithConstraint(const QImage &image, int limit = 200);
DW_EXPORT std::optional<ZTMenuRichText> textStorageWithTextInfo(const ZTMenuTextInfo *info);
DW_EXPORT std::optional<ZTMenuRichText> textStorageWithButton(const ZTMenuButton *button);
// The document the composer lays text out in: unstyled text at 12 points and
// no margin. The editor's text storages are set up the same way.
DW_EXPORT void layoutTextDocument(QTextDocument &document, const ZTMenuRichText &text);
// Lines start at the top of the rectangle and wrap at its width; 72 dpi.
DW_EXPORT void drawText(QPainter &painter, const ZTMenuRichText &text, const QRectF &rect);
// The text's natural size on one line.
DW_EXPORT QSizeF naturalTextSize(const ZTMenuRichText &text);
DW_EXPORT void drawImageToRect(QPainter &painter, const QImage &image, const QRectF &rect,
                               ZTMenuStretchMode mode, ZTMenuRGBA padColor);
DW_EXPORT QImage backgroundImageWithAspect(const ZTMenuTemplateCollage &collage, DVDMenuAspect a);
DW_EXPORT void drawBackground(QPainter &painter, const ZTMenuTemplateCollage &collage, DVDMenuAspect a);
DW_EXPORT QImage imageOfArtClip(const ZTMenuTemplateCollage &collage, const ZTMenuArtClip *clip);
DW_EXPORT QImage imageOfText(const ZTMenuTemplateCollage &collage, const ZTMenuText *text);
DW_EXPORT ZTMenuIconResourceMgr *iconButtonResourceManagerWithType(const ZTMenuTemplatePackage *package,
                                                                   ZTMenuButtonType type);
DW_EXPORT std::optional<ZTBytes> iconButtonImageData(const ZTMenuTemplateCollage &collage,
                                                     const ZTMenuButton *button);
DW_EXPORT QImage iconButtonImage(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button);
DW_EXPORT std::optional<ZTBytes> frameButtonSourceImageData(const ZTMenuTemplateCollage &collage,
                                                            const ZTMenuButton *button);
DW_EXPORT QImage frameButtonSourceImage(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button);
DW_EXPORT QImage buttonThumbailImage(const ZTMenuButton *button, const ZTMenuButtonResourceMgr *frames);
// The button's thumbnail, the frame's sample, or (authoring mode) the built-in sample.
DW_EXPORT QImage insertImageWithButton(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button);
// The insert stretched into the y-up insert rectangle, the frame drawn over it.
DW_EXPORT QImage mergeFrameButtonImage(const QImage &frame, const QImage &insert, ZTMenuRect insertRect);
DW_EXPORT QImage mergerButtonImageAndInsertImage(const QImage &frame, const QImage &insert,
                                                 ZTMenuRect insertRect);
DW_EXPORT std::optional<ZTBytes> frameButtonImageData(const ZTBytes &frameBytes, const QImage &insert,
                                                      ZTMenuRect insertRect);
DW_EXPORT QImage buttonImage(const ZTMenuTemplateCollage &collage, const ZTMenuButton *button, bool inserts);
// Image area at the top of r (the image's proportions, 20 without an image,
// at most r's height) and the label area below it.
DW_EXPORT ZTMenuRect buttonImageFrame(const QImage &image, ZTMenuRect r);
DW_EXPORT ZTMenuRect buttonLabelFrame(const QImage &image, ZTMenuRect r);
DW_EXPORT ZTMenuRect buttonLabelFramet(const QImage &image, const ZTMenuRichText &text, ZTMenuRect r);
// r is y-up on a canvas of the given height.
DW_EXPORT void drawImageAndText(QPainter &painter, const QImage &image, const ZTMenuRichText *text,
                                ZTMenuRect r, float canvasHeight);
DW_EXPORT void drawImageAndTextButton(QPainter &painter, const QImage &image, const ZTMenuRichText &text,
                                      ZTMenuRect r, float canvasHeight);
DW_EXPORT void drawImageAndTextButton(QPainter &painter, const ZTBytes &imageBytes,
                                      const ZTMenuTextInfo *info, ZTMenuRect r, float canvasHeight);
// The page picture: 852 by 480 for aspect 1, else 768 by 576, 72 dpi.
DW_EXPORT QImage templateImageWithAspect(const ZTMenuTemplateCollage &collage, DVDMenuAspect a, bool inserts);

}  // namespace scenebase
