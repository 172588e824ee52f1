#pragma once

#include "ZTMenuTemplateObject.h"

#include <string>

namespace scenebase {

// Longest text of a name, ID or thumbnail ID field, in bytes of UTF-8; longer
// text is cut at a character boundary.
inline constexpr size_t ZTMenuTextFieldMax = 511;
DW_EXPORT std::string ZTMenuLimitText(const char *text);

// Everything a package holds by name: pages and picture items.
class DW_EXPORT ZTMenuResObject : public ZTMenuTemplateObject {
 public:
  ZTMenuResObject() = default;
  // Name, ID and thumbnail ID; the copying class sets the source type.
  ZTMenuResObject(const ZTMenuResObject &other);
  ZTMenuResObject &operator=(const ZTMenuResObject &) = delete;

  const char *className() const override { return "ZTMenuResObject"; }
  void encode() const override;
  void decode() override;

  // Null leaves the field empty.
  void setName(const char *name) { name_ = ZTMenuLimitText(name); }
  void setID(const char *id) { id_ = ZTMenuLimitText(id); }
  void setThumbnailID(const char *id) { thumbnailID_ = ZTMenuLimitText(id); }
  // Null when empty.
  const char *name() const { return name_.empty() ? nullptr : name_.c_str(); }
  // "" when none was set.
  const char *ID() const { return id_.c_str(); }
  const char *thumbnailID() const { return thumbnailID_.empty() ? nullptr : thumbnailID_.c_str(); }
  ZTMenuSourceType sourceType() const { return sourceType_; }
  void setSourceType(ZTMenuSourceType type) { sourceType_ = type; }

 private:
  std::string name_;
  std::string id_;
  std::string thumbnailID_;
  ZTMenuSourceType sourceType_ = ZTMenuSourceTypeShipped;
};

}  // namespace scenebase
