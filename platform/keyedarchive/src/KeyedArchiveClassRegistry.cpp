#include "KeyedArchiveClassRegistry.h"

#include "KeyedArchiveFormat.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex lock;
  std::map<std::string, KeyedArchiveClassRegistry::Factory, std::less<>> factories;
};

// One instance per process: the registry's members have default visibility, so
// a deliverable that carries its own copy of this library still uses the one
// registry that the dynamic linker binds first.
Registry &registry() {
  static Registry r;
  return r;
}

}  // namespace

bool KeyedArchiveClassRegistry::registerClass(std::string_view name, Factory factory) {
  const std::string n(name);
  if (n.empty() || !factory || n == "NSObject" || keyedarchive::isArrayClass(n) ||
      keyedarchive::isStringClass(n) || keyedarchive::isDataClass(n))
    return false;
  Registry &r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.factories.emplace(n, factory).second;
}

bool KeyedArchiveClassRegistry::isRegistered(std::string_view name) {
  Registry &r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.factories.find(name) != r.factories.end();
}

RPPtr<KeyedArchivable> KeyedArchiveClassRegistry::makeBareObject(std::string_view name) {
  Factory factory = nullptr;
  {
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.factories.find(name);
    if (it == r.factories.end()) return nullptr;
    factory = it->second;
  }
  return factory();
}
