/*
 * Checks that the storage format survives write and read cycles, refuses damaged bytes, and
 * replaces files on disk without losing the old ones. A storage object works on an io object given
 * by pointer, either in memory or on a file, so the io is built first and outlives it. The tests
 * either use content produced by sampleContent or assemble raw bytes by hand. Those bytes are
 * restamped by fixChecksum where the parser, and not the checksum, has to be the one that refuses
 * them, and walk then reads whatever is reachable.
 */
#include "RPStorage.h"

#include "testsupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

RPBytes bytesOf(const std::string &s) { return RPBytes(s.begin(), s.end()); }

// Writes a small tree: two keys at the root, a nested section, and an array.
RPBytes sampleContent() {
  RPStorageMemoryIO io;
  RPStorage storage(&io);
  // Length 5 counts the terminating zero of "root", so a reader gets the zero back as part of the
  // value.
  storage.writeBytesForKey("name", "root", 5);
  storage.writeBytesForKey("empty", nullptr, 0);
  storage.startSection("Package_0");
  storage.writeBytesForKey("id", "p1", 3);
  for (int i = 0; i < 3; ++i) {
    std::string key = "items_" + std::to_string(i);
    storage.startSection(key.c_str());
    // The sections hold 0, 7 and 14, so a value read back tells which of the three was entered;
    // the round trip test expects 7 from items_1.
    int32_t v = i * 7;
    storage.writeBytesForKey("v", &v, 4);
    storage.startSection("inner");
    storage.writeBytesForKey("deep", "x", 1);
    storage.endSection("inner");
    storage.endSection(key.c_str());
  }
  storage.endSection("Package_0");
  EXPECT_TRUE(storage.endWrite());
  return io.content();
}

// Reads every section and key reachable, as a reader of the model would.
void walk(RPStorage &storage, int depth = 0) {
  for (const auto &entry : storage.entriesOfCurrentSection()) {
    if (entry.kind == RPStorageEntry::Key) {
      auto value = storage.readBytesForKey(entry.name.c_str());
      // The assertion returns from this level of the recursion only. The length announced in the
      // listing must match the bytes delivered, even in damaged content.
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(value->size(), entry.length);
    } else if (depth < 100 && storage.startReadSection(entry.name.c_str())) {
      walk(storage, depth + 1);
      storage.endReadSection(entry.name.c_str());
    }
  }
}

// Rewrites the header to match the body. Bytes 8 to 15 hold the body length and 16 to 19 its
// CRC-32, both with the lowest byte first, and the body starts at 20. A body of 300 bytes gives 2c
// 01 followed by six zeros.
void fixChecksum(RPBytes &content) {
  // Without this return the unsigned subtraction below would wrap to a huge length for content
  // shorter than the header.
  if (content.size() < 20) return;
  uint64_t body = content.size() - 20;
  for (int i = 0; i < 8; ++i) content[8 + i] = uint8_t(body >> (8 * i));
  uint32_t crc = uint32_t(crc32(0, content.data() + 20, uInt(body)));
  for (int i = 0; i < 4; ++i) content[16 + i] = uint8_t(crc >> (8 * i));
}

TEST(RPStorage, RoundTripsSectionsKeysAndEmptyValues) {
  RPStorageMemoryIO io(sampleContent());
  RPStorage storage(&io);
  ASSERT_TRUE(storage.isValid()) << storage.errorString();
  EXPECT_EQ(storage.readBytesForKey("name"), bytesOf(std::string("root\0", 5)));
  auto empty = storage.readBytesForKey("empty");
  ASSERT_TRUE(empty.has_value());  // present with length 0, not absent
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(storage.readBytesForKey("missing").has_value());
  EXPECT_FALSE(storage.startReadSection("nope"));
  ASSERT_TRUE(storage.startReadSection("Package_0"));
  EXPECT_TRUE(storage.validKeyOfCurrentEntry("items_2"));
  EXPECT_FALSE(storage.validKeyOfCurrentEntry("items_3"));
  EXPECT_FALSE(storage.validKeyOfCurrentEntry("id"));  // a key is not a section
  ASSERT_TRUE(storage.startReadSection("items_1"));
  auto v = storage.readBytesForKey("v");
  ASSERT_TRUE(v && v->size() == 4);
  int32_t value;
  std::memcpy(&value, v->data(), 4);
  EXPECT_EQ(value, 7);
  storage.endReadSection("items_1");
  storage.endReadSection("Package_0");
  storage.endReadSection("extra");  // at the root: stays there
  EXPECT_TRUE(storage.readBytesForKey("name").has_value());
}

TEST(RPStorage, RefusesForeignEmptyAndShortContent) {
  const std::vector<RPBytes> bad = {
      {}, bytesOf("RPKS"), bytesOf("hello, this is not a storage file"), bytesOf(std::string(64, '\0'))};
  for (const auto &content : bad) {
    RPStorageMemoryIO io(content);
    RPStorage storage(&io);
    EXPECT_FALSE(storage.isValid());
    EXPECT_FALSE(storage.errorString().empty());
    EXPECT_FALSE(storage.startReadSection("Package_0"));
    EXPECT_FALSE(storage.readBytesForKey("name").has_value());
  }
}

