/*
 * Checks the keyed archive from both sides: graphs written by the archiver must read back equal,
 * and hand-made or damaged bytes must read as absent values or an error without a crash. TestNode
 * supplies one key for each kind of value and is registered during static initialisation, before
 * the tests run. One set of helpers assembles archives from libplist nodes, entry by entry, and
 * another writes raw binary property lists that libplist itself would not produce. The hostile
 * cases sit in one table, whose loop feeds them to the unarchiver and the dump and can save them
 * as fuzzer seeds.
 */
#include "KeyedArchiveClassRegistry.h"
#include "KeyedArchiveDump.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"

#include "testsupport.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <QDir>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// A class that uses every kind of value.
class TestNode : public KeyedArchivable {
 public:
  // Holds 64 bits although it is coded as 32, so a test can put in a value that does not fit and
  // see what comes back.
  int64_t i32 = 0;
  int64_t i64 = 0;
  bool flag = false;
  float f = 0;
  double d = 0;
  QString text;
  QByteArray bytes;
  RPPtr<TestNode> child;
  std::vector<RPPtr<TestNode>> children;
  // Optional, to tell a key that was never written from an empty list.
  std::optional<QStringList> names;
  KeyedValue any;

  const char *archiveClassName() const override { return "TestNode"; }
  // The keys are written in this order, and the dump test expects its output in the same order.
  void encodeWithCoder(KeyedArchiver &c) const override {
    c.encodeInt32(i32, "i32");
    c.encodeInt64(i64, "i64");
    c.encodeBool(flag, "flag");
    c.encodeFloat(f, "f");
    c.encodeDouble(d, "d");
    c.encodeString(text, "text");
    c.encodeData(bytes, "bytes");
    c.encodeObject(child.get(), "child");
    c.encodeObjectArray(children, "children");
    // Skipped when unset, so the key is missing from the archive and decodes to nullopt again.
    if (names) c.encodeValue(KeyedValue::stringArray(*names), "names");
    c.encodeValue(any, "any");
  }
  // Must use the same key and kind as encodeWithCoder: a mismatch reads as zero, false or absent,
  // not as an error.
  void initWithCoder(KeyedUnarchiver &c) override {
    i32 = c.decodeInt32ForKey("i32");
    i64 = c.decodeInt64ForKey("i64");
    flag = c.decodeBoolForKey("flag");
    f = c.decodeFloatForKey("f");
    d = c.decodeDoubleForKey("d");
    text = c.decodeStringForKey("text");
    bytes = c.decodeDataForKey("bytes");
    child = c.decodeObjectOfClassForKey<TestNode>("child");
    // A missing or non-array value becomes an empty vector, so the two cannot be told apart here,
    // unlike with names.
    children = c.decodeObjectArrayForKey<TestNode>("children").value_or(std::vector<RPPtr<TestNode>>{});
    names = c.decodeStringArrayForKey("names");
    any = c.decodeValueForKey("any");
  }
};

// Initialised before main runs, so the class is known to the registry in every test. The first
// test asserts the result.
const bool registered = KeyedArchiveRegisterClass<TestNode>("TestNode");

// Writes and reads back in memory. A failed write is reported here and then read as empty bytes,
// which gives a null result instead of dereferencing an empty optional.
RPPtr<TestNode> roundTrip(const TestNode &node, QString *error = nullptr) {
  auto bytes = KeyedArchiver::archivedDataWithRootObject(&node);
  EXPECT_TRUE(bytes.has_value());
  return KeyedUnarchiver::unarchiveObjectOfClassWithData<TestNode>(bytes.value_or(QByteArray()), error);
}

// --- building archives by hand ---------------------------------------------

plist_t uid(uint64_t v) {
  return plist_new_uid(v);
}

// Names the class alone in "$classes", without NSObject. The decoder goes by "$classname", so that
// is enough.
plist_t classEntry(const char *name) {
  plist_t cls = plist_new_dict();
  plist_t chain = plist_new_array();
  plist_array_append_item(chain, plist_new_string(name));
  plist_dict_set_item(cls, "$classes", chain);
  plist_dict_set_item(cls, "$classname", plist_new_string(name));
  return cls;
}

