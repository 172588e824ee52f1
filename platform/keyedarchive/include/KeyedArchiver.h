#pragma once

#include "KeyedArchivable.h"
#include "KeyedValue.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Writes an object graph in the standard keyed-archive layout ($archiver,
// $version, $top, $objects with UID references and class entries) as a binary
// property list. An object reachable twice is stored once. Integers written
// with encodeInt32 keep only their low 32 bits, as the stored files expect.
class KeyedArchiver {
 public:
  KeyedArchiver();
  ~KeyedArchiver();
  KeyedArchiver(const KeyedArchiver &) = delete;
  KeyedArchiver &operator=(const KeyedArchiver &) = delete;

  // The archive of the root object's graph (a null root archives as nil); none
  // when it cannot be produced.
  static std::optional<QByteArray> archivedDataWithRootObject(const KeyedArchivable *root);
  // Writes that archive to path atomically: the old file stays whole until the
  // new one is complete. False when nothing was written.
  static bool archiveRootObjectToFile(const KeyedArchivable *root, const QString &path);

  // Used by encodeWithCoder() for the object being encoded; keys keep the
  // order in which they are written.
  void encodeInt32(int64_t value, const char *key);
  void encodeInt64(int64_t value, const char *key);
  void encodeBool(bool value, const char *key);
  void encodeFloat(float value, const char *key);
  void encodeDouble(double value, const char *key);
  // A null string or data is stored as nil.
  void encodeString(const QString &value, const char *key);
  void encodeData(const QByteArray &value, const char *key);
  // A null object is stored as nil.
  void encodeObject(const KeyedArchivable *object, const char *key);
  // Any value; arrays become array objects whose elements follow the same rules.
  void encodeValue(const KeyedValue &value, const char *key);

  template <typename T>
  void encodeObjectArray(const std::vector<RPPtr<T>> &objects, const char *key) {
    encodeValue(KeyedValue::objectArray(objects), key);
  }

  struct State;

 private:
  std::unique_ptr<State> s_;
};
