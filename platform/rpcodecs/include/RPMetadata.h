#pragma once

#include "RPObject.h"

#include <cstdint>
#include <vector>

// Container metadata the editor reads: the chapter marks.
class RPMetadata : public RPObject {
 public:
  explicit RPMetadata(std::vector<uint64_t> chapterStartSeconds)
      : chapters_(std::move(chapterStartSeconds)) {}

  int numChapters() const { return int(chapters_.size()); }
  // Start of chapter i in whole seconds from the start of the file; 0 out of range.
  uint64_t getChaptertTime(int index) const {
    return index >= 0 && index < numChapters() ? chapters_[size_t(index)] : 0;
  }

 private:
  std::vector<uint64_t> chapters_;
};
