/*
 * Saves and loads objects as keyed entries in an RPStorage, with numbers laid out in a fixed
 * little-endian form. writeToStorage and readFromStorage open a section, set storage_ and call the
 * virtual encode or decode, in which a subclass uses the typed helpers for its fields. Child
 * objects go through the same two functions and so nest as sections. storage_ is set only during
 * such a call; outside it the encode helpers do nothing and the decode helpers report a missing
 * value.
 */
#include "ZTMenuTemplateObject.h"

#include "RPStorage.h"

#include <cstdio>
#include <cstring>

namespace scenebase {
namespace {

// "%s_%d", bounded; empty when the result would not fit a key.
std::string elementKey(const char *base, int index) {
  // The extra byte holds the terminating zero, so a key of exactly maxKeyLength characters still
  // fits.
  char buf[ZTMenuTemplateObject::maxKeyLength + 1];
  const int n = std::snprintf(buf, sizeof buf, "%s_%d", base ? base : "", index);
  // snprintf returns the length the full text would need, so a cut-off key is noticed here. Using
  // it could make two long names collide in storage.
  if (n < 0 || size_t(n) > ZTMenuTemplateObject::maxKeyLength) return std::string();
  return std::string(buf, size_t(n));
}

// Writes each float's bits lowest byte first, whatever the machine's byte order. 1.0f has the bits
// 0x3F800000 and is stored as 00 00 80 3F.
void putFloats(uint8_t out[16], const float values[4]) {
  for (int i = 0; i < 4; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &values[i], 4);
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = uint8_t(bits >> (8 * b));
  }
}

void getFloats(const uint8_t in[16], float values[4]) {
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = 0;
    // Runs from the highest byte down, so that the shifts rebuild the value putFloats took apart.
    for (int b = 3; b >= 0; --b) bits = (bits << 8) | in[i * 4 + b];
    std::memcpy(&values[i], &bits, 4);
  }
}

}  // namespace

// A copy is a fresh object outside any storage.
ZTMenuTemplateObject::ZTMenuTemplateObject(const ZTMenuTemplateObject &other)
    : RPStorageObject(other), RPObject(other) {}
// Assignment deliberately copies nothing at this level, so the target keeps its own storage_ and
// decoding_ state.
ZTMenuTemplateObject &ZTMenuTemplateObject::operator=(const ZTMenuTemplateObject &) { return *this; }
ZTMenuTemplateObject::~ZTMenuTemplateObject() = default;

const char *ZTMenuTemplateObject::className() const { return "ZTMenuTemplateObject"; }
void ZTMenuTemplateObject::encode() const {}
void ZTMenuTemplateObject::decode() {}

// Names the section after the class and index, such as ZTMenuTemplateObject_0. A changed className
// therefore makes previously saved sections impossible to find.
void ZTMenuTemplateObject::writeToStorage(RPStorage *storage, int index) {
  const std::string name = elementKey(className(), index);
  if (!name.empty()) writeToStorage(storage, name.c_str());
}

bool ZTMenuTemplateObject::readFromStorage(RPStorage *storage, int index) {
  const std::string name = elementKey(className(), index);
  if (name.empty()) return false;
  return readFromStorage(storage, name.c_str());
}

// With a key the fields go into a section of their own; with a null key they are written straight
// into the section that is currently open.
void ZTMenuTemplateObject::writeToStorage(RPStorage *storage, const char *key) {
  if (!storage) return;
  storage_ = storage;
  if (key) {
    storage->startSection(key);
    encode();
    storage->endSection(key);
  } else {
    encode();
  }
  // The storage belongs to the caller and may be gone after this call, so the pointer is not kept.
  storage_ = nullptr;
}

// Returns false when the section does not exist, and decode is not run then, so the object keeps
// its values. A null key reads from the current section and counts as found.
bool ZTMenuTemplateObject::readFromStorage(RPStorage *storage, const char *key) {
  if (!storage) return false;
  storage_ = storage;
  decoding_ = true;
  bool found = true;
  if (key) {
    found = storage->startReadSection(key);
    if (found) {
      decode();
      // A section is closed only if it was opened; an unmatched close would upset the nesting for
      // the enclosing object.
      storage->endReadSection(key);
    }
  } else {
    decode();
  }
  decoding_ = false;
  storage_ = nullptr;
  return found;
}

// Stores four bytes, lowest first, through an unsigned value so the shifts are well defined for
// negatives. -2 is stored as FE FF FF FF.
void ZTMenuTemplateObject::encodeIntForKey(int value, const char *key) const {
  if (!storage_) return;
  const uint32_t v = uint32_t(value);
  const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  storage_->writeBytesForKey(key, bytes, 4);
}

void ZTMenuTemplateObject::encodeInt64ForKey(long long value, const char *key) const {
  if (!storage_) return;
  const uint64_t v = uint64_t(value);
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(v >> (8 * i));
  storage_->writeBytesForKey(key, bytes, 8);
}

void ZTMenuTemplateObject::encodeStringForKey(const char *value, const char *key) const {
  if (!storage_ || !value) return;
  // The terminating zero is stored too, so "abc" takes 4 bytes. A null value writes no entry at
  // all.
  storage_->writeBytesForKey(key, value, int64_t(std::strlen(value)) + 1);
}

