/*
 * Decides whether bytes are a keyed archive and gives access to its parts. The raw binary property
 * list is checked first, with its own reader for offsets, lengths and references, because the
 * library parser expands shared objects into a tree and should see only input whose expanded size
 * and nesting are bounded. Only then is the list parsed, its top-level entries are verified, and
 * the nodes of $objects are collected in a vector indexed by UID. The small node helpers report a
 * missing node and one of the wrong type alike, as false.
 */
#include "KeyedArchiveFormat.h"

#include <cstdlib>
#include <cstring>

namespace keyedarchive {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

// Big-endian, so the bytes 01 02 give 258. n must be at most 8, or the leading bytes are shifted
// out.
uint64_t readBE(const uint8_t *p, unsigned n) {
  uint64_t v = 0;
  for (unsigned i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Object kinds by the high nibble of their marker byte.
enum : uint8_t {
  kSimple = 0x0,
  kInt = 0x1,
  kReal = 0x2,
  kDate = 0x3,
  kData = 0x4,
  kAscii = 0x5,
  kUnicode = 0x6,
  kUid = 0x8,
  kArray = 0xA,
  kDict = 0xD,
};

// Bounds shared by the readers below. Each offset lies before objectEnd, so a marker byte can be
// read without a further check.
struct Layout {
  const uint8_t *data;
  uint64_t objectEnd;  // the offset table starts here
  unsigned refSize;
  uint64_t count;
  std::vector<uint64_t> offsets;
};

// Reads the length that follows a marker: the low nibble, or an integer
// object after it when the nibble is 0xF. pos moves past it.
bool readLength(const Layout &l, uint8_t marker, uint64_t &pos, uint64_t &length) {
  const uint8_t info = marker & 0x0F;
  if (info != 0x0F) {
    length = info;
    return true;
  }
  if (pos >= l.objectEnd) return false;
  const uint8_t intMarker = l.data[pos++];
  // The nibble is a power of two, at most 3, so the length takes 1 to 8 bytes. For example, marker
  // 5F followed by 11 01 00 is an ASCII string whose length has two bytes: 256.
  if ((intMarker >> 4) != kInt || (intMarker & 0x0F) > 3) return false;
  const unsigned n = 1u << (intMarker & 0x0F);
  if (l.objectEnd - pos < n) return false;
  length = readBE(l.data + pos, n);
  pos += n;
  return true;
}

// A dictionary key must be a string without NUL characters: the parser's key
// accessors assert on them.
bool isCleanKey(const Layout &l, uint64_t index) {
  uint64_t pos = l.offsets[index];
  const uint8_t marker = l.data[pos++];
  const uint8_t kind = marker >> 4;
  if (kind != kAscii && kind != kUnicode) return false;
  uint64_t length;
  if (!readLength(l, marker, pos, length)) return false;
  const uint64_t left = l.objectEnd - pos;
  const uint64_t bytes = kind == kUnicode ? length * 2 : length;
  // Both tests are needed: doubling a length of 2^63 wraps to 0 bytes, which the second test alone
  // would accept.
  if (length > left || bytes > left) return false;
  for (uint64_t i = 0; i < length; ++i) {
    // A UTF-16 unit is NUL only when both bytes are zero; "A" is 00 41 and passes.
    const bool nul =
        kind == kUnicode ? (l.data[pos + 2 * i] == 0 && l.data[pos + 2 * i + 1] == 0) : l.data[pos + i] == 0;
    if (nul) return false;
  }
  return true;
}

// The references of a container object, or false when the object is not well
// formed. Scalars give no references.
bool referencesOf(const Layout &l, uint64_t index, std::vector<uint64_t> &refs, std::string &why) {
  refs.clear();
  uint64_t pos = l.offsets[index];
  const uint8_t marker = l.data[pos++];
  const uint8_t kind = marker >> 4;
  const uint8_t info = marker & 0x0F;
  const uint64_t room = l.objectEnd - pos;
  switch (kind) {
    case kSimple:
      if (info != 0x0 && info != 0x8 && info != 0x9 && info != 0xF) break;
      return true;
    case kInt:
      // The nibble is an exponent here: marker 13 needs 8 bytes. For a UID below it is the byte
      // count minus one.
      if (info > 4 || room < (uint64_t(1) << info)) break;
      return true;
    case kReal:
      if ((info != 2 && info != 3) || room < (uint64_t(1) << info)) break;
      return true;
    case kDate:
      if (info != 3 || room < 8) break;
      return true;
    case kUid:
      if (info > 7 || room < uint64_t(info) + 1) break;
      return true;
    case kData:
    case kAscii:
    case kUnicode: {
      uint64_t length;
      if (!readLength(l, marker, pos, length)) break;
      const uint64_t left = l.objectEnd - pos;
      // Halving the room instead of doubling the length avoids overflow.
      if (length > left || (kind == kUnicode && length > left / 2)) break;
      return true;
    }
    case kArray:
    case kDict: {
      uint64_t length;
      if (!readLength(l, marker, pos, length)) break;
      // Room is counted in whole references, so the reserve below can never ask for more entries
      // than the file has bytes for. A dictionary stores all its keys first and then its values,
      // which is why it needs twice the length and why the first half of refs is checked as keys.
      const uint64_t left = (l.objectEnd - pos) / l.refSize;
      if (length > left || (kind == kDict && length > left / 2)) break;
      const uint64_t n = kind == kDict ? length * 2 : length;
      refs.reserve(n);
      for (uint64_t i = 0; i < n; ++i) {
        const uint64_t ref = readBE(l.data + pos + i * l.refSize, l.refSize);
        if (ref >= l.count) {
          why = "reference out of range";
          return false;
        }
        refs.push_back(ref);
      }
      if (kind == kDict) {
        // Keys must be strings.
        for (uint64_t i = 0; i < length; ++i) {
          if (!isCleanKey(l, refs[i])) {
            why = "bad dictionary key";
            return false;
          }
        }
      }
      return true;
    }
    default:
      break;
  }
  // Each break out of the switch ends here, as an unknown kind or an object that runs past
  // objectEnd.
  why = "malformed object";
  return false;
}

}  // namespace

bool checkBinaryPlist(const uint8_t *data, size_t size, uint64_t maxObjects, std::string &why) {
  if (size < kHeaderSize + kTrailerSize || std::memcmp(data, "bplist00", 8) != 0) {
    why = "not a binary property list";
    return false;
  }
  // The last 32 bytes describe the file: the two integer widths, then the object count, the top
  // object and the start of the offset table, each as 8 bytes.
  const uint8_t *trailer = data + size - kTrailerSize;
  const unsigned offsetSize = trailer[6];
  Layout l{data, 0, trailer[7], readBE(trailer + 8, 8), {}};
  const uint64_t top = readBE(trailer + 16, 8);
  const uint64_t tableOffset = readBE(trailer + 24, 8);
  if (offsetSize < 1 || offsetSize > 8 || l.refSize < 1 || l.refSize > 8) {
    why = "bad trailer";
    return false;
  }
  // Limiting the count before the vectors below are sized keeps a forged trailer from asking for
  // huge allocations.
  if (l.count == 0 || l.count > maxObjects || top >= l.count) {
    why = "bad object count";
    return false;
  }
  // The middle test keeps the subtraction from wrapping, and dividing by the entry size avoids the
  // overflow that count times offsetSize could have.
  if (tableOffset < kHeaderSize || tableOffset > size - kTrailerSize ||
      (size - kTrailerSize - tableOffset) / offsetSize < l.count) {
    why = "bad offset table";
    return false;
  }
  l.objectEnd = tableOffset;
  l.offsets.resize(l.count);
  for (uint64_t i = 0; i < l.count; ++i) {
    const uint64_t off = readBE(data + tableOffset + i * offsetSize, offsetSize);
    if (off < kHeaderSize || off >= tableOffset) {
      why = "object offset out of range";
      return false;
    }
    l.offsets[i] = off;
  }

  // Depth-first walk from the top object with an explicit stack: finds cycles,
  // and measures nesting and the size of the tree the parser would expand.
  enum : uint8_t { kUnseen, kActive, kDone };
  std::vector<uint8_t> state(l.count, kUnseen);
  std::vector<uint64_t> nodes(l.count, 0);
  // Height of the subtree under each finished object, 0 for a scalar. As bytes, these hold only
  // while kMaxPlistNesting is below 255.
  std::vector<uint8_t> depth(l.count, 0);
  struct Frame {
    uint64_t index;
    std::vector<uint64_t> refs;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  auto enter = [&](uint64_t index) -> bool {
    Frame f{index, {}, 0};
    if (!referencesOf(l, index, f.refs, why)) return false;
    state[index] = kActive;
    nodes[index] = 1;
    stack.push_back(std::move(f));
    if (stack.size() > size_t(kMaxPlistNesting)) {
      why = "nesting too deep";
      return false;
    }
    return true;
  };
  // A finished child adds its size and depth to its parent.
  auto absorb = [&](uint64_t parent, uint64_t child) -> bool {
    // A shared child is added once per reference, as the parser would expand it: two references to
    // a child of 10 nodes make 21 with the parent. Thirty levels that each refer twice to the next
    // would exceed a billion nodes from a few dozen objects, so the plain object count is not
    // enough.
    nodes[parent] += nodes[child];
    if (depth[child] + 1 > depth[parent]) depth[parent] = uint8_t(depth[child] + 1);
    if (nodes[parent] > kMaxPlistNodes) {
      why = "too many objects";
      return false;
    }
    // The stack size alone misses this case: a finished subtree is not entered again, yet may hang
    // from a deeper place than where it was first walked.
    if (depth[parent] > kMaxPlistNesting) {
      why = "nesting too deep";
      return false;
    }
    return true;
  };
  if (!enter(top)) return false;
  while (!stack.empty()) {
    // Fetched anew on each pass because enter() pushes onto the vector and may move its frames; f
    // must not be used after that call.
    Frame &f = stack.back();
    if (f.next < f.refs.size()) {
      // The position advances before the child is entered, so the walk resumes at the next
      // reference when the child is done.
      const uint64_t child = f.refs[f.next++];
      if (state[child] == kActive) {
        why = "reference cycle";
        return false;
      }
      if (state[child] == kUnseen) {
        if (!enter(child)) return false;
      } else if (!absorb(f.index, child)) {
        return false;
      }
    } else {
      const uint64_t done = f.index;
      state[done] = kDone;
      stack.pop_back();
      // The finished frame is popped first, so the back of the stack is now its parent; the top
      // object has none.
      if (!stack.empty() && !absorb(stack.back().index, done)) return false;
    }
  }
  return true;
}

// On false, uid is left unset, so callers must test the result before reading it.
bool uidOf(plist_t node, uint64_t &uid) {
  if (!node || plist_get_node_type(node) != PLIST_UID) return false;
  plist_get_uid_val(node, &uid);
  return true;
}

bool stringOf(plist_t node, std::string &out) {
  if (!node || plist_get_node_type(node) != PLIST_STRING) return false;
  uint64_t length = 0;
  const char *p = plist_get_string_ptr(node, &length);
  if (!p) return false;
  // Copied by length, so NUL characters inside the string are kept.
  out.assign(p, size_t(length));
  return true;
}

// Follows the entry's $class UID to the class dictionary and reads $classname there. UID 0 is nil
// and cannot name a class.
bool classNameOf(const std::vector<plist_t> &objects, plist_t entry, std::string &name) {
  if (!entry || plist_get_node_type(entry) != PLIST_DICT) return false;
  uint64_t uid;
  if (!uidOf(plist_dict_get_item(entry, "$class"), uid) || uid == 0 || uid >= objects.size()) return false;
  plist_t cls = objects[uid];
  if (plist_get_node_type(cls) != PLIST_DICT) return false;
  return stringOf(plist_dict_get_item(cls, "$classname"), name) && !name.empty();
}

// These exact names are the ones the class registry refuses to register, so a change here or in
// the two tests below also changes which names are reserved.
bool isArrayClass(const std::string &name) {
  return name == "NSArray" || name == "NSMutableArray";
}
bool isStringClass(const std::string &name) {
  return name == "NSString" || name == "NSMutableString";
}
bool isDataClass(const std::string &name) {
  return name == "NSData" || name == "NSMutableData";
}

bool parseArchive(const QByteArray &bytes, uint64_t maxObjects, ParsedArchive &out, std::string &why) {
  // Enough for any archive of ours; the parser's own limit is 4 GB.
  if (bytes.size() > (qsizetype(256) << 20)) {
    why = "file too large";
    return false;
  }
  // The archive's own $objects array holds every object, plus a few entries
  // of the top-level dictionary.
  const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
  if (!checkBinaryPlist(data, size_t(bytes.size()), maxObjects + 16, why)) return false;
  // The size limit above makes the cast to 32 bits lossless. The tree belongs to out from here on,
  // even when a later check fails.
  plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &out.plist.root);
  plist_t root = out.plist.root;
  if (!root || plist_get_node_type(root) != PLIST_DICT) {
    why = "the top level is not a dictionary";
    return false;
  }
  std::string archiver;
  if (!stringOf(plist_dict_get_item(root, "$archiver"), archiver) || archiver != kArchiverName) {
    why = "no $archiver of a keyed archive";
    return false;
  }
  plist_t version = plist_dict_get_item(root, "$version");
  if (!version || plist_get_node_type(version) != PLIST_UINT) {
    why = "no $version";
    return false;
  }
  plist_t top = plist_dict_get_item(root, "$top");
  // Only the type of the root reference is checked, not its range; Dumper::ref() compares it with
  // the object count before use.
  if (!top || plist_get_node_type(top) != PLIST_DICT ||
      !uidOf(plist_dict_get_item(top, "root"), out.rootUid)) {
    why = "no $top root reference";
    return false;
  }
  plist_t objects = plist_dict_get_item(root, "$objects");
  if (!objects || plist_get_node_type(objects) != PLIST_ARRAY) {
    why = "no $objects";
    return false;
  }
  const uint32_t n = plist_array_get_size(objects);
  // Stricter than the first check, whose 16 extra objects were allowed for the surrounding
  // entries.
  if (n == 0 || n > maxObjects) {
    why = "bad $objects";
    return false;
  }
  out.objects.reserve(n);
  // These are borrowed pointers into the tree held by out.plist, valid only as long as it is.
  for (uint32_t i = 0; i < n; ++i) out.objects.push_back(plist_array_get_item(objects, i));
  return true;
}

}  // namespace keyedarchive
