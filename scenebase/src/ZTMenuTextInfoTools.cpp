/*
 * Moves text between the serialised bytes of a ZTMenuTextInfo and its plain fields. Edits parse
 * the bytes, change the rich text and store it again, and setTextData then calls back into
 * updateTextInfo to refresh the fields.
 */
#include "ZTMenuTextInfoTools.h"

#include <cmath>

namespace scenebase {

std::optional<ZTMenuRichText> textStorageForTextInfo(const ZTMenuTextInfo *info) {
  if (!info || !info->hasTextData()) return std::nullopt;
  return ZTMenuRichText::fromBytes(info->textBytes());
}

std::optional<std::string> ZTMenuTextInfoTools::stringWithTextInfo(const ZTMenuTextInfo *info) {
  const auto rich = textStorageForTextInfo(info);
  if (!rich) return std::nullopt;
  return rich->text().toStdString();
}

// Bytes that are absent or do not parse reset all four fields, so nothing from an earlier text
// lingers.
void ZTMenuTextInfoTools::updateTextInfo(ZTMenuTextInfo *info) {
  if (!info) return;
  const auto rich = textStorageForTextInfo(info);
  if (!rich) {
    info->setTextString(nullptr);
    info->setFontName(nullptr);
    info->setFontSize(0);
    info->setTextColor({});
    return;
  }
  info->setTextString(rich->text().toStdString().c_str());
  const ZTMenuRichText::Run *first = rich->firstRun();
  if (first && !first->fontFamily.empty()) {
    info->setFontName(first->fontFamily.c_str());
  } else {
    info->setFontName(nullptr);
  }
  // The plain size is a whole number: 24.5 points becomes 24.
  info->setFontSize(first ? int(std::trunc(first->pointSize)) : 0);
  info->setTextColor(first && first->color ? *first->color : ZTMenuRGBA{});
}

void ZTMenuTextInfoTools::setTextInfoString(ZTMenuTextInfo *info, const char *text) {
  if (!info) return;
  const QString characters = QString::fromUtf8(text ? text : "");
  auto rich = textStorageForTextInfo(info);
  if (!rich) {
    // No rich text to edit: rebuild one from the stored plain fields.
    rich = ZTMenuRichText::plain(QString());
    ZTMenuRichText::Run run;
    if (info->fontName()) run.fontFamily = info->fontName();
    run.pointSize = float(std::max(0, info->fontSize()));
    const ZTMenuRGBA c = info->textColor();
    if (c != ZTMenuRGBA{}) run.color = c;
    // The run is added only if some style is set, and before replaceText, so that the new
    // characters can take its attributes.
    if (!run.fontFamily.empty() || run.pointSize > 0 || run.color) rich->addRun(run);
  }
  rich->replaceText(characters);
  info->setTextData(rich->toBytes());
}

ZTMenuTextInfo *ZTMenuTextInfoTools::createTextInfoWithString(const char *text) {
  // The caller receives the object from new and owns that reference.
  auto *info = new ZTMenuTextInfo;
  info->setTextData(ZTMenuRichText::plain(QString::fromUtf8(text ? text : "")).toBytes());
  return info;
}

}  // namespace scenebase
