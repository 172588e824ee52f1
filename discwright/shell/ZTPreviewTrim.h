#pragma once

#include "RPTimebase.h"
#include "ZTDVDVob.h"

#include <algorithm>
#include <cstdint>

namespace discwright {

// The trim in force while a title plays in a preview, in ticks.
struct ZTPreviewTrim {
  bool hasCut = false;
  int64_t start = 0;
  // The cut's end; a cut whose end is 0 ("no end") and a title without a cut
  // end at the title's duration, so a length is never negative.
  int64_t end = 0;

  int64_t length() const { return std::max<int64_t>(end - start, 0); }

  static ZTPreviewTrim of(const ZTDVDVob *vob) {
    ZTPreviewTrim trim;
    if (!vob) return trim;
    const int64_t duration = vob->duration() * RPTimebase;
    trim.end = duration;
    auto context = vob->editorContext();
    if (auto cut = context ? context->cutModel() : nullptr) {
      trim.hasCut = true;
      trim.start = cut->startTime();
      trim.end = cut->endTime() != 0 ? cut->endTime() : duration;
    }
    return trim;
  }
};

}  // namespace discwright
