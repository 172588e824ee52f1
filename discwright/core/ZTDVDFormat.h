#pragma once

#include "RPFormatDescription.h"
#include "RPFormatDescriptionMgr.h"
#include "ZTDVDVideo.h"

namespace discwright {

// The encoder preset a burn uses: from the presets' category 0, the description
// of the project's TV standard and aspect (NTSC 16:9, NTSC 4:3, PAL 16:9,
// PAL 4:3; anything else the first), its video bit rate set in place to the
// estimate's usable rate less one megabit. Null when the presets lack it.
RPFormatDescription *dvdFormatFor(const RPFormatDescriptionMgr &mgr, const ZTDVDVideo &video);

}  // namespace discwright