// An object entry of class entry classUid with the given keys.
plist_t objectEntry(uint64_t classUid, std::vector<std::pair<const char *, plist_t>> keys) {
  plist_t d = plist_new_dict();
  plist_dict_set_item(d, "$class", uid(classUid));
  // The dictionary takes over the nodes, so a node must not be passed under two keys or in two
  // entries.
  for (auto &[k, v] : keys) plist_dict_set_item(d, k, v);
  return d;
}

// The elements are UIDs into the same archive. They may dangle or point back at the array, as
// several cases below need.
plist_t arrayEntry(uint64_t classUid, const std::vector<uint64_t> &elements) {
  plist_t list = plist_new_array();
  for (uint64_t e : elements) plist_array_append_item(list, uid(e));
  return objectEntry(classUid, {{"NS.objects", list}});
}

// Consumes root: the tree is freed here, after its bytes have been copied out.
QByteArray toBin(plist_t root) {
  char *b = nullptr;
  uint32_t n = 0;
  plist_to_bin(root, &b, &n);
  QByteArray out(b, qsizetype(n));
  plist_to_bin_free(b);
  plist_free(root);
  return out;
}

// A keyed archive of the entries (entry 0, "$null", is added in front).
QByteArray archiveOf(std::vector<plist_t> entries, uint64_t root = 1,
                     const char *archiver = "NSKeyedArchiver") {
  plist_t a = plist_new_dict();
  plist_dict_set_item(a, "$archiver", plist_new_string(archiver));
  plist_dict_set_item(a, "$version", plist_new_uint(100000));
  plist_t top = plist_new_dict();
  plist_dict_set_item(top, "root", uid(root));
  plist_dict_set_item(a, "$top", top);
  plist_t objects = plist_new_array();
  // Puts the first entry passed in at UID 1, the second at UID 2 and so on. The numbers in the
  // cases below count this way.
  plist_array_append_item(objects, plist_new_string("$null"));
  for (plist_t e : entries) plist_array_append_item(objects, e);
  plist_dict_set_item(a, "$objects", objects);
  return toBin(a);
}

// A binary property list written byte by byte: objects[i] are raw object bytes.
QByteArray rawBplist(const std::vector<QByteArray> &objects, uint64_t top = 0, int refSize = 4) {
  QByteArray out("bplist00");
  // Where each object starts, counted from the beginning of the data and so including the 8 header
  // bytes: the first object is at offset 8.
  std::vector<uint64_t> offsets;
  for (const auto &o : objects) {
    offsets.push_back(uint64_t(out.size()));
    out += o;
  }
  const uint64_t table = uint64_t(out.size());
  // Appends v as n bytes, most significant first: be(258, 2) adds 1 and then 2.
  auto be = [&](uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out += char(uint8_t(v >> (8 * i)));
  };
  for (uint64_t o : offsets) be(o, 8);
  // The trailer is 32 bytes: six of padding, the two sizes, then the object count, the top object
  // and the table position in 8 bytes each.
  out += QByteArray(6, '\0');
  // Must match the width passed to be for the offsets above.
  out += char(8);
  out += char(refSize);
  be(objects.size(), 8);
  be(top, 8);
  be(table, 8);
  return out;
}

// The default width equals rawBplist's default refSize. The two must agree, or the references are
// read at the wrong boundaries.
QByteArray ref(uint64_t v, int n = 4) {
  QByteArray out;
  for (int i = n - 1; i >= 0; --i) out += char(uint8_t(v >> (8 * i)));
  return out;
}

// One-element array object referring to object `to`.
QByteArray arrayOfOne(uint64_t to) {
  return QByteArray(1, char(0xA1)) + ref(to);
}

