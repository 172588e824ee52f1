#pragma once

#include "KeyedArchivable.h"
#include "ZTDVDTitleset.h"
#include "ZTDiscTipMode.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <mutex>

namespace discwright {

// The root of a project: the disc-wide settings, the title set and the
// capacity estimate; the root object of the project file.
class ZTDVDVideo : public QObject, public KeyedArchivable {
  Q_OBJECT
  Q_PROPERTY(qint64 burnTo READ burnTo WRITE setBurnTo NOTIFY burnToChanged)
  Q_PROPERTY(bool hidBurnToPath READ hidBurnToPath NOTIFY hidBurnToPathChanged)

 public:
  // ZTTVStandard, ZTAspectRatio, ZTBurnTarget.
  enum : int64_t { ZTTVStandardNTSC = 0, ZTTVStandardPAL = 1 };
  enum : int64_t { ZTAspectRatio169 = 0, ZTAspectRatio43 = 1 };
  enum : int64_t { ZTBurnToDisc = 0, ZTBurnToFolder = 1, ZTBurnToISO = 2 };

  // The bare object that decoding starts from; no defaults.
  ZTDVDVideo();
  ~ZTDVDVideo() override;
  // A new project with the defaults.
  static RPPtr<ZTDVDVideo> init();

  QString workSpacePath() const { return workSpacePath_; }
  // Also hands the folder to the product information's work space default.
  void setWorkSpacePath(const QString &path);
  QString DVDName() const;
  void setDVDName(const QString &name);
  int64_t tvStandard() const { return tvStandard_; }
  void setTvStandard(int64_t v) { tvStandard_ = v; }
  int64_t aspectRatio() const { return aspectRatio_; }
  void setAspectRatio(int64_t v) { aspectRatio_ = v; }
  int64_t burnTo() const { return burnTo_; }
  void setBurnTo(int64_t v);
  int64_t playBackMode() const { return playBackMode_; }
  void setPlayBackMode(int64_t v) { playBackMode_ = v; }
  QString burnToDir() const { return burnToDir_; }
  // Also remembered as the folder of the next new project.
  void setBurnToDir(const QString &path);
  // YES for the ISO target; the stored flag is what the file keeps.
  bool hidBurnToPath() const { return burnTo_ > 1; }
  bool storedHidBurnToPath() const { return hidBurnToPathFlag_; }
  void setHidBurnToPath(bool flag) { hidBurnToPathFlag_ = flag; }
  ZTDVDTitleset *titleSet() const { return titleSet_.get(); }
  void setTitleSet(const RPPtr<ZTDVDTitleset> &set) { titleSet_ = set; }
  ZTDiscTipMode *tipMode() const { return tipMode_.get(); }
  void setTipMode(const RPPtr<ZTDiscTipMode> &tip) { tipMode_ = tip; }

  static QString getDefaultBurnToDir();
  // Creates the folder when nothing exists at the path; failures are ignored.
  static void checkDir(const QString &path);
  // Whether the project fits a DVD (titles, disc name); checked before any
  // conversion starts, so a run never fails at its last step.
  bool checkForDisc(QString *why = nullptr) const;

  bool isUsable() const { return titleSet_ && titleSet_->isUsable(); }
  const char *archiveClassName() const override { return "ZTDVDVideo"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void burnToChanged();
  void hidBurnToPathChanged();

 private:
  QString workSpacePath_;
  mutable std::mutex nameLock_;
  QString DVDName_;
  int64_t tvStandard_ = 0;
  int64_t aspectRatio_ = 0;
  int64_t burnTo_ = 0;
  int64_t playBackMode_ = 0;
  QString burnToDir_;
  bool hidBurnToPathFlag_ = false;
  RPPtr<ZTDVDTitleset> titleSet_;
  RPPtr<ZTDiscTipMode> tipMode_;
};

// Registers the project file's classes (and the edit model's); safe to call again.
void ZTDVDRegisterArchiveClasses();

}  // namespace discwright
