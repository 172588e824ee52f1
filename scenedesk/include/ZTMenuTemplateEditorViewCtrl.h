#pragma once

#include "dw_export.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace scenebase {
class ZTMenuButton;
class ZTMenuTemplate;
class ZTMenuTemplatePackage;
}  // namespace scenebase

namespace scenedesk {

class ZTMenuTemplateEditorViewCtrl;
class ZTMUITemplateEditorView;
class ZTMUITemplateMgrControl;
class ZTMUIBackgroundEditViewControl;
class ZTMUIButtonListViewControl;
class ZTMUTextListViewControl;
class ZTMUClipArtListViewControl;
class ZTMUIEditViewItemControl;

// The host of the menu template editor. Every message comes on the main thread
// with the editor as sender; a template argument is the editor's current
// template, except the chosen one of changeTemplateSelectAction.
class ZTTemplateEditDelegate {
 public:
  virtual ~ZTTemplateEditDelegate() = default;
  // Before a button chosen in the buttons panel is added; false cancels it.
  virtual bool canAddButton(scenebase::ZTMenuTemplate *page, int buttonType,
                            ZTMenuTemplateEditorViewCtrl *sender) = 0;
  // In the application, for every new title button: its picture (a null image
  // leaves none) and, through outTitle, its label text (left alone when not set).
  virtual QImage imageAndTitleForAddTitleButton(scenebase::ZTMenuTemplate *page, QString *outTitle,
                                                ZTMenuTemplateEditorViewCtrl *sender) = 0;
  // In the application, after `count` title buttons were removed.
  virtual void deleteTitleButtonAction(scenebase::ZTMenuTemplate *page, long long count,
                                       ZTMenuTemplateEditorViewCtrl *sender) = 0;
  // The page's aspect changed; the canvas has laid itself out again.
  virtual void changeAspectAction(scenebase::ZTMenuTemplate *page, ZTMenuTemplateEditorViewCtrl *sender) = 0;
  // In the application, the user chose a template of the package. False: not answered.
  virtual bool changeTemplateSelectAction(scenebase::ZTMenuTemplate *, ZTMenuTemplateEditorViewCtrl *) {
    return false;
  }
  // A title button's label was typed on the canvas. False: not answered.
  virtual bool changeButtonTitleAction(const QString &, scenebase::ZTMenuTemplate *,
                                       scenebase::ZTMenuButton *, ZTMenuTemplateEditorViewCtrl *) {
    return false;
  }
};

// The menu template editor: the canvas in the middle, the template manager on
// the left and a right panel of five tabs (background, buttons, text, clip art
// and the host's accessory view). The controller owns its root widget; the
// host places view() in a container of its own.
//
// The Edit menu reaches the editor through the slots below; canUndo, canRedo
// and canAlign tell the host when to enable its items.
class DW_EXPORT ZTMenuTemplateEditorViewCtrl : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool showRightView READ showRightView WRITE setShowRightView NOTIFY showRightViewChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
  Q_PROPERTY(bool canAlign READ canAlign NOTIFY canAlignChanged)
  Q_PROPERTY(int activeTab READ activeTab NOTIFY activeTabChanged)
  Q_PROPERTY(bool enablePrevious READ enablePrevious WRITE setEnablePrevious NOTIFY enableButtonsChanged)
  Q_PROPERTY(bool enablePlay READ enablePlay WRITE setEnablePlay NOTIFY enableButtonsChanged)
  Q_PROPERTY(bool enableNext READ enableNext WRITE setEnableNext NOTIFY enableButtonsChanged)
  Q_PROPERTY(
      bool showPreviousButton READ showPreviousButton WRITE setShowPreviousButton NOTIFY showButtonsChanged)
  Q_PROPERTY(bool showPlayButton READ showPlayButton WRITE setShowPlayButton NOTIFY showButtonsChanged)
  Q_PROPERTY(bool showNextButton READ showNextButton WRITE setShowNextButton NOTIFY showButtonsChanged)

