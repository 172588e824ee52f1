#pragma once

#include "RPObject.h"
#include "RPStorageObject.h"
#include "ZTMenuTypes.h"
#include "dw_export.h"

#include <functional>
#include <optional>
#include <string>

class RPStorage;

namespace scenebase {

// Base of every model class: an intrusive reference count and the mapping of an
// object's values onto keyed-section storage. encode() and decode() write and
// read the object's own keys in the current section; each subclass first calls
// its base class so that base keys come first.
class DW_EXPORT ZTMenuTemplateObject : public RPStorageObject, public RPObject {
 public:
  // Called per array element with its index and element key ("key_index").
  using ArrayElementBlock = std::function<void(int index, const char *elementKey)>;

  ZTMenuTemplateObject() = default;
  ZTMenuTemplateObject(const ZTMenuTemplateObject &other);
  ZTMenuTemplateObject &operator=(const ZTMenuTemplateObject &);
  ~ZTMenuTemplateObject() override;

  // Top level: the section "<className>_<index>".
  bool readFromStorage(RPStorage *storage, int index) override;
  void writeToStorage(RPStorage *storage, int index) override;
  // A section named key inside the current section; a null key uses the
  // current section itself.
  void writeToStorage(RPStorage *storage, const char *key) override;
  bool readFromStorage(RPStorage *storage, const char *key) override;

  virtual const char *className() const;
  virtual void encode() const;
  virtual void decode();

  bool decoding() const { return decoding_; }

  // Longest section name or element key.
  static constexpr size_t maxKeyLength = 511;

  // Value kinds; the encoders write nothing and the decoders give the absent
  // result unless a write or read of this object is running.
  void encodeIntForKey(int value, const char *key) const;
  void encodeInt64ForKey(long long value, const char *key) const;
  void encodeStringForKey(const char *value, const char *key) const;
  void encodeStringForKey(const std::string &value, const char *key) const;
  void encodeDataForKey(const char *key, const void *bytes, long long length) const;
  void encodeDataForKey(const char *key, const ZTBytes &bytes) const;
  void encodeObjectForKey(const ZTMenuTemplateObject *object, const char *key) const;
  void encodeArrayForKey(const char *key, int count, const ArrayElementBlock &block) const;
  // Conventions built on the kinds above.
  void encodeBoolForKey(bool value, const char *key) const;
  void encodeRectForKey(const ZTMenuRect &rect, const char *key) const;
  void encodeRGBAForKey(const ZTMenuRGBA &color, const char *key) const;

  int decodeIntForKey(const char *key) const;
  long long decodeInt64ForKey(const char *key) const;
  // None when absent or stored with length 0; the written empty string reads "".
  std::optional<std::string> decodeStringForKey(const char *key) const;
  std::optional<ZTBytes> decodeDataForKey(const char *key) const;
  bool decodeObjectForKey(ZTMenuTemplateObject *object, const char *key) const;
  void decodeArrayForKey(const char *key, const ArrayElementBlock &block) const;
  bool decodeBoolForKey(const char *key) const;
  // Leave the field as it was unless exactly 16 bytes are stored.
  bool decodeRectForKey(const char *key, ZTMenuRect &rect) const;
  bool decodeRGBAForKey(const char *key, ZTMenuRGBA &color) const;

  RPStorage *currentStorage() const { return storage_; }

 private:
  RPStorage *storage_ = nullptr;
  bool decoding_ = false;
};

}  // namespace scenebase