void ZTMenuTemplateObject::encodeStringForKey(const std::string &value, const char *key) const {
  // Passing c_str() means that a string with a zero inside is stored only up to that zero.
  encodeStringForKey(value.c_str(), key);
}

void ZTMenuTemplateObject::encodeDataForKey(const char *key, const void *bytes, long long length) const {
  // Zero length with a null pointer is accepted and stores an empty entry; a null pointer with a
  // positive length is refused.
  if (!storage_ || length < 0 || (length > 0 && !bytes)) return;
  storage_->writeBytesForKey(key, bytes, length);
}

void ZTMenuTemplateObject::encodeDataForKey(const char *key, const ZTBytes &bytes) const {
  encodeDataForKey(key, bytes.data(), (long long)bytes.size());
}

void ZTMenuTemplateObject::encodeObjectForKey(const ZTMenuTemplateObject *object, const char *key) const {
  if (!storage_ || !object || !key) return;
  // Writing only sets the child's own transient storage pointer.
  const_cast<ZTMenuTemplateObject *>(object)->writeToStorage(storage_, key);
}

// No count is stored. Elements get the keys key_0, key_1 and so on without gaps, because
// decodeArrayForKey stops at the first one it does not find.
void ZTMenuTemplateObject::encodeArrayForKey(const char *key, int count, const ArrayElementBlock &block) const {
  if (!storage_ || !block) return;
  for (int i = 0; i < count; ++i) {
    const std::string k = elementKey(key, i);
    if (k.empty()) return;
    block(i, k.c_str());
  }
}

void ZTMenuTemplateObject::encodeBoolForKey(bool value, const char *key) const {
  encodeIntForKey(value ? 1 : 0, key);
}

void ZTMenuTemplateObject::encodeRectForKey(const ZTMenuRect &rect, const char *key) const {
  const float values[4] = {rect.x, rect.y, rect.width, rect.height};
  uint8_t bytes[16];
  putFloats(bytes, values);
  encodeDataForKey(key, bytes, 16);
}

void ZTMenuTemplateObject::encodeRGBAForKey(const ZTMenuRGBA &color, const char *key) const {
  const float values[4] = {color.red, color.green, color.blue, color.alpha};
  uint8_t bytes[16];
  putFloats(bytes, values);
  encodeDataForKey(key, bytes, 16);
}

// A missing entry or one that is not exactly 4 bytes reads as 0, so a caller cannot tell that from
// a stored 0.
int ZTMenuTemplateObject::decodeIntForKey(const char *key) const {
  if (!storage_) return 0;
  const auto bytes = storage_->readBytesForKey(key);
  if (!bytes || bytes->size() != 4) return 0;
  const uint32_t v = uint32_t((*bytes)[0]) | uint32_t((*bytes)[1]) << 8 | uint32_t((*bytes)[2]) << 16 |
                     uint32_t((*bytes)[3]) << 24;
  return int32_t(v);
}

long long ZTMenuTemplateObject::decodeInt64ForKey(const char *key) const {
  if (!storage_) return 0;
  const auto bytes = storage_->readBytesForKey(key);
  if (!bytes || bytes->size() != 8) return 0;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | (*bytes)[size_t(i)];
  return (long long)v;
}

std::optional<std::string> ZTMenuTemplateObject::decodeStringForKey(const char *key) const {
  if (!storage_) return std::nullopt;
  const auto bytes = storage_->readBytesForKey(key);
  if (!bytes || bytes->empty()) return std::nullopt;
  // The stored zero may be missing; the text ends at the first zero either way.
  const auto *begin = reinterpret_cast<const char *>(bytes->data());
  return std::string(begin, strnlen(begin, bytes->size()));
}

std::optional<ZTBytes> ZTMenuTemplateObject::decodeDataForKey(const char *key) const {
  if (!storage_) return std::nullopt;
  return storage_->readBytesForKey(key);
}

// False means the child's section was not found, which lets the caller drop the object it had
// prepared.
bool ZTMenuTemplateObject::decodeObjectForKey(ZTMenuTemplateObject *object, const char *key) const {
  if (!storage_ || !object || !key) return false;
  return object->readFromStorage(storage_, key);
}

void ZTMenuTemplateObject::decodeArrayForKey(const char *key, const ArrayElementBlock &block) const {
  if (!storage_ || !block) return;
  for (int i = 0;; ++i) {
    const std::string k = elementKey(key, i);
    // The first missing key ends the array: with key_0, key_1 and key_3 present, two elements are
    // read. The empty-key test also ends the loop once the index makes the key too long.
    if (k.empty() || !storage_->validKeyOfCurrentEntry(k.c_str())) return;
    block(i, k.c_str());
  }
}

bool ZTMenuTemplateObject::decodeBoolForKey(const char *key) const { return decodeIntForKey(key) != 0; }

// On a missing entry or a wrong size, rect is left untouched, so a default set by the caller
// survives.
bool ZTMenuTemplateObject::decodeRectForKey(const char *key, ZTMenuRect &rect) const {
  const auto bytes = decodeDataForKey(key);
  if (!bytes || bytes->size() != 16) return false;
  float v[4];
  getFloats(bytes->data(), v);
  rect = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ZTMenuTemplateObject::decodeRGBAForKey(const char *key, ZTMenuRGBA &color) const {
  const auto bytes = decodeDataForKey(key);
  if (!bytes || bytes->size() != 16) return false;
  float v[4];
  getFloats(bytes->data(), v);
  color = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace scenebase