// Writes hostile cases to the corpus folder when asked, for the fuzzer's seeds.
void saveCorpus(const std::string &name, const QByteArray &bytes) {
  // Does nothing in a normal run, when the variable is not set.
  const char *dir = std::getenv("DW_KEYEDARCHIVE_CORPUS_OUT");
  if (!dir) return;
  dwtest::writeFile(std::filesystem::path(dir) / name, bytes.toStdString());
}

// --- tests -----------------------------------------------------------------

TEST(KeyedArchive, IntegersAreWrittenAs32BitsAndReadSignExtended) {
  ASSERT_TRUE(registered);
  struct Case {
    // in is stored under both integer keys, and out32 is what the 32-bit key must give back.
    int64_t in, out32;
  };
  // The 32-bit result is the low half, sign-extended: 5000000000 - 4294967296 = 705032704,
  // 4294967295 has all 32 bits set and gives -1, and INT64_MIN has a low half of 0.
  for (const Case &c : {Case{5000000000LL, 705032704}, Case{-1, -1}, Case{2147483648LL, -2147483648LL},
                        Case{4294967295LL, -1}, Case{123, 123}, Case{INT64_MIN, 0}}) {
    TestNode n;
    n.i32 = c.in;
    n.i64 = c.in;
    auto back = roundTrip(n);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->i32, c.out32) << c.in;
    EXPECT_EQ(back->i64, c.in) << "64-bit keys keep every bit";
  }
}

TEST(KeyedArchive, RoundTripsEveryKindOfValue) {
  auto root = rpMake<TestNode>();
  root->flag = true;
  root->f = 0.1f;
  root->d = -2.5e300;
  // Mixes two-, three- and four-byte UTF-8 sequences with quotes. The last character takes two
  // QChars, so surrogate pairs are covered as well.
  root->text = QString::fromUtf8("Kapitel \xc3\xa9\xe6\x97\xa5 \xf0\x9f\x98\x80 \"1\"");
  // The explicit length keeps the leading zero byte, which would otherwise end the data at once.
  root->bytes = QByteArray("\0\1\2\xff", 4);
  root->child = rpMake<TestNode>();
  root->child->text = "";  // empty, not absent
  root->children = {rpMake<TestNode>(), rpMake<TestNode>()};
  root->children[1]->i32 = 7;
  root->names = QStringList{"a.srt", "b.ass"};
  // These elements become table entries of their own, since an archived array holds only
  // references. The nested array recurses through the same path.
  root->any = KeyedValue::array({KeyedValue::integer(-5), KeyedValue::real(1.5), KeyedValue::boolean(true),
                                 KeyedValue::string("s"), KeyedValue::array({KeyedValue::integer(1)})});

  auto back = roundTrip(*root);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->flag);
  EXPECT_EQ(back->f, 0.1f);
  EXPECT_EQ(back->d, -2.5e300);
  EXPECT_EQ(back->text, root->text);
  EXPECT_EQ(back->bytes, root->bytes);
  ASSERT_TRUE(back->child);
  // An empty string keeps its own entry, so it comes back non-null. A null string would have been
  // stored as UID 0.
  EXPECT_FALSE(back->child->text.isNull());
  EXPECT_TRUE(back->child->text.isEmpty());
  EXPECT_TRUE(back->child->bytes.isNull()) << "nil data stays absent";
  EXPECT_FALSE(back->child->child);
  ASSERT_EQ(back->children.size(), 2u);
  EXPECT_EQ(back->children[1]->i32, 7);
  EXPECT_EQ(back->names, root->names);
  // The child never set names, so its key was not written.
  EXPECT_FALSE(back->child->names.has_value());
  const auto &any = back->any.toArray();
  ASSERT_EQ(any.size(), 5u);
  // Written as 2^64 - 5 and turned back into -5 by the reader's cast.
  EXPECT_EQ(any[0].toInteger(), -5);
  EXPECT_EQ(any[1].toReal(), 1.5);
  EXPECT_TRUE(any[2].toBool());
  EXPECT_EQ(any[3].toString(), "s");
  EXPECT_EQ(any[4].toArray().at(0).toInteger(), 1);
}

