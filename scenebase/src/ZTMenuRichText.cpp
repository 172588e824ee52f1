/*
 * Holds formatted text as a plain string, a sorted list of attribute runs and an alignment for
 * each paragraph, and converts it to and from a compact byte form and a QTextDocument. Run
 * positions count QString units, and a newline in the string stands for a paragraph break in the
 * document. addRun is the gate that keeps runs inside the text, in order and apart; fromBytes and
 * fromDocument both set the text first and then pass runs through it. Reading bytes is all or
 * nothing: a single bad field yields no result.
 */
#include "ZTMenuRichText.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <cstring>

namespace scenebase {
namespace {

// Layout: "ZTRT", version, then the UTF-8 text, the runs and the paragraph
// alignments, each with a count; little-endian throughout. Nothing may follow.
constexpr uint8_t kMagic[4] = {'Z', 'T', 'R', 'T'};
// fromBytes accepts exactly this value, so any change to the layout needs a new number and a
// reader for the old one.
constexpr uint8_t kVersion = 1;
// Separate bits of one flags byte, so they can be combined: bold and underlined text is stored as
// 9. kHasColor also tells the reader that four floats follow.
constexpr uint8_t kBold = 1, kItalic = 2, kHasColor = 4, kUnderline = 8;
// runOf clamps to this limit and fromBytes refuses anything above it, so a size taken from a
// document can be read back after saving.
constexpr float kMaxPointSize = 4096;

class Writer {
 public:
  void bytes(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    out.insert(out.end(), b, b + n);
  }
  void u8(uint8_t v) { out.push_back(v); }
  void u16(uint16_t v) {
    // The low byte goes first whatever the machine's own order: 0x1234 is written as 34 then 12.
    for (int i = 0; i < 2; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void f32(float f) {
    uint32_t v;
    // Copies the bit pattern, so the value survives exactly and gets the same byte order as an
    // integer.
    std::memcpy(&v, &f, 4);
    u32(v);
  }
  void str16(const std::string &s) {
    // The count has only 16 bits, so longer text is cut to 65535 bytes. Count and bytes use the
    // same n, or the reader would lose its place.
    const size_t n = std::min<size_t>(s.size(), 0xffff);
    u16(uint16_t(n));
    bytes(s.data(), n);
  }
  ZTBytes out;
};

// Walks a byte buffer with a failure flag that stays set. After the first short read, further
// reads return zero or empty text and move nothing, so callers may read several fields and check
// ok() once. It points into the caller's buffer, which must outlive it.
class Reader {
 public:
  Reader(const uint8_t *p, size_t n) : p_(p), n_(n) {}
  bool take(size_t n, const uint8_t *&where) {
    // pos_ never passes n_, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // count.
    if (!ok_ || n > n_ - pos_) return ok_ = false;
    where = p_ + pos_;
    pos_ += n;
    return true;
  }
  uint8_t u8() {
    const uint8_t *w;
    return take(1, w) ? w[0] : 0;
  }
  uint16_t u16() {
    const uint8_t *w;
    return take(2, w) ? uint16_t(w[0] | w[1] << 8) : 0;
  }
  uint32_t u32() {
    const uint8_t *w;
    if (!take(4, w)) return 0;
    // Each byte is widened to unsigned before the shift; a plain int shifted by 24 could run into
    // the sign bit.
    return uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
  }
  float f32() {
    const uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  std::string str16() {
    const uint16_t n = u16();
    const uint8_t *w;
    if (!take(n, w)) return std::string();
    return std::string(reinterpret_cast<const char *>(w), n);
  }
  // Gives 0 after a failure, so a size check based on it cannot pass by using what was left
  // before.
  size_t remaining() const { return ok_ ? n_ - pos_ : 0; }
  bool ok() const { return ok_; }
  void fail() { ok_ = false; }

 private:
  const uint8_t *p_;
  size_t n_;
  size_t pos_ = 0;
  bool ok_ = true;
};

bool finiteUnit(float v) {
  return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}

ZTMenuRichText::Alignment alignmentOf(Qt::Alignment a) {
  // The flags are tested one at a time, and text with no horizontal flag set counts as left
  // aligned.
  if (a & Qt::AlignHCenter) return ZTMenuRichText::AlignCenter;
  if (a & Qt::AlignJustify) return ZTMenuRichText::AlignJustify;
  if (a & (Qt::AlignRight | Qt::AlignTrailing)) return ZTMenuRichText::AlignRight;
  return ZTMenuRichText::AlignLeft;
}

Qt::Alignment qtAlignment(ZTMenuRichText::Alignment a) {
  switch (a) {
    case ZTMenuRichText::AlignCenter:
      return Qt::AlignHCenter;
    case ZTMenuRichText::AlignRight:
      return Qt::AlignRight;
    case ZTMenuRichText::AlignJustify:
      return Qt::AlignJustify;
    default:
      return Qt::AlignLeft;
  }
}

QTextCharFormat charFormatOf(const ZTMenuRichText::Run &run) {
  QTextCharFormat f;
  if (!run.fontFamily.empty()) f.setFontFamilies({QString::fromStdString(run.fontFamily)});
  if (!run.fontStyle.empty()) f.setFontStyleName(QString::fromStdString(run.fontStyle));
  if (run.pointSize > 0) f.setFontPointSize(run.pointSize);
  if (run.bold) f.setFontWeight(QFont::Bold);
  if (run.italic) f.setFontItalic(true);
  if (run.underline) f.setFontUnderline(true);
  if (run.color) {
    f.setForeground(QColor::fromRgbF(run.color->red, run.color->green, run.color->blue, run.color->alpha));
  }
  return f;
}

// The run for one fragment; false when the fragment carries no attribute.
bool runOf(const QTextCharFormat &f, ZTMenuRichText::Run &run) {
  bool any = false;
  const QStringList families = f.fontFamilies().toStringList();
  // Only the first family is kept, because a run stores a single name.
  if (f.hasProperty(QTextFormat::FontFamilies) && !families.isEmpty() && !families.front().isEmpty()) {
    run.fontFamily = families.front().toStdString();
    any = true;
  }
  if (f.hasProperty(QTextFormat::FontStyleName) && !f.fontStyleName().toString().isEmpty()) {
    run.fontStyle = f.fontStyleName().toString().toStdString();
    any = true;
  }
  if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) {
    run.pointSize = float(std::min<double>(f.fontPointSize(), kMaxPointSize));
    any = true;
  }
  // Bold is a yes or no here: weights from DemiBold up become bold, and lighter ones are not
  // recorded.
  if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold) run.bold = any = true;
  if (f.fontItalic()) run.italic = any = true;
  if (f.fontUnderline()) run.underline = any = true;
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
    float r, g, b, a;
    // The conversion to RGB comes first because a QColor may be held in another colour model, and
    // the run stores red, green, blue and alpha.
    f.foreground().color().toRgb().getRgbF(&r, &g, &b, &a);
    run.color = ZTMenuRGBA{r, g, b, a};
    any = true;
  }
  return any;
}

// Compares copies with their positions set to zero, so a field later added to Run is included as
// long as its operator== covers it.
bool sameAttributes(const ZTMenuRichText::Run &a, const ZTMenuRichText::Run &b) {
  ZTMenuRichText::Run x = a, y = b;
  x.start = y.start = 0;
  x.length = y.length = 0;
  return x == y;
}

}  // namespace

ZTMenuRichText ZTMenuRichText::plain(const QString &text) {
  ZTMenuRichText rich;
  rich.text_ = text;
  return rich;
}

void ZTMenuRichText::setText(const QString &text) {
  text_ = text;
  // A run that reaches past the new end is dropped whole, not shortened. When text shrinks to 5
  // units, a run at 0 with length 3 stays and one at 3 with length 4 goes. Alignments are left as
  // they were.
  std::erase_if(runs_, [&](const Run &r) { return r.start + r.length > text_.size(); });
}

// A run that breaks the rules is ignored without an error, so a caller that needs to know must
// compare the number of runs before and after, as fromBytes does.
void ZTMenuRichText::addRun(const Run &run) {
  if (run.start < 0 || run.length < 0 || run.start > text_.size() || run.length > text_.size() - run.start)
    return;
  // A run of length 0 only keeps the attributes of an empty text.
  if (run.length == 0 && !(text_.isEmpty() && runs_.empty())) return;
  // Runs must arrive in order and may touch but not overlap: after a run at 2 with length 3, the
  // next may start at 5 but not at 4.
  if (!runs_.empty() && run.start < runs_.back().start + runs_.back().length) return;
  if (!runs_.empty() && runs_.back().length == 0) return;
  runs_.push_back(run);
}

void ZTMenuRichText::setAlignment(Alignment alignment) {
  alignments_.assign(size_t(paragraphCount()), alignment);
}

// Counts newlines plus one, so empty text is one paragraph and a trailing newline opens another.
int ZTMenuRichText::paragraphCount() const {
  return int(text_.count(QLatin1Char('\n'))) + 1;
}

// Gives a run only when formatting begins at the very first character. The pointer leads into
// runs_ and is invalid once that list changes.
const ZTMenuRichText::Run *ZTMenuRichText::firstRun() const {
  if (runs_.empty() || runs_.front().start != 0) return nullptr;
  return &runs_.front();
}

void ZTMenuRichText::replaceText(const QString &text) {
  std::optional<Run> first;
  // Copied by value because firstRun points into runs_, which is cleared below.
  if (const Run *r = firstRun()) first = *r;
  const Alignment alignment = alignments_.empty() ? AlignLeft : alignments_.front();
  const bool aligned = !alignments_.empty();
  text_ = text;
  runs_.clear();
  if (first) {
    first->start = 0;
    // The first run's look is spread over the whole new text. If the new text is empty this gives
    // length 0, the form that keeps attributes for later typing, and a run of length 0 grows again
    // when text returns.
    first->length = int(text_.size());
    runs_.push_back(*first);
  }
  alignments_.clear();
  // Must follow the change of text_, since setAlignment counts the paragraphs of the current text.
  if (aligned) setAlignment(alignment);
}

ZTBytes ZTMenuRichText::toBytes() const {
  Writer w;
  w.bytes(kMagic, 4);
  w.u8(kVersion);
  const QByteArray utf8 = text_.toUtf8();
  // This count is in UTF-8 bytes, while the run positions below are in QString units. The two
  // differ as soon as the text leaves ASCII.
  w.u32(uint32_t(utf8.size()));
  w.bytes(utf8.constData(), size_t(utf8.size()));
  w.u32(uint32_t(runs_.size()));
  for (const Run &r : runs_) {
    w.u32(uint32_t(r.start));
    w.u32(uint32_t(r.length));
    w.str16(r.fontFamily);
    w.str16(r.fontStyle);
    w.f32(r.pointSize);
    w.u8(uint8_t((r.bold ? kBold : 0) | (r.italic ? kItalic : 0) | (r.color ? kHasColor : 0) |
                 (r.underline ? kUnderline : 0)));
    if (r.color) {
      w.f32(r.color->red);
      w.f32(r.color->green);
      w.f32(r.color->blue);
      w.f32(r.color->alpha);
    }
  }
  w.u32(uint32_t(alignments_.size()));
  for (Alignment a : alignments_) w.u8(a);
  // out is a member of w and not a local variable itself, so without the move the buffer would be
  // copied.
  return std::move(w.out);
}

std::optional<ZTMenuRichText> ZTMenuRichText::fromBytes(const uint8_t *bytes, size_t length) {
  // Five bytes are the four marker bytes and the version; the length is tested before any of them
  // is read.
  if (!bytes || length < 5 || std::memcmp(bytes, kMagic, 4) != 0 || bytes[4] != kVersion) return std::nullopt;
  Reader r(bytes + 5, length - 5);
  ZTMenuRichText rich;
  const uint32_t textLength = r.u32();
  const uint8_t *textBytes = nullptr;
  if (!r.take(textLength, textBytes)) return std::nullopt;
  rich.text_ = QString::fromUtf8(reinterpret_cast<const char *>(textBytes), qsizetype(textLength));
  const uint32_t runCount = r.u32();
  // Every run takes at least 15 bytes; a count beyond that is a lie.
  if (runCount > r.remaining() / 15) return std::nullopt;
  for (uint32_t i = 0; i < runCount && r.ok(); ++i) {
    Run run;
    const uint32_t start = r.u32(), len = r.u32();
    // Checked while still unsigned, so a value too large for int is refused before the conversions
    // below.
    if (start > uint32_t(rich.text_.size()) || len > uint32_t(rich.text_.size()) - start) return std::nullopt;
    run.start = int(start);
    run.length = int(len);
    run.fontFamily = r.str16();
    run.fontStyle = r.str16();
    run.pointSize = r.f32();
    if (!std::isfinite(run.pointSize) || run.pointSize < 0 || run.pointSize > kMaxPointSize)
      return std::nullopt;
    const uint8_t flags = r.u8();
    run.bold = flags & kBold;
    run.italic = flags & kItalic;
    run.underline = flags & kUnderline;
    if (flags & kHasColor) {
      // Braces make the four reads happen from left to right, matching the order in toBytes.
      // Function call arguments would not promise that order.
      ZTMenuRGBA c{r.f32(), r.f32(), r.f32(), r.f32()};
      if (!finiteUnit(c.red) || !finiteUnit(c.green) || !finiteUnit(c.blue) || !finiteUnit(c.alpha))
        return std::nullopt;
      run.color = c;
    }
    const size_t before = rich.runs_.size();
    // addRun refuses silently, so an unchanged number of runs is how a rejected run is noticed.
    rich.addRun(run);
    if (rich.runs_.size() == before) return std::nullopt;  // overlapping or out of order
  }
  const uint32_t alignmentCount = r.u32();
  // Alignments are the last section and take one byte each, so their count must equal what is
  // left. This one test catches both missing bytes and extra bytes at the end.
  if (!r.ok() || alignmentCount != r.remaining()) return std::nullopt;
  const uint8_t *a = nullptr;
  if (!r.take(alignmentCount, a)) return std::nullopt;
  for (uint32_t i = 0; i < alignmentCount; ++i) {
    if (a[i] > AlignJustify) return std::nullopt;
    rich.alignments_.push_back(Alignment(a[i]));
  }
  if (!r.ok()) return std::nullopt;
  return rich;
}

void ZTMenuRichText::toDocument(QTextDocument &document) const {
  document.clear();
  document.setDocumentMargin(0);
  // Each newline becomes a block break that takes one position, so run offsets can be used
  // directly as cursor positions.
  document.setPlainText(text_);
  QTextCursor cursor(&document);
  for (const Run &run : runs_) {
    if (run.length == 0) continue;
    cursor.setPosition(run.start);
    cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(charFormatOf(run));
  }
  if (const Run *first = firstRun(); first && first->length == 0) {
    // An empty text still types in its attributes.
    cursor.setPosition(0);
    cursor.setBlockCharFormat(charFormatOf(*first));
  }
  int i = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++i) {
    // Having fewer alignments than paragraphs is allowed; the remaining blocks keep the document's
    // default.
    if (size_t(i) >= alignments_.size()) break;
    QTextCursor c(block);
    // Starts from the block's existing format, because setBlockFormat replaces the whole format
    // and not just the alignment.
    QTextBlockFormat bf = block.blockFormat();
    bf.setAlignment(qtAlignment(alignments_[size_t(i)]));
    c.setBlockFormat(bf);
  }
}