TEST(RPStorage, SurvivesEveryTruncationAndByteFlip) {
  const RPBytes good = sampleContent();
  for (size_t cut = 0; cut < good.size(); ++cut) {
    RPStorageMemoryIO io(RPBytes(good.begin(), good.begin() + cut));
    RPStorage storage(&io);
    EXPECT_FALSE(storage.isValid()) << cut;
    // Reading is tried even though the storage is invalid: the calls must come back without a
    // crash or a mismatched value.
    walk(storage);
  }
  for (size_t i = 0; i < good.size(); ++i) {
    // The masks flip the lowest bit, the highest bit and all eight. None is zero, so the byte
    // really changes each time.
    for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xff)}) {
      RPBytes flipped = good;
      flipped[i] ^= mask;
      {
        RPStorageMemoryIO io(flipped);
        RPStorage storage(&io);
        EXPECT_FALSE(storage.isValid());  // caught by the checksum
        walk(storage);
      }
      // The same damage behind a matching checksum reaches the parser itself.
      if (i >= 20) {
        fixChecksum(flipped);
        RPStorageMemoryIO io(flipped);
        RPStorage storage(&io);
        // Validity is not asserted here, because a flip inside a value still leaves a well-formed
        // file. What counts is that the walk ends and that lengths agree.
        walk(storage);
      }
    }
  }
}

TEST(RPStorage, BoundsHostileLengthsAndDepth) {
  // A key that claims 4 GB, and sections nested past the depth limit.
  RPBytes huge = bytesOf(std::string("RPKS\x01\x00\x00\x00", 8));
  huge.resize(20);
  // A key record is 'K', a two-byte name length, the name, a four-byte value length and the value.
  // This one announces 4294967295 bytes with a single byte left after it.
  huge.insert(huge.end(), {'K', 1, 0, 'k', 0xff, 0xff, 0xff, 0xff, 'E'});
  fixChecksum(huge);
  RPStorageMemoryIO io1(huge);
  RPStorage s1(&io1);
  EXPECT_FALSE(s1.isValid());

  RPBytes deep = bytesOf(std::string("RPKS\x01\x00\x00\x00", 8));
  deep.resize(20);
  for (int i = 0; i < RPStorage::maxDepth + 5; ++i) deep.insert(deep.end(), {'S', 1, 0, 'a'});
  // There is one 'E' more than there are sections because the root is closed by an 'E' too. The
  // nesting is therefore balanced, which leaves the depth as the reason for refusal.
  for (int i = 0; i < RPStorage::maxDepth + 6; ++i) deep.push_back('E');
  fixChecksum(deep);
  RPStorageMemoryIO io2(deep);
  RPStorage s2(&io2);
  EXPECT_FALSE(s2.isValid());
}

TEST(RPStorageFileIO, WritesAtomicallyAndKeepsOldContentOnFailure) {
  auto dir = dwtest::makeTempDir("storage");
  auto path = (dir / "configure.cfg").string();
  {
    RPStorageFileIO io(path.c_str(), true);
    RPStorage storage(&io);
    storage.writeBytesForKey("k", "one", 4);
    ASSERT_TRUE(storage.endWrite());
  }
  {
    // A write that is never completed leaves the old file alone.
    RPStorageFileIO io(path.c_str(), true);
    RPStorage storage(&io);
    storage.writeBytesForKey("k", "two", 4);
  }
  {
    RPStorageFileIO io(path.c_str(), false);
    RPStorage storage(&io);
    ASSERT_TRUE(storage.isValid());
    EXPECT_EQ(storage.readBytesForKey("k"), bytesOf(std::string("one\0", 4)));
  }
  // No temporary files are left beside it.
  size_t files = 0;
  // The iterator does not descend into subfolders, and each regular file adds 1, so the expected
  // total is configure.cfg alone.
  for (auto &e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  // A folder that does not exist cannot be written, and a missing file reads as invalid.
  RPStorageFileIO bad((dir / "missing/x.cfg").string().c_str(), true);
  RPStorage badStorage(&bad);
  EXPECT_FALSE(badStorage.endWrite());
  RPStorageFileIO missing((dir / "none.cfg").string().c_str(), false);
  RPStorage missingStorage(&missing);
  EXPECT_FALSE(missingStorage.isValid());
}

}  // namespace

namespace {
TEST(RPStorage, RefusesAKeyStoredTwice) {
  RPBytes content = {'R', 'P', 'K', 'S', 1, 0, 0, 0};
  content.resize(20);
  // Both records are well formed and named 'a', the first with the value 'x' and the second with
  // length 0. An empty value counts as a repeat as well.
  content.insert(content.end(), {'K', 1, 0, 'a', 1, 0, 0, 0, 'x', 'K', 1, 0, 'a', 0, 0, 0, 0, 'E'});
  fixChecksum(content);
  RPStorageMemoryIO io(content);
  RPStorage storage(&io);
  EXPECT_FALSE(storage.isValid());
}
}  // namespace