 public:
  // Right-panel tabs.
  enum Tab { BackgroundTab = 0, ButtonsTab = 1, TextTab = 2, ClipArtTab = 3, AccessoryTab = 4 };

  explicit ZTMenuTemplateEditorViewCtrl(QObject *parent = nullptr);
  ~ZTMenuTemplateEditorViewCtrl() override;
  static ZTMenuTemplateEditorViewCtrl *menuTemplateEditorViewCtrl(QObject *parent = nullptr);

  // The editor's root widget, owned by the controller until the host reparents it.
  QWidget *view() const;
  // Tab 4's content, or none; the old view leaves the panel (and is not deleted).
  void setAccessoryView(QWidget *view);
  QWidget *accessoryView() const;
  ZTTemplateEditDelegate *delegate() const;
  void setDelegate(ZTTemplateEditDelegate *delegate);
  // The interface language, by its display name.
  void setLanguage(const QString &language);

  bool showRightView() const;
  // Opens or closes the right panel; observers hear of every call.
  void setShowRightView(bool show);
  double getRightConstant() const;
  int activeTab() const;
  void changeTabFrom(int from, int to);
  // The tab of the item's element; no item shows the background tab.
  void changeTabForEditItem(ZTMUIEditViewItemControl *item);
  // The tab's view, made on first use; null for tab 4 without an accessory view and for unknown tabs.
  QWidget *viewForTab(int tab);

  scenebase::ZTMenuTemplatePackage *package() const;
  void setPackage(scenebase::ZTMenuTemplatePackage *package);
  scenebase::ZTMenuTemplate *editTemplate() const;
  void setEditTemplate(scenebase::ZTMenuTemplate *page);
  bool use169() const;
  void setUse169(bool use);
  void updateTempLateView();
  void reloadCustomTemplate();
  void addNewTitleButton();
  void addNewBackground();
  scenebase::ZTMenuTemplate *setCurSelectTemplateWithID(const char *templateID);
  bool needSave() const;
  void savePackage();
  bool isTemplateCreateApp() const;

  bool canUndo() const;
  bool canRedo() const;
  bool canAlign() const;

  // Whether the buttons panel offers the previous, play and next buttons.
  bool enablePrevious() const;
  void setEnablePrevious(bool enable);
  bool enablePlay() const;
  void setEnablePlay(bool enable);
  bool enableNext() const;
  void setEnableNext(bool enable);
  // Whether the page shows its previous, play and next buttons; false without a page.
  bool showPreviousButton() const;
  void setShowPreviousButton(bool show);
  bool showPlayButton() const;
  void setShowPlayButton(bool show);
  bool showNextButton() const;
  void setShowNextButton(bool show);

  // The parts, for the host's tests and the interface.
  ZTMUITemplateEditorView *editView() const;
  ZTMUITemplateMgrControl *templateMgrControl() const;
  ZTMUIBackgroundEditViewControl *backgroundViewControl();
  ZTMUIButtonListViewControl *buttonViewControl();
  ZTMUTextListViewControl *textViewControl();
  ZTMUClipArtListViewControl *clipArtViewControl();
  // Whether a tab's panel was made yet.
  bool hasPanelForTab(int tab) const;
  scenebase::ZTMenuButton *templateButton() const;

 public slots:
  void undo();
  void redo();
  void delete_();
  void leftEdges();
  void rightEdges();
  void topEdges();
  void bottomEdges();

 signals:
  void showRightViewChanged(bool show);
  void canUndoChanged(bool canUndo);
  void canRedoChanged(bool canRedo);
  void canAlignChanged(bool canAlign);
  void activeTabChanged(int tab);
  void enableButtonsChanged();
  void showButtonsChanged();

 private:
  class Private;
  std::unique_ptr<Private> d_;
};

}  // namespace scenedesk
