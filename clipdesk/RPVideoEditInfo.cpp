/*
 * Serves constant suffix lists and a localised notice from one object without state.
 */
#include "RPVideoEditInfo.h"

#include "ZTInternationalizationMgr.h"

namespace clipdesk {

RPVideoEditInfo *RPVideoEditInfo::productInfo() {
  // A function-local static is made exactly once, thread-safely.
  static RPVideoEditInfo info;
  return &info;
}

QStringList RPVideoEditInfo::waterMarkImgTypeArr() const {
  // Lower case without a dot: a plain comparison misses "PNG" and ".png".
  return {QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg")};
}

QStringList RPVideoEditInfo::subtitleSupportFormatArr() const {
  return {QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa")};
}

QString RPVideoEditInfo::NoticeSubtitleAddErr() const {
  // Looked up on each call; a kept copy does not follow a language switch.
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("ProductInfo_LoadSubtitles"));
}

}  // namespace clipdesk
