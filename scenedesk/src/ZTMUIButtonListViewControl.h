#pragma once

#include "ZTInternationalizationMgr.h"
#include "ZTMUIFrameCustomizeViewCtr.h"
#include "ZTMUIIconButtonCustomizeViewCtr.h"
#include "ZTMUIImageObject.h"
#include "ZTMUIMenuButtonObject.h"
#include "ZTMUITextStorage.h"
#include "ZTMUImageListInspCtr.h"
#include "ZTMUTextInspCtr.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ZTMUIButtonListViewControl;
}

namespace scenebase {
class ZTMenuButtonResourceMgr;
class ZTMenuTemplate;
class ZTMenuTemplatePackage;
}  // namespace scenebase

namespace scenedesk {

// The editor controller's side of the buttons panel. Resource IDs belong to
// the package's managers and are null when there is none; a label text is a
// new storage handed over to the receiver, or null.
class ZTMUIButtonLisDelegate {
 public:
  virtual ~ZTMUIButtonLisDelegate() = default;
  virtual void ZTMUIButtonLisDelegateAddButton(const char *resourceID, ZTMUITextStoragePtr text, int style,
                                               int type) = 0;
  virtual void ZTMUIButtonLisDelegateSelectButton(const char *resourceID, ZTMUITextStoragePtr text, int style,
                                                  int type) = 0;
  // type: 1 previous, 2 play, 3 next.
  virtual void ZTMUIButtonLisChangeShowMenuButton(const char *resourceID, ZTMUITextStoragePtr text, int style,
                                                  bool show, int type) = 0;
  virtual void ZTMUIButtonListChangeType(int type) = 0;
  virtual void ZTMUIButtonListChangeMenuButtonStyle(const char *resourceID, ZTMUITextStoragePtr text,
                                                    int style) = 0;
  virtual bool showPreviousButton() const = 0;
  virtual bool showPlayButton() const = 0;
  virtual bool showNextButton() const = 0;
  // Declared for the delegate; the panel never sends them.
  virtual void setShowPreviousButton(bool show) = 0;
  virtual void setShowPlayButton(bool show) = 0;
  virtual void setShowNextButton(bool show) = 0;
};

// The Buttons tab of the editor's right panel: title or navigation buttons,
// their style, the frame or icon set they use, which navigation buttons show,
// the labels' formatting, and importing and removing frames and icon sets.
// It never changes the template: every choice goes to its delegate. Rows of
// the frame and icon-set lists are the managers' indexes.
//
// Button styles: 0 frame, 1 label only, 2 icon, 3 frame and label, 4 icon and
// label. Button type 0 is a title button, any other a navigation button.
class ZTMUIButtonListViewControl : public QWidget,
                                   public ZTMUImageListInspectionDelegate,
                                   public ZTMUIFrameCustomizeViewCtrDelegate,
                                   public ZTMUIIconButtonCustomizeDelegate {
  Q_OBJECT
  Q_PROPERTY(int buttonStyle READ buttonStyle WRITE setButtonStyle NOTIFY buttonStyleChanged)
  Q_PROPERTY(int buttonType READ buttonType WRITE setButtonType NOTIFY buttonTypeChanged)
  Q_PROPERTY(qint64 titleButtonStyleIndex READ titleButtonStyleIndex WRITE setTitleButtonStyleIndex NOTIFY
                 buttonStyleChanged)
  Q_PROPERTY(qint64 menuButtonStyleIndex READ menuButtonStyleIndex WRITE setMenuButtonStyleIndex NOTIFY
                 buttonStyleChanged)
  Q_PROPERTY(bool frameStyle READ frameStyle WRITE setFrameStyle NOTIFY buttonStyleChanged)
  Q_PROPERTY(bool labelStyle READ labelStyle WRITE setLabelStyle NOTIFY buttonStyleChanged)
  Q_PROPERTY(bool iconStyle READ iconStyle WRITE setIconStyle NOTIFY buttonStyleChanged)
  Q_PROPERTY(bool frameLabelStyle READ frameLabelStyle WRITE setFrameLabelStyle NOTIFY buttonStyleChanged)
  Q_PROPERTY(bool iconLabelStyle READ iconLabelStyle WRITE setIconLabelStyle NOTIFY buttonStyleChanged)
  Q_PROPERTY(bool hideLine READ hideLine NOTIFY buttonStyleChanged)
  Q_PROPERTY(bool hideAddAndDeleteButton READ hideAddAndDeleteButton NOTIFY buttonStyleChanged)
  Q_PROPERTY(bool hideMenuButtonCheckBox READ hideMenuButtonCheckBox NOTIFY buttonTypeChanged)
  Q_PROPERTY(bool titleButtonValue READ titleButtonValue WRITE setTitleButtonValue NOTIFY buttonTypeChanged)
  Q_PROPERTY(bool menuButtonValue READ menuButtonValue WRITE setMenuButtonValue NOTIFY buttonTypeChanged)
  Q_PROPERTY(bool isTemplateCreateApp READ isTemplateCreateApp CONSTANT)
  Q_PROPERTY(bool isTemplateCreateAppAndShowMenuIcon READ isTemplateCreateAppAndShowMenuIcon NOTIFY
                 buttonTypeChanged)
  Q_PROPERTY(bool showPrevious READ showPrevious WRITE setShowPrevious NOTIFY showButtonsChanged)
  Q_PROPERTY(bool showPlay READ showPlay WRITE setShowPlay NOTIFY showButtonsChanged)
  Q_PROPERTY(bool showNext READ showNext WRITE setShowNext NOTIFY showButtonsChanged)
  Q_PROPERTY(bool needSend READ needSend WRITE setNeedSend)
  Q_PROPERTY(bool disablePrevious READ disablePrevious WRITE setDisablePrevious)
  Q_PROPERTY(bool disablePlay READ disablePlay WRITE setDisablePlay)
  Q_PROPERTY(bool disableNext READ disableNext WRITE setDisableNext)

 public:
  explicit ZTMUIButtonListViewControl(QWidget *parent = nullptr);
  ~ZTMUIButtonListViewControl() override;
  static ZTMUIButtonListViewControl *buttonListViewControl(QWidget *parent = nullptr);

  // The pop-ups' mappings to button styles.
  static int buttonStyleWithTitleStyleIndex(qint64 index);
  static int buttonStyleWithMenuStyleIndex(qint64 index);

  ZTMUIButtonLisDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUIButtonLisDelegate *delegate);
  // The delegate calls this when its show flags changed.
  void delegateShowButtonsChanged();

