/*
 * Implements a menu page: its background and package IDs, lists of art clips, buttons and texts,
 * three navigation buttons, and the collage object that makes its pictures. Decoding and copying
 * give the page its own elements, and adding one takes a shared reference to the caller's object.
 * Geometry code converts frames between the 4:3 and 16:9 canvases and to DVD hotspot coordinates,
 * with aspect_ naming the page's current shape. Backgrounds and thumbnails are not held here but
 * looked up by ID in the page's package, so those calls fall back to defaults when no package is
 * found.
 */
#include "ZTMenuTemplate.h"

#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCollage.h"

#include <algorithm>

namespace scenebase {

const int ZTTemplateButtonImageMinHeight = 20;
const int ZTTemplateButtonImageTextSpace = 3;

namespace {

// The authoring tool makes shipped pages and any other host makes user pages; encode relies on
// this to decide whether to save the package ID.
ZTMenuSourceType sourceTypeOfHost() {
  return ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp() ? ZTMenuSourceTypeShipped
                                                                          : ZTMenuSourceTypeUser;
}

// Keeps null apart from an empty string: null means no ID at all, and encode then writes no key.
std::optional<std::string> copyOrNone(const char *text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// Out of range gives null, so the accessors built on this can be called with any index. The list
// keeps ownership of the object.
template <typename T>
T *atIndex(const std::vector<RPPtr<T>> &list, int index) {
  if (index < 0 || size_t(index) >= list.size()) return nullptr;
  return list[size_t(index)].get();
}

template <typename T>
void addTo(std::vector<RPPtr<T>> &list, T *object) {
  if (object) list.emplace_back(object);
}

// Matches by address, not content, and removes the first hit only. An object that is not in the
// list changes nothing.
template <typename T>
void removeFrom(std::vector<RPPtr<T>> &list, T *object) {
  auto it = std::find_if(list.begin(), list.end(), [&](const RPPtr<T> &p) { return p.get() == object; });
  if (it != list.end()) list.erase(it);
}

template <typename T>
void removeAt(std::vector<RPPtr<T>> &list, int index) {
  if (index < 0 || size_t(index) >= list.size()) return;
  list.erase(list.begin() + index);
}

template <typename T>
void encodeList(const ZTMenuTemplateObject &owner, const char *key, const std::vector<RPPtr<T>> &list) {
  owner.encodeArrayForKey(key, int(list.size()),
                          [&](int i, const char *k) { owner.encodeObjectForKey(list[size_t(i)].get(), k); });
}

// Appends to what the list already holds and does not clear it, so decode is meant for a page
// without elements. Elements that fail to decode are left out.
template <typename T>
void decodeList(const ZTMenuTemplateObject &owner, const char *key, std::vector<RPPtr<T>> &list) {
  owner.decodeArrayForKey(key, [&](int, const char *k) {
    auto element = rpMake<T>();
    if (owner.decodeObjectForKey(element.get(), k)) list.push_back(element);
  });
}

// Makes a separate button instead of sharing the pointer, so a change on one page does not show on
// the other. A missing button stays missing.
RPPtr<ZTMenuButton> copyOf(const RPPtr<ZTMenuButton> &button) {
  return button ? rpMake<ZTMenuButton>(*button) : nullptr;
}

ZTMenuSize canvasSize(DVDMenuAspect a) {
  return a == DVDMenuAspect169 ? ZTMenuTemplate::templateSizeFor169() : ZTMenuTemplate::templateSizeFor43();
}

}  // namespace

// Picks factors by the target shape alone and assumes the input is in the other one. Callers must
// first rule out that the page already has the target aspect, or the value is scaled twice.
ZTMenuPoint rateForConvertToNewAspect(DVDMenuAspect a) {
  if (a != DVDMenuAspect43) return {ZTAspectFactorTo169X, ZTAspectFactorTo169Y};
  return {ZTAspectFactorTo43X, ZTAspectFactorTo43Y};
}

ZTMenuPoint hotspotRate(DVDMenuAspect a, ZTDVDSYSType s) {
  const ZTMenuSize canvas = canvasSize(a);
  // A nonzero system gives 576 lines and zero gives 480; the width is 720 in both. The result is
  // canvas units per DVD pixel, so converting to hotspots divides by it.
  const float lines = s != 0 ? 576.0f : 480.0f;
  return {canvas.width / 720.0f, canvas.height / lines};
}

ZTMenuTemplate::ZTMenuTemplate() {
  setID(ZTMenuTemplateBaseFunction::shareObject()->createID("tm_").c_str());
  setSourceType(sourceTypeOfHost());
  collage_ = RPPtr<ZTMenuTemplateCollage>::adopt(ZTMenuTemplateCollage::createCollageWithTemplate(this));
}

// The copy keeps the look and the package but is a new page: it gets its own ID, collage and
// elements.
ZTMenuTemplate::ZTMenuTemplate(const ZTMenuTemplate &other)
    : ZTMenuResObject(other),
      backgroundID_(other.backgroundID_),
      packageID_(other.packageID_),
      aspect_(other.aspect_),
      prevBtnShow_(other.prevBtnShow_),
      playBtnShow_(other.playBtnShow_),
      nextBtnShow_(other.nextBtnShow_),
      bgColor_(other.bgColor_),
      useColorBg_(other.useColorBg_) {
  // Replaces the ID that the base copy constructor took from the other page, so that two pages do
  // not answer to one ID.
  setID(ZTMenuTemplateBaseFunction::shareObject()->createID("tm_").c_str());
  // The collage is created for a particular page, so sharing the other page's would draw the wrong
  // one.
  collage_ = RPPtr<ZTMenuTemplateCollage>::adopt(ZTMenuTemplateCollage::createCollageWithTemplate(this));
  setSourceType(sourceTypeOfHost());
  for (const auto &c : other.artclips_) artclips_.push_back(rpMake<ZTMenuArtClip>(*c));
  for (const auto &b : other.buttons_) buttons_.push_back(rpMake<ZTMenuButton>(*b));
  for (const auto &t : other.texts_) texts_.push_back(rpMake<ZTMenuText>(*t));
  prevButton_ = copyOf(other.prevButton_);
  playButton_ = copyOf(other.playButton_);
  nextButton_ = copyOf(other.nextButton_);
  // Uses packageID_ and the copied thumbnail ID, both of which are already set at this point.
  copyThumbnailItem();
}

ZTMenuTemplate::~ZTMenuTemplate() = default;

void ZTMenuTemplate::encode() const {
  ZTMenuResObject::encode();
  if (backgroundID_) encodeStringForKey(*backgroundID_, "backgroundID");
  // Shipped pages find their package through the manager's fallback; only the
  // user's own pages made in the application remember it.
  if (sourceType() == ZTMenuSourceTypeUser && packageID_ &&
      !ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp())
    encodeStringForKey(*packageID_, "packageID");
  encodeIntForKey(aspect_, "aspect");
  encodeList(*this, "artclipsList", artclips_);
  encodeList(*this, "buttonList", buttons_);
  encodeList(*this, "textList", texts_);
  // Missing navigation buttons write no section, and decode then leaves the slot as it is. Whether
  // a button is shown is saved separately, so a hidden button keeps its settings.
  if (prevButton_) encodeObjectForKey(prevButton_.get(), "prevButton");
  if (playButton_) encodeObjectForKey(playButton_.get(), "playButton");
  if (nextButton_) encodeObjectForKey(nextButton_.get(), "nextButton");
  encodeBoolForKey(useColorBg_, "useColorBg");
  encodeRGBAForKey(bgColor_, "bgColor");
  encodeBoolForKey(prevBtnShow_, "prevBtnShow");
  encodeBoolForKey(playBtnShow_, "playBtnShow");
  encodeBoolForKey(nextBtnShow_, "nextBtnShow");
}

void ZTMenuTemplate::decode() {
  ZTMenuResObject::decode();
  aspect_ = DVDMenuAspect(decodeIntForKey("aspect"));  // absent: 4:3
  if (auto id = decodeStringForKey("backgroundID")) backgroundID_ = std::move(id);
  if (auto id = decodeStringForKey("packageID")) {
    packageID_ = std::move(id);
    // encode writes a package ID only for user pages, so finding the key marks the page as one,
    // whatever source type was decoded before.
    setSourceType(ZTMenuSourceTypeUser);
  }
  decodeList(*this, "artclipsList", artclips_);
  decodeList(*this, "buttonList", buttons_);
  decodeList(*this, "textList", texts_);
  const auto readButton = [&](RPPtr<ZTMenuButton> &slot, const char *key) {
    // A fresh button is filled first and put into the slot only on success, so a failed read
    // leaves no half-filled button on the page.
    auto button = rpMake<ZTMenuButton>();
    if (decodeObjectForKey(button.get(), key)) slot = button;
  };
  readButton(prevButton_, "prevButton");
  readButton(playButton_, "playButton");
  readButton(nextButton_, "nextButton");
  useColorBg_ = decodeBoolForKey("useColorBg");
  decodeRGBAForKey("bgColor", bgColor_);
  prevBtnShow_ = decodeBoolForKey("prevBtnShow");
  playBtnShow_ = decodeBoolForKey("playBtnShow");
  nextBtnShow_ = decodeBoolForKey("nextBtnShow");
}

ZTMenuArtClip *ZTMenuTemplate::artclipAtIndex(int index) const {
  return atIndex(artclips_, index);
}
void ZTMenuTemplate::addArtclip(ZTMenuArtClip *clip) {
  addTo(artclips_, clip);
}
void ZTMenuTemplate::removeArtclip(ZTMenuArtClip *clip) {
  removeFrom(artclips_, clip);
}
void ZTMenuTemplate::removeArtclipAtIndex(int index) {
  removeAt(artclips_, index);
}

ZTMenuButton *ZTMenuTemplate::buttonAtIndex(int index) const {
  return atIndex(buttons_, index);
}
void ZTMenuTemplate::addButton(ZTMenuButton *button) {
  addTo(buttons_, button);
}
void ZTMenuTemplate::removeButton(ZTMenuButton *button) {
  removeFrom(buttons_, button);
}
void ZTMenuTemplate::removeButtonAtIndex(int index) {
  removeAt(buttons_, index);
}

// Removes the part of the range that overlaps the list; a negative start is allowed. With five
// buttons, location 3 and length 10 remove indexes 4 and 3, while location -2 and length 4 remove
// 1 and 0.
void ZTMenuTemplate::removeButtonWithRange(int location, int length) {
  if (length < 1) return;
  // Only indexes that exist are visited, however long the range.
  const long long last =
      std::min<long long>((long long)location + length - 1, (long long)buttons_.size() - 1);
  // Goes from high to low, because each removal shifts the later buttons down and would upset an
  // upward count. The sum above is done in long long so that a large location plus length cannot
  // overflow int.
  for (long long i = last; i >= std::max(location, 0); --i) removeAt(buttons_, int(i));
}

int ZTMenuTemplate::indexOfButtonList(const ZTMenuButton *button) const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].get() == button) return int(i);
  }
  return 0;
}