TEST(KeyedArchive, AnObjectReachedTwiceIsStoredOnceAndComesBackShared) {
  auto root = rpMake<TestNode>();
  auto shared = rpMake<TestNode>();
  shared->text = "shared";
  root->child = shared;
  // shared is reached three times in all: once as child and twice in this array.
  root->children = {shared, rpMake<TestNode>(), shared};
  auto bytes = KeyedArchiver::archivedDataWithRootObject(root.get());
  ASSERT_TRUE(bytes);

  plist_t p = nullptr;
  // Parses the bytes with libplist directly, so the entry count does not depend on the unarchiver
  // under test.
  plist_from_bin(bytes->constData(), uint32_t(bytes->size()), &p);
  ASSERT_TRUE(p);
  plist_t objects = plist_dict_get_item(p, "$objects");
  int nodes = 0, sharedTexts = 0;
  for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
    plist_t e = plist_array_get_item(objects, i);
    // An "i32" key marks a TestNode entry, since class and array entries have no such key.
    if (plist_get_node_type(e) == PLIST_DICT && plist_dict_get_item(e, "i32")) ++nodes;
    if (plist_get_node_type(e) == PLIST_STRING &&
        std::strcmp(plist_get_string_ptr(e, nullptr), "shared") == 0)
      ++sharedTexts;
  }
  char *archiver = nullptr;
  // plist_get_string_val hands out a copy, which is why it is freed below, unlike the borrowed
  // pointer used in the loop.
  plist_get_string_val(plist_dict_get_item(p, "$archiver"), &archiver);
  EXPECT_STREQ(archiver, "NSKeyedArchiver");
  std::free(archiver);
  EXPECT_EQ(plist_get_node_type(plist_array_get_item(objects, 0)), PLIST_STRING);  // "$null"
  plist_free(p);
  EXPECT_EQ(nodes, 3) << "root, the shared child and the other child";
  EXPECT_EQ(sharedTexts, 1);

  auto back = KeyedUnarchiver::unarchiveObjectOfClassWithData<TestNode>(*bytes);
  ASSERT_TRUE(back && back->child && back->children.size() == 3);
  // Compares addresses, not contents: the three references must lead to a single instance.
  EXPECT_EQ(back->child.get(), back->children[0].get());
  EXPECT_EQ(back->child.get(), back->children[2].get());
  EXPECT_NE(back->child.get(), back->children[1].get());
  EXPECT_EQ(back->child->text, "shared");
}

TEST(KeyedArchive, ANullRootAndNilValues) {
  // The write succeeds: the archive holds just "$null" and a root UID of 0.
  auto bytes = KeyedArchiver::archivedDataWithRootObject(nullptr);
  ASSERT_TRUE(bytes);
  QString error;
  // Reading it gives no object, and because UID 0 has no class to name, the error is the general
  // one about the root.
  EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(*bytes, &error));
  EXPECT_FALSE(error.isEmpty());
  std::string text, why;
  ASSERT_TRUE(KeyedArchiveDump(*bytes, text, why));
  EXPECT_EQ(text, "nil\n");
}

