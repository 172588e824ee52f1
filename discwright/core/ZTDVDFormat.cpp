/*
 * Picks a DVD encoder preset and writes the project's bit rate into it; the manager's own
 * description is changed, not a copy.
 */
#include "ZTDVDFormat.h"

namespace discwright {

RPFormatDescription *dvdFormatFor(const RPFormatDescriptionMgr &mgr, const ZTDVDVideo &video) {
  const int64_t tv = video.tvStandard(), aspect = video.aspectRatio();
  // Index 0 also serves any pair not named below.
  int index = 0;
  if (tv == 0 && aspect == 1) index = 1;
  if (tv == 1 && aspect == 0) index = 2;
  if (tv == 1 && aspect == 1) index = 3;
  RPFormatDescriptionCategory *root = mgr.getRootCategory();
  RPFormatDescriptionCategory *dvd = root ? root->getDecriptionCategoryWith(0) : nullptr;
  RPFormatDescription *format = dvd ? dvd->getDescriptionWith(index) : nullptr;
  if (!format || !format->getVideoDes()) return nullptr;
  const double bitRate = ZTDiscTipMode::usableBitRateOf(video.tipMode());
  // The rate is in megabits, so 8 becomes (8 - 1) * 1000 * 1000 = 7000000 bits.
  format->getVideoDes()->setBitRate(int32_t((bitRate - 1.0) * 1000.0 * 1000.0));
  format->getVideoDes()->setFormat(RPVideoFormatDVD);
  return format;
}

}  // namespace discwright
