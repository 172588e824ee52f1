#pragma once

#include "RPVideoEditorContext.h"
#include "ZTDVDTitle.h"
#include "ZTDVDTitleset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class ZTVobEditorWndCtrl;
}

namespace discwright {

// Told when editing of a title ended with Save or Cancel.
class ZTVobEditorWndCtrlDelegate {
 public:
  virtual ~ZTVobEditorWndCtrlDelegate() = default;
  virtual void VobEditorWndClose() = 0;
};

// The window in which one title is edited, and the host side of the video
// editor it holds: apply-to-all copies, the snapshot's path and cover, the
// context a Cancel restored, and the end of editing.
class ZTVobEditorWndCtrl : public QObject {
  Q_OBJECT

 public:
  explicit ZTVobEditorWndCtrl(QObject *parent = nullptr);
  ~ZTVobEditorWndCtrl() override;

  QWidget *window();
  void setDelegate(ZTVobEditorWndCtrlDelegate *delegate) { delegate_ = delegate; }
  void setTitleSet(ZTDVDTitleset *titleSet) { titleSet_ = titleSet; }
  void setTitleMode(ZTDVDTitle *title);
  ZTDVDTitle *titleMode() const { return titleMode_.get(); }
  void showWindow();
  void closeWindow();
  bool windowShouldClose(QWidget *window);
  void languageDidChanged();

  static int32_t getIndexWith(const ZTDVDTitle *object, const ZTDVDTitleset::TitleList &array);
  void updateTitleModeThumbnail();

  // The editor's messages.
  void contextDidChanged(const RPPtr<clipdesk::RPVideoEditorContext> &context, QObject *sender);
  void editWindowWillClose(QObject *sender);
  void effectItemAplayToAllAction(clipdesk::RPVideoEditorContext *context, QObject *sender);
  void waterMarkItemAplayToAllAction(clipdesk::RPVideoEditorContext *context, QObject *sender);
  QString capturePathObject(QObject *sender);
  void thumbImgDidChanged(const QString &path, QObject *sender);

  // A title's name as a snapshot file name that stays inside the folder.
  static QString snapshotFileName(const QString &titleName);

 private:
  void applyToAll(void (clipdesk::RPVideoEditorContext::*copy)(clipdesk::RPVideoEditorContext *),
                  clipdesk::RPVideoEditorContext *context);
  // Idempotent: Qt's close() runs closeEvent too.
  void editorWindowDidClose();

  QPointer<QWidget> window_;
  std::unique_ptr<Ui::ZTVobEditorWndCtrl> ui_;
  ZTVobEditorWndCtrlDelegate *delegate_ = nullptr;
  QPointer<ZTDVDTitleset> titleSet_;
  RPPtr<ZTDVDTitle> titleMode_;
  RPPtr<ZTDVDVob> media_;
  bool editorClosed_ = true;
};

}  // namespace discwright
