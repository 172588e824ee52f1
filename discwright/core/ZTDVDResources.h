#pragma once

#include <QString>

#include <cstdint>

namespace discwright {

// Where the application's built DVD resources are: the encoder preset file
// "DVDFormat.fcfg" and the empty menu videos. The folder is, in order, the
// environment variable DISCWRIGHT_RESOURCES, the user default
// "resourcesFolder", the installed share/discwright/Resources next to the
// program, or the build tree's resources folder.
class ZTDVDResources {
 public:
  static QString resourcesFolder();
  static QString dvdFormatPath();
  // "empty_ntsc_ac3.mpg" for TV standard 0, "empty_pal_ac3.mpg" otherwise.
  static QString emptyMenuPath(int64_t tvStandard);
};

}  // namespace discwright
