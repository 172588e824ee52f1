#pragma once

#include "RPObject.h"
#include "ZTMenuInstance.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTBackMusicSelectView;
}

namespace clipdesk {
class RPVolumeViewItem;
}

namespace discwright {

// The background music of one menu page: a list with a none item, the page's
// music file and an other-file item, a file panel for the supported audio
// types, and the page's volume and fades. Files that do not open as audio or
// last 601 s or more are refused with a notice.
//
// One shared controller, made on first use; its view comes from
// ZTBackMusicSelectView.ui on the first view() call.
class ZTBackMusicSelectView : public QObject {
  Q_OBJECT

 public:
  static ZTBackMusicSelectView *sharedInstance();

  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  // Stores the page (null for none) and rebuilds the list.
  void setMenuInstance(RPPtr<ZTMenuInstance> page);
  ZTMenuInstance *menuInstance() const { return menuInstance_.get(); }

  // Reacts to the choice of list item `index`.
  void selectBackGrundMusicAction(int index);
  // Opens the file panel as a sheet on the view's window.
  void selectSubtitleFile();
  // True when the file is acceptable: it opens as audio and lasts at most 600
  // whole seconds. The name says the opposite; callers rely on this meaning.
  static bool durationTooLong(const QString &path);
  void noticeString(const QString &message);
  void languageDidChanged();

  bool selectAudio() const { return selectAudio_; }
  // The width of the label column, by interface language.
  int fadeInConstraint() const { return fadeInConstraint_; }

 private:
  ZTBackMusicSelectView();
  ~ZTBackMusicSelectView() override;
  void viewDidLoad();
  void popBtnRefres();
  void relabel();
  // Shows the page's volume item in the volume panel (nothing without a page).
  void showVolume();

  std::unique_ptr<Ui::ZTBackMusicSelectView> ui_;
  QPointer<QWidget> view_;
  std::unique_ptr<clipdesk::RPVolumeViewItem> volumeItem_;
  RPPtr<ZTMenuInstance> menuInstance_;
  bool selectAudio_ = false;
  int fadeInConstraint_ = 82;
};

}  // namespace discwright
