#pragma once

#include <QString>
#include <QStringList>

namespace clipdesk {

// The video editor's fixed lists of accepted file types and its subtitle
// notice. The lists are made anew on every call.
class RPVideoEditInfo {
 public:
  // The one shared instance, made on first use (also from several threads).
  static RPVideoEditInfo *productInfo();

  // "png", "jpeg", "jpg": the pictures a watermark accepts.
  QStringList waterMarkImgTypeArr() const;
  // "srt", "ass", "ssa": the subtitle files the editor accepts.
  QStringList subtitleSupportFormatArr() const;
  // The refusal notice for a subtitle file, in the current language.
  QString NoticeSubtitleAddErr() const;

 private:
  RPVideoEditInfo() = default;
};

}  // namespace clipdesk
