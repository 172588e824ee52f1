/*
 * Turns a graph of archivable objects into the bytes of a binary keyed archive, a flat table of
 * entries that refer to one another by index. The static entry point stores "$null" and asks State
 * for the root's UID. That calls the object's encodeWithCoder, whose encode calls come back to the
 * coder and land in the dictionary on top of a stack. Nested objects push their own dictionary, so
 * the same path recurses through the graph. Lookups by address, class name and text let repeated
 * objects, classes and strings share an entry. The finished table then moves into the property
 * list and is serialised.
 */
#include "KeyedArchiver.h"

#include "KeyedArchiveFormat.h"

#include <QSaveFile>

#include <unordered_map>

KeyedArchivable::~KeyedArchivable() = default;

std::vector<std::string> KeyedArchivable::archiveClassHierarchy() const {
  return {archiveClassName(), "NSObject"};
}

// A UID is the index of an entry in objects, so entries are appended or filled in place and must
// not be reordered or removed.
struct KeyedArchiver::State {
  // $objects in the making; entry 0 is "$null". Entries of objects still being
  // encoded are null until their dictionary is complete.
  std::vector<plist_t> objects;
  std::unordered_map<const KeyedArchivable *, uint64_t> objectUids;
  std::unordered_map<std::string, uint64_t> classUids;
  std::unordered_map<std::string, uint64_t> stringUids;
  // Keeps every encoded object alive, so that no address is reused while the
  // archive is written.
  std::vector<RPPtr<KeyedArchivable>> kept;
  // The dictionary of the object being encoded.
  std::vector<plist_t> dicts;

  // Frees the entries still held here. archivedDataWithRootObject clears each slot it hands over,
  // so nothing is freed twice.
  ~State() {
    for (plist_t p : objects)
      if (p) plist_free(p);
  }

  uint64_t append(plist_t node) {
    objects.push_back(node);
    return objects.size() - 1;
  }

  // The class entry is built on first use, and later objects with the same class name get its UID.
  uint64_t classUid(const KeyedArchivable &object) {
    const std::string name = object.archiveClassName();
    auto it = classUids.find(name);
    if (it != classUids.end()) return it->second;
    plist_t cls = plist_new_dict();
    plist_t chain = plist_new_array();
    for (const auto &c : object.archiveClassHierarchy())
      plist_array_append_item(chain, plist_new_string(c.c_str()));
    plist_dict_set_item(cls, "$classes", chain);
    plist_dict_set_item(cls, "$classname", plist_new_string(name.c_str()));
    const uint64_t uid = append(cls);
    classUids.emplace(name, uid);
    return uid;
  }

  // Shares classUids with classUid, so a name has one entry whichever of the two asked first.
  uint64_t builtinClassUid(const char *name) {
    auto it = classUids.find(name);
    if (it != classUids.end()) return it->second;
    plist_t cls = plist_new_dict();
    plist_t chain = plist_new_array();
    plist_array_append_item(chain, plist_new_string(name));
    plist_array_append_item(chain, plist_new_string("NSObject"));
    plist_dict_set_item(cls, "$classes", chain);
    plist_dict_set_item(cls, "$classname", plist_new_string(name));
    const uint64_t uid = append(cls);
    classUids.emplace(name, uid);
    return uid;
  }

  // Equal strings share one entry, compared by their UTF-8 text.
  uint64_t stringUid(const QString &s) {
    const std::string utf8 = s.toStdString();
    auto it = stringUids.find(utf8);
    if (it != stringUids.end()) return it->second;
    const uint64_t uid = append(plist_new_string(utf8.c_str()));
    stringUids.emplace(utf8, uid);
    return uid;
  }

  // A null pointer maps to entry 0, which is nil. Objects are matched by address, not content, so
  // two equal but separate objects get two entries.
  uint64_t objectUid(KeyedArchiver &coder, const KeyedArchivable *object) {
    if (!object) return 0;
    auto it = objectUids.find(object);
    if (it != objectUids.end()) return it->second;
    // The entry is reserved first, so an object that refers back to one being
    // encoded gets its UID instead of recursing.
    const uint64_t uid = append(nullptr);
    objectUids.emplace(object, uid);
    kept.emplace_back(const_cast<KeyedArchivable *>(object));
    plist_t dict = plist_new_dict();
    // A new class entry lands behind the reserved slot: with the root at UID 1, its class becomes
    // UID 2.
    plist_dict_set_item(dict, "$class", plist_new_uid(classUid(*object)));
    dicts.push_back(dict);
    // The object's encode calls write into dicts.back(), so push and pop must stay paired around
    // this call, or the enclosing object's later keys would reach the wrong dictionary.
    object->encodeWithCoder(coder);
    dicts.pop_back();
    // Written by index, because nested appends may have reallocated the vector.
    objects[uid] = dict;
    return uid;
  }

  // The node stored under a key for v: scalars inline, the rest as UIDs.
  plist_t nodeFor(KeyedArchiver &coder, const KeyedValue &v) {
    switch (v.type()) {
      case KeyedValue::Type::Null:
        return plist_new_uid(0);
      case KeyedValue::Type::Integer:
        // Negative numbers are stored as their two's complement pattern: -5 becomes 2^64 - 5, and
        // the reader's cast gives -5 back.
        return plist_new_uint(uint64_t(v.toInteger()));
      case KeyedValue::Type::Bool:
        return plist_new_bool(v.toBool() ? 1 : 0);
      case KeyedValue::Type::Real:
        return plist_new_real(v.toReal());
      case KeyedValue::Type::String:
        return plist_new_uid(stringUid(v.toString()));
      case KeyedValue::Type::Data: {
        const QByteArray d = v.toData();
        // Data is not looked up first, so equal byte arrays get separate entries.
        return plist_new_uid(append(plist_new_data(d.constData(), uint64_t(d.size()))));
      }
      case KeyedValue::Type::Array:
        return plist_new_uid(arrayUid(coder, v.toArray()));
      case KeyedValue::Type::Object:
        return plist_new_uid(objectUid(coder, v.toObject().get()));
    }
    return plist_new_uid(0);
  }

