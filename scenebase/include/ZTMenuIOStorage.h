#pragma once

#include "ZTMenuTemplateObject.h"

#include <string>

namespace scenebase {

// Accessor of an append-only data file. No file is kept open between calls.
class DW_EXPORT ZTMenuIOStorage : public ZTMenuTemplateObject {
 public:
  // Creates the file empty when it does not exist; a null path gives an
  // accessor without a file.
  explicit ZTMenuIOStorage(const char *path);

  // Appends the bytes and gives the offset where they start; -1 when nothing
  // could be written.
  long long writeData(const char *bytes, long long length);
  // Reads length bytes at offset into buffer; gives the number of bytes read
  // (the rest of the buffer is left as it was), -1 when the file cannot be read.
  long long readData(char *buffer, long long offset, long long length) const;
  // Size of the file, -1 when it cannot be read.
  long long fileSize() const;

  const char *path() const { return hasPath_ ? path_.c_str() : nullptr; }
  const char *className() const override { return "ZTMenuIOStorage"; }

 private:
  std::string path_;
  bool hasPath_;
};

}  // namespace scenebase
