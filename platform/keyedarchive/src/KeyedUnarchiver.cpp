/*
 * Rebuilds an object graph from the bytes of a keyed archive. After parseArchive has produced the
 * entry table, State decodes from the root's UID: a reference leads to an entry, whose class name
 * decides whether it becomes a string, data, an array or a registered object. A new object is
 * handed the coder in initWithCoder, and its decode calls read the entry on top of a stack, which
 * may follow further references. Content of the wrong kind reads as absent, zero or false instead
 * of failing. Only a bad top level, an exhausted step budget or a root that is not an object fails
 * the whole read.
 */
#include "KeyedUnarchiver.h"

#include "RPFileCheck.h"

#include "KeyedArchiveClassRegistry.h"
#include "KeyedArchiveFormat.h"

#include <QFile>

#include <unordered_map>

using namespace keyedarchive;

struct KeyedUnarchiver::State {
  ParsedArchive archive;
  // Objects go from unseen through decoding to done. Arrays return to unseen, since no decoded
  // array is kept.
  enum : uint8_t { kUnseen, kDecoding, kDone };
  // Parallel to archive.objects and indexed by UID.
  std::vector<uint8_t> status;
  std::unordered_map<uint64_t, RPPtr<KeyedArchivable>> decoded;
  std::vector<plist_t> dicts;  // the entry of the object being decoded
  int depth = 0;
  // Every reference followed costs one step. A sound archive follows each
  // reference once; the budget stops archives that share arrays to multiply
  // the work.
  uint64_t steps = 0;
  uint64_t maxSteps = 0;
  bool aborted = false;
  std::string error;
  KeyedUnarchiver *coder = nullptr;

  // The node is borrowed from the parsed tree. Null means a missing key, a null key or that no
  // object is being decoded.
  plist_t current(const char *key) const {
    if (dicts.empty() || !key) return nullptr;
    return plist_dict_get_item(dicts.back(), key);
  }

  KeyedValue scalar(plist_t node) const {
    switch (plist_get_node_type(node)) {
      case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // The cast undoes the one made on writing: 2^64 - 1 reads as -1.
        return KeyedValue::integer(int64_t(v));
      }
      case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return KeyedValue::real(v);
      }
      case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return KeyedValue::boolean(v != 0);
      }
      case PLIST_STRING: {
        uint64_t length = 0;
        const char *p = plist_get_string_ptr(node, &length);
        return p ? KeyedValue::string(QString::fromUtf8(p, qsizetype(length))) : KeyedValue();
      }
      case PLIST_DATA: {
        uint64_t length = 0;
        const char *p = plist_get_data_ptr(node, &length);
        // KeyedValue::data treats a null QByteArray as absent, so a missing pointer is turned into
        // an empty, non-null array.
        return KeyedValue::data(p ? QByteArray(p, qsizetype(length)) : QByteArray(""));
      }
      // Nested dictionaries, arrays and bare UIDs have no scalar form.
      default:
        return KeyedValue();
    }
  }

  KeyedValue decodeRef(uint64_t uid) {
    if (aborted) return KeyedValue();
    // Charged before the UID is looked at, so nil and dangling references use up budget too.
    if (++steps > maxSteps) {
      aborted = true;
      error = "too many references";
      return KeyedValue();
    }
    // 0 is nil and anything past the table dangles. Both read as absent, which keeps the indexing
    // below in range.
    if (uid == 0 || uid >= archive.objects.size()) return KeyedValue();
    plist_t node = archive.objects[uid];
    if (plist_get_node_type(node) != PLIST_DICT) return scalar(node);
    // Returning the kept object preserves identity: two references to one entry give the same
    // instance.
    if (status[uid] == kDone) return KeyedValue::object(decoded[uid]);
    if (status[uid] == kDecoding) return KeyedValue();  // a cycle: absent
    std::string cls;
    if (!classNameOf(archive.objects, node, cls)) return KeyedValue();
    if (isStringClass(cls)) {
      plist_t s = plist_dict_get_item(node, "NS.string");
      return s && plist_get_node_type(s) == PLIST_STRING ? scalar(s) : KeyedValue();
    }
    if (isDataClass(cls)) {
      plist_t d = plist_dict_get_item(node, "NS.data");
      return d && plist_get_node_type(d) == PLIST_DATA ? scalar(d) : KeyedValue();
    }
    // Checked after strings and data, which do not recurse, so those still decode at the limit.
    // Arrays count towards the depth just as objects do.
    if (depth >= maxObjectDepth) return KeyedValue();
    if (isArrayClass(cls)) {
      plist_t list = plist_dict_get_item(node, "NS.objects");
      if (!list || plist_get_node_type(list) != PLIST_ARRAY) return KeyedValue();
      KeyedValue::Array out;
      status[uid] = kDecoding;
      ++depth;
      const uint32_t n = plist_array_get_size(list);
      // An element that does not decode keeps its place as an absent value,
      // so a reader can tell a short list from a damaged one.
      for (uint32_t i = 0; i < n && !aborted; ++i) {
        uint64_t element;
        out.push_back(uidOf(plist_array_get_item(list, i), element) ? decodeRef(element) : KeyedValue());
      }
      --depth;
      // An array referenced twice is decoded twice, which is the work the step budget bounds. The
      // mark is needed only meanwhile, to stop an array that contains itself.
      status[uid] = kUnseen;
      return KeyedValue::array(std::move(out));
    }
    RPPtr<KeyedArchivable> object = KeyedArchiveClassRegistry::makeBareObject(cls);
    if (!object) return KeyedValue();  // unknown class
    status[uid] = kDecoding;
    dicts.push_back(node);
    ++depth;
    // The object's decode calls come back to this coder and read dicts.back(), so its entry must
    // stay on the stack for the whole call.
    object->initWithCoder(*coder);
    --depth;
    dicts.pop_back();
    // Marked done only now, so a reference back to this object from inside initWithCoder finds
    // kDecoding and reads as absent.
    status[uid] = kDone;
    decoded[uid] = object;
    return KeyedValue::object(std::move(object));
  }

  KeyedValue valueFor(const char *key) {
    plist_t node = current(key);
    if (!node) return KeyedValue();
    // A key holds either a UID, which is followed, or an inline scalar, which is read in place
    // without costing a step.
    uint64_t uid;
    if (uidOf(node, uid)) return decodeRef(uid);
    return scalar(node);
  }
};

