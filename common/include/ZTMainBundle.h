#pragma once

#include <QString>

// Facts of the running application ("main bundle") that every deliverable's
// copy of the shared services reads: the application's build constants and the
// place of its resources. The libraries read the application's resources, never
// their own.
namespace dwcommon {

// The application's bundle identifier (a build constant).
QString ZTMainBundleIdentifier();

// The application's short version text, such as "1.0.0".
QString ZTMainBundleShortVersion();

// The folder that holds the application's resources, the "<code>.lproj" string
// tables among them: the compiled-in resource tree of the application.
QString ZTMainBundleResourcePath();

}  // namespace dwcommon