ZTMenuText *ZTMenuTemplate::textAtIndex(int index) const {
  return atIndex(texts_, index);
}
void ZTMenuTemplate::addText(ZTMenuText *text) {
  addTo(texts_, text);
}
void ZTMenuTemplate::removeText(ZTMenuText *text) {
  removeFrom(texts_, text);
}
void ZTMenuTemplate::removeTextAtIndex(int index) {
  removeAt(texts_, index);
}

// RPPtr retains the new button before releasing the old one, so setting the
// held button again cannot free it.
void ZTMenuTemplate::setNavigation(RPPtr<ZTMenuButton> &slot, ZTMenuButton *button) {
  if (slot.get() == button) return;
  slot = RPPtr<ZTMenuButton>(button);
}

void ZTMenuTemplate::setPrevButton(ZTMenuButton *button) {
  setNavigation(prevButton_, button);
}
void ZTMenuTemplate::setPlayButton(ZTMenuButton *button) {
  setNavigation(playButton_, button);
}
void ZTMenuTemplate::setNextButton(ZTMenuButton *button) {
  setNavigation(nextButton_, button);
}

// Gives null both for a slot that is not set and for a type that is not a navigation button.
ZTMenuButton *ZTMenuTemplate::menuButtonWithType(ZTMenuButtonType type) const {
  switch (type) {
    case ZTMenuButtonTypePrevious:
      return prevButton_.get();
    case ZTMenuButtonTypePlay:
      return playButton_.get();
    case ZTMenuButtonTypeNext:
      return nextButton_.get();
    default:
      return nullptr;
  }
}

