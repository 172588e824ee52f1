#pragma once

#include "ZTMenuTemplate.h"

// Prints a page's fields and elements, one per line, each line starting with indent.
void printTemplate(const scenebase::ZTMenuTemplate &page, const char *indent);
