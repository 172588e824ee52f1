#pragma once

#include <QImage>

namespace scenebase {

// The library's own pictures, drawn by code: "pic_defaultTemplate",
// "pic_noFrame", "pic_noFrameThumbnail", "pic_defaultSampleThumbnail".
// A null image for any other name.
QImage builtinPicture(const char *name);

}  // namespace scenebase