// The button's own type chooses the slot and any button already there is replaced. Other types are
// ignored.
void ZTMenuTemplate::setIconButton(ZTMenuButton *button) {
  if (!button) return;
  switch (button->buttonType()) {
    case ZTMenuButtonTypePrevious:
      setPrevButton(button);
      break;
    case ZTMenuButtonTypePlay:
      setPlayButton(button);
      break;
    case ZTMenuButtonTypeNext:
      setNextButton(button);
      break;
    default:
      break;
  }
}

// Passing null clears the ID, after which the background getters return their defaults.
void ZTMenuTemplate::setBackgroundID(const char *id) {
  backgroundID_ = copyOrNone(id);
}
void ZTMenuTemplate::setPackageID(const char *id) {
  packageID_ = copyOrNone(id);
}

// Geometry.

ZTMenuSize ZTMenuTemplate::templateSize() const {
  return canvasSize(aspect_);
}

// On a 4:3 page the stored position is scaled by the two 4:3 factors. A button's width and height
// both use the X factor, so its proportions stay the same, while other elements keep their stored
// size. On other pages the stored frame is returned as it is.
ZTMenuRect ZTMenuTemplate::elementDisplayFrame(const ZTMenuElement *element) const {
  if (!element) return {};
  ZTMenuRect r = element->frame();
  if (aspect_ != DVDMenuAspect43) return r;
  r.x *= ZTAspectFactorTo43X;
  r.y *= ZTAspectFactorTo43Y;
  if (element->type() == ZTMenuElementTypeButton) {
    r.width *= ZTAspectFactorTo43X;
    r.height *= ZTAspectFactorTo43X;
  }
  return r;
}