  scenebase::ZTMenuTemplatePackage *package() const { return package_; }
  // Rebuilds both lists and the chooser's content.
  void setPackage(scenebase::ZTMenuTemplatePackage *package);
  scenebase::ZTMenuTemplate *curTemplate() const { return curTemplate_; }
  void setCurTemplate(scenebase::ZTMenuTemplate *curTemplate) { curTemplate_ = curTemplate; }
  // Stores the template, then makes the panel a title-button panel.
  void setCurTemplateValue(scenebase::ZTMenuTemplate *curTemplate);
  scenebase::ZTMenuButtonResourceMgr *frameBtnResManager() const;

  int buttonStyle() const { return buttonStyle_; }
  void setButtonStyle(int style);
  int buttonType() const { return buttonType_; }
  void setButtonType(int type);
  qint64 titleButtonStyleIndex() const;
  void setTitleButtonStyleIndex(qint64 index);
  qint64 menuButtonStyleIndex() const;
  void setMenuButtonStyleIndex(qint64 index);

  // A style flag set to true picks its style; false does nothing.
  bool frameStyle() const { return buttonStyle_ == 0; }
  void setFrameStyle(bool on) {
    if (on) setButtonStyle(0);
  }
  bool labelStyle() const { return buttonStyle_ == 1; }
  void setLabelStyle(bool on) {
    if (on) setButtonStyle(1);
  }
  bool iconStyle() const { return buttonStyle_ == 2; }
  void setIconStyle(bool on) {
    if (on) setButtonStyle(2);
  }
  bool frameLabelStyle() const { return buttonStyle_ == 3; }
  void setFrameLabelStyle(bool on) {
    if (on) setButtonStyle(3);
  }
  bool iconLabelStyle() const { return buttonStyle_ == 4; }
  void setIconLabelStyle(bool on) {
    if (on) setButtonStyle(4);
  }
  bool hideLine() const { return buttonStyle_ == 0 || buttonStyle_ == 2; }
  bool hideAddAndDeleteButton() const { return buttonStyle_ == 1; }
  bool hideMenuButtonCheckBox() const { return buttonType_ == 0; }
  bool titleButtonValue() const { return buttonType_ == 0; }
  void setTitleButtonValue(bool on);
  bool menuButtonValue() const { return buttonType_ != 0; }
  void setMenuButtonValue(bool on);
  bool isTemplateCreateApp() const;
  bool isTemplateCreateAppAndShowMenuIcon() const {
    return isTemplateCreateApp() && !hideMenuButtonCheckBox();
  }

  bool showPrevious() const { return delegate_ && delegate_->showPreviousButton(); }
  void setShowPrevious(bool show) { setMenuButtonShow(1, show); }
  bool showPlay() const { return delegate_ && delegate_->showPlayButton(); }
  void setShowPlay(bool show) { setMenuButtonShow(2, show); }
  bool showNext() const { return delegate_ && delegate_->showNextButton(); }
  void setShowNext(bool show) { setMenuButtonShow(3, show); }

  bool needSend() const { return needSend_; }
  void setNeedSend(bool needSend) { needSend_ = needSend; }
  bool disablePrevious() const { return disablePrevious_; }
  void setDisablePrevious(bool disable);
  bool disablePlay() const { return disablePlay_; }
  void setDisablePlay(bool disable);
  bool disableNext() const { return disableNext_; }
  void setDisableNext(bool disable);

  ZTInternationalizationMgr *lizationMgr() const;

  // The text storages the label inspectors edit.
  ZTMUTextInspectionCtr::TextStorageList selectTextArray() const;
  void setSelectTextArray(const ZTMUTextInspectionCtr::TextStorageList &storages);
  // The ID of the chooser's first selected row in the active list, else null.
  const char *selectResourceID() const;
  // Selects that ID's row on the next turn, without reporting it back.
  void setSelectResourceID(const char *resourceID);

