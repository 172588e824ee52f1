/*
 * Stores named byte values in nested named sections and turns the tree into one checksummed block.
 * While writing, calls build nodes in memory below the current section, and endWrite serializes
 * them and passes the block to the IO object. While reading, the constructor fetches, checks and
 * parses the entire content, and later calls only walk the tree. path_ holds the open sections
 * from the root down, so starts and ends must pair up. The storage does not own its IO object,
 * which must live as long as it is used.
 */
#include "RPStorage.h"
#include "RPStorageObject.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace {

// Content layout: magic "RPKS", u16 version, u16 reserved (0), u64 body length,
// u32 CRC-32 of the body, then the body. The body is a sequence of entries:
//   'K' u16 name length, name, u32 value length, value
//   'S' u16 name length, name, entries..., 'E'
// and the root's entries end with 'E' at the very end of the body.
constexpr char kMagic[4] = {'R', 'P', 'K', 'S'};
constexpr uint16_t kVersion = 1;
// 20 bytes: the version lies at offset 4, the reserved field at 6, the body length at 8 and the
// checksum at 16.
constexpr size_t kHeaderSize = 4 + 2 + 2 + 8 + 4;
constexpr uint8_t kTagKey = 'K';
constexpr uint8_t kTagSection = 'S';
constexpr uint8_t kTagEnd = 'E';

