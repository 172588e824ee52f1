#pragma once

#include <QString>
#include <QVariant>

// The user's settings, shared by every deliverable of the application (one
// settings file, $XDG_CONFIG_HOME/Discwright/Discwright.ini). Each call opens
// its own QSettings, so it may be used from any thread.
QVariant RPUserDefaultsValue(const QString &key, const QVariant &defaultValue = QVariant());
void RPUserDefaultsSetValue(const QString &key, const QVariant &value);
void RPUserDefaultsRemove(const QString &key);

// The path of an outside tool: the setting "Tools/<name>" when set, else the
// given default (for example "/usr/bin/spumux").
QString RPToolPath(const QString &name, const QString &defaultPath);
