#pragma once

// Marks a class or function that a shared library exports to other
// deliverables; everything else in a shared library is hidden.
#define DW_EXPORT __attribute__((visibility("default")))
