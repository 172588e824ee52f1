#pragma once

#include "KeyedArchivable.h"
#include "KeyedValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Reads a keyed archive written by KeyedArchiver (or any binary keyed archive
// of the same layout). The bytes are untrusted: a value of the wrong type, a
// dangling or cyclic reference, an unknown class or excess depth reads as an
// absent value; a file that is not a keyed archive, or that exceeds the size
// and work limits, gives a null root. Objects referenced twice come back as one
// shared object.
class KeyedUnarchiver {
 public:
  // Largest archive accepted, most objects, deepest object nesting.
  static constexpr qsizetype maxArchiveSize = qsizetype(256) << 20;
  static constexpr uint64_t maxObjects = uint64_t(1) << 18;
  static constexpr int maxObjectDepth = 100;

  ~KeyedUnarchiver();
  KeyedUnarchiver(const KeyedUnarchiver &) = delete;
  KeyedUnarchiver &operator=(const KeyedUnarchiver &) = delete;

  // The root object, or null with a reason in error.
  static RPPtr<KeyedArchivable> unarchiveObjectWithData(const QByteArray &bytes, QString *error = nullptr);
  static RPPtr<KeyedArchivable> unarchiveObjectWithFile(const QString &path, QString *error = nullptr);
  template <typename T>
  static RPPtr<T> unarchiveObjectOfClassWithData(const QByteArray &bytes, QString *error = nullptr) {
    return RPPtr<T>(dynamic_cast<T *>(unarchiveObjectWithData(bytes, error).get()));
  }
  template <typename T>
  static RPPtr<T> unarchiveObjectOfClassWithFile(const QString &path, QString *error = nullptr) {
    return RPPtr<T>(dynamic_cast<T *>(unarchiveObjectWithFile(path, error).get()));
  }

  // Used by initWithCoder() for the object being decoded. Absent keys and
  // values of another type read as 0, false, null or none.
  bool containsValueForKey(const char *key) const;
  // The low 32 bits of the stored integer, sign-extended.
  int64_t decodeInt32ForKey(const char *key);
  int64_t decodeInt64ForKey(const char *key);
  bool decodeBoolForKey(const char *key);
  float decodeFloatForKey(const char *key);
  double decodeDoubleForKey(const char *key);
  QString decodeStringForKey(const char *key);
  QByteArray decodeDataForKey(const char *key);
  RPPtr<KeyedArchivable> decodeObjectForKey(const char *key);
  template <typename T>
  RPPtr<T> decodeObjectOfClassForKey(const char *key) {
    return RPPtr<T>(dynamic_cast<T *>(decodeObjectForKey(key).get()));
  }
  // Any value; arrays decode element by element.
  KeyedValue decodeValueForKey(const char *key);
  // None when the key holds no array; elements of other types are left out.
  std::optional<KeyedValue::Array> decodeArrayForKey(const char *key);
  std::optional<QStringList> decodeStringArrayForKey(const char *key);
  template <typename T>
  std::optional<std::vector<RPPtr<T>>> decodeObjectArrayForKey(const char *key) {
    auto values = decodeArrayForKey(key);
    if (!values) return std::nullopt;
    std::vector<RPPtr<T>> out;
    for (const auto &v : *values)
      if (auto o = v.toObjectOf<T>()) out.push_back(std::move(o));
    return out;
  }

  struct State;

 private:
  explicit KeyedUnarchiver(State *state);
  State *s_;
};
