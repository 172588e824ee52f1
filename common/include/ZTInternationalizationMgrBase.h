#pragma once

#include "ZTLocalizationKeys.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <mutex>

namespace dwcommon {

// The interface-language manager that every deliverable carries. The language
// code lives under the user-defaults key "ZTUserLanguageKey", read afresh at each
// lookup so that all copies in the process agree; texts come from the string
// table "Localizable.json" in the "<code>.lproj" folder of a bundle folder (the
// application's resources unless told otherwise). Each copy has its own key list,
// which setLanguage() announces key by key so that bound labels reload.
class ZTInternationalizationMgrBase : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString language READ language WRITE setLanguage)
  Q_PROPERTY(QString languageCode READ languageCode)
  Q_PROPERTY(QStringList allKey READ allKey CONSTANT)
  Q_PROPERTY(QStringList supportLanguages READ supportLanguages CONSTANT)

 public:
  // The file name of the default string table inside each "<code>.lproj" folder.
  static constexpr const char *kStringTableName = "Localizable.json";

  ZTInternationalizationMgrBase(QStringList allKey, QStringList supportLanguages,
                                QString bundlePath = QString(), QObject *parent = nullptr);
  ~ZTInternationalizationMgrBase() override;

  // The text of a key in the current language: the key itself when the table
  // has no entry for it, empty when the language has no table at all.
  QString stringForKey(const QString &key) const;
  // The same lookup in a given "<code>.lproj" folder (empty: no texts).
  static QString stringForKeyInBundle(const QString &languageBundle, const QString &key);

  // The object's own properties by name ("allKey", "language", ...); any other
  // key is a localisation key and answers its text.
  QVariant valueForKey(const QString &key) const;
  QString valueForUndefinedKey(const QString &key) const { return stringForKey(key); }

  // The current language's display name; for a stored code outside the table,
  // the default language code itself.
  QString language() const;
  QString languageCode() const { return codeWithLanguage(language()); }
  // Stores the language's code ("en" for an unknown name), writes the settings
  // out and announces every key of allKey().
  void setLanguage(const QString &displayName);

  // The application's default language: the "ZT_C_SysLanguage" text of the
  // table the user's preferred languages choose, "en" when none defines it.
  QString systemLanguageCode() const;

  static QString codeWithLanguage(const QString &displayName);
  // The display name of a code; any other code gives systemLanguageCode().
  QString languageWithCode(const QString &code) const;

  QStringList supportLanguages() const { return supportLanguages_; }
  QStringList allKey() const;

  // The "<languageCode>.lproj" folder of the bundle; empty when it has none.
  QString languageBundle() const { return subBundleWithBundle(bundlePath(), languageCode()); }
  static QString subBundleWithBundle(const QString &bundle, const QString &code);

  // A locale of the current language in the country of the current locale;
  // en_US for a language outside the table.
  QLocale currentLocal() const;

  // The name the file manager shows for a path; empty for an empty path.
  static QString displayNameWithAppPath(const QString &path);

  // Announces every key of allKey() as changed, key by key.
  void allKeyChange();

  QString bundlePath() const;
  void setBundlePath(const QString &path);
  // The user's preferred languages in order (BCP 47, as QLocale::uiLanguages()
  // gives them); by default the system's.
  void setPreferredLanguages(const QStringList &languages);

 signals:
  // Sent for each key of allKey() on a language change, will before did.
  void willChangeValueForKey(const QString &key);
  void didChangeValueForKey(const QString &key);

 private:
  QString preferredLocalization() const;

  const QStringList allKey_;
  const QStringList supportLanguages_;
  mutable std::mutex mutex_;
  QString bundlePath_;
  QStringList preferredLanguages_;
  bool preferredLanguagesSet_ = false;
};

// One deliverable's manager: a shared object made on first use over the key
// list and language menu that Traits names, for example
//   namespace clipdesk {
//   using ZTInternationalizationMgr =
//       dwcommon::ZTInternationalizationMgrInstance<dwcommon::ZTClipdeskLocalization>;
//   }
template <class Traits>
class ZTInternationalizationMgrInstance final : public ZTInternationalizationMgrBase {
 public:
  static ZTInternationalizationMgrInstance *sharedObject() {
    static ZTInternationalizationMgrInstance manager;
    return &manager;
  }
  // The class form of stringForKey(), through the shared object.
  static QString classStringForKey(const QString &key) { return sharedObject()->stringForKey(key); }

 private:
  ZTInternationalizationMgrInstance() : ZTInternationalizationMgrBase(Traits::keys(), Traits::languages()) {}
};

struct ZTApplicationLocalization {
  static const QStringList &keys() { return ZTApplicationLocalizationKeys(); }
  static const QStringList &languages() { return ZTApplicationLanguageMenu(); }
};
struct ZTClipdeskLocalization {
  static const QStringList &keys() { return ZTClipdeskLocalizationKeys(); }
  static const QStringList &languages() { return ZTEditorLanguageMenu(); }
};
struct ZTScenedeskLocalization {
  static const QStringList &keys() { return ZTScenedeskLocalizationKeys(); }
  static const QStringList &languages() { return ZTEditorLanguageMenu(); }
};

}  // namespace dwcommon
