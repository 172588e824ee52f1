#pragma once

#include "ZTMenuArtClip.h"
#include "ZTMenuButton.h"
#include "ZTMenuResObject.h"
#include "ZTMenuText.h"

#include <optional>
#include <string>
#include <vector>

namespace scenebase {

class ZTMenuTemplateCollage;

// Layout constants of a button's image and label (also read by the editor).
DW_EXPORT extern const int ZTTemplateButtonImageMinHeight;  // 20
DW_EXPORT extern const int ZTTemplateButtonImageTextSpace;  // 3

// The aspect factors, as single-precision values of the ratios.
inline constexpr float ZTAspectFactorTo43X = 768.0f / 852.0f;   // 0.9014084
inline constexpr float ZTAspectFactorTo43Y = 576.0f / 480.0f;   // 1.2
inline constexpr float ZTAspectFactorTo169X = 852.0f / 768.0f;  // 1.109375
inline constexpr float ZTAspectFactorTo169Y = 480.0f / 576.0f;  // 0.8333333

// The factor pair that converts into aspect a: (gx, gy) for a not 0, else (fx, fy).
DW_EXPORT ZTMenuPoint rateForConvertToNewAspect(DVDMenuAspect a);
// (W / 720, H / L) for the canvas W x H of aspect a and L lines of system s.
DW_EXPORT ZTMenuPoint hotspotRate(DVDMenuAspect a, ZTDVDSYSType s);

// One DVD menu page. Element frames are kept in the 852 by 480 reference space
// whatever the aspect and converted on demand.
class DW_EXPORT ZTMenuTemplate : public ZTMenuResObject {
 public:
  ZTMenuTemplate();
  // Deep, with a new "tm_" ID.
  ZTMenuTemplate(const ZTMenuTemplate &other);
  ~ZTMenuTemplate() override;

  const char *className() const override { return "ZTMenuTemplate"; }
  void encode() const override;
  void decode() override;

  // Lists. Indexes out of range give none, and removals then do nothing.
  int countOfArtclipsList() const { return int(artclips_.size()); }
  ZTMenuArtClip *artclipAtIndex(int index) const;
  void addArtclip(ZTMenuArtClip *clip);
  void removeArtclip(ZTMenuArtClip *clip);
  void removeArtclipAtIndex(int index);

  int countOfButtonList() const { return int(buttons_.size()); }
  ZTMenuButton *buttonAtIndex(int index) const;
  void addButton(ZTMenuButton *button);
  void removeButton(ZTMenuButton *button);
  void removeButtonAtIndex(int index);
  // Removes length buttons from location on, highest index first.
  void removeButtonWithRange(int location, int length);
  // The index by identity, or 0 for a button the page does not hold.
  int indexOfButtonList(const ZTMenuButton *button) const;

  int countOfTextList() const { return int(texts_.size()); }
  ZTMenuText *textAtIndex(int index) const;
  void addText(ZTMenuText *text);
  void removeText(ZTMenuText *text);
  void removeTextAtIndex(int index);

  // Navigation buttons.
  ZTMenuButton *prevButton() const { return prevButton_.get(); }
  ZTMenuButton *playButton() const { return playButton_.get(); }
  ZTMenuButton *nextButton() const { return nextButton_.get(); }
  void setPrevButton(ZTMenuButton *button);
  void setPlayButton(ZTMenuButton *button);
  void setNextButton(ZTMenuButton *button);
  ZTMenuButton *menuButtonWithType(ZTMenuButtonType type) const;
  // Into the slot of the button's own type; other types are ignored.
  void setIconButton(ZTMenuButton *button);
  bool prevBtnShow() const { return prevBtnShow_; }
  bool playBtnShow() const { return playBtnShow_; }
  bool nextBtnShow() const { return nextBtnShow_; }
  void setPrevBtnShow(bool show) { prevBtnShow_ = show; }
  void setPlayBtnShow(bool show) { playBtnShow_ = show; }
  void setNextBtnShow(bool show) { nextBtnShow_ = show; }

