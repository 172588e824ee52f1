/*
 * Checks how model objects are stored by writing a sample object into memory, reading it back and
 * comparing the two. On the way out encode puts values under keys and endWrite completes the
 * buffer; on the way in a new storage over that buffer feeds decode through readFromStorage.
 * Damaged values are made by writing raw bytes under the same keys, which goes around the
 * encoders. The last test turns to the file-backed storage that appends data and reports offsets.
 */
#include "RPStorage.h"
#include "ZTMenuIOStorage.h"
#include "ZTMenuTemplateObject.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace scenebase;

namespace {

// A model object whose values are the value kinds of the base.
struct Sample : ZTMenuTemplateObject {
  int number = 0;
  long long big = 0;
  std::optional<std::string> name;
  // The default is not all zeros, so a read that leaves the frame alone can be told from one that
  // clears it.
  ZTMenuRect frame{1, 2, 3, 4};
  std::vector<RPPtr<Sample>> children;
  // Copies the decoding flag while decode runs, because the flag is already cleared when
  // readFromStorage returns.
  bool sawDecoding = false;

  // The section name is built from this and an index, so index 0 gives ZTMenuTemplate_0, the name
  // rawPage has to use.
  const char *className() const override { return "ZTMenuTemplate"; }
  void encode() const override {
    ZTMenuTemplateObject::encode();
    encodeIntForKey(number, "number");
    encodeInt64ForKey(big, "big");
    // An unset name writes no key at all, which keeps it distinct from an empty one.
    if (name) encodeStringForKey(*name, "name");
    encodeRectForKey(frame, "frame");
    // Each element becomes a section of its own, with a key made from the array name and its
    // index, such as children_0.
    encodeArrayForKey("children", int(children.size()),
                      [&](int i, const char *key) { encodeObjectForKey(children[size_t(i)].get(), key); });
  }
  // The keys have to match those in encode. Children are appended without clearing the list, so
  // decode expects a fresh object.
  void decode() override {
    ZTMenuTemplateObject::decode();
    sawDecoding = decoding();
    number = decodeIntForKey("number");
    big = decodeInt64ForKey("big");
    name = decodeStringForKey("name");
    decodeRectForKey("frame", frame);
    decodeArrayForKey("children", [&](int, const char *key) {
      auto child = rpMake<Sample>();
      // A child joins the list only if its section was found.
      if (decodeObjectForKey(child.get(), key)) children.push_back(child);
    });
  }
};

// Raw keys written into ZTMenuTemplate_0, for damaged and odd values.
RPBytes rawPage(const std::function<void(RPStorage &)> &fill) {
  RPStorageMemoryIO io;
  RPStorage storage(&io);
  storage.startSection("ZTMenuTemplate_0");
  fill(storage);
  storage.endSection("ZTMenuTemplate_0");
  // The buffer is taken only after endWrite has completed it.
  EXPECT_TRUE(storage.endWrite());
  return io.content();
}

// The storage is gone once the page is returned, so decode must have copied out whatever a test
// looks at later.
RPPtr<Sample> readPage(const RPBytes &content, bool *found = nullptr) {
  RPStorageMemoryIO io(content);
  RPStorage storage(&io);
  auto page = rpMake<Sample>();
  const bool ok = page->readFromStorage(&storage, 0);
  if (found) *found = ok;
  return page;
}

void writeChild(RPStorage &s, const char *key, int number) {
  s.startSection(key);
  // The integer is laid out by hand as four bytes, lowest first, so only numbers from 0 to 255
  // fit.
  const uint8_t v[4] = {uint8_t(number), 0, 0, 0};
  s.writeBytesForKey("number", v, 4);
  s.endSection(key);
}

TEST(ZTMenuTemplateObject, RoundTripsEveryKind) {
  auto page = rpMake<Sample>();
  page->number = -123456;
  // Larger than 32 bits can hold, so a value cut short on the way would show.
  page->big = 5000000000LL;
  page->name = "Wedding";
  page->frame = {10.5f, -2.f, 300.f, 40.25f};
  for (int i = 0; i < 3; ++i) {
    page->children.push_back(rpMake<Sample>());
    page->children.back()->number = i + 1;
  }
  RPStorageMemoryIO io;
  {
    // The inner scope ends the writing storage before the buffer is read back.
    RPStorage storage(&io);
    page->writeToStorage(&storage, 0);
    ASSERT_TRUE(storage.endWrite());
  }
  bool found = false;
  auto back = readPage(io.content(), &found);
  ASSERT_TRUE(found);
  EXPECT_FALSE(back->decoding());
  EXPECT_TRUE(back->sawDecoding);
  EXPECT_EQ(back->number, -123456);
  EXPECT_EQ(back->big, 5000000000LL);
  EXPECT_EQ(back->name, "Wedding");
  EXPECT_EQ(back->frame, page->frame);
  ASSERT_EQ(back->children.size(), 3u);
  EXPECT_EQ(back->children[2]->number, 3);
}

struct EdgeCase {
  const char *what;
  std::function<void(RPStorage &)> fill;
  std::function<void(const Sample &)> check;
};

TEST(ZTMenuTemplateObject, ReadsDamagedAndOddValuesAsTheRulesSay) {
  // A number of the wrong size reads as 0, while a rectangle of the wrong size keeps its old
  // value. Strings are stored with their closing zero, so an empty one takes 1 byte and length 0
  // means no string; a missing zero is tolerated.
  const std::vector<EdgeCase> cases = {
      {"int with 3 bytes reads 0", [](RPStorage &s) { s.writeBytesForKey("number", "\x01\x02\x03", 3); },
       [](const Sample &p) { EXPECT_EQ(p.number, 0); }},
      {"64-bit int with 4 bytes reads 0", [](RPStorage &s) { s.writeBytesForKey("big", "\x01\x02\x03\x04", 4); },
       [](const Sample &p) { EXPECT_EQ(p.big, 0); }},
      {"zero-length string reads none", [](RPStorage &s) { s.writeBytesForKey("name", "", 0); },
       [](const Sample &p) { EXPECT_FALSE(p.name.has_value()); }},
      {"written empty string reads empty", [](RPStorage &s) { s.writeBytesForKey("name", "", 1); },
       [](const Sample &p) { EXPECT_EQ(p.name, std::string()); }},
      {"string without its zero keeps its bytes", [](RPStorage &s) { s.writeBytesForKey("name", "abc", 3); },
       [](const Sample &p) { EXPECT_EQ(p.name, "abc"); }},
      {"12-byte rectangle leaves the frame", [](RPStorage &s) { s.writeBytesForKey("frame", "123456789012", 12); },
       [](const Sample &p) { EXPECT_EQ(p.frame, (ZTMenuRect{1, 2, 3, 4})); }},
      {"array 0, 1, 3 reads two elements",
       [](RPStorage &s) {
         // No element count is written, so reading goes up from 0 and ends at the first missing
         // index. Index 2 is absent, so children_3 is not reached.
         writeChild(s, "children_0", 1);
         writeChild(s, "children_1", 2);
         writeChild(s, "children_3", 4);
       },
       [](const Sample &p) {
         ASSERT_EQ(p.children.size(), 2u);
         EXPECT_EQ(p.children[1]->number, 2);
       }},
      {"a key where a section is expected is no element",
       [](RPStorage &s) { s.writeBytesForKey("children_0", "x", 1); },
       [](const Sample &p) { EXPECT_TRUE(p.children.empty()); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    bool found = false;
    auto page = readPage(rawPage(c.fill), &found);
    // One bad value does not fail the page: its section is there, so the read as a whole succeeds.
    ASSERT_TRUE(found);
    c.check(*page);
  }
}

TEST(ZTMenuTemplateObject, MissingSectionReturnsFalseAndClearsDecoding) {
  RPStorageMemoryIO io;
  {
    RPStorage storage(&io);
    // Gives the storage valid content that lacks the section asked for.
    storage.startSection("ZTMenuTemplatePackage_0");
    storage.endSection("ZTMenuTemplatePackage_0");
    storage.endWrite();
  }
  auto page = rpMake<Sample>();
  page->number = 9;
  RPStorageMemoryIO in(io.content());
  RPStorage storage(&in);
  EXPECT_FALSE(page->readFromStorage(&storage, 0));
  // The flag must be cleared on the failing path as well, or the object would go on looking as if
  // it were being read.
  EXPECT_FALSE(page->decoding());
  EXPECT_EQ(page->number, 9);  // keeps what it had
}

TEST(ZTMenuTemplateObject, NullKeyUsesTheCallersSection) {
  auto page = rpMake<Sample>();
  page->number = 77;
  page->name = "inline";
  RPStorageMemoryIO io;
  {
    RPStorage storage(&io);
    storage.startSection("outer");
    // The cast selects the overload that takes a key rather than an index. With a null key no
    // section is opened, so the caller must have one open, both here and when reading.
    page->writeToStorage(&storage, static_cast<const char *>(nullptr));
    storage.endSection("outer");
    storage.endWrite();
  }
  RPStorageMemoryIO in(io.content());
  RPStorage storage(&in);
  ASSERT_TRUE(storage.startReadSection("outer"));
  EXPECT_TRUE(storage.readBytesForKey("number").has_value());  // straight in "outer"
  auto back = rpMake<Sample>();
  EXPECT_TRUE(back->readFromStorage(&storage, static_cast<const char *>(nullptr)));
  EXPECT_EQ(back->number, 77);
  EXPECT_EQ(back->name, "inline");
}

// An object outside any read or write has no storage attached. Encoders then do nothing, and
// decoders return 0, no value or false.
TEST(ZTMenuTemplateObject, WithoutStorageEncodersAndDecodersDoNothing) {
  Sample s;
  s.encodeIntForKey(5, "x");
  EXPECT_EQ(s.decodeIntForKey("x"), 0);
  EXPECT_FALSE(s.decodeStringForKey("x").has_value());
  EXPECT_FALSE(s.decodeDataForKey("x").has_value());
  Sample child;
  EXPECT_FALSE(s.decodeObjectForKey(&child, "x"));
}

TEST(ZTMenuIOStorage, AppendsAndReportsOffsets) {
  auto dir = dwtest::makeTempDir("io");
  const std::string path = (dir / "bg.data").string();
  ZTMenuIOStorage io(path.c_str());
  EXPECT_TRUE(std::filesystem::exists(path));  // created empty
  EXPECT_EQ(io.fileSize(), 0);
  std::string hundred(100, 'a');
  EXPECT_EQ(io.writeData(hundred.data(), 100), 0);
  // A write returns the offset where its data begins, so the second one gives 100 and the file
  // grows to 110. Offset 0 is a success; failure is -1.
  EXPECT_EQ(io.writeData("0123456789", 10), 100);
  EXPECT_EQ(io.fileSize(), 110);
  char buf[12];
  std::memset(buf, '#', sizeof buf);
  // From 102 only 110 - 102 = 8 bytes are left, so the caller must go by the returned count, not
  // the size it asked for.
  EXPECT_EQ(io.readData(buf, 102, 12), 8);  // short read: the rest stays untouched
  EXPECT_EQ(std::string(buf, 12), "23456789####");
  EXPECT_EQ(io.readData(buf, -1, 4), -1);

  ZTMenuIOStorage none(nullptr);
  EXPECT_EQ(none.writeData("x", 1), -1);
  EXPECT_EQ(none.path(), nullptr);
  // The parent folder does not exist. The constructor lets this pass, and the failure shows at the
  // write.
  ZTMenuIOStorage unwritable((dir / "missing/x.data").string().c_str());
  EXPECT_EQ(unwritable.writeData("x", 1), -1);
}

}  // namespace