// The exact reverse of elementDisplayFrame, with the same aspect and type tests. The two must
// change together, or a frame that is read and written back would drift.
void ZTMenuTemplate::setElementDisplayframe(ZTMenuElement *element, ZTMenuRect r) const {
  if (!element) return;
  if (aspect_ == DVDMenuAspect43) {
    r.x /= ZTAspectFactorTo43X;
    r.y /= ZTAspectFactorTo43Y;
    if (element->type() == ZTMenuElementTypeButton) {
      r.width /= ZTAspectFactorTo43X;
      r.height /= ZTAspectFactorTo43X;
    }
  }
  element->setFrame(r);
}

// Takes a rectangle in the page's current aspect and stretches both axes separately, so shapes
// change their proportions.
ZTMenuRect ZTMenuTemplate::convertRectForAspect(ZTMenuRect r, DVDMenuAspect a) const {
  if (a == aspect_) return r;
  const ZTMenuPoint f = rateForConvertToNewAspect(a);
  return {r.x * f.x, r.y * f.y, r.width * f.x, r.height * f.y};
}

ZTMenuPoint ZTMenuTemplate::convertPointForAspect(ZTMenuPoint p, DVDMenuAspect a) const {
  if (a == aspect_) return p;
  const ZTMenuPoint f = rateForConvertToNewAspect(a);
  return {p.x * f.x, p.y * f.y};
}

ZTMenuSize ZTMenuTemplate::convertSizeForAspect(ZTMenuSize s, DVDMenuAspect a) const {
  if (a == aspect_) return s;
  const ZTMenuPoint f = rateForConvertToNewAspect(a);
  return {s.width * f.x, s.height * f.y};
}

// This group converts in a fixed direction and ignores aspect_. The way to 16:9 divides by the 4:3
// factors, which makes each pair undo the other apart from rounding.
ZTMenuPoint ZTMenuTemplate::convertPointTo43Aspect(ZTMenuPoint p) const {
  return {p.x * ZTAspectFactorTo43X, p.y * ZTAspectFactorTo43Y};
}
ZTMenuPoint ZTMenuTemplate::convertPointTo169Aspect(ZTMenuPoint p) const {
  return {p.x / ZTAspectFactorTo43X, p.y / ZTAspectFactorTo43Y};
}
ZTMenuSize ZTMenuTemplate::convertSizeTo43Aspect(ZTMenuSize s) const {
  return {s.width * ZTAspectFactorTo43X, s.height * ZTAspectFactorTo43Y};
}
ZTMenuSize ZTMenuTemplate::convertSizeTo169Aspect(ZTMenuSize s) const {
  return {s.width / ZTAspectFactorTo43X, s.height / ZTAspectFactorTo43Y};
}
// Both sides use the X factor, so the ratio of width to height survives; convertSizeTo43Aspect
// scales the sides separately.
ZTMenuSize ZTMenuTemplate::convertSizeTo43AspectShortStretch(ZTMenuSize s) const {
  return {s.width * ZTAspectFactorTo43X, s.height * ZTAspectFactorTo43X};
}
ZTMenuSize ZTMenuTemplate::convertSizeTo169AspectShortStretch(ZTMenuSize s) const {
  return {s.width / ZTAspectFactorTo43X, s.height / ZTAspectFactorTo43X};
}

