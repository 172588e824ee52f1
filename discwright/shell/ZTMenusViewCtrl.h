#pragma once

#include "RPObject.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMenuTemplateEditorViewCtrl.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class ZTMenusViewCtrl;
}

namespace scenebase {
class ZTMenuButton;
class ZTMenuTemplate;
}  // namespace scenebase

namespace discwright {

class ZTBackMusicSelectView;
class ZTDVDTitleset;
class ZTDVDVideo;
class ZTDVDVideoMgr;

// The menu step: the project's menu pages, one at a time, in the embedded menu
// template editor, with the background-music picker as the editor's accessory
// tab. The pages are cut from the template chosen in the editor's template
// manager; the step answers the editor's host messages so that the pages keep
// one title button per title.
//
// One shared controller, made on first use; its view comes from
// ZTMenusViewCtrl.ui on the first view() call. Main thread only.
class ZTMenusViewCtrl : public QObject, public scenedesk::ZTTemplateEditDelegate {
  Q_OBJECT
  Q_PROPERTY(qint64 viewIndex READ viewIndex WRITE setViewIndex NOTIFY viewIndexChanged)
  Q_PROPERTY(bool lastEnable READ lastEnable NOTIFY viewIndexChanged)
  Q_PROPERTY(bool nextEnable READ nextEnable NOTIFY viewIndexChanged)
  Q_PROPERTY(QString currentSelectIndex READ currentSelectIndex WRITE setCurrentSelectIndex NOTIFY
                 currentSelectIndexChanged)
  Q_PROPERTY(double leftViewConstraint READ leftViewConstraint NOTIFY leftViewConstraintChanged)

 public:
  // The page index answered for a template that no page holds.
  static constexpr int64_t kNoPage = 100;

  static ZTMenusViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  // The embedded editor, made on first use and kept for the process.
  scenedesk::ZTMenuTemplateEditorViewCtrl *menuUI();
  ZTBackMusicSelectView *backMusicView() const;
  ZTDVDVideoMgr *videoMgr() const;
  ZTInternationalizationMgr *lizationMgr() const;
  ZTDVDTitleset *titleSet() const;
  ZTDVDVideo *dvdVideo() const;

  // The template last chosen in the editor's template manager, or a copy of
  // an opened project's first page; null before either.
  scenebase::ZTMenuTemplate *selectTemp() const { return selectTemp_.get(); }

  int64_t viewIndex() const { return viewIndex_; }
  // Announces even an unchanged value, so that lastEnable and nextEnable are read again.
  void setViewIndex(int64_t index);
  bool lastEnable() const { return viewIndex_ != 0; }
  bool nextEnable() const;
  QString currentSelectIndex() const { return currentSelectIndex_; }
  void setCurrentSelectIndex(const QString &label);
  double leftViewConstraint() const { return leftViewConstraint_; }

  // Refresh on every showing of the step.
  void viewWillAppear();
  void lastAction(QObject *sender = nullptr);
  void nextAction(QObject *sender = nullptr);
  // Applies the project's aspect to the editor and the pages.
  void aspectRatioAction(QObject *sender = nullptr);
  // Keeps the edited page as a custom template of the editor's package.
  void saveAction(QObject *sender = nullptr);
  // One more title button on the shown page; nothing on the last page.
  void addtitleAction(QObject *sender = nullptr);
  void addBackGroundAction(QObject *sender = nullptr);
  void languageDidChanged();
  // Follows the editor's right panel.
  void showRightViewDidChange(bool show);
  // Cuts the pages from the chosen template.
  void ZTMenuTemplateChange();
  void setTmpWith(int64_t index);
  void updateBtnState();
  void setTemplateAspectRatio();
  void loadMenuData();
  // Installs the package archive at `path`, replacing one of the same name.
  bool loadPackageWith(const QString &path);
  int64_t getMenuTemplateIndex(const scenebase::ZTMenuTemplate *temp) const;
  double defaultLeftViewConstraint() const;
  QRect getmenuUIViewBounds() const;

  // ZTTemplateEditDelegate.
  bool canAddButton(scenebase::ZTMenuTemplate *page, int buttonType,
                    scenedesk::ZTMenuTemplateEditorViewCtrl *sender) override;
  QImage imageAndTitleForAddTitleButton(scenebase::ZTMenuTemplate *page, QString *outTitle,
                                        scenedesk::ZTMenuTemplateEditorViewCtrl *sender) override;
  void deleteTitleButtonAction(scenebase::ZTMenuTemplate *page, long long count,
                               scenedesk::ZTMenuTemplateEditorViewCtrl *sender) override;
  void changeAspectAction(scenebase::ZTMenuTemplate *page,
                          scenedesk::ZTMenuTemplateEditorViewCtrl *sender) override;
  bool changeTemplateSelectAction(scenebase::ZTMenuTemplate *temp,
                                  scenedesk::ZTMenuTemplateEditorViewCtrl *sender) override;
  bool changeButtonTitleAction(const QString &title, scenebase::ZTMenuTemplate *page,
                               scenebase::ZTMenuButton *button,
                               scenedesk::ZTMenuTemplateEditorViewCtrl *sender) override;

  // The template aspect for the project's aspect value (0 = 16:9 gives 1).
  static int templateAspectFor(int64_t projectAspect);

 signals:
  void viewIndexChanged();
  void currentSelectIndexChanged(const QString &label);
  void leftViewConstraintChanged(double constant);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  ZTMenusViewCtrl();
  ~ZTMenusViewCtrl() override;
  void viewDidLoad();
  void releaseWidgets();
  void setUpMenuUIDefaultSet();
  void setLeftViewConstraint(double constant);
  void projectDidChange();
  void relabel();
  void updateAspectControl();
  // The number of title buttons on pages [0, end) (clamped to the pages).
  int buttonsBefore(int64_t end) const;
  int64_t pageCount() const;

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTMenusViewCtrl> ui_;
  scenedesk::ZTMenuTemplateEditorViewCtrl *menuUI_ = nullptr;
  RPPtr<scenebase::ZTMenuTemplate> selectTemp_;
  QString currentSelectIndex_;
  int64_t viewIndex_ = 0;
  double leftViewConstraint_ = 20;
  // Set while the editor gets its package from the view load.
  bool settingPackage_ = false;
};

}  // namespace discwright