void putU16(RPBytes &out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void putU32(RPBytes &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putU64(RPBytes &out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Builds the value from the last byte backwards, so bytes 02 01 give 258. The caller has to make
// sure that n bytes are there.
uint64_t getLE(const uint8_t *p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// zlib takes lengths as uInt, so a larger body is fed in pieces of at most 1 GiB, each continuing
// the checksum of the one before.
uint32_t crcOf(const uint8_t *data, size_t length) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (length > 0) {
    const uInt chunk = length > (1u << 30) ? (1u << 30) : uInt(length);
    crc = crc32(crc, data, chunk);
    data += chunk;
    length -= chunk;
  }
  return uint32_t(crc);
}

bool validName(const char *name) { return name && std::strlen(name) <= RPStorage::maxNameLength; }

}  // namespace

// Children are held by pointer so that their addresses survive growth of the vector; path_ and the
// parser refer to nodes directly.
struct RPStorage::Node {
  std::string name;
  Node *parent = nullptr;
  std::vector<std::pair<std::string, RPBytes>> keys;
  std::vector<std::unique_ptr<Node>> children;
  // Stored order of entries: (is section, index into keys or children).
  std::vector<std::pair<bool, size_t>> order;
  std::unordered_map<std::string, size_t> keyIndex;    // first occurrence
  std::unordered_map<std::string, size_t> childIndex;  // first occurrence

  Node *addChild(std::string childName) {
    auto child = std::make_unique<Node>();
    child->name = std::move(childName);
    child->parent = this;
    // emplace keeps an existing index, so of several sections with one name all are stored but a
    // lookup finds the first.
    childIndex.emplace(child->name, children.size());
    order.emplace_back(true, children.size());
    children.push_back(std::move(child));
    return children.back().get();
  }
  // Writing a key again replaces its value and keeps its original place in the stored order.
  void setKey(std::string keyName, RPBytes value) {
    auto it = keyIndex.find(keyName);
    if (it != keyIndex.end()) {
      keys[it->second].second = std::move(value);
      return;
    }
    keyIndex.emplace(keyName, keys.size());
    order.emplace_back(false, keys.size());
    keys.emplace_back(std::move(keyName), std::move(value));
  }
  // False for a name already used: the writer never stores a key twice.
  bool addKey(std::string keyName, RPBytes value) {
    if (!keyIndex.emplace(keyName, keys.size()).second) return false;
    order.emplace_back(false, keys.size());
    keys.emplace_back(std::move(keyName), std::move(value));
    return true;
  }
  const Node *child(const char *childName) const {
    auto it = childIndex.find(childName);
    return it == childIndex.end() ? nullptr : children[it->second].get();
  }

  // A key a with the single byte 07 becomes K, 01 00, a, 01 00 00 00, 07. The casts to 16 and 32
  // bits rely on the limits checked when names and values were accepted.
  void serialize(RPBytes &out) const {
    for (const auto &[isSection, index] : order) {
      if (isSection) {
        const Node &c = *children[index];
        out.push_back(kTagSection);
        putU16(out, uint16_t(c.name.size()));
        out.insert(out.end(), c.name.begin(), c.name.end());
        c.serialize(out);
      } else {
        const auto &[k, v] = keys[index];
        out.push_back(kTagKey);
        putU16(out, uint16_t(k.size()));
        out.insert(out.end(), k.begin(), k.end());
        putU32(out, uint32_t(v.size()));
        out.insert(out.end(), v.begin(), v.end());
      }
    }
    out.push_back(kTagEnd);
  }
};

namespace {

// Parses a body; every length is checked against what remains.
class Parser {
 public:
  Parser(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}

  // The root's end tag must be the last byte; anything after it makes the body malformed.
  bool parse(RPStorage::Node &root) {
    if (!entries(root, 0)) return false;
    return p_ == end_;
  }

 private:
  size_t remaining() const { return size_t(end_ - p_); }

  bool name(std::string &out) {
    if (remaining() < 2) return false;
    const size_t length = getLE(p_, 2);
    p_ += 2;
    if (length > RPStorage::maxNameLength || remaining() < length) return false;
    out.assign(reinterpret_cast<const char *>(p_), length);
    p_ += length;
    // Lookups compare with C strings, so a name with a zero byte inside could not be asked for.
    return out.find('\0') == std::string::npos;
  }

  // Reads one section up to its end tag; running out of bytes before that tag is a failure. Nested
  // sections recurse, and the depth check keeps a hostile or broken body from exhausting the
  // stack.
  bool entries(RPStorage::Node &node, int depth) {
    while (true) {
      if (remaining() < 1) return false;
      const uint8_t tag = *p_++;
      if (tag == kTagEnd) return true;
      std::string entryName;
      if (tag == kTagKey) {
        if (!name(entryName) || remaining() < 4) return false;
        const size_t length = getLE(p_, 4);
        p_ += 4;
        // Checked before the value is copied, so a false length cannot cause a large allocation or
        // a read past the body.
        if (remaining() < length) return false;
        if (!node.addKey(std::move(entryName), RPBytes(p_, p_ + length))) return false;
        p_ += length;
      } else if (tag == kTagSection) {
        if (depth + 1 > RPStorage::maxDepth || !name(entryName)) return false;
        if (!entries(*node.addChild(std::move(entryName)), depth + 1)) return false;
      } else {
        return false;
      }
    }
  }

  const uint8_t *p_;
  const uint8_t *end_;
};

}  // namespace

RPStorageIO::~RPStorageIO() = default;
RPStorageObject::~RPStorageObject() = default;

// --- file IO ---------------------------------------------------------------

RPStorageFileIO::RPStorageFileIO(const char *path, bool forWriting)
    : path_(path ? path : ""), writing_(forWriting) {}

bool RPStorageFileIO::readContent(RPBytes &content) {
  if (writing_ || path_.empty()) return false;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Limits the memory taken by the resize below, and refuses directories and devices, whose size
  // says nothing about their content.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            uint64_t(st.st_size) <= RPStorage::maxStorageSize;
  if (ok) {
    content.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // An error ends the loop just as the end of the file does; the storage then finds the
      // content too short for its header or its stated body length.
      if (n <= 0) break;
      done += size_t(n);
    }
    content.resize(done);  // a file that shrank while being read is simply shorter
  }
  ::close(fd);
  return ok;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old content or the complete new one.
bool RPStorageFileIO::writeContent(const RPBytes &content) {
  if (!writing_ || path_.empty()) return false;
  std::string tmpl = path_ + ".XXXXXX";
  // mkstemp replaces the six X characters in place and so needs a writable, terminated buffer.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += size_t(n);
  }
  // The umask can be read only by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // mkstemp creates the file for its owner alone; a mask of 022 turns that into 0644. The data is
  // flushed before the rename so that the target's name does not come to stand for unwritten
  // content.
  ok = ok && ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
  // The close comes first in the expression so that it runs even after a failure.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.data(), path_.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

// --- memory IO -------------------------------------------------------------

RPStorageMemoryIO::RPStorageMemoryIO() : writing_(true) {}
RPStorageMemoryIO::RPStorageMemoryIO(RPBytes content) : content_(std::move(content)), writing_(false) {}
// A null pointer gives empty content whatever length is passed.
RPStorageMemoryIO::RPStorageMemoryIO(const void *bytes, size_t length)
    : content_(static_cast<const uint8_t *>(bytes), static_cast<const uint8_t *>(bytes) + (bytes ? length : 0)),
      writing_(false) {}

bool RPStorageMemoryIO::readContent(RPBytes &content) {
  if (writing_) return false;
  content = content_;
  return true;
}

// Replaces the former content instead of adding to it.
bool RPStorageMemoryIO::writeContent(const RPBytes &content) {
  if (!writing_) return false;
  content_ = content;
  return true;
}

// --- storage ---------------------------------------------------------------

RPStorage::RPStorage(RPStorageIO *io)
    : io_(io), writing_(io && io->isWriting()), root_(std::make_unique<Node>()) {
  // The root stays at the bottom of the path; both end calls refuse to remove it.
  path_.push_back(root_.get());
  if (!io_) {
    error_ = "no storage accessor";
    return;
  }
  if (writing_) {
    valid_ = true;
    return;
  }
  RPBytes content;
  if (!io_->readContent(content)) {
    error_ = "cannot read the storage content";
    return;
  }
  // The size is tested first, as the header fields below are read at fixed offsets and the
  // subtraction of the header size must not wrap.
  if (content.size() < kHeaderSize || std::memcmp(content.data(), kMagic, 4) != 0) {
    error_ = "not a keyed storage";
    return;
  }
  const uint8_t *h = content.data();
  if (getLE(h + 4, 2) != kVersion || getLE(h + 6, 2) != 0) {
    error_ = "unsupported keyed storage version";
    return;
  }
  const uint64_t bodyLength = getLE(h + 8, 8);
  if (bodyLength != content.size() - kHeaderSize) {
    error_ = "keyed storage is truncated";
    return;
  }
  const uint8_t *body = h + kHeaderSize;
  // Checked before parsing, so accidental damage is reported as such and not as a malformed tree.
  if (getLE(h + 16, 4) != crcOf(body, size_t(bodyLength))) {
    error_ = "keyed storage is corrupt (checksum)";
    return;
  }
  Parser parser(body, size_t(bodyLength));
  if (!parser.parse(*root_)) {
    // Drops what was parsed before the error, so that a failed storage looks empty. The path
    // pointed at the old root and has to be set anew.
    root_ = std::make_unique<Node>();
    path_.assign(1, root_.get());
    error_ = "keyed storage is malformed";
    return;
  }
  valid_ = true;
}

RPStorage::~RPStorage() = default;

void RPStorage::startSection(const char *name) {
  if (!writing_ || finished_) return;
  // A name that cannot be stored still nests, but in a section that is dropped.
  if (!validName(name)) {
    // Keys and sections below the bad name land in this detached node, so the matching endSection
    // still closes the right level.
    detached_.push_back(std::make_unique<Node>());
    path_.push_back(detached_.back().get());
    return;
  }
  path_.push_back(path_.back()->addChild(name));
}

// The name is ignored: the innermost open section is closed.
void RPStorage::endSection(const char *) {
  if (!writing_ || finished_ || path_.size() <= 1) return;
  path_.pop_back();
}

// Input that cannot be stored is skipped without a report. A length of 0 is valid and stores an
// empty value, even with a null pointer.
void RPStorage::writeBytesForKey(const char *key, const void *bytes, int64_t length) {
  if (!writing_ || finished_ || !validName(key) || length < 0 || uint64_t(length) > UINT32_MAX) return;
  if (length > 0 && !bytes) return;
  const auto *b = static_cast<const uint8_t *>(bytes);
  path_.back()->setKey(key, length > 0 ? RPBytes(b, b + length) : RPBytes());
}

// Works once: the storage is finished even if the IO object then fails to write, and later writing
// calls do nothing. Sections still open need no closing, as serialize ends each node itself.
bool RPStorage::endWrite() {
  if (!writing_ || finished_) return false;
  finished_ = true;
  RPBytes body;
  root_->serialize(body);
  RPBytes content(kMagic, kMagic + 4);
  content.reserve(kHeaderSize + body.size());
  putU16(content, kVersion);
  putU16(content, 0);
  putU64(content, body.size());
  putU32(content, crcOf(body.data(), body.size()));
  content.insert(content.end(), body.begin(), body.end());
  return io_->writeContent(content);
}

// On false the current section is unchanged, so the caller must not call endReadSection for it.
bool RPStorage::startReadSection(const char *name) {
  if (writing_ || !name) return false;
  const Node *child = path_.back()->child(name);
  if (!child) return false;
  path_.push_back(const_cast<Node *>(child));
  return true;
}

void RPStorage::endReadSection(const char *) {
  if (writing_ || path_.size() <= 1) return;
  path_.pop_back();
}

// Returns a copy of the value. None means that the key is absent, while a key stored without bytes
// gives an empty value.
std::optional<RPBytes> RPStorage::readBytesForKey(const char *key) const {
  if (writing_ || !key) return std::nullopt;
  const Node *node = path_.back();
  auto it = node->keyIndex.find(key);
  if (it == node->keyIndex.end()) return std::nullopt;
  return node->keys[it->second].second;
}

// Looks for a section of this name directly below the current one; a plain key of the same name
// gives false.
bool RPStorage::validKeyOfCurrentEntry(const char *name) const {
  if (writing_ || !name) return false;
  return path_.back()->child(name) != nullptr;
}

// Lists entries in stored order, keys and sections mixed, and includes sections that repeat a
// name. Sections report a size of 0.
std::vector<RPStorageEntry> RPStorage::entriesOfCurrentSection() const {
  std::vector<RPStorageEntry> entries;
  const Node *node = path_.back();
  for (const auto &[isSection, index] : node->order) {
    if (isSection) entries.push_back({RPStorageEntry::Section, node->children[index]->name, 0});
    else entries.push_back({RPStorageEntry::Key, node->keys[index].first, node->keys[index].second.size()});
  }
  return entries;
}
