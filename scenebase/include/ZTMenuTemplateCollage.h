#pragma once

#include "ZTMenuTemplate.h"

#include <optional>

namespace scenebase {

class ZTMenuTemplatePackage;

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
};

}  // namespace scenebase