namespace {

// References an archive may follow: its UIDs one level inside each entry, which
// is where keyed values and array elements live.
uint64_t referenceCount(const std::vector<plist_t> &objects) {
  uint64_t count = 0;
  for (plist_t entry : objects) {
    if (plist_get_node_type(entry) != PLIST_DICT) continue;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(entry, &it);
    if (!it) continue;
    for (;;) {
      plist_t value = nullptr;
      plist_dict_next_item(entry, it, nullptr, &value);
      if (!value) break;
      if (plist_get_node_type(value) == PLIST_UID) {
        // "$class" references are counted as well, although classNameOf follows them without using
        // a step.
        ++count;
      } else if (plist_get_node_type(value) == PLIST_ARRAY) {
        const uint32_t n = plist_array_get_size(value);
        for (uint32_t i = 0; i < n; ++i)
          if (plist_get_node_type(plist_array_get_item(value, i)) == PLIST_UID) ++count;
      }
    }
    std::free(it);
  }
  return count;
}

}  // namespace

// The state belongs to unarchiveObjectWithData. The pointer back lets decodeRef pass this coder to
// initWithCoder.
KeyedUnarchiver::KeyedUnarchiver(State *state) : s_(state) {
  s_->coder = this;
}
KeyedUnarchiver::~KeyedUnarchiver() = default;

