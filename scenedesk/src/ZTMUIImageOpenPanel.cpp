/*
 * Opens a window-modal file dialog without blocking the caller and delivers the result through
 * callbacks. beginImageSheet() builds on beginSheet(): it decodes the first chosen file and then
 * either passes the picture on or shows a notice. The dialog and the notice delete themselves
 * after closing.
 */
#include "ZTMUIImageOpenPanel.h"

#include "RPFileCheck.h"
#include "ZTInternationalizationMgr.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>

namespace scenedesk {

// Builds one pattern per readable format, such as "*.png *.bmp" for png and bmp. The translated
// text needs a place marker for arg() to fill.
QString ZTMUIImageOpenPanel::imageNameFilter() {
  QStringList patterns;
  for (const QByteArray &format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  return ZTInternationalizationMgr::sharedObject()
      ->stringForKey(QStringLiteral("Menu_ImageFiles"))
      .arg(patterns.join(u' '));
}

QFileDialog *ZTMUIImageOpenPanel::beginSheet(QWidget *widget, Completion completion) {
  auto *dialog = new QFileDialog(widget ? widget->window() : nullptr);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilter(imageNameFilter());
  dialog->setWindowModality(Qt::WindowModal);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
    // Runs on Cancel too, so the dialog is released either way. deleteLater() waits for the event
    // loop, which keeps the dialog alive while the completion runs.
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result == QDialog::Accepted && completion) completion(files);
  });
  dialog->open();
  return dialog;
}

void ZTMUIImageOpenPanel::beginImageSheet(QWidget *widget, QFileDialog *&panel,
                                          std::function<void(const QImage &)> apply) {
  if (panel) return;
  panel = beginSheet(widget, [widget, apply = std::move(apply)](const QStringList &files) {
    if (files.isEmpty()) return;
    const QImage image = imageWithFile(files.first());
    if (image.isNull()) {
      showUnreadableNotice(widget, files.first());
      return;
    }
    apply(image);
  });
  // The handler keeps a reference to the caller's pointer, so `panel` must be lasting storage such
  // as a member of the widget, not a local variable. It is cleared on destruction, not on closing,
  // so requests made in between are still ignored.
  QObject::connect(panel, &QObject::destroyed, widget, [&panel] { panel = nullptr; });
}

QImage ZTMUIImageOpenPanel::imageWithFile(const QString &path) {
  if (!RPIsRegularFile(path)) return QImage();  // a FIFO would block the window in open
  QImageReader reader(path);                    // keeps Qt's allocation limit
  // Applies the orientation stored in the file's metadata, so that a rotated photo comes out
  // upright.
  reader.setAutoTransform(true);
  return reader.read();
}

void ZTMUIImageOpenPanel::showUnreadableNotice(QWidget *widget, const QString &path) {
  const auto *localization = ZTInternationalizationMgr::sharedObject();
  auto *box = new QMessageBox(
      QMessageBox::Warning, localization->stringForKey(QStringLiteral("Menu_Warning")),
      localization->stringForKey(QStringLiteral("Menu_UnreadablePicture")).arg(QFileInfo(path).fileName()),
      QMessageBox::Ok, widget ? widget->window() : nullptr);
  box->setObjectName(QStringLiteral("unreadablePictureNotice"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
}

}  // namespace scenedesk
