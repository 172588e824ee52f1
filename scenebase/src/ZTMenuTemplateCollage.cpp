#include "ZTMenuTemplateCollage.h"

#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"

namespace scenebase {

ZTMenuTemplateCollage *ZTMenuTemplateCollage::createCollageWithTemplate(const ZTMenuTemplate *page) {
  return new ZTMenuTemplateCollageMac(page);
}

ZTMenuTemplatePackage *ZTMenuTemplateCollage::package() const {
  return page_ ? ZTMenuPackageMgr::shareObject()->packageByID(page_->packageID()) : nullptr;
}

std::optional<ZTBytes> ZTMenuTemplateCollage::thumbnailImageData() const {
  if (page_ && page_->thumbnailID()) {
    if (ZTMenuTemplatePackage *p = package()) {
      auto bytes = p->thumbnaiResMgr()->iconDataWithID(page_->thumbnailID());
      if (bytes && !bytes->empty()) return bytes;
    }
  }
  return ZTMenuTemplateBaseFunction::shareObject()->defaultTempLateThumbnailData();
}

std::optional<ZTBytes> ZTMenuTemplateCollage::backgroundImageDataWithAspect(DVDMenuAspect a) const {
  if (!page_ || !page_->backgroundID()) return std::nullopt;
  ZTMenuTemplatePackage *p = package();
  if (!p) return std::nullopt;
  ZTMenuBgResourceMgr *backgrounds = p->backgroundResManger();
  const char *id = page_->backgroundID();
  auto wanted = a == DVDMenuAspect169 ? backgrounds->iconDataFor169WithID(id) : backgrounds->iconDataFor43WithID(id);
  if (wanted && !wanted->empty()) return wanted;
  return a == DVDMenuAspect169 ? backgrounds->iconDataFor43WithID(id) : backgrounds->iconDataFor169WithID(id);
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

std::optional<ZTBytes> ZTMenuTemplateCollage::imageDataWithArtclip(const ZTMenuArtClip *clip) const {
  if (!clip || !clip->resourceID()) return std::nullopt;
  ZTMenuTemplatePackage *p = package();
  return p ? p->artclipResManger()->iconDataWithID(clip->resourceID()) : std::nullopt;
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