RPPtr<KeyedArchivable> KeyedUnarchiver::unarchiveObjectWithData(const QByteArray &bytes, QString *error) {
  State state;
  std::string why;
  if (!parseArchive(bytes, maxObjects, state.archive, why)) {
    if (error) *error = QString::fromStdString(why);
    return nullptr;
  }
  state.status.assign(state.archive.objects.size(), State::kUnseen);
  // An archive with 494 references may take 2 * 494 + 1024 = 2012 steps.
  state.maxSteps = 2 * referenceCount(state.archive.objects) + 1024;
  KeyedUnarchiver coder(&state);
  KeyedValue root = state.decodeRef(state.archive.rootUid);
  // A root that was already built is dropped too: references met after the abort read as absent,
  // so its tree would be incomplete.
  if (state.aborted) {
    if (error) *error = QString::fromStdString(state.error);
    return nullptr;
  }
  RPPtr<KeyedArchivable> object = root.toObject();
  if (!object && error) {
    std::string cls;
    const uint64_t uid = state.archive.rootUid;
    // Needs the same range check as decodeRef before the root's entry is examined for an
    // unregistered class name.
    if (uid != 0 && uid < state.archive.objects.size() &&
        classNameOf(state.archive.objects, state.archive.objects[uid], cls) &&
        !KeyedArchiveClassRegistry::isRegistered(cls))
      *error = QString("unknown class %1").arg(QString::fromStdString(cls));
    else
      *error = "the root is not an archived object";
  }
  return object;
}

RPPtr<KeyedArchivable> KeyedUnarchiver::unarchiveObjectWithFile(const QString &path, QString *error) {
  QByteArray bytes;
  if (!RPReadRegularFile(path, maxArchiveSize, bytes, error)) return nullptr;
  return unarchiveObjectWithData(bytes, error);
}

bool KeyedUnarchiver::containsValueForKey(const char *key) const {
  // A key that holds nil still counts as present, because its node is a UID of 0.
  return s_->current(key) != nullptr;
}

int64_t KeyedUnarchiver::decodeInt32ForKey(const char *key) {
  plist_t node = s_->current(key);
  if (!node || plist_get_node_type(node) != PLIST_UINT) return 0;
  uint64_t v = 0;
  plist_get_uint_val(node, &v);
  // Drops the upper 32 bits and sign-extends the rest: 4294967295 reads as -1.
  return int64_t(int32_t(uint32_t(v)));
}

int64_t KeyedUnarchiver::decodeInt64ForKey(const char *key) {
  plist_t node = s_->current(key);
  if (!node || plist_get_node_type(node) != PLIST_UINT) return 0;
  uint64_t v = 0;
  plist_get_uint_val(node, &v);
  return int64_t(v);
}

bool KeyedUnarchiver::decodeBoolForKey(const char *key) {
  plist_t node = s_->current(key);
  // Kinds are not converted: an integer 1 reads as false.
  if (!node || plist_get_node_type(node) != PLIST_BOOLEAN) return false;
  uint8_t v = 0;
  plist_get_bool_val(node, &v);
  return v != 0;
}

float KeyedUnarchiver::decodeFloatForKey(const char *key) {
  return float(decodeDoubleForKey(key));
}

double KeyedUnarchiver::decodeDoubleForKey(const char *key) {
  plist_t node = s_->current(key);
  if (!node || plist_get_node_type(node) != PLIST_REAL) return 0.0;
  double v = 0;
  plist_get_real_val(node, &v);
  return v;
}

QString KeyedUnarchiver::decodeStringForKey(const char *key) {
  return s_->valueFor(key).toString();
}
QByteArray KeyedUnarchiver::decodeDataForKey(const char *key) {
  return s_->valueFor(key).toData();
}
RPPtr<KeyedArchivable> KeyedUnarchiver::decodeObjectForKey(const char *key) {
  return s_->valueFor(key).toObject();
}
KeyedValue KeyedUnarchiver::decodeValueForKey(const char *key) {
  return s_->valueFor(key);
}

std::optional<KeyedValue::Array> KeyedUnarchiver::decodeArrayForKey(const char *key) {
  KeyedValue v = s_->valueFor(key);
  // nullopt means the key holds no array, while an empty array comes back as an empty list.
  if (v.type() != KeyedValue::Type::Array) return std::nullopt;
  return v.toArray();
}

std::optional<QStringList> KeyedUnarchiver::decodeStringArrayForKey(const char *key) {
  auto values = decodeArrayForKey(key);
  if (!values) return std::nullopt;
  QStringList out;
  // Elements of another kind are dropped, so the list may shrink: "a", 5, "b" gives two strings.
  for (const auto &v : *values)
    if (v.type() == KeyedValue::Type::String) out.push_back(v.toString());
  return out;
}
