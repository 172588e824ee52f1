#pragma once

#include "ZTMenuRichText.h"
#include "ZTMenuTextInfo.h"

#include <optional>
#include <string>

namespace scenebase {

// Plain values derived from rich text; static operations only.
class DW_EXPORT ZTMenuTextInfoTools {
 public:
  // The plain characters; none when the info has no text data that parses.
  static std::optional<std::string> stringWithTextInfo(const ZTMenuTextInfo *info);
  // Derives string, font name, size and colour from the text data.
  static void updateTextInfo(ZTMenuTextInfo *info);
  // Replaces all characters, keeping the attributes of the first one. An info
  // without text data gets a rich text built from its stored font name, size
  // and colour, so a label read without "textData" keeps its look.
  static void setTextInfoString(ZTMenuTextInfo *info, const char *text);
  // A new info (count 1, owned by the caller) holding the text without attributes.
  static ZTMenuTextInfo *createTextInfoWithString(const char *text);
  static const char *className() { return "ZTMenuTextInfoTools"; }
};

// The rich text rebuilt from an info's text data; none when there is none or
// it does not parse.
DW_EXPORT std::optional<ZTMenuRichText> textStorageForTextInfo(const ZTMenuTextInfo *info);

}  // namespace scenebase
