#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Keyed-section storage: a tree of named sections that hold keyed byte
// strings. The container is versioned, little-endian and checksummed; the
// reader checks every length and depth against the bytes it was given, so a
// truncated, corrupt or hostile content reads as absent sections and values.

using RPBytes = std::vector<uint8_t>;

// Where a storage's content comes from or goes to.
class RPStorageIO {
 public:
  virtual ~RPStorageIO();
  virtual bool isWriting() const = 0;
  // Reading: the whole content, at most maxStorageSize bytes; false on failure.
  virtual bool readContent(RPBytes &content) = 0;
  // Writing: replaces the whole content; false on failure.
  virtual bool writeContent(const RPBytes &content) = 0;
};

// A file. Writing replaces the file atomically: the content goes to a
// temporary file in the same folder, which is then renamed over the old one.
class RPStorageFileIO : public RPStorageIO {
 public:
  RPStorageFileIO(const char *path, bool forWriting);
  bool isWriting() const override { return writing_; }
  bool readContent(RPBytes &content) override;
  bool writeContent(const RPBytes &content) override;
  const std::string &path() const { return path_; }

 private:
  std::string path_;
  bool writing_;
};

// A buffer in memory: read from the bytes given, or collect what is written.
class RPStorageMemoryIO : public RPStorageIO {
 public:
  RPStorageMemoryIO();                           // for writing
  explicit RPStorageMemoryIO(RPBytes content);  // for reading
  RPStorageMemoryIO(const void *bytes, size_t length);
  bool isWriting() const override { return writing_; }
  bool readContent(RPBytes &content) override;
  bool writeContent(const RPBytes &content) override;
  const RPBytes &content() const { return content_; }

 private:
  RPBytes content_;
  bool writing_;
};

// One entry of a section, as listed by entriesOfCurrentSection().
struct RPStorageEntry {
  enum Kind { Section, Key };
  Kind kind;
  std::string name;
  size_t length;  // value length for a key, 0 for a section
};

class RPStorage {
 public:
  // Largest content accepted, and deepest nesting.
  static constexpr size_t maxStorageSize = size_t(256) << 20;
  static constexpr int maxDepth = 64;
  static constexpr size_t maxNameLength = 511;

  // A reading storage parses the IO's content at once; a writing one collects
  // sections and values until endWrite(). The IO must outlive the storage.
  explicit RPStorage(RPStorageIO *io);
  ~RPStorage();
  RPStorage(const RPStorage &) = delete;
  RPStorage &operator=(const RPStorage &) = delete;

  // Writing.
  void startSection(const char *name);
  void endSection(const char *name);
  void writeBytesForKey(const char *key, const void *bytes, int64_t length);
  // Completes the content and hands it to the IO; false when it could not be
  // written (the old content is then untouched).
  bool endWrite();

  // Reading.
  bool startReadSection(const char *name);
  void endReadSection(const char *name);
  // A copy of the bytes stored under key in the current section; none when the
  // section holds no such key.
  std::optional<RPBytes> readBytesForKey(const char *key) const;
  bool validKeyOfCurrentEntry(const char *name) const;

  // Whether a reading storage's content was accepted; why not.
  bool isValid() const { return valid_; }
  const std::string &errorString() const { return error_; }
  // The entries of the current section in stored order (for tools).
  std::vector<RPStorageEntry> entriesOfCurrentSection() const;

  struct Node;

 private:
  RPStorageIO *io_;
  bool writing_;
  bool valid_ = false;
  bool finished_ = false;
  std::string error_;
  std::unique_ptr<Node> root_;
  std::vector<Node *> path_;  // current section is path_.back()
  std::vector<std::unique_ptr<Node>> detached_;  // sections whose names could not be stored
};
