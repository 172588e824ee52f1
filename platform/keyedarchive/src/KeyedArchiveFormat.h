#pragma once

#include <plist/plist.h>

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

// Shared by the unarchiver and the dump: the checked parse of an archive's
// bytes into its property-list tree and the archive's top-level entries.
namespace keyedarchive {

inline constexpr const char *kArchiverName = "NSKeyedArchiver";
inline constexpr uint64_t kArchiveVersion = 100000;

// Deepest container nesting of the property list itself (the archive layout
// needs five levels); the parser recurses once per level.
inline constexpr int kMaxPlistNesting = 32;
// Most nodes of the tree the parser would build, shared objects counted each
// time they are reached, since the parser copies them.
inline constexpr uint64_t kMaxPlistNodes = uint64_t(2) << 20;

// Checks the structure of a binary property list before the parser sees it:
// trailer, offsets, references in range, marker kinds and lengths within the
// object area, no reference cycles, nesting and expanded size within the
// limits. False with a reason otherwise.
bool checkBinaryPlist(const uint8_t *data, size_t size, uint64_t maxObjects, std::string &why);

// Owns a parsed property list.
struct PlistHolder {
  plist_t root = nullptr;
  PlistHolder() = default;
  PlistHolder(const PlistHolder &) = delete;
  PlistHolder &operator=(const PlistHolder &) = delete;
  ~PlistHolder() {
    if (root) plist_free(root);
  }
};

// The parsed archive: the $objects entries and the UID of the root.
struct ParsedArchive {
  PlistHolder plist;
  std::vector<plist_t> objects;
  uint64_t rootUid = 0;
};

// Parses and checks the top level of an archive. False with a reason.
bool parseArchive(const QByteArray &bytes, uint64_t maxObjects, ParsedArchive &out, std::string &why);

// The UID held by node, or false.
bool uidOf(plist_t node, uint64_t &uid);
// The string of a string node, or false.
bool stringOf(plist_t node, std::string &out);
// The class name of an object entry: its "$class" UID leads to a dictionary
// whose "$classname" is a string. False when any step is missing.
bool classNameOf(const std::vector<plist_t> &objects, plist_t entry, std::string &name);

// Class names the archive itself uses for collections and boxed values.
bool isArrayClass(const std::string &name);
bool isStringClass(const std::string &name);
bool isDataClass(const std::string &name);

}  // namespace keyedarchive