  // Background and identity.
  const char *backgroundID() const { return backgroundID_ ? backgroundID_->c_str() : nullptr; }
  void setBackgroundID(const char *id);
  bool useColorBg() const { return useColorBg_; }
  void setUseColorBg(bool use) { useColorBg_ = use; }
  ZTMenuRGBA bgColor() const { return bgColor_; }
  void setBgColor(ZTMenuRGBA color) { bgColor_ = color; }
  // From the background item in the page's package; 0 and (0, 0, 0, 0)
  // without a background.
  ZTMenuStretchMode backgroundStretchMode() const;
  ZTMenuRGBA backgroundStretchPadColor() const;
  const char *packageID() const { return packageID_ ? packageID_->c_str() : nullptr; }
  void setPackageID(const char *id);
  DVDMenuAspect aspect() const { return aspect_; }
  // Stores only; frames are not converted.
  void setAspect(DVDMenuAspect aspect) { aspect_ = aspect; }

  // Geometry.
  static ZTMenuSize templateSizeFor169() { return {852, 480}; }
  static ZTMenuSize templateSizeFor43() { return {768, 576}; }
  ZTMenuSize templateSize() const;
  // The frame on the page's own canvas.
  ZTMenuRect elementDisplayFrame(const ZTMenuElement *element) const;
  void setElementDisplayframe(ZTMenuElement *element, ZTMenuRect rect) const;
  ZTMenuRect convertRectForAspect(ZTMenuRect rect, DVDMenuAspect a) const;
  ZTMenuPoint convertPointForAspect(ZTMenuPoint point, DVDMenuAspect a) const;
  ZTMenuSize convertSizeForAspect(ZTMenuSize size, DVDMenuAspect a) const;
  ZTMenuPoint convertPointTo43Aspect(ZTMenuPoint point) const;
  ZTMenuPoint convertPointTo169Aspect(ZTMenuPoint point) const;
  ZTMenuSize convertSizeTo43Aspect(ZTMenuSize size) const;
  ZTMenuSize convertSizeTo169Aspect(ZTMenuSize size) const;
  ZTMenuSize convertSizeTo43AspectShortStretch(ZTMenuSize size) const;
  ZTMenuSize convertSizeTo169AspectShortStretch(ZTMenuSize size) const;
  void resetElementFrameByNewAspect(ZTMenuElement *element, DVDMenuAspect a);
  void resetFrameByNewAspect(DVDMenuAspect a);
  // Not flipped: the result still counts from the bottom.
  static ZTMenuRect convertRectToHotspot(ZTMenuRect rect, DVDMenuAspect a, ZTDVDSYSType s);
  static ZTMenuPoint convertPointToHotspot(ZTMenuPoint point, DVDMenuAspect a, ZTDVDSYSType s);
  static ZTMenuSize convertSizeToHotspot(ZTMenuSize size, DVDMenuAspect a, ZTDVDSYSType s);
  // Strict overlap on both axes: identical, same-origin or touching frames do not cross.
  bool frameCross(ZTMenuRect r1, ZTMenuRect r2) const;
  bool buttonElementCrossByNewFrame(const ZTMenuButton *button, ZTMenuRect newFrame) const;
  bool buttonsElementCross() const;
  ZTMenuRect getNewButtonElementFrame(ZTMenuSize) const { return {}; }

  // Pictures, through the composer; every buffer is a fresh copy.
  std::optional<ZTBytes> thumbnailImageData() const;
  std::optional<ZTBytes> backgroundImageData() const;
  std::optional<ZTBytes> imageDataWithElement(const ZTMenuElement *element, bool flag) const;
  std::optional<ZTBytes> templateImageDataWithAspect(DVDMenuAspect a) const;
  // Renders a new thumbnail into the package's thumbnail manager.
  void updateThumbnail();
  void drawElement(const ZTMenuElement *, bool) {}
  ZTMenuTemplateCollage *collage() const { return collage_.get(); }

 private:
  void setNavigation(RPPtr<ZTMenuButton> &slot, ZTMenuButton *button);
  // Authoring mode: a copy gets its own thumbnail item.
  void copyThumbnailItem();

  std::optional<std::string> backgroundID_;
  std::vector<RPPtr<ZTMenuArtClip>> artclips_;
  std::vector<RPPtr<ZTMenuButton>> buttons_;
  std::vector<RPPtr<ZTMenuText>> texts_;
  std::optional<std::string> packageID_;
  DVDMenuAspect aspect_ = DVDMenuAspect169;
  RPPtr<ZTMenuTemplateCollage> collage_;
  RPPtr<ZTMenuButton> prevButton_, playButton_, nextButton_;
  bool prevBtnShow_ = false, playBtnShow_ = false, nextBtnShow_ = false;
  ZTMenuRGBA bgColor_{1, 1, 0, 1};
  bool useColorBg_ = false;
};

}  // namespace scenebase