// Moves the element but leaves its width and height alone. aspect_ is compared and not changed.
void ZTMenuTemplate::resetElementFrameByNewAspect(ZTMenuElement *element, DVDMenuAspect a) {
  if (!element || a == aspect_) return;
  const ZTMenuPoint f = rateForConvertToNewAspect(a);
  ZTMenuRect r = element->frame();
  r.x *= f.x;
  r.y *= f.y;
  element->setFrame(r);
}

// Call this while aspect_ still holds the old shape: once it equals the new one, each element is
// skipped. It rewrites the stored frames, so calling it twice without updating aspect_ scales the
// positions twice.
void ZTMenuTemplate::resetFrameByNewAspect(DVDMenuAspect a) {
  for (const auto &b : buttons_) resetElementFrameByNewAspect(b.get(), a);
  for (const auto &t : texts_) resetElementFrameByNewAspect(t.get(), a);
  for (const auto &c : artclips_) resetElementFrameByNewAspect(c.get(), a);
  resetElementFrameByNewAspect(prevButton_.get(), a);
  resetElementFrameByNewAspect(playButton_.get(), a);
  resetElementFrameByNewAspect(nextButton_.get(), a);
}

// Canvas units divided by units per DVD pixel give DVD pixels. If a canvas were 1440 wide, the X
// rate would be 2 and an x of 300 would become 150.
ZTMenuRect ZTMenuTemplate::convertRectToHotspot(ZTMenuRect r, DVDMenuAspect a, ZTDVDSYSType s) {
  const ZTMenuPoint rate = hotspotRate(a, s);
  return {r.x / rate.x, r.y / rate.y, r.width / rate.x, r.height / rate.y};
}

ZTMenuPoint ZTMenuTemplate::convertPointToHotspot(ZTMenuPoint p, DVDMenuAspect a, ZTDVDSYSType s) {
  const ZTMenuPoint rate = hotspotRate(a, s);
  return {p.x / rate.x, p.y / rate.y};
}

ZTMenuSize ZTMenuTemplate::convertSizeToHotspot(ZTMenuSize size, DVDMenuAspect a, ZTDVDSYSType s) {
  const ZTMenuPoint rate = hotspotRate(a, s);
  return {size.width / rate.x, size.height / rate.y};
}

// Frames cross when their spans overlap on both axes. On X, a span from 0 to 10 overlaps one
// starting at 5 but only touches one starting at 10, and touching does not count.
bool ZTMenuTemplate::frameCross(ZTMenuRect r1, ZTMenuRect r2) const {
  const bool onX = (r1.x < r2.x && r2.x < r1.x + r1.width) || (r1.x > r2.x && r1.x < r2.x + r2.width);
  const bool onY = (r1.y < r2.y && r2.y < r1.y + r1.height) || (r1.y > r2.y && r1.y < r2.y + r2.height);
  return onX && onY;
}

// Tests a frame the button might move to without changing anything. The button itself is skipped
// by address, since its present frame would often overlap the new one. Navigation buttons count
// only while they are shown.
bool ZTMenuTemplate::buttonElementCrossByNewFrame(const ZTMenuButton *button, ZTMenuRect newFrame) const {
  for (const auto &b : buttons_) {
    if (b.get() != button && frameCross(b->frame(), newFrame)) return true;
  }
  const auto hits = [&](bool shown, const RPPtr<ZTMenuButton> &nav) {
    return shown && nav && nav.get() != button && frameCross(nav->frame(), newFrame);
  };
  return hits(prevBtnShow_, prevButton_) || hits(nextBtnShow_, nextButton_) ||
         hits(playBtnShow_, playButton_);
}