// Hand-made archives with hostile content decode to absent values, never crash.
TEST(KeyedArchive, HostileContentDecodesAsAbsentValues) {
  // 1 TestNode class, 2.. entries.
  struct Case {
    // Serves as the trace label and as the file name in the corpus folder, so it must be unique.
    const char *name;
    // Builds the bytes only when the loop reaches the case.
    std::function<QByteArray()> make;
    std::function<void(TestNode *)> check;  // null: the root must be null
  };
  std::vector<Case> cases = {
      {"wrong-types",
       [] {
         // Each value has a kind its decode call does not take. UID 3 is the plain string entry,
         // so it is neither a child nor an array.
         return archiveOf({objectEntry(2, {{"i32", plist_new_string("5")},
                                           {"flag", plist_new_uint(1)},
                                           {"f", plist_new_bool(1)},
                                           {"text", plist_new_uint(3)},
                                           {"child", uid(3)},
                                           {"children", uid(3)},
                                           {"names", plist_new_real(1)}}),
                           classEntry("TestNode"), plist_new_string("not an object")});
       },
       [](TestNode *n) {
         // The node is a string, not an unsigned integer, so the decoder returns 0 and does not
         // parse the "5".
         EXPECT_EQ(n->i32, 0);
         EXPECT_FALSE(n->flag);
         EXPECT_EQ(n->f, 0.f);
         EXPECT_TRUE(n->text.isNull());
         EXPECT_FALSE(n->child);
         EXPECT_TRUE(n->children.empty());
         EXPECT_FALSE(n->names);
       }},
      {"dangling-references",
       [] {
         // The table has UIDs 0 to 3, so 99, 2^40 and the array's class reference 9 all point past
         // its end.
         return archiveOf(
             {objectEntry(2, {{"child", uid(99)}, {"text", uid(1ull << 40)}, {"children", uid(3)}}),
              classEntry("TestNode"), arrayEntry(9, {1})});
       },
       [](TestNode *n) {
         EXPECT_FALSE(n->child);
         EXPECT_TRUE(n->text.isNull());
         EXPECT_TRUE(n->children.empty()) << "an array whose class entry dangles";
       }},
      {"self-reference",
       [] {
         // The child is UID 1, the root itself. It is still marked as decoding when the reference
         // is followed, so it reads as absent.
         return archiveOf(
             {objectEntry(2, {{"child", uid(1)}, {"i32", plist_new_uint(4)}}), classEntry("TestNode")});
       },
       [](TestNode *n) {
         EXPECT_FALSE(n->child) << "a cycle is absent, not a leaked loop";
         EXPECT_EQ(n->i32, 4);
       }},
      {"cycle-through-array",
       [] {
         // The array at UID 3 lists the root, a new node at UID 5 and itself. The root and the
         // array are both still being decoded, so only UID 5 gives an object.
         return archiveOf({objectEntry(2, {{"children", uid(3)}}), classEntry("TestNode"),
                           arrayEntry(4, {1, 5, 3}), classEntry("NSArray"), objectEntry(2, {})});
       },
       [](TestNode *n) { EXPECT_EQ(n->children.size(), 1u) << "only the fresh node survives"; }},
      {"unknown-class-in-array",
       [] {
         // UID 5 has the unregistered class and is listed twice around the good node at UID 6.
         // Both absent elements are left out of children, and the good one survives.
         return archiveOf({objectEntry(2, {{"children", uid(3)}}), classEntry("TestNode"),
                           arrayEntry(4, {5, 6, 5}), classEntry("NSMutableArray"), objectEntry(7, {}),
                           objectEntry(2, {}), classEntry("NoSuchClass")});
       },
       [](TestNode *n) { EXPECT_EQ(n->children.size(), 1u); }},
      {"class-entry-without-name",
       [] {
         // "$classname" is a number here, so classNameOf finds no name and the child reads as
         // absent.
         plist_t noName = plist_new_dict();
         plist_dict_set_item(noName, "$classname", plist_new_uint(1));
         return archiveOf(
             {objectEntry(2, {{"child", uid(3)}}), classEntry("TestNode"), objectEntry(4, {}), noName});
       },
       [](TestNode *n) { EXPECT_FALSE(n->child); }},
      {"unknown-root-class",
       [] {
         // The class name is readable but not registered, so the error names it.
         return archiveOf({objectEntry(2, {}), classEntry("NoSuchClass")});
       },
       nullptr},
      {"root-not-an-object", [] { return archiveOf({plist_new_string("x")}); }, nullptr},
      {"root-nil",
       [] {
         // The object at UID 1 is sound, but the root reference is 0, which means nil.
         return archiveOf({objectEntry(2, {}), classEntry("TestNode")}, 0);
       },
       nullptr},
      {"wrong-archiver",
       [] {
         // Apart from the archiver name this is a readable archive, so the refusal has to come
         // from the top-level check.
         return archiveOf({objectEntry(2, {}), classEntry("TestNode")}, 1, "Other");
       },
       nullptr},
      {"objects-not-array",
       [] {
         // Assembled by hand, because archiveOf always writes "$objects" as an array.
         plist_t a = plist_new_dict();
         plist_dict_set_item(a, "$archiver", plist_new_string("NSKeyedArchiver"));
         plist_dict_set_item(a, "$version", plist_new_uint(100000));
         plist_t top = plist_new_dict();
         plist_dict_set_item(top, "root", uid(1));
         plist_dict_set_item(a, "$top", top);
         plist_dict_set_item(a, "$objects", plist_new_dict());
         return toBin(a);
       },
       nullptr},
      {"deep-object-chain",
       [] {
         // 300 nested objects, each the child of the one before.
         std::vector<plist_t> e{classEntry("TestNode")};
         // The class takes UID 1, so object i sits at UID i + 2 and its child at i + 3. The last
         // one, at UID 301, refers to 302, which is past the end.
         for (uint64_t i = 0; i < 300; ++i) e.push_back(objectEntry(1, {{"child", uid(i + 3)}}));
         return archiveOf(e, 2);
       },
       [](TestNode *n) {
         // The root is decoded at depth 0 and the last object at maxObjectDepth - 1, so the chain
         // holds exactly maxObjectDepth objects.
         int depth = 0;
         for (TestNode *p = n; p; p = p->child.get()) ++depth;
         EXPECT_EQ(depth, KeyedUnarchiver::maxObjectDepth);
       }},
      {"exponential-arrays",
       [] {
         // Each array holds the next one 40 times: 40^12 visits if followed.
         std::vector<plist_t> e{objectEntry(2, {{"children", uid(3)}}), classEntry("TestNode")};
         // Level n sits at UID 3 + n and refers to 4 + n, while the last level refers back to the
         // root. That makes 12 * 41 + 2 = 494 references and a budget of 2012 steps, which runs
         // out long before the 40^12 visits.
         for (uint64_t level = 0; level < 12; ++level)
           e.push_back(arrayEntry(15, std::vector<uint64_t>(40, level == 11 ? 1 : 4 + level)));
         e.push_back(classEntry("NSArray"));
         return archiveOf(e);
       },
       nullptr},
      {"plist-nesting-100000",
       [] {
         std::vector<QByteArray> objects;
         // Object i refers to i + 1, and the last array to the leaf pushed after the loop. The
         // references are in range and free of cycles, so the nesting depth is what exceeds
         // kMaxPlistNesting.
         for (uint64_t i = 0; i < 100000; ++i) objects.push_back(arrayOfOne(i + 1));
         objects.push_back(QByteArray(1, char(0x08)));
         return rawBplist(objects);
       },
       nullptr},
      {"plist-cycle",
       [] {
         // Two arrays that hold each other. Following them without a cycle check would never end.
         return rawBplist({arrayOfOne(1), arrayOfOne(0)});
       },
       nullptr},
      {"plist-reference-out-of-range", [] { return rawBplist({arrayOfOne(7)}); }, nullptr},
      {"plist-shared-expansion",
       [] {
         // 30 levels of arrays, each holding the next twice: 2^30 nodes once
         // copied out by the parser.
         std::vector<QByteArray> objects;
         // 30 levels stay within the 32 of kMaxPlistNesting, but 2^30 nodes are far over the 2^21
         // of kMaxPlistNodes.
         for (uint64_t i = 0; i < 30; ++i)
           objects.push_back(QByteArray(1, char(0xA2)) + ref(i + 1) + ref(i + 1));
         objects.push_back(QByteArray(1, char(0x08)));
         return rawBplist(objects);
       },
       nullptr},
      {"plist-dict-key-not-string",
       [] {
         // Key and value both refer to object 1, which is a number.
         return rawBplist({QByteArray(1, char(0xD1)) + ref(1) + ref(1), QByteArray(1, char(0x10)) + '\1'});
       },
       nullptr},
      {"plist-dict-key-with-nul",
       [] {
         // The literal is split after \x53 because the hex escape would otherwise take in the a as
         // another digit. The length of 4 keeps the bytes after the NUL.
         return rawBplist({QByteArray(1, char(0xD1)) + ref(1) + ref(2),
                           QByteArray("\x53"
                                      "a\0b",
                                      4),
                           QByteArray(1, char(0x10)) + '\1'});
       },
       nullptr},
      {"plist-string-past-end",
       [] { return rawBplist({QByteArray(1, char(0x5F)) + char(0x13) + ref(1u << 30, 8)}); }, nullptr},
      {"plist-bad-trailer", [] { return QByteArray("bplist00") + QByteArray(32, '\xff'); }, nullptr},
      {"empty", [] { return QByteArray(); }, nullptr},
      {"xml-plist", [] { return QByteArray("<?xml version=\"1.0\"?><plist><dict/></plist>"); }, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = c.make();
    saveCorpus(c.name, bytes);
    // Fresh for each case, so a message left by an earlier case cannot satisfy the check below.
    QString error;
    auto root = KeyedUnarchiver::unarchiveObjectWithData(bytes, &error);
    std::string text, why;
    KeyedArchiveDump(bytes, text, why);  // must not crash either
    if (!c.check) {
      // A refusal must come with a reason: a null result and an empty message together fail the
      // case.
      EXPECT_FALSE(root);
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    // The cast gives null for an object of another class, so the assertion covers both a failed
    // read and a wrong type. A failure here leaves the test, and the remaining cases do not run.
    auto node = RPPtr<TestNode>(dynamic_cast<TestNode *>(root.get()));
    ASSERT_TRUE(node) << error.toStdString();
    c.check(node.get());
  }
}

// Every truncation and many corruptions of a real archive read without a crash.
TEST(KeyedArchive, TruncatedAndCorruptedArchivesNeverCrash) {
  auto root = rpMake<TestNode>();
  root->text = "root";
  root->child = rpMake<TestNode>();
  // The child is also an array element, so the sample contains a shared reference besides strings,
  // data and nested objects.
  root->children = {root->child, rpMake<TestNode>()};
  root->names = QStringList{"x"};
  root->bytes = QByteArray(20, 'b');
  const QByteArray good = *KeyedArchiver::archivedDataWithRootObject(root.get());
  saveCorpus("good", good);
  ASSERT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(good));
  int decoded = 0;
  // Runs from the empty prefix up to all but the last byte, so the complete archive is not among
  // them.
  for (qsizetype n = 0; n < good.size(); ++n)
    if (KeyedUnarchiver::unarchiveObjectWithData(good.left(n))) ++decoded;
  EXPECT_EQ(decoded, 0) << "a truncated binary list has no trailer";
  for (qsizetype i = 0; i < good.size(); ++i) {
    // Flips the lowest bit, the highest bit and then all bits of the byte.
    for (uint8_t x : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xff)}) {
      // Starts from the good bytes each time, so a variant differs from them in exactly one byte.
      QByteArray bad = good;
      bad[i] = char(bad[i] ^ x);
      // The result is ignored: a changed letter inside a string still decodes, while a changed
      // length or offset may not. The test asks only that the call returns.
      KeyedUnarchiver::unarchiveObjectWithData(bad);
      std::string text, why;
      KeyedArchiveDump(bad, text, why);
    }
  }
}

