#pragma once

#include "ZTMenuTemplateObject.h"

namespace scenebase {

// Where one picture's bytes lie in a resource manager's data file.
class DW_EXPORT ZTMenuStorageItem : public ZTMenuTemplateObject {
 public:
  const char *className() const override { return "ZTMenuStorageItem"; }
  void encode() const override;
  void decode() override;

  long long offset() const { return offset_; }
  void setOffset(long long offset) { offset_ = offset; }
  long long length() const { return length_; }
  void setLength(long long length) { length_ = length; }
  int dataFormat() const { return dataFormat_; }
  void setDataFormat(int format) { dataFormat_ = format; }

 private:
  long long offset_ = 0;  // -1 when the bytes were not written
  long long length_ = 0;
  int dataFormat_ = 0;
};

}  // namespace scenebase