// Runs the same test for each listed button and each shown navigation button at its present place,
// stopping at the first hit. Each pair may be tested from both sides, which is fine for the short
// lists of a page.
bool ZTMenuTemplate::buttonsElementCross() const {
  for (const auto &b : buttons_) {
    if (buttonElementCrossByNewFrame(b.get(), b->frame())) return true;
  }
  const auto hits = [&](bool shown, const RPPtr<ZTMenuButton> &nav) {
    return shown && nav && buttonElementCrossByNewFrame(nav.get(), nav->frame());
  };
  return hits(prevBtnShow_, prevButton_) || hits(playBtnShow_, playButton_) ||
         hits(nextBtnShow_, nextButton_);
}

// Pictures.

std::optional<ZTBytes> ZTMenuTemplate::thumbnailImageData() const {
  return collage_->thumbnailImageData();
}
std::optional<ZTBytes> ZTMenuTemplate::backgroundImageData() const {
  return collage_->backgroundImageData();
}
std::optional<ZTBytes> ZTMenuTemplate::imageDataWithElement(const ZTMenuElement *element, bool flag) const {
  return collage_->imageDataWithElement(element, flag);
}
std::optional<ZTBytes> ZTMenuTemplate::templateImageDataWithAspect(DVDMenuAspect a) const {
  return collage_->templateImageDataWithAspect(a);
}

// Package-dependent operations.

namespace {
// Looked up on each call and not stored, so a changed package ID takes effect at once. The page
// may have no package ID, and callers must handle a null result.
ZTMenuTemplatePackage *packageOf(const ZTMenuTemplate &page) {
  return ZTMenuPackageMgr::shareObject()->packageByID(page.packageID());
}
}  // namespace

ZTMenuStretchMode ZTMenuTemplate::backgroundStretchMode() const {
  if (!backgroundID_) return 0;
  ZTMenuTemplatePackage *package = packageOf(*this);
  // The 0 used when there is no package is also what the background manager returns for an unknown
  // ID, so callers see one default for both.
  return package ? package->backgroundResManger()->streatchModeWithID(backgroundID_->c_str()) : 0;
}

ZTMenuRGBA ZTMenuTemplate::backgroundStretchPadColor() const {
  if (!backgroundID_) return {};
  ZTMenuTemplatePackage *package = packageOf(*this);
  return package ? package->backgroundResManger()->padColorWithID(backgroundID_->c_str()) : ZTMenuRGBA{};
}

// In the authoring tool, updateThumbnail deletes the page's old thumbnail item. A copied page must
// therefore own a separate item, or refreshing one page would remove the picture of the other.
// Elsewhere the old item is not deleted, so both pages can go on using the same ID.
void ZTMenuTemplate::copyThumbnailItem() {
  if (!ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp() || !thumbnailID()) return;
  ZTMenuTemplatePackage *package = packageOf(*this);
  if (!package) return;
  const auto bytes = package->thumbnaiResMgr()->iconDataWithID(thumbnailID());
  // With no bytes to copy, the page keeps the ID it shares with the original.
  if (!bytes || bytes->empty()) return;
  setThumbnailID(package->thumbnaiResMgr()->addIconItemWithData(reinterpret_cast<const char *>(bytes->data()),
                                                                (long long)bytes->size(), nullptr));
}

// Renders the page and stores the result as a new icon in the package. The authoring tool replaces
// the old item, while other hosts add a new one and leave the old in place.
void ZTMenuTemplate::updateThumbnail() {
  ZTMenuTemplatePackage *package = packageOf(*this);
  if (!package) {
    // Nothing can be stored: the authoring tool's ID would name no item.
    if (ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp()) setThumbnailID(nullptr);
    return;
  }
  ZTMenuIconResourceMgr *thumbnails = package->thumbnaiResMgr();
  if (ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp() && thumbnailID()) {
    // The item is removed while its ID is still known; clearing the ID first would leave nothing
    // to look it up by.
    thumbnails->removeItemWithID(thumbnailID());
    setThumbnailID(nullptr);
  }
  const auto bytes = collage_->makeThumbnail();
  // If no picture could be made, the authoring tool is left with no thumbnail, since the old one
  // is already gone, while other hosts keep their previous ID.
  if (!bytes || bytes->empty()) return;
  setThumbnailID(thumbnails->addIconItemWithData(reinterpret_cast<const char *>(bytes->data()),
                                                 (long long)bytes->size(), nullptr));
}

}  // namespace scenebase
