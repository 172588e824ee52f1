#pragma once

// Pages, packages and a recording host for the element and text tests.
#include "canvas_support.h"

#include "ZTMUITextStorage.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplatePackage.h"
#include "ZTMenuTextInfoTools.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace elementtest {

using namespace scenebase;
using namespace scenedesk;

inline QImage solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

inline ZTMenuRect menuRect(const QRectF &r) {
  return {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
}

inline QRectF qrect(const ZTMenuRect &r) {
  return {r.x, r.y, r.width, r.height};
}

inline void expectNear(const QRectF &got, const QRectF &want, double tolerance = 0.01) {
  EXPECT_NEAR(got.x(), want.x(), tolerance) << "x";
  EXPECT_NEAR(got.y(), want.y(), tolerance) << "y";
  EXPECT_NEAR(got.width(), want.width(), tolerance) << "width";
  EXPECT_NEAR(got.height(), want.height(), tolerance) << "height";
}

inline QTextCharFormat format(const QString &family, double points, QColor color = Qt::black) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  f.setFontPointSize(points);
  f.setForeground(color);
  return f;
}

// A storage built by hand, as a panel hands one in.
inline ZTMUITextStoragePtr storage(const QString &text, const QTextCharFormat &f) {
  auto document = std::make_unique<QTextDocument>();
  prepareTextStorage(*document);
  QTextCursor(document.get()).insertText(text, f);
  return document;
}

// The size of a text laid out at 72 dpi with no margin, measured here on a
// document of the test's own: (widest line, height).
inline QSizeF measured(const QString &text, const QTextCharFormat &f, bool centred = false) {
  QImage device(1, 1, QImage::Format_ARGB32);
  device.setDotsPerMeterX(2835);
  device.setDotsPerMeterY(2835);
  QTextDocument document;
  document.documentLayout()->setPaintDevice(&device);
  document.setDocumentMargin(0);
  QTextCursor cursor(&document);
  cursor.insertText(text, f);
  if (centred) {
    QTextBlockFormat b;
    b.setAlignment(Qt::AlignHCenter);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(b);
  }
  return {document.idealWidth(), document.size().height()};
}

inline ZTBytes tiff(const QImage &image) {
  return dataWithImage(image);
}

// A package for one test, in the private test home; removed with its folder
// when the test ends.
class ScratchPackage {
 public:
  ScratchPackage() : package_(ZTMenuPackageMgr::shareObject()->newPackageByName("ElementTest")) {}
  ~ScratchPackage() {
    if (package_) ZTMenuPackageMgr::shareObject()->removePackage(package_);
  }
  ZTMenuTemplatePackage *get() const { return package_; }
  std::string addFrame(const QImage &picture) const {
    const ZTBytes bytes = tiff(picture);
    return package_->frameButtonResManger()->addButtonItem(reinterpret_cast<const char *>(bytes.data()),
                                                           (long long)bytes.size(), nullptr, 0, nullptr, 0,
                                                           {10, 10, 20, 20}, "frame");
  }
  std::string addClip(const QImage &picture) const {
    const ZTBytes bytes = tiff(picture);
    return package_->artclipResManger()->addIconItemWithData(reinterpret_cast<const char *>(bytes.data()),
                                                             (long long)bytes.size(), "clip");
  }
  std::string addIconSet(const QImage &icon) const {
    const ZTBytes bytes = tiff(icon);
    const char *b = reinterpret_cast<const char *>(bytes.data());
    const auto n = (long long)bytes.size();
    return package_->menuButtonResManager()->addMenuButtonItem(b, n, b, n, b, n, "icons");
  }

 private:
  ZTMenuTemplatePackage *package_;
};

// The host as the canvas sees it: answers new title buttons, records deletions
// and label changes.
struct RecordingHost : ZTMUITemplateEditorViewDelegate {
  QImage imageAndTitleForNewButton(QString *outTitle, ZTMUITemplateEditorView *) override {
    ++asked;
    *outTitle = title;
    return thumbnail;
  }
  void deleteTitleButton(long long count, ZTMUITemplateEditorView *) override { deleted.push_back(count); }
  void doubleClickItem(ZTMUIEditViewItemControl *) override {}
  void changeButtonTitle(ZTMenuButton *button, const QString &newTitle) override {
    titles.push_back({button, newTitle});
  }
  QString title = QStringLiteral("Title 1");
  QImage thumbnail = solid(32, 18, QColor(0, 128, 0));
  int asked = 0;
  std::vector<long long> deleted;
  std::vector<std::pair<ZTMenuButton *, QString>> titles;
};

// The plain text of a rich text, decoded.
inline QString plainOf(const ZTMenuTextInfo *info) {
  const auto rich = textStorageForTextInfo(info);
  return rich ? rich->text() : QStringLiteral("<none>");
}

}  // namespace elementtest