  const ZTMUIImageObjectList &frameList() const { return frameList_; }
  const ZTMUIMenuButtonArray &iconList() const { return iconList_; }
  void reloadFrameListData();
  void reloadIconListData();
  // A set's icon of one type (1 previous, 2 play, 3 next); the empty icon
  // when it is missing or does not decode.
  static QImage iconImageWithID(const char *resourceID, int type, scenebase::ZTMenuButtonResourceMgr *resMgr);
  // The picture "pic_emptyIcon", loaded once.
  static QImage emptyIcon();

  ZTMUImageListInspectionCtr *imageListInspectionCtr();
  ZTMUTextInspectionCtr *textInspectionCtr();
  ZTMUTextInspectionCtr *textInspectionCtrForTitle();
  ZTMUIFrameCustomizeViewCtr *customizeViewCtr();
  ZTMUIIconButtonCustomizeViewCtr *customizeIconViewCtr();

  QWidget *showView() const;
  QWidget *showInspectionView() const;
  QWidget *baseFrameView() const;
  QWidget *baseTextView() const;
  QWidget *baseTextViewForTitle() const;
  QWidget *spaceLineView() const;

  // Actions.
  void clickChangeBtnTypeButton(int tag) { setButtonStyle(tag); }
  void clickAddBtneButton();
  void clickAddSourceButton();
  void clickRemoveSource();

  void addFrameWithFrameImage(const QImage &frame, const QImage &mask, const QImage &thumbnail,
                              const QRectF &insertFrame);
  void addIconButtonWithPrevImage(const QImage &previous, const QImage &play, const QImage &next);

  // ZTMUImageListInspectionDelegate
  void ZTMUImageListInspectionDelegate_AddClickAction() override { clickAddSourceButton(); }
  // ZTMUIFrameCustomizeViewCtrDelegate
  void ZTMUIFrameCustomizeViewCtrDelegateApply(const QImage &frame, const QImage &mask,
                                               const QImage &thumbnail, const QRectF &insertFrame,
                                               ZTMUIFrameCustomizeViewCtr *sender) override;
  void ZTMUIFrameCustomizeViewCtrDelegateCancel(ZTMUIFrameCustomizeViewCtr *sender) override;
  // ZTMUIIconButtonCustomizeDelegate
  void ZTMUIIconButtonCustomizeDelegateApply(const QImage &previous, const QImage &play, const QImage &next,
                                             ZTMUIIconButtonCustomizeViewCtr *sender) override;
  void ZTMUIIconButtonCustomizeDelegateCancel(ZTMUIIconButtonCustomizeViewCtr *sender) override;

 signals:
  void buttonStyleChanged();
  void buttonTypeChanged();
  void showButtonsChanged();

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void updateInspactionData();
  void updateInspectionView();
  void selectImageChanegAction();
  void setMenuButtonShow(int type, bool show);
  // Gives the chooser a selection with needSend off, so that it is not reported.
  void selectInChooserQuietly(const ZTIndexSet &set);
  // The manager of the style's list: frames for 0 and 3, icon sets for 2 and 4.
  scenebase::ZTMenuButtonResourceMgr *managerForStyle(int style) const;
  scenebase::ZTMenuButtonResourceMgr *menuButtonManager() const;
  // The manager's ID at the chooser's first selected row; null without a
  // selection or when the row is past the manager's end.
  const char *selectedIDOf(scenebase::ZTMenuButtonResourceMgr *manager) const;
  // A new label text from the navigation inspector.
  ZTMUITextStoragePtr newLabelText();
  bool canRemoveAtRow(scenebase::ZTMenuButtonResourceMgr *manager, int row) const;
  void closeSheet(QWidget *sheet);
  void refreshControls();
  void languageDidChange();

  std::unique_ptr<Ui::ZTMUIButtonListViewControl> ui_;
  ZTMUIButtonLisDelegate *delegate_ = nullptr;
  scenebase::ZTMenuTemplatePackage *package_ = nullptr;
  scenebase::ZTMenuTemplate *curTemplate_ = nullptr;
  int buttonStyle_ = 0;
  int buttonType_ = 0;
  qint64 titleButtonStyleIndex_ = 0;
  qint64 menuButtonStyleIndex_ = 0;
  bool needSend_ = true;
  bool disablePrevious_ = false, disablePlay_ = false, disableNext_ = false;
  ZTMUIImageObjectList frameList_;
  ZTMUIMenuButtonArray iconList_;
  ZTMUImageListInspectionCtr *imageListInspectionCtr_ = nullptr;
  ZTMUTextInspectionCtr *textInspectionCtr_ = nullptr;
  ZTMUTextInspectionCtr *textInspectionCtrForTitle_ = nullptr;
  ZTMUIFrameCustomizeViewCtr *customizeViewCtr_ = nullptr;
  ZTMUIIconButtonCustomizeViewCtr *customizeIconViewCtr_ = nullptr;
};

}  // namespace scenedesk
