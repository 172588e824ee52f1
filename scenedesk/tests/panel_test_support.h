#pragma once

// Helpers of the panel tests: packages made in code under the test home, the
// real open panel answered as a user would, picture files and pixel checks.
#include "RPObject.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplatePackage.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace paneltest {

using scenebase::ZTMenuTemplatePackage;

inline bool sameColor(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline QImage solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

inline std::vector<char> tiff(const QImage &image) {
  const scenebase::ZTBytes bytes = scenebase::dataWithImage(image);
  return std::vector<char>(bytes.begin(), bytes.end());
}

// A fresh package folder holding one 16:9 background (stretch mode 0) per colour
// and the given art clips, written and opened again from disk, so every item is
// one shipped with the package (source type 0).
inline RPPtr<ZTMenuTemplatePackage> makePackage(const std::string &name,
                                                const std::vector<QColor> &backgrounds,
                                                const std::vector<std::string> &clips = {}) {
  const std::string folder = (dwtest::makeTempDir("packages") / name).string();
  std::filesystem::create_directories(folder);
  {
    auto package = rpMake<ZTMenuTemplatePackage>(folder.c_str());
    for (const QColor &color : backgrounds) {
      const auto bytes = tiff(solid(320, 180, color));
      package->backgroundResManger()->addBgItem(nullptr, 0, bytes.data(), long(bytes.size()), 0, {}, nullptr);
    }
    for (const std::string &clip : clips)
      package->artclipResManger()->addIconItemWithData(clip.data(), long(clip.size()), "shipped");
    // Shipped with the package, whichever program made it.
    for (auto *manager : std::initializer_list<scenebase::ZTMenuResourceMgr *>{package->backgroundResManger(),
                                                                               package->artclipResManger()})
      for (int i = 0; i < manager->numberOfItemList(); ++i)
        manager->itemAtIndex(i)->setSourceType(scenebase::ZTMenuSourceTypeShipped);
    EXPECT_TRUE(package->saveData());
  }
  return rpMake<ZTMenuTemplatePackage>(folder.c_str());
}

inline RPPtr<ZTMenuTemplatePackage> reopen(const ZTMenuTemplatePackage *package) {
  return rpMake<ZTMenuTemplatePackage>(package->folderPath());
}

// One folder of picture files for the process, so several can be chosen together.
inline const std::filesystem::path &pictureDir() {
  static const std::filesystem::path dir = dwtest::makeTempDir("pictures");
  return dir;
}

// Writes a picture file (or raw bytes) into the picture folder and gives its path.
inline QString writePicture(const std::string &name, const QImage &image) {
  const auto path = pictureDir() / name;
  EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
  return QString::fromStdString(path.string());
}
inline QString writeBytes(const std::string &name, const std::string &bytes) {
  const auto path = pictureDir() / name;
  dwtest::writeFile(path, bytes);
  return QString::fromStdString(path.string());
}

// Answers the real open panel: checks how it was opened, types the files' names
// into its name field and presses Open (or Cancel with no files).
inline void answerOpenPanel(QFileDialog *dialog, const QStringList &files) {
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
  auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
  ASSERT_NE(buttons, nullptr);
  if (files.isEmpty()) {
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    return;
  }
  dialog->setDirectory(QFileInfo(files.first()).absolutePath());
  QStringList names;
  for (const QString &file : files) names << u'"' + QFileInfo(file).fileName() + u'"';
  auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(field, nullptr);
  field->setText(names.size() == 1 ? QFileInfo(files.first()).fileName() : names.join(u' '));
  QPushButton *open = buttons->button(QDialogButtonBox::Open);
  ASSERT_TRUE(QTest::qWaitFor([&] { return open->isEnabled(); }, 5000));
  const QPointer<QFileDialog> alive(dialog);  // it deletes itself once answered
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 5000));
}

// Runs the event loop until `done` holds; false after five seconds.
template <typename F>
bool waitFor(F done) {
  return QTest::qWaitFor(done, 5000);
}

}  // namespace paneltest
