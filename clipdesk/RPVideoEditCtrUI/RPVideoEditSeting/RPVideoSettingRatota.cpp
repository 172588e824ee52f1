/*
 * Keeps a title's rotation angle, its two flip flags and the source size, and turns them into
 * rotate and flip parameters. The angle and flip setters store under the lock, release it, then
 * signal and report; the size setters just store, and filterArr uses the size to work out the
 * dimensions of the turned picture.
 */
#include "RPVideoSettingRatota.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPFlipHFilterParameter.h"
#include "RPFlipVFilterParameter.h"
#include "RPRotateFilterParameter.h"

#include <cmath>

namespace clipdesk {

using Lock = std::lock_guard<std::mutex>;

RPVideoSettingRatota::RPVideoSettingRatota() = default;
RPVideoSettingRatota::~RPVideoSettingRatota() = default;

RPPtr<RPVideoSettingRatota> RPVideoSettingRatota::init() {
  auto item = rpMake<RPVideoSettingRatota>();
  // filterArr passes the size on to the rotate parameter, so a new item has a nonzero one even
  // before setWidth and setHeight are called.
  item->width_ = 200;
  item->height_ = 100;
  return item;
}

RPPtr<RPVideoSettingsItem> RPVideoSettingRatota::newPlainItem() const {
  return init();
}

int64_t RPVideoSettingRatota::degress() const {
  Lock l(valueLock());
  return degress_;
}
bool RPVideoSettingRatota::vFlip() const {
  Lock l(valueLock());
  return vFlip_;
}
bool RPVideoSettingRatota::hFlip() const {
  Lock l(valueLock());
  return hFlip_;
}
int64_t RPVideoSettingRatota::width() const {
  Lock l(valueLock());
  return width_;
}
int64_t RPVideoSettingRatota::height() const {
  Lock l(valueLock());
  return height_;
}
bool RPVideoSettingRatota::needPad() const {
  Lock l(valueLock());
  return degress_ == 90 || degress_ == 270;
}
bool RPVideoSettingRatota::needRefreshView() const {
  Lock l(valueLock());
  return needRefreshView_;
}

void RPVideoSettingRatota::setDegress(int64_t degrees) {
  {
    Lock l(valueLock());
    // Stored as given, without reduction to one turn: needPad and filterArr compare with exact
    // numbers, so a quarter turn has to arrive as 90 or 270.
    degress_ = degrees;
  }
  emit degressChanged();
  reportChange(true, RPVideoSettingType::Rotate);
}

void RPVideoSettingRatota::setHFlip(bool on) {
  {
    Lock l(valueLock());
    hFlip_ = on;
  }
  emit hFlipChanged();
  reportChange(true, RPVideoSettingType::HorizontalFlip);
}

void RPVideoSettingRatota::setVFlip(bool on) {
  {
    Lock l(valueLock());
    vFlip_ = on;
  }
  emit vFlipChanged();
  reportChange(true, RPVideoSettingType::VerticalFlip);
}

void RPVideoSettingRatota::setWidth(int64_t w) {
  // Takes effect the next time filterArr runs; a rotate parameter already built keeps the old
  // size.
  Lock l(valueLock());
  width_ = w;
}
void RPVideoSettingRatota::setHeight(int64_t h) {
  Lock l(valueLock());
  height_ = h;
}
void RPVideoSettingRatota::setNeedRefreshView(bool on) {
  Lock l(valueLock());
  needRefreshView_ = on;
}

void RPVideoSettingRatota::resetRatota() {
  setDegress(0);
  setVFlip(false);
  setHFlip(false);
}

std::vector<RPFilterParameter *> RPVideoSettingRatota::filterArr() {
  Lock l(valueLock());
  std::vector<RPFilterParameter *> out;
  if (degress_ != 0) {
    uint64_t w, h;
    if (degress_ == 180) {
      w = uint64_t(width_);
      h = uint64_t(height_);
    } else if (degress_ == 90 || degress_ == 270) {
      // A quarter turn swaps the sides: 1920 by 1080 becomes 1080 by 1920.
      w = uint64_t(height_);
      h = uint64_t(width_);
    } else {
      // At an oblique angle the picture can reach as wide as its diagonal, 2202 for 1920 by 1080
      // after truncation. The squares are taken in double because they could overflow 64-bit
      // integers.
      const double dw = double(width_), dh = double(height_);
      const double diagonal = std::sqrt(dw * dw + dh * dh);
      w = diagonal < 1.8e19 ? uint64_t(diagonal) : UINT64_MAX;
      h = uint64_t(width_);
    }
    // The new object replaces the one held in rotatePara_, so a pointer from an earlier call
    // should not be kept across this one.
    rotatePara_ = rpMake<RPRotateFilterParameter>(uint64_t(degress_), w, h);
    out.push_back(rotatePara_.get());
  } else {
    rotatePara_ = nullptr;
  }
  // Turning and mirroring do not commute, so the flips stay behind the rotate entry in the list.
  // They carry no value and are reused once created.
  if (vFlip_) {
    if (!vFlipPara_) vFlipPara_ = rpMake<RPFlipVFilterParameter>();
    out.push_back(vFlipPara_.get());
  }
  if (hFlip_) {
    if (!hFlipPara_) hFlipPara_ = rpMake<RPFlipHFilterParameter>();
    out.push_back(hFlipPara_.get());
  }
  return out;
}

void RPVideoSettingRatota::encodeWithCoder(KeyedArchiver &coder) const {
  Lock l(valueLock());
  coder.encodeInt32(degress_, "degress");
  coder.encodeBool(vFlip_, "vFlip");
  coder.encodeBool(hFlip_, "hFlip");
  coder.encodeInt64(width_, "width");
  coder.encodeInt64(height_, "height");
}

void RPVideoSettingRatota::initWithCoder(KeyedUnarchiver &coder) {
  // needRefreshView_ is not archived and keeps its present value here. No signal or report is sent
  // for the loaded values.
  Lock l(valueLock());
  degress_ = coder.decodeInt32ForKey("degress");
  vFlip_ = coder.decodeBoolForKey("vFlip");
  hFlip_ = coder.decodeBoolForKey("hFlip");
  width_ = coder.decodeInt64ForKey("width");
  height_ = coder.decodeInt64ForKey("height");
}

}  // namespace clipdesk
