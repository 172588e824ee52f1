#pragma once

#include <QImage>
#include <QString>

#include <filesystem>

class QWidget;

namespace dwtest {

// build/test/screenshots, created on first use; screenshots kept as test artefacts.
std::filesystem::path screenshotDir();

// Grabs a widget (its whole window when `wholeWindow`) as a user sees it and
// keeps the picture as screenshots/NAME.png. Returns the grabbed picture.
QImage saveScreenshot(QWidget *widget, const QString &name, bool wholeWindow = false);

}  // namespace dwtest
