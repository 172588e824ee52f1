#pragma once

#include "KeyedArchivable.h"
#include "RPObject.h"

#include <string>
#include <string_view>

// Maps the class names of keyed archives to the constructors of bare objects.
// One registry per process; registration and lookup may run on any thread.
class __attribute__((visibility("default"))) KeyedArchiveClassRegistry {
 public:
  using Factory = RPPtr<KeyedArchivable> (*)();

  // False when the name is taken (the first registration stays) or reserved
  // for the archive's own array, string and data classes.
  static bool registerClass(std::string_view name, Factory factory);
  static bool isRegistered(std::string_view name);
  // A bare object of the class, or null for an unknown name.
  static RPPtr<KeyedArchivable> makeBareObject(std::string_view name);
};

// Registers T under name with its default constructor as the bare object.
template <typename T>
bool KeyedArchiveRegisterClass(std::string_view name) {
  return KeyedArchiveClassRegistry::registerClass(
      name, []() -> RPPtr<KeyedArchivable> { return RPPtr<KeyedArchivable>(rpMake<T>()); });
}
