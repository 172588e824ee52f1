#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace discfire {

// Finds texts in a tool's output line by line, across reads: a text split
// between two chunks is still found, and each line counts once.
class ZTLineSearch {
 public:
  explicit ZTLineSearch(std::vector<QByteArray> texts) : texts_(std::move(texts)) {}
  // The number of lines that newly contain one of the texts.
  int feed(const char *data, size_t size);

 private:
  bool matches(const QByteArray &line) const;
  std::vector<QByteArray> texts_;
  QByteArray partial_;
  bool partialCounted_ = false;
};

// Decodes a byte stream as UTF-8 chunk by chunk, keeping a character split
// between reads for the next chunk.
class ZTUtf8Chunks {
 public:
  QString feed(const char *data, size_t size);

 private:
  QByteArray carry_;
};

// The burn progress estimate: half a second per MiB plus 30 seconds, with
// ever smaller steps as it nears the end.
class ZTBurnEstimate {
 public:
  void start(double sizeBytes) {
    expected_ = sizeBytes / 1024.0 / 1024.0 * 0.5 + 30.0;
    cost_ = 0;
  }
  // One timer tick: the percentage before this tick's step.
  double tick();
  static double step(double percent);
  double expected() const { return expected_; }
  double cost() const { return cost_; }
  void reset() { cost_ = 0; }

 private:
  double expected_ = 30.0;
  double cost_ = 0;
};

}  // namespace discfire
