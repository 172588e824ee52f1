#pragma once

// The edit segments are declared with the segmented control they derive from.
#include "ZTSegmentedCell.h"
