/*
 * Looks up interface strings in per-language JSON tables, and stores and announces the chosen
 * language. A lookup goes from a language folder through a cached table to the text; when the user
 * has chosen nothing, the language comes from matching the preferred languages against the
 * "<code>.lproj" folders in the bundle. The key list, bundle path and preferred languages share
 * one mutex, which is held only to copy or replace them, so folder reads and signals run without
 * it.
 */
#include "ZTInternationalizationMgrBase.h"

#include "RPUserDefaults.h"
#include "ZTMainBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace dwcommon {

namespace {

// One language under its three spellings: the display name that menus use, the code that is stored
// and names the table folder, and the prefix for building a locale. The name is a reference to the
// shared constant, so the row holds no copy of its own.
struct LanguageRow {
  const QString &name;
  const char *code;
  const char *localePrefix;
};

const std::array<LanguageRow, 8> &languageTable() {
  static const std::array<LanguageRow, 8> rows = {{
      {ZTLanguageEnglish, "en", "en"},
      {ZTLanguageJapanese, "ja", "ja"},
      {ZTLanguageChinese, "zh-Hans", "zh"},
      {ZTLanguageFrench, "fr", "fr"},
      {ZTLanguageGerman, "de", "de"},
      {ZTLanguageItalian, "it", "it"},
      {ZTLanguageSpanish, "es", "es"},
      {ZTLanguagePortuguese, "pt-BR", "pt"},
  }};
  return rows;
}

// The language codes of the bundle's "<code>.lproj" folders, sorted.
QStringList availableLocalizations(const QString &bundle) {
  QStringList codes;
  if (bundle.isEmpty()) return codes;
  const QStringList folders = QDir(bundle).entryList({u"*.lproj"_s}, QDir::Dirs, QDir::Name);
  // Removes the six characters of ".lproj": "pt-BR.lproj" gives "pt-BR".
  for (const QString &folder : folders) codes.append(folder.chopped(6));
  return codes;
}

// Candidate codes for one preferred language, most specific first: the tag
// itself, its language and script ("zh-CN" gives "zh-Hans"), its language alone.
QStringList candidatesFor(const QString &preferred) {
  QString tag = preferred;
  // Underscore forms are accepted too: "zh_CN" becomes "zh-CN" and yields "zh-CN", "zh-Hans",
  // "zh".
  tag.replace(u'_', u'-');
  QStringList candidates{tag};
  const QLocale locale(tag);
  const QString language = tag.section(u'-', 0, 0);
  // Qt turns a tag it does not know into the C locale, whose script would say nothing about the
  // language.
  if (locale.language() != QLocale::C) {
    const QString script = QLocale::scriptToCode(locale.script());
    if (!script.isEmpty()) candidates.append(language + u'-' + script);
  }
  // The bare language must stay last, because preferredLocalization() takes it with last() for its
  // region match.
  candidates.append(language);
  return candidates;
}

}  // namespace

// A null bundle path selects the application's resources. An empty but non-null path is kept as
// given and leaves the manager without any table.
ZTInternationalizationMgrBase::ZTInternationalizationMgrBase(QStringList allKey, QStringList supportLanguages,
                                                             QString bundlePath, QObject *parent)
    : QObject(parent),
      allKey_(std::move(allKey)),
      supportLanguages_(std::move(supportLanguages)),
      bundlePath_(bundlePath.isNull() ? ZTMainBundleResourcePath() : std::move(bundlePath)) {}

ZTInternationalizationMgrBase::~ZTInternationalizationMgrBase() = default;

QStringList ZTInternationalizationMgrBase::allKey() const {
  std::lock_guard lock(mutex_);
  return allKey_;
}

QString ZTInternationalizationMgrBase::bundlePath() const {
  std::lock_guard lock(mutex_);
  return bundlePath_;
}

void ZTInternationalizationMgrBase::setBundlePath(const QString &path) {
  std::lock_guard lock(mutex_);
  bundlePath_ = path;
}

// The flag records that a list was given, so an explicitly empty list also replaces the system's
// languages and leads straight to the fallback language.
void ZTInternationalizationMgrBase::setPreferredLanguages(const QStringList &languages) {
  std::lock_guard lock(mutex_);
  preferredLanguages_ = languages;
  preferredLanguagesSet_ = true;
}

// A name outside the table gives "en", so setLanguage() with an unknown name stores English.
QString ZTInternationalizationMgrBase::codeWithLanguage(const QString &displayName) {
  for (const LanguageRow &row : languageTable())
    if (row.name == displayName) return QString::fromLatin1(row.code);
  return u"en"_s;
}

QString ZTInternationalizationMgrBase::languageWithCode(const QString &code) const {
  for (const LanguageRow &row : languageTable())
    if (code == QLatin1StringView(row.code)) return row.name;
  return systemLanguageCode();
}

QString ZTInternationalizationMgrBase::language() const {
  QString code = RPUserDefaultsValue(QString::fromLatin1(ZTUserLanguageKey)).toString();
  if (code.isEmpty()) code = systemLanguageCode();
  return languageWithCode(code);
}

void ZTInternationalizationMgrBase::setLanguage(const QString &displayName) {
  // RPUserDefaultsSetValue writes the settings file before it returns, so the
  // other deliverables' copies see the new code at their next lookup.
  RPUserDefaultsSetValue(QString::fromLatin1(ZTUserLanguageKey), codeWithLanguage(displayName));
  // Announced after the store, so a slot that looks its text up again already gets the new
  // language.
  allKeyChange();
}

