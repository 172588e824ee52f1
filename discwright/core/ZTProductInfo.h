#pragma once

#include <QString>
#include <QStringList>

namespace discwright {

// Fixed facts of the application: names and version texts, web pages, accepted
// file types, the default work space and the two logs, and the texts of the
// notices. Nothing is stored; every answer is computed when asked, so it may be
// asked from any thread (the notice texts only from the main thread).
class ZTProductInfo {
 public:
  static const ZTProductInfo &productInfo();

  QString ZTAppName() const;
  QString copyright() const;
  QString version() const;

  // Web pages, each a setting "URLs/<name>" with a default of ours.
  QString ZTHelpURL() const;
  QString ZTMasUserGuide() const;
  QString ZTSupportURL() const;
  QString ZTFAQURL() const;
  QString ZTProductInfoUrl() const;
  QString ZTDownloadUrl() const;

  QStringList videoSupportFormatArr() const;
  QStringList audioSupportFormatArr() const;
  QStringList subtitleSupportFormatArr() const;
  QStringList waterMarkImgTypeArr() const;
  QStringList projectTypeArr() const;

  // "Orvell Work Space" in the application's folder of the user's Movies folder,
  // created when missing; always this folder, whatever a project uses.
  QString workSpace() const;
  // Writes the user-defaults key "workSpace"; nothing reads it.
  void setWorkSpace(const QString &path) const;
  QString logErrPath() const;
  // Creates the file empty when it does not exist yet.
  QString logConvertLogPath() const;
  // The user's application-data folder; empty when the system names none.
  QString getUserSupportAppSupportDirectory() const;

  QString NoticeProjectFileErr() const;
  QString NoticeTitleMaxAdd() const;
  QString NoticeTitleAddErr() const;
  QString NoticeBurnErr() const;
  QString NoticeDVDNameErr() const;
  QString NoticeBurnSucceed() const;
  QString NoticeCreatIosSucceed() const;
  QString NoticeCreatIosErr() const;
  QString NoticeCreatMenuErr() const;
  QString NoticeConvertMenuErr() const;
  QString NoticeConvertTitleErr() const;
  QString NoticeInsertDVD() const;
  QString NoticeSelectFolderPath() const;
  QString NoticeNoDVDdisc() const;
  QString NoticeDVDBurnCopies() const;
  QString NoticeEmberlinkDownload() const;

  // Every localisation key that this class looks up.
  static QStringList localizationKeys();

 private:
  ZTProductInfo() = default;
};

}  // namespace discwright