ZTMenuRichText ZTMenuRichText::fromDocument(const QTextDocument &document) {
  ZTMenuRichText rich;
  QString text;
  std::vector<Run> runs;
  std::vector<Alignment> alignments;
  bool anyAligned = false;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block != document.begin()) text += QLatin1Char('\n');
    const Alignment a = alignmentOf(block.blockFormat().alignment());
    // Tells an alignment set on a block from the default one. If no block sets it, the alignments
    // are left out and the text stays unaligned.
    anyAligned = anyAligned || block.blockFormat().hasProperty(QTextFormat::BlockAlignment);
    alignments.push_back(a);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      Run run;
      run.start = int(text.size());
      run.length = int(fragment.length());
      // The text is appended before the skip below, so a fragment without attributes still moves
      // the start of later runs.
      text += fragment.text();
      if (!runOf(fragment.charFormat(), run)) continue;
      // Joins neighbours that look the same: runs at 0 with length 3 and at 3 with length 2 become
      // one with length 5. A paragraph break puts a newline between them, so runs in different
      // paragraphs stay apart.
      if (!runs.empty() && runs.back().start + runs.back().length == run.start &&
          sameAttributes(runs.back(), run))
        runs.back().length += run.length;
      else
        runs.push_back(run);
    }
  }
  rich.text_ = text;
  // An empty document has no fragments, so the typing attributes are taken from the first block's
  // character format.
  if (text.isEmpty()) {
    Run run;
    if (runOf(document.begin().charFormat(), run)) runs = {run};
  }
  for (const Run &r : runs) rich.addRun(r);
  if (anyAligned) rich.alignments_ = std::move(alignments);
  return rich;
}

}  // namespace scenebase