TEST(KeyedArchive, CorpusFilesReadWithoutCrashing) {
  const std::filesystem::path dir = KEYEDARCHIVE_CORPUS_DIR;
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    const std::string bytes = dwtest::readFile(entry.path());
    KeyedUnarchiver::unarchiveObjectWithData(QByteArray::fromStdString(bytes));
    ++files;
  }
  // Catches an empty or wrong folder, with which the loop would pass without testing anything.
  EXPECT_GT(files, 10);
}

TEST(KeyedArchive, FilesAreReplacedAtomically) {
  const auto dir = dwtest::makeTempDir("atomic");
  const QString path = QString::fromStdString((dir / "edit.data").string());
  TestNode n;
  n.text = "first";
  ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(&n, path));
  n.text = "second";
  // The second write goes over an existing file, which is the case where replacing matters.
  ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(&n, path));
  auto back = KeyedUnarchiver::unarchiveObjectOfClassWithFile<TestNode>(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, "second");
  // The file must be alone in the folder, so no temporary file from either write is left behind.
  EXPECT_EQ(QDir(QString::fromStdString(dir.string())).entryList(QDir::Files), QStringList{"edit.data"});

  // A folder that does not exist: nothing is written, and the reader says why.
  EXPECT_FALSE(KeyedArchiver::archiveRootObjectToFile(&n, path + ".missing/x"));
  // The folder in this path was never created, so opening fails before any parsing. The message
  // comes from RPReadRegularFile, not from the unarchiver.
  QString error;
  EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithFile(path + ".missing/x", &error));
  EXPECT_TRUE(error.startsWith("cannot open")) << error.toStdString();
}