  // Array elements are always references; scalars become their own entries.
  uint64_t elementUid(KeyedArchiver &coder, const KeyedValue &v) {
    switch (v.type()) {
      case KeyedValue::Type::Null:
        return 0;
      case KeyedValue::Type::Integer:
        return append(plist_new_uint(uint64_t(v.toInteger())));
      case KeyedValue::Type::Bool:
        return append(plist_new_bool(v.toBool() ? 1 : 0));
      case KeyedValue::Type::Real:
        return append(plist_new_real(v.toReal()));
      default: {
        // The types left here come out of nodeFor as UID nodes, so the temporary node is only read
        // for its number.
        plist_t node = nodeFor(coder, v);
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        plist_free(node);
        return uid;
      }
    }
  }

  uint64_t arrayUid(KeyedArchiver &coder, const KeyedValue::Array &values) {
    const uint64_t uid = append(nullptr);
    plist_t list = plist_new_array();
    for (const auto &v : values) {
      if (v.isNull()) continue;  // an archived array holds no nil
      plist_array_append_item(list, plist_new_uid(elementUid(coder, v)));
    }
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "NS.objects", list);
    plist_dict_set_item(dict, "$class", plist_new_uid(builtinClassUid("NSArray")));
    objects[uid] = dict;
    return uid;
  }

  // Takes ownership of node: it goes into the current dictionary, or is freed when no object is
  // being encoded or the key is null.
  void set(const char *key, plist_t node) {
    if (dicts.empty() || !key) {
      plist_free(node);
      return;
    }
    plist_dict_set_item(dicts.back(), key, node);
  }
};

KeyedArchiver::KeyedArchiver() : s_(std::make_unique<State>()) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeInt32(int64_t value, const char *key) {
  // Keeps the low 32 bits and sign-extends them: 5000000000 is stored as 705032704, which is
  // 5000000000 - 2^32.
  s_->set(key, plist_new_uint(uint64_t(int64_t(int32_t(uint32_t(uint64_t(value)))))));
}
void KeyedArchiver::encodeInt64(int64_t value, const char *key) {
  s_->set(key, plist_new_uint(uint64_t(value)));
}
void KeyedArchiver::encodeBool(bool value, const char *key) {
  s_->set(key, plist_new_bool(value ? 1 : 0));
}
void KeyedArchiver::encodeFloat(float value, const char *key) {
  // A float widens to double exactly, so narrowing it again on reading restores the same value.
  s_->set(key, plist_new_real(double(value)));
}
void KeyedArchiver::encodeDouble(double value, const char *key) {
  s_->set(key, plist_new_real(value));
}
void KeyedArchiver::encodeString(const QString &value, const char *key) {
  // A null QString becomes a Null value, stored as UID 0, while an empty one gets a string entry.
  encodeValue(KeyedValue::string(value), key);
}
void KeyedArchiver::encodeData(const QByteArray &value, const char *key) {
  encodeValue(KeyedValue::data(value), key);
}
void KeyedArchiver::encodeObject(const KeyedArchivable *object, const char *key) {
  s_->set(key, plist_new_uid(s_->objectUid(*this, object)));
}
void KeyedArchiver::encodeValue(const KeyedValue &value, const char *key) {
  s_->set(key, s_->nodeFor(*this, value));
}

std::optional<QByteArray> KeyedArchiver::archivedDataWithRootObject(const KeyedArchivable *root) {
  KeyedArchiver coder;
  State &s = *coder.s_;
  // Must come first: UID 0 is used for nil, so this entry has to sit at index 0.
  s.append(plist_new_string("$null"));
  const uint64_t rootUid = s.objectUid(coder, root);

  plist_t archive = plist_new_dict();
  plist_dict_set_item(archive, "$version", plist_new_uint(keyedarchive::kArchiveVersion));
  plist_dict_set_item(archive, "$archiver", plist_new_string(keyedarchive::kArchiverName));
  plist_t top = plist_new_dict();
  plist_dict_set_item(top, "root", plist_new_uid(rootUid));
  plist_dict_set_item(archive, "$top", top);
  plist_t objects = plist_new_array();
  for (plist_t &entry : s.objects) {
    // A slot without a node still needs an item, or the later entries would shift away from their
    // UIDs.
    plist_array_append_item(objects, entry ? entry : plist_new_string("$null"));  // the array owns it now
    // Cleared so that ~State does not free a node that now belongs to the array.
    entry = nullptr;
  }
  plist_dict_set_item(archive, "$objects", objects);

  char *bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(archive, &bytes, &length);
  plist_free(archive);
  if (!bytes || length == 0) return std::nullopt;
  // QByteArray copies the bytes, so the libplist buffer can be released next.
  QByteArray out(bytes, qsizetype(length));
  plist_to_bin_free(bytes);
  return out;
}

bool KeyedArchiver::archiveRootObjectToFile(const KeyedArchivable *root, const QString &path) {
  const auto bytes = archivedDataWithRootObject(root);
  if (!bytes) return false;
  // QSaveFile writes to a temporary file and replaces path only in commit, so a failure before
  // that leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(*bytes) != bytes->size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
