#pragma once

#include "ZTMenuTypes.h"
#include "dw_export.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QTextDocument;

namespace scenebase {

// The rich text behind a text element or a button label, and the one byte
// format it is stored in (the "textData" of ZTMenuTextInfo). The template
// editor and the composer both go through this class, so a label looks on the
// disc the way it looked in the editor.
//
// Positions count UTF-16 code units of text, as QString and QTextDocument do.
class DW_EXPORT ZTMenuRichText {
 public:
  struct Run {
    int start = 0;
    int length = 0;
    std::string fontFamily;  // empty: the default font
    std::string fontStyle;   // style name ("Bold Italic"); empty: from the flags
    float pointSize = 0;     // 0: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<ZTMenuRGBA> color;  // none: the default foreground
    friend bool operator==(const Run &, const Run &) = default;
  };
  enum Alignment : uint8_t { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignJustify = 3 };

  ZTMenuRichText() = default;
  // Characters without any attribute.
  static ZTMenuRichText plain(const QString &text);

  // None when the bytes are not in the format (never a crash).
  static std::optional<ZTMenuRichText> fromBytes(const uint8_t *bytes, size_t length);
  static std::optional<ZTMenuRichText> fromBytes(const ZTBytes &bytes) {
    return fromBytes(bytes.data(), bytes.size());
  }
  ZTBytes toBytes() const;

  const QString &text() const { return text_; }
  const std::vector<Run> &runs() const { return runs_; }
  // One alignment per paragraph ("\n"-separated), in order; paragraphs past
  // the end of the list are left-aligned.
  const std::vector<Alignment> &alignments() const { return alignments_; }

  // Runs must lie inside the text, in order and without overlap; others are
  // dropped.
  void setText(const QString &text);
  void addRun(const Run &run);
  void setAlignments(std::vector<Alignment> alignments) { alignments_ = std::move(alignments); }
  void setAlignment(Alignment alignment);  // every paragraph

  // Replaces all characters; the new text takes the attributes of the first
  // character and the alignment of the first paragraph.
  void replaceText(const QString &text);

  // The attributes of the first character: the run covering it, if any.
  const Run *firstRun() const;
  int paragraphCount() const;

  // QTextDocument round trip for drawing and editing. The document gets a
  // margin of 0; fonts without a size keep the document's default.
  void toDocument(QTextDocument &document) const;
  static ZTMenuRichText fromDocument(const QTextDocument &document);

  friend bool operator==(const ZTMenuRichText &, const ZTMenuRichText &) = default;

 private:
  QString text_;
  std::vector<Run> runs_;
  std::vector<Alignment> alignments_;
};

}  // namespace scenebase
