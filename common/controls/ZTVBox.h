#pragma once

// The vertical box is declared with the plain box.
#include "ZTBox.h"
