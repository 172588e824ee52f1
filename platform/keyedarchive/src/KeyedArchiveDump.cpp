/*
 * Renders a keyed archive as indented text without building any of the archived objects. The
 * command entry point reads the file and passes the bytes on to be parsed; a depth-first walk then
 * starts at the root UID and appends one line per value to a shared string. The walk alternates
 * between following a UID into the object table and printing a value held in place, and a
 * per-object state array decides whether an object is expanded or only mentioned.
 */
#include "KeyedArchiveDump.h"

#include "KeyedArchiveFormat.h"
#include "KeyedUnarchiver.h"
#include "RPFileCheck.h"

#include <QFile>
#include <QLocale>
#include <QString>

#include <cinttypes>

using namespace keyedarchive;

namespace {

// Bounds the recursion of ref() and value(). An object met at this depth gets one "(too deep)"
// line and stays unseen, so a shorter path can still expand it later.
constexpr int kMaxDumpDepth = 100;

// Control bytes become escapes, so a newline prints as \x0a and a string stays on one line. The
// loop variable is unsigned because a signed char would make UTF-8 bytes negative, and they would
// pass the test for control bytes.
std::string quote(const std::string &s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

class Dumper {
 public:
  Dumper(const ParsedArchive &archive, std::string &out)
      : a_(archive), out_(out), state_(archive.objects.size(), kUnseen) {}

  // UID 0 is the archive's nil, and the range check must come before the lookup. Strings and data
  // return before the state checks, so a shared string is printed in full at each use instead of
  // as "(shown above)".
  void ref(uint64_t uid, const std::string &label, int depth) {
    if (uid == 0) return line(depth, label + "nil");
    if (uid >= a_.objects.size()) return line(depth, label + "<dangling #" + std::to_string(uid) + ">");
    plist_t node = a_.objects[uid];
    if (plist_get_node_type(node) != PLIST_DICT) return line(depth, label + scalar(node));
    std::string cls;
    const std::string tag = " #" + std::to_string(uid);
    if (!classNameOf(a_.objects, node, cls)) return line(depth, label + "<entry" + tag + " without class>");
    if (isStringClass(cls)) return line(depth, label + scalar(plist_dict_get_item(node, "NS.string")));
    if (isDataClass(cls)) return line(depth, label + scalar(plist_dict_get_item(node, "NS.data")));
    if (state_[uid] == kActive) return line(depth, label + cls + tag + " (cycle)");
    if (state_[uid] == kShown) return line(depth, label + cls + tag + " (shown above)");
    if (depth >= kMaxDumpDepth) return line(depth, label + cls + tag + " (too deep)");
    // Marked before the children and changed to shown after them: a reference back to an ancestor
    // finds kActive and prints "(cycle)", a later one finds kShown. Each container is thus
    // expanded at most once.
    state_[uid] = kActive;
    if (isArrayClass(cls)) {
      plist_t list = plist_dict_get_item(node, "NS.objects");
      // A missing or mistyped NS.objects counts as an empty array.
      const uint32_t n = list && plist_get_node_type(list) == PLIST_ARRAY ? plist_array_get_size(list) : 0;
      line(depth, label + cls + tag + " (" + std::to_string(n) + (n == 1 ? " item)" : " items)"));
      for (uint32_t i = 0; i < n; ++i)
        value(plist_array_get_item(list, i), "[" + std::to_string(i) + "]: ", depth + 1);
    } else {
      line(depth, label + cls + tag);
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (; it;) {
        char *key = nullptr;
        plist_t v = nullptr;
        plist_dict_next_item(node, it, &key, &v);
        // A null value marks the end of the dictionary. The key is a heap copy owned by the
        // caller, so it is freed on this path too, as is the iterator after the loop.
        if (!v) {
          std::free(key);
          break;
        }
        const std::string k = key ? key : "";
        std::free(key);
        if (k == "$class") continue;
        value(v, k + ": ", depth + 1);
      }
      std::free(it);
    }
    state_[uid] = kShown;
  }

 private:
  enum : uint8_t { kUnseen, kActive, kShown };

  void value(plist_t v, const std::string &label, int depth) {
    uint64_t uid;
    if (uidOf(v, uid)) return ref(uid, label, depth);
    line(depth, label + scalar(v));
  }

  static std::string scalar(plist_t node) {
    if (!node) return "<none>";
    switch (plist_get_node_type(node)) {
      case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // The integer comes back as unsigned 64 bits; the cast restores the sign, so a value with
        // all bits set prints as -1.
        return std::to_string(int64_t(v));
      }
      case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        // Uses the fewest digits that read back as the same double, so 0.1 prints as 0.1.
        return QString::number(v, 'g', QLocale::FloatingPointShortest).toStdString();
      }
      case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return v ? "true" : "false";
      }
      case PLIST_STRING: {
        std::string s;
        stringOf(node, s);
        return quote(s);
      }
      case PLIST_DATA: {
        uint64_t length = 0;
        plist_get_data_ptr(node, &length);
        return "<data " + std::to_string(length) + " bytes>";
      }
      case PLIST_DATE:
        return "<date>";
      case PLIST_ARRAY:
        return "<plist array>";
      case PLIST_DICT:
        return "<plist dictionary>";
      default:
        return "<unknown>";
    }
  }

  void line(int depth, const std::string &text) {
    out_.append(size_t(depth) * 2, ' ');
    out_ += text;
    out_ += '\n';
  }

  const ParsedArchive &a_;
  std::string &out_;
  // One entry per slot of the object table, indexed by UID.
  std::vector<uint8_t> state_;
};

}  // namespace

// The tree is appended to out, which stays untouched when parsing fails. The parsed archive must
// outlive the Dumper, which keeps only a reference to it.
bool KeyedArchiveDump(const QByteArray &bytes, std::string &out, std::string &error) {
  ParsedArchive archive;
  if (!parseArchive(bytes, KeyedUnarchiver::maxObjects, archive, error)) return false;
  Dumper(archive, out).ref(archive.rootUid, "", 0);
  return true;
}

// The text is complete before anything is written, so a failed read or parse leaves out empty.
int KeyedArchiveDumpCommand(const char *path, std::FILE *out, std::FILE *err) {
  QByteArray bytes;
  QString why;
  if (!RPReadRegularFile(QString::fromLocal8Bit(path), qsizetype(256) << 20, bytes, &why)) {
    std::fprintf(err, "archive-dump: %s\n", why.toLocal8Bit().constData());
    return 1;
  }
  std::string text, error;
  if (!KeyedArchiveDump(bytes, text, error)) {
    std::fprintf(err, "archive-dump: %s: not a keyed archive: %s\n", path, error.c_str());
    return 1;
  }
  std::fwrite(text.data(), 1, text.size(), out);
  return 0;
}
