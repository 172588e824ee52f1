/*
 * Answers the application's identifier and version from build-time macros, and its resource folder
 * as a Qt resource path.
 */
#include "ZTMainBundle.h"

namespace dwcommon {

QString ZTMainBundleIdentifier() {
  return QStringLiteral(DW_APP_BUNDLE_IDENTIFIER);
}

QString ZTMainBundleShortVersion() {
  return QStringLiteral(DW_APP_SHORT_VERSION);
}

QString ZTMainBundleResourcePath() {
  return QStringLiteral(":/Resources");
}

}  // namespace dwcommon
