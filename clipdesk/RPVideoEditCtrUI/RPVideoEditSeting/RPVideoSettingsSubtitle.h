#pragma once

#include "RPVideoSettingsItem.h"

#include <QString>
#include <QStringList>

#include <optional>

class RPSubtitleParameter;

namespace clipdesk {

// The path value that means no subtitle.
DW_EXPORT extern const QString noSubTitleStr;

// Subtitles drawn onto a title's picture: an external subtitle file, or one of
// the subtitle streams of the source video itself.
class DW_EXPORT RPVideoSettingsSubtitle : public RPVideoSettingsItem {
  Q_OBJECT
  Q_PROPERTY(QString subTitlePath READ subTitlePath WRITE setSubTitlePath NOTIFY subTitlePathChanged)

 public:
  RPVideoSettingsSubtitle();  // the bare object decoding starts from
  ~RPVideoSettingsSubtitle() override;
  // The item's initialiser: no subtitle.
  static RPPtr<RPVideoSettingsSubtitle> init();

  QString subTitlePath() const;
  QString sourePath() const;
  int64_t embeddedSubTitleIdx() const;
  // None before the first add (a decoded item has empty lists).
  std::optional<QStringList> subTitleArr() const;
  std::optional<QStringList> embeddedSubtitleArr() const;

  // Stores the path and asks for a main-graph rebuild; answers whether the
  // subtitle is in use: NO for no subtitle, for a file that cannot be drawn,
  // or when the rebuild failed.
  bool setSubTitlePathWith(const QString &path);
  // n < 1: no subtitle; otherwise the n-th embedded stream of the source.
  void setEmbeddedSubTitleIdx(int64_t n);
  void addSubTitleArrObject(const QString &path);
  void addEmbeddedSubtitleArr(const QString &name);
  // Plain stores.
  void setSubTitlePath(const QString &path);
  void setSourePath(const QString &path);
  void resetToDefault();

  // The subtitle parameter, or none when nothing can be drawn (no file, a
  // relative path, a bitmap stream), so that the main graph's other edits go
  // on.
  std::vector<RPFilterParameter *> filterArr() override;
  RPPtr<RPVideoSettingsItem> newPlainItem() const override;

  const char *archiveClassName() const override { return "RPVideoSettingsSubtitle"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void subTitlePathChanged();

 private:
  // The path and zero-based stream to draw, or none.
  bool renderTarget(QString &path, int &stream) const;

  QString subTitlePath_;
  QString sourePath_;
  int64_t embeddedSubTitleIdx_ = 0;
  std::optional<QStringList> subTitleArr_;
  std::optional<QStringList> embeddedSubtitleArr_;
  RPPtr<RPSubtitleParameter> para_;
};

}  // namespace clipdesk
