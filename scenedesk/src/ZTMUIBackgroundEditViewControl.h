#pragma once

#include "ZTMUImageListViewControl.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTMUIBackgroundEditViewControl;
}

namespace scenebase {
class ZTMenuBgResourceMgr;
class ZTMenuIconResourceMgr;
class ZTMenuTemplate;
class ZTMenuTemplatePackage;
}  // namespace scenebase

class QFileDialog;

namespace scenedesk {

class ZTMenuBgCustomizeViewCtrl;
class ZTMUIBackgroundEditViewControl;

// The editor controller's side of the background panel.
class ZTMUIBackgroundListDelegate {
 public:
  virtual ~ZTMUIBackgroundListDelegate() = default;
  // The colour background was switched, or its colour changed while in use.
  virtual void ZTMUIBackgroundListDelegateUpdateBackground(ZTMUIBackgroundEditViewControl *panel) = 0;
  virtual void ZTMUIBackgroundListDelegateAspectChange(ZTMUIBackgroundEditViewControl *panel) = 0;
  // A background row was selected for a template without the colour background.
  virtual void ZTMUIBackgroundListDelegateBackgroundChangeWithID(const char *backgroundID,
                                                                 ZTMUIBackgroundEditViewControl *sender) = 0;
};

// Tab 0 of the editor's right panel: the package's backgrounds as thumbnails,
// the colour background and its colour, the aspect switch, importing and
// deleting backgrounds. It works on a package and a template it does not own.
class ZTMUIBackgroundEditViewControl : public QWidget, public ZTMUImageListDelegate {
  Q_OBJECT
  Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor NOTIFY templateValueChanged)
  Q_PROPERTY(bool useColor READ useColor WRITE setUseColor NOTIFY templateValueChanged)
  Q_PROPERTY(bool use169 READ use169 WRITE setUse169 NOTIFY templateValueChanged)
  Q_PROPERTY(bool deleteButtonEnable READ deleteButtonEnable NOTIFY selectIndexsetChanged)
  Q_PROPERTY(bool showSetting READ showSetting WRITE setShowSetting NOTIFY showSettingChanged)

 public:
  // Thumbnails are Scenebase's rounding of 200 by 112.5.
  static constexpr QSize kThumbnailSize{200, 113};

  explicit ZTMUIBackgroundEditViewControl(QWidget *parent = nullptr);
  ~ZTMUIBackgroundEditViewControl() override;
  static ZTMUIBackgroundEditViewControl *backgroundEditViewControl(QWidget *parent = nullptr);

  scenebase::ZTMenuTemplatePackage *package() const { return package_; }
  void setPackage(scenebase::ZTMenuTemplatePackage *package);
  scenebase::ZTMenuTemplate *editTemplate() const { return editTemplate_; }
  void setEditTemplate(scenebase::ZTMenuTemplate *editTemplate);
  ZTMUIBackgroundListDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUIBackgroundListDelegate *delegate) { delegate_ = delegate; }

  // The embedded list, made on first use; every read keeps it in its container.
  ZTMUImageListViewControl *imageListControl();
  // The sheet, made on first use: over the whole panel, hidden.
  ZTMenuBgCustomizeViewCtrl *customizeCtr();

  QColor bgColor() const;
  void setBgColor(const QColor &color);
  bool useColor() const;
  // Undoable; the controller is told.
  void setUseColor(bool use);
  bool use169() const;
  void setUse169(bool use);
  bool showSetting() const { return showSetting_; }
  void setShowSetting(bool show);

  ZTIndexSet selectIndexset();
  void setSelectIndexset(const ZTIndexSet &set);
  bool deleteButtonEnable();
  // The background at the first selected row, null without a selection.
  const char *selectBkID();
  // Selects the row of that background; null or an unknown ID selects nothing.
  void setSelectBkID(const char *backgroundID);

  scenebase::ZTMenuBgResourceMgr *bgResManager() const;
  scenebase::ZTMenuIconResourceMgr *thumbnailResMgr() const;
  static bool isTemplateCreateApp();

  void reloadImageList();
  // Imports one picture from the open panel as a 16:9 background, selects and saves it.
  void addNewCustomBackground();
  void addCustomBackgroundWithImage(const QImage &image);
  // A new background from either picture or both; null when there is none.
  const char *addABackground169Image(const QImage &image169, const QImage &imge43, const QColor &padColor,
                                     int stretchMode);
  void clickSettingButton();
  void clickDeleteButton();

  // The open panel of addNewCustomBackground while it is open, else null.
  QFileDialog *openPanel() const { return openPanel_; }

  // ZTMUImageListDelegate
  void ZTMUImageListDelegate_deleteAtIndex(int index) override;
  void ZTMUImageListDelegate_AddClickAction() override;

 signals:
  void templateValueChanged();
  void selectIndexsetChanged();
  void showSettingChanged(bool show);

 protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool canDeleteAtIndex(int index) const;
  QImage thumbnailAtIndex(int index);
  void selectionDidChange();
  void selectLastBackground();
  void showTemplateValues();
  void languageDidChange();

  std::unique_ptr<Ui::ZTMUIBackgroundEditViewControl> ui_;
  scenebase::ZTMenuTemplatePackage *package_ = nullptr;
  scenebase::ZTMenuTemplate *editTemplate_ = nullptr;
  ZTMUImageListViewControl *imageListControl_ = nullptr;
  ZTMenuBgCustomizeViewCtrl *customizeCtr_ = nullptr;
  ZTMUIBackgroundListDelegate *delegate_ = nullptr;
  QFileDialog *openPanel_ = nullptr;
  bool showSetting_ = false;
  bool emptyTemplateUse169_ = false;
};

// The thumbnail of a background picture: drawn into the whole 200 by 113 image
// by the stretch mode; with no picture only mode 1's pad colour.
QImage ZTMUIBackgroundThumbnail(const QImage &picture, int stretchMode, const QColor &padColor);

}  // namespace scenedesk
