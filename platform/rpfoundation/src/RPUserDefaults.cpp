/*
 * Keeps settings in a per-user INI file through a QSettings object made for each call, so callers
 * hold no handle and a value set by one function is seen by the next.
 */
#include "RPUserDefaults.h"

#include <QSettings>

namespace {
constexpr const char *kOrganization = "Discwright";
constexpr const char *kApplication = "Discwright";
}  // namespace

QVariant RPUserDefaultsValue(const QString &key, const QVariant &defaultValue) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
  return settings.value(key, defaultValue);
}

void RPUserDefaultsSetValue(const QString &key, const QVariant &value) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
  settings.setValue(key, value);
}

void RPUserDefaultsRemove(const QString &key) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
  settings.remove(key);
}

QString RPToolPath(const QString &name, const QString &defaultPath) {
  const QString path = RPUserDefaultsValue(QStringLiteral("Tools/") + name).toString();
  // A stored empty string counts as unset and gives the default.
  return path.isEmpty() ? defaultPath : path;
}
