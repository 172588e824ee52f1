#pragma once

#include "RPFormatDescription.h"
#include "RPObject.h"
#include "RPTranscodingSource.h"

#include <string>

// Where a transcoding task writes, and in which format: the output path
// (UTF-8) and a copy of the preset as it stood when the destination was made,
// so later changes to the caller's preset do not reach a running task.
class RPTranscodingDestination : public RPObject {
 public:
  RPTranscodingDestination(const char *path, const RPFormatDescription *preset, RPTranscodingSource *source);
  ~RPTranscodingDestination() override;

  const std::string &path() const { return path_; }
  // Null when no preset was given.
  const RPFormatDescription *format() const { return format_.get(); }
  RPTranscodingSource *source() const { return source_.get(); }

 private:
  std::string path_;
  RPPtr<RPFormatDescription> format_;
  RPPtr<RPTranscodingSource> source_;
};