void ZTInternationalizationMgrBase::allKeyChange() {
  // Works on a copy, so no lock is held while slots run and they may call back into this manager.
  const QStringList keys = allKey();
  for (const QString &key : keys) {
    emit willChangeValueForKey(key);
    emit didChangeValueForKey(key);
  }
}

// Answers a folder's code as the bundle spells it, or a null text when the bundle has no tables.
// Each preferred language is tried completely, region match included, before the next one: with
// "en" and "pt-BR" available, the list "pt-PT", "en" gives "pt-BR" although "en" would match
// exactly.
QString ZTInternationalizationMgrBase::preferredLocalization() const {
  QStringList preferred;
  QString bundle;
  {
    std::lock_guard lock(mutex_);
    preferred = preferredLanguagesSet_ ? preferredLanguages_ : QLocale::system().uiLanguages();
    bundle = bundlePath_;
  }
  const QStringList available = availableLocalizations(bundle);
  if (available.isEmpty()) return QString();
  for (const QString &language : preferred) {
    for (const QString &candidate : candidatesFor(language))
      for (const QString &code : available)
        if (code.compare(candidate, Qt::CaseInsensitive) == 0) return code;
    // Another region of the same language ("pt-PT" takes "pt-BR").
    const QString base = candidatesFor(language).last();
    for (const QString &code : available)
      if (code.section(u'-', 0, 0).compare(base, Qt::CaseInsensitive) == 0) return code;
  }
  // Like the platform, fall back to the development language, then to any table.
  return available.contains(u"en"_s) ? u"en"_s : available.first();
}

// Asks the best matching table for its own language code. Both bundlePath() and
// preferredLocalization() take the mutex themselves, so this must not be called with it held.
QString ZTInternationalizationMgrBase::systemLanguageCode() const {
  const QString key = QString::fromLatin1(ZTSystemLanguageKey);
  const QString value = stringForKeyInBundle(subBundleWithBundle(bundlePath(), preferredLocalization()), key);
  // The key itself means no table defines it.
  return value.isEmpty() || value == key ? u"en"_s : value;
}

QString ZTInternationalizationMgrBase::subBundleWithBundle(const QString &bundle, const QString &code) {
  // A code with a slash would name a folder outside the bundle, so it is refused like an empty
  // one.
  if (bundle.isEmpty() || code.isEmpty() || code.contains(u'/')) return QString();
  const QString folder = QDir(bundle).filePath(code + u".lproj"_s);
  return QFileInfo(folder).isDir() ? folder : QString();
}

namespace {

// Parsed tables by folder, shared by every manager of this copy and loaded once:
// the tables are read-only resources of the application.
QHash<QString, QString> tableForFolder(const QString &folder) {
  static std::mutex mutex;
  static QHash<QString, QHash<QString, QString>> tables;
  if (folder.isEmpty()) return {};
  // Held through the load, so two threads asking for the same folder parse it once. The returned
  // table is a shared copy that the caller reads without the lock.
  std::lock_guard lock(mutex);
  auto it = tables.find(folder);
  if (it == tables.end()) {
    QHash<QString, QString> table;
    QFile file(QDir(folder).filePath(QString::fromLatin1(ZTInternationalizationMgrBase::kStringTableName)));
    if (file.open(QIODevice::ReadOnly)) {
      // A damaged table reads as an empty one: the keys show through.
      const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
      for (auto entry = object.begin(); entry != object.end(); ++entry)
        if (entry.value().isString()) table.insert(entry.key(), entry.value().toString());
    }
    // A missing or unreadable file is cached as an empty table too, so a file that appears later
    // is not noticed in this process.
    it = tables.insert(folder, table);
  }
  return it.value();
}

}  // namespace

// Three outcomes: a null text without a folder, the key itself when the table lacks it, otherwise
// the stored text, even if that is empty.
QString ZTInternationalizationMgrBase::stringForKeyInBundle(const QString &languageBundle,
                                                            const QString &key) {
  if (languageBundle.isEmpty()) return QString();
  const QHash<QString, QString> table = tableForFolder(languageBundle);
  const auto it = table.constFind(key);
  return it == table.constEnd() ? key : it.value();
}

QString ZTInternationalizationMgrBase::stringForKey(const QString &key) const {
  return stringForKeyInBundle(languageBundle(), key);
}

QVariant ZTInternationalizationMgrBase::valueForKey(const QString &key) const {
  const QByteArray name = key.toUtf8();
  // Looks through the most derived class's meta-object, so a declared property wins over a string
  // key of the same name.
  if (metaObject()->indexOfProperty(name.constData()) >= 0) return property(name.constData());
  return valueForUndefinedKey(key);
}

// Joins the interface language with the territory of the default locale: German as interface
// language on a default locale of "en_US" gives "de_US". A name that matches no row gives "en_US".
QLocale ZTInternationalizationMgrBase::currentLocal() const {
  const QString name = language();
  for (const LanguageRow &row : languageTable()) {
    if (row.name == name) {
      const QString country = QLocale::territoryToCode(QLocale().territory());
      return QLocale(QString::fromLatin1(row.localePrefix) + u'_' + country);
    }
  }
  return QLocale(u"en_US"_s);
}

// Answers the last path component with its suffix: "/opt/Tool.app" gives "Tool.app", while a path
// ending in a slash gives an empty text.
QString ZTInternationalizationMgrBase::displayNameWithAppPath(const QString &path) {
  if (path.isEmpty()) return QString();
  return QFileInfo(path).fileName();
}

}  // namespace dwcommon
