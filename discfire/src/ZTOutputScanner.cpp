/*
 * Scans a tool's output as it arrives in chunks of any size, and paces a progress estimate. The
 * line search and the UTF-8 decoder carry unfinished bytes from one feed to the next, so one
 * object must see one stream, in order. The estimate shares no state with them.
 */
#include "ZTOutputScanner.h"

namespace discfire {
namespace {
constexpr qsizetype kMaxLine = 64 * 1024;
}

bool ZTLineSearch::matches(const QByteArray &line) const {
  for (const auto &t : texts_)
    if (line.contains(t)) return true;
  return false;
}

int ZTLineSearch::feed(const char *data, size_t size) {
  int hits = 0;
  partial_.append(data, static_cast<qsizetype>(size));
  qsizetype start = 0;
  for (qsizetype i = 0; i < partial_.size(); ++i) {
    const char c = partial_[i];
    if (c != '\n' && c != '\r') continue;
    // With the text "ab", feeding "xab" counts 1 at once; a line end fed later finds the flag set,
    // adds 0 and clears it for the next line.
    if (!partialCounted_ && matches(partial_.mid(start, i - start))) ++hits;
    partialCounted_ = false;
    start = i + 1;
  }
  partial_.remove(0, start);
  // The unfinished line is searched now, so a text without a line end is seen at once.
  if (!partialCounted_ && matches(partial_)) {
    ++hits;
    partialCounted_ = true;
  }
  if (partial_.size() > kMaxLine) {
    partial_.clear();
    partialCounted_ = false;
  }
  return hits;
}

QString ZTUtf8Chunks::feed(const char *data, size_t size) {
  QByteArray bytes = carry_ + QByteArray(data, static_cast<qsizetype>(size));
  carry_.clear();
  // Keep an incomplete sequence at the end for the next chunk.
  const qsizetype n = bytes.size();
  for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
    const unsigned char c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    int need = 1;
    if ((c & 0xE0) == 0xC0)
      need = 2;
    else if ((c & 0xF0) == 0xE0)
      need = 3;
    else if ((c & 0xF8) == 0xF0)
      need = 4;
    // Trailing bytes E6 AD give need 3 at back 2, so both wait in carry_; a complete character
    // stays in bytes.
    if (need > back) {
      carry_ = bytes.right(back);
      bytes.chop(back);
    }
    break;
  }
  return QString::fromUtf8(bytes);
}

double ZTBurnEstimate::step(double p) {
  if (p < 50) return 1.0;
  if (p < 55) return 0.5;
  if (p < 60) return 0.45;
  if (p < 70) return 0.35;
  if (p < 80) return 0.25;
  if (p < 90) return 0.15;
  if (p < 99) return 0.05;
  return 0;
}

double ZTBurnEstimate::tick() {
  const double p = cost_ / expected_ * 100.0;
  if (p < 99) cost_ += step(p);
  return p;
}

}  // namespace discfire