TEST(KeyedArchive, RegistryRefusesTakenAndReservedNames) {
  EXPECT_TRUE(KeyedArchiveClassRegistry::isRegistered("TestNode"));
  // The name was taken during static initialisation, so a second registration is refused even for
  // the same class.
  EXPECT_FALSE(KeyedArchiveRegisterClass<TestNode>("TestNode"));
  // Collection and boxed-value names must stay unregistered, as must the root class name and the
  // empty name.
  for (const char *reserved : {"NSArray", "NSMutableArray", "NSString", "NSData", "NSObject", ""})
    EXPECT_FALSE(KeyedArchiveRegisterClass<TestNode>(reserved)) << reserved;
  EXPECT_FALSE(KeyedArchiveClassRegistry::makeBareObject("NoSuchClass"));
}

TEST(KeyedArchive, DumpPrintsTheTreeInKeyOrder) {
  auto root = rpMake<TestNode>();
  root->i32 = -3;
  root->text = "a\"b";
  root->child = rpMake<TestNode>();
  // The child is reachable by two paths, so the dump meets it a second time and has to refer back
  // instead of printing it again.
  root->children = {root->child};
  const QByteArray bytes = *KeyedArchiver::archivedDataWithRootObject(root.get());
  std::string text, why;
  ASSERT_TRUE(KeyedArchiveDump(bytes, text, why)) << why;
  // rfind with position 0 matches only at the start, so this is a prefix test. The root is #1
  // because its entry is reserved right after "$null", while the child's number is left open.
  EXPECT_EQ(text.rfind("TestNode #1\n  i32: -3\n  i64: 0\n  flag: false\n  f: 0\n  d: 0\n  text: \"a\\\"b\"\n"
                       "  bytes: nil\n  child: TestNode #",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("  children: NSArray #"), std::string::npos) << text;
  // The item count and the index are checked without the child's UID, which depends on how many
  // entries come before it.
  EXPECT_NE(text.find("(1 item)\n    [0]: TestNode #"), std::string::npos) << text;
  EXPECT_NE(text.find(" (shown above)\n"), std::string::npos) << text;

  const auto dir = dwtest::makeTempDir("dump");
  dwtest::writeFile(dir / "good", bytes.toStdString());
  dwtest::writeFile(dir / "bad", "garbage");
  std::FILE *out = std::tmpfile();
  std::FILE *err = std::tmpfile();
  EXPECT_EQ(KeyedArchiveDumpCommand((dir / "good").c_str(), out, err), 0);
  // Unreadable content and, in the next call, a missing file both give exit code 1.
  EXPECT_EQ(KeyedArchiveDumpCommand((dir / "bad").c_str(), out, err), 1);
  EXPECT_EQ(KeyedArchiveDumpCommand((dir / "none").c_str(), out, err), 1);
  // The good file came first, so reading the "bad" message as the first line also shows that a
  // successful dump wrote nothing to err.
  std::rewind(err);
  char line[512];
  ASSERT_TRUE(std::fgets(line, sizeof line, err));
  EXPECT_NE(std::strstr(line, "bad: not a keyed archive: not a binary property list"), nullptr) << line;
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
