#pragma once

#include "RPFormatDescription.h"
#include "RPImageResourceMgr.h"
#include "RPObject.h"

#include <string>

// The encoder presets of a preset file: a root category whose sub-categories
// hold the descriptions. The manager owns every category and description.
class RPFormatDescriptionMgr : public RPObject {
 public:
  // Reads the root category from section index 0 of the manager's storage; a
  // missing or unreadable storage leaves an empty root (isValid() false).
  explicit RPFormatDescriptionMgr(RPImageResourceMgr *resources);
  // An empty manager, to be filled and written (the build's preset tool).
  RPFormatDescriptionMgr();
  ~RPFormatDescriptionMgr() override;

  // Opens a preset file and reads it; null when it cannot be read.
  static RPPtr<RPFormatDescriptionMgr> readFromFile(const char *path);
  // Writes the presets as a keyed-section storage file (atomic replace).
  bool writeToFile(const char *path) const;

  bool isValid() const { return valid_; }
  RPFormatDescriptionCategory *getRootCategory() const { return root_.get(); }

 private:
  RPPtr<RPFormatDescriptionCategory> root_;
  bool valid_ = false;
};
