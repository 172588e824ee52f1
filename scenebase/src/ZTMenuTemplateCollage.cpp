#include "ZTMenuTemplateCollage.h"

#include "ZTMenuTemplateBaseFunction.h"

namespace scenebase {

ZTMenuTemplateCollage *ZTMenuTemplateCollage::createCollageWithTemplate(const ZTMenuTemplate *page) {
  return new ZTMenuTemplateCollageMac(page);
}

ZTMenuTemplatePackage *ZTMenuTemplateCollage::package() const { return nullptr; }

std::optional<ZTBytes> ZTMenuTemplateCollage::thumbnailImageData() const {
  return ZTMenuTemplateBaseFunction::shareObject()->defaultTempLateThumbnailData();
}

std::optional<ZTBytes> ZTMenuTemplateCollage::backgroundImageDataWithAspect(DVDMenuAspect) const {
  return std::nullopt;
}

std::optional<ZTBytes> ZTMenuTemplateCollage::backgroundImageData() const {
  return page_ ? backgroundImageDataWithAspect(page_->aspect()) : std::nullopt;
}

std::optional<ZTBytes> ZTMenuTemplateCollage::imageDataWithElement(const ZTMenuElement *element, bool flag) const {
  if (!element) return std::nullopt;
  switch (element->type()) {
    case ZTMenuElementTypeText: return imageDataWithText(static_cast<const ZTMenuText *>(element));
    case ZTMenuElementTypeButton: return imageDataWithButton(static_cast<const ZTMenuButton *>(element), flag);
    case ZTMenuElementTypeArtClip: return imageDataWithArtclip(static_cast<const ZTMenuArtClip *>(element));
  }
  return std::nullopt;
}

std::optional<ZTBytes> ZTMenuTemplateCollage::imageDataWithArtclip(const ZTMenuArtClip *) const {
  return std::nullopt;
}

std::optional<ZTBytes> ZTMenuTemplateCollageMac::makeThumbnail() const { return std::nullopt; }
std::optional<ZTBytes> ZTMenuTemplateCollageMac::templateImageDataWithAspect(DVDMenuAspect) const {
  return std::nullopt;
}
std::optional<ZTBytes> ZTMenuTemplateCollageMac::imageDataWithButton(const ZTMenuButton *, bool) const {
  return std::nullopt;
}
std::optional<ZTBytes> ZTMenuTemplateCollageMac::imageDataWithText(const ZTMenuText *) const {
  return std::nullopt;
}

}  // namespace scenebase
