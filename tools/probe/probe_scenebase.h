#pragma once

#include "ZTMenuTemplate.h"

#include <string>

namespace scenebase {
class ZTMenuTemplatePackage;
}

// A page's fields and elements, one per line, each line starting with indent.
std::string templateText(const scenebase::ZTMenuTemplate &page, const char *indent);
// A package's categories, pages and resource items, one per line.
std::string packageTreeText(scenebase::ZTMenuTemplatePackage &package);
void appendf(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Quoted, with quotes and control characters escaped; "none" for null.
std::string quoted(const char *text);
std::string rectText(scenebase::ZTMenuRect r);
std::string colorText(scenebase::ZTMenuRGBA c);
