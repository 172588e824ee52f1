/*
 * Coordinates the page canvas, the tabbed side panels, the template chooser and the host's
 * delegate. Panel actions arrive at the private class through its delegate interfaces and become
 * canvas calls; canvas selection flows back into the panels and picks the tab. Outside the
 * authoring tool, a template choice is reported to the host, which supplies the page through
 * setEditTemplate. In the authoring tool the controller edits a copy of the chosen template, and
 * savePackage puts a copy of that page back into the package. Undo state lives in one shared
 * manager, which is emptied when the page changes or is saved.
 */
#include "ZTMenuTemplateEditorViewCtrl.h"

#include "RPObject.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUClipArtListViewControl.h"
#include "ZTMUIBackgroundEditViewControl.h"
#include "ZTMUIButtonListViewControl.h"
#include "ZTMUIEditViewItemControl.h"
#include "ZTMUITemplateEditorView.h"
#include "ZTMUITemplateMgrControl.h"
#include "ZTMUITextStorage.h"
#include "ZTMUIUndoManager.h"
#include "ZTMUTextListViewControl.h"
#include "ZTMenuButton.h"
#include "ZTMenuElement.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplatePackage.h"
#include "ui_ZTMenuTemplateEditorViewCtrl.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace scenedesk {

using scenebase::ZTMenuButton;
using scenebase::ZTMenuTemplate;
using scenebase::ZTMenuTemplatePackage;

namespace {

QIcon bundleIcon(const QString &name) {
  return QIcon(QStringLiteral(":/scenedesk/images/%1.png").arg(name));
}

}  // namespace

// The controller's side of the panels' and the canvas's protocols, kept out of
// the exported header.
class ZTMenuTemplateEditorViewCtrl::Private : public ZTMUIBackgroundListDelegate,
                                              public ZTMUIButtonLisDelegate,
                                              public ZTMUIArtclipLisDelegate,
                                              public ZTMUTextListDelegate,
                                              public ZTMUITemplateEditorViewDelegate,
                                              public ZTMUITemplateMgrDelegate {
 public:
  explicit Private(ZTMenuTemplateEditorViewCtrl *q) : q_(q) {}

  ZTMenuTemplateEditorViewCtrl *q_;
  // The root widget; a host container that takes it over may delete it first.
  std::unique_ptr<QWidget> root_;
  // Plain pointers to widgets that belong to root_, so they may be used only while root_ is set.
  Ui::ZTMenuTemplateEditorViewCtrl ui_;
  // The panels belong to their Qt parents; these pointers turn null if the widget tree is deleted
  // first. The controller's accessors create a panel when its pointer is null.
  QPointer<ZTMUIBackgroundEditViewControl> background_;
  QPointer<ZTMUIButtonListViewControl> buttons_;
  QPointer<ZTMUTextListViewControl> text_;
  QPointer<ZTMUClipArtListViewControl> clipArt_;
  QPointer<ZTMUITemplateMgrControl> templateMgr_;
  QPointer<QWidget> accessory_;
  ZTMenuTemplatePackage *package_ = nullptr;
  // The shown template and, in the authoring tool, the package template it was copied from.
  RPPtr<ZTMenuTemplate> shown_;
  // Held, so a template deleted from the package meanwhile is still safe to compare.
  RPPtr<ZTMenuTemplate> currentTemplate_;
  // A copy of the page's first button, taken when the page is set. addNewTitleButton uses it as
  // the pattern for new buttons.
  RPPtr<ZTMenuButton> templateButton_;
  ZTTemplateEditDelegate *delegate_ = nullptr;
  // True while reloadCustomTemplate runs, so that selection changes caused by the reload are not
  // reported to the host as choices.
  bool dontSend_ = false;
  int activeTab_ = 0;
  // Zero means the right panel is closed; showRightView() reads its answer from this.
  int rightWidth_ = 0;
  // The last value sent with canAlignChanged, kept so that a selection change emits the signal
  // only when the answer differs.
  bool lastCanAlign_ = false;

  ZTMUITemplateEditorView *canvas() const { return ui_.editView; }
  static bool authoring() { return ZTMUBaseFunction::shareObject()->isTemplateCreateApp(); }

  // A panel laid over the others in the tab container.
  void place(QWidget *panel, bool hidden) {
    // Adding to the layout also makes the panel a child of listBaseView. The layout is created in
    // the constructor, so no panel can be placed before that.
    ui_.listBaseView->layout()->addWidget(panel);
    panel->setVisible(!hidden);
  }

  void updateTabButtons() {
    const struct {
      QToolButton *button;
      const char *image;
      const char *key;
    } tabs[] = {{ui_.bgTabButton, "tab_background_btn", "Menu_Background"},
                {ui_.buttonTabButton, "tab_button_btn", "Menu_Button"},
                {ui_.textTabButton, "tab_text_btn", "Menu_Text"},
                {ui_.clipArtTabButton, "tab_clipart_btn", "TemplateEditor_ClipArt"},
                {ui_.accessoryTabButton, "tab_Accessory_btn", "Menu_BackgroundMusic"}};
    // The row position is the tab number, so the table must stay in tab order. With activeTab_ at
    // 2, the text button gets "tab_text_btn_highlight" and the other four get their plain images.
    for (int tab = 0; tab < 5; ++tab) {
      const QString image = QString::fromLatin1(tabs[tab].image);
      tabs[tab].button->setIcon(bundleIcon(tab == activeTab_ ? image + QStringLiteral("_highlight") : image));
      tabs[tab].button->setIconSize(QSize(28, 28));
      tabs[tab].button->setAccessibleName(
          ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(tabs[tab].key)));
    }
  }

  void updateExpandButton() {
    const bool open = rightWidth_ != 0;
    ui_.expandButton->setText(open ? QStringLiteral(">") : QStringLiteral("<"));
    ui_.expandButton->setIcon(bundleIcon(open ? QStringLiteral("pic_shrink") : QStringLiteral("pic_extend")));
    ui_.expandButton->setAccessibleName(
        ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("TemplateEditor_Panel")));
  }

  void applyRightWidth(int width) {
    // Stored first, because updateExpandButton reads rightWidth_ to choose between the shrink and
    // extend pictures.
    rightWidth_ = width;
    ui_.rightView->setFixedWidth(width);
    ui_.rightView->setVisible(width != 0);
    updateExpandButton();
  }

  // Canvas selection: the tabs and the panels follow it.
  void selectionDidChange() {
    const std::vector<ZTMUIEditViewItemControl *> items = canvas()->selectItemArray();
    // The tab follows the edit item only while it is first in the selection; otherwise the user
    // stays on the current tab.
    if (ZTMUIEditViewItemControl *editing = canvas()->editItem();
        editing && !items.empty() && items.front() == editing)
      q_->changeTabForEditItem(editing);
    // Text storages and button labels are gathered separately because each kind goes to its own
    // panel. With two texts and three buttons selected, the text panel gets up to two storages and
    // the buttons panel up to three, while the first button alone sets the latter's type, style
    // and row.
    ZTMUTextInspectionCtr::TextStorageList texts, labels;
    bool buttonMet = false;
    for (ZTMUIEditViewItemControl *item : items) {
      scenebase::ZTMenuElement *element = item->element();
      if (!element) continue;
      if (element->type() == scenebase::ZTMenuElementTypeText) {
        if (QTextDocument *storage = item->textStorage()) texts.append(storage);
      } else if (element->type() == scenebase::ZTMenuElementTypeButton) {
        if (QTextDocument *storage = item->textStorage()) labels.append(storage);
        if (!buttonMet) {
          buttonMet = true;
          showButtonInPanel(static_cast<ZTMenuButton *>(element));
        }
      }
    }
    // Both lists are passed on even when empty, so that a panel drops the storages of the previous
    // selection.
    q_->textViewControl()->setSelectTextArray(texts);
    q_->buttonViewControl()->setSelectTextArray(labels);
    if (ZTMenuTemplate *page = canvas()->editTemplate(); page && page->backgroundID())
      q_->backgroundViewControl()->setSelectBkID(page->backgroundID());
    const bool align = canvas()->canAlignSelection();
    if (align != lastCanAlign_) {
      lastCanAlign_ = align;
      emit q_->canAlignChanged(align);
    }
  }

  // The first selected button sets the buttons panel's type, style and row,
  // none of which the panel reports back while needSend is off.
  void showButtonInPanel(ZTMenuButton *button) {
    ZTMUIButtonListViewControl *panel = q_->buttonViewControl();
    panel->setNeedSend(false);
    // Read before setButtonStyle overwrites it; the test below needs the style the panel had on
    // entry.
    const int previousStyle = panel->buttonStyle();
    const int type = int(button->buttonType());
    panel->setButtonType(type);
    panel->setButtonStyle(int(button->buttonStyle()));
    // Setting the row has to wait when the type is not 0, the new style is not 1 and the old style
    // was neither 2 nor 4. Going from style 1 to 2 with type 3 waits, for example, while going
    // from 4 to 2 sets the row at once.
    if (panel->buttonType() != 0 && panel->buttonStyle() != 1 && previousStyle != 2 && previousStyle != 4) {
      // The panel swaps its list to icon sets on a later turn; the row follows it.
      QTimer::singleShot(0, panel, [panel, type, held = RPPtr<ZTMenuButton>(button)] {
        panel->setButtonType(type);
        panel->setSelectResourceID(held->resourceID());
        panel->setNeedSend(true);
      });
      return;
    }
    panel->setSelectResourceID(button->resourceID());
    panel->setNeedSend(true);
  }

  // Template manager selection.
  void templateChoiceDidChange() {
    ZTMUITemplateMgrControl *manager = templateMgr_;
    if (!manager) return;
    if (authoring()) {
      // The manager can mark its own index changes to be ignored, and an empty selection gives
      // nothing to load.
      if (manager->ignoreIndexsetChange() || !manager->selectTemplate()) return;
      // The prompt may answer much later, and saving replaces a template in the manager. The
      // selection is therefore read again inside the callback instead of being captured here.
      // currentTemplate_ also changes only there, so a save from the prompt still replaces the
      // template that was being edited.
      checkNeedSave([this] {
        ZTMUITemplateMgrControl *chooser = templateMgr_;
        if (!chooser || !chooser->selectTemplate()) return;
        currentTemplate_ = RPPtr<ZTMenuTemplate>(chooser->selectTemplate());
        // Editing a copy leaves the package's template untouched until savePackage replaces it.
        auto copy = rpMake<ZTMenuTemplate>(*currentTemplate_);
        // The copy stays alive through shown_ once the canvas has it.
        q_->setEditTemplate(copy.get());
      });
      return;
    }
    if (dontSend_ || !delegate_) return;
    if (!manager->selectTemplate() || manager->selectTempIDSetting()) return;
    // The host gets the manager's template itself, and the canvas is not changed here; the host
    // decides what to show.
    delegate_->changeTemplateSelectAction(manager->selectTemplate(), q_);
  }

  // The authoring tool's save prompt; `then` continues the choice whatever the answer.
  void checkNeedSave(std::function<void()> then) {
    // Without a page or an action to undo there is nothing to ask about, so the choice continues
    // at once, within this call.
    if (!canvas()->editTemplate() || !ZTMUIUndoManager::shareObject()->canUndo()) {
      then();
      return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Warning"),
                                QMessageBox::NoButton, root_.get());
    box->setObjectName(QStringLiteral("templateSavePrompt"));
    box->setInformativeText(QStringLiteral("你已更改，是否要保存？"));
    QPushButton *save = box->addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("不保存"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const QPointer<QPushButton> saveButton(save);
    // open() returns immediately, so the work continues in this handler. Saving must come before
    // then(), which may put another page on the canvas. With q_ as context, the handler is dropped
    // if the controller is destroyed while the box is open.
    QObject::connect(box, &QMessageBox::finished, q_, [this, box, saveButton, then] {
      if (box->clickedButton() == saveButton.data()) q_->savePackage();
      then();
    });
    box->open();
  }

  // ZTMUIBackgroundListDelegate
  void ZTMUIBackgroundListDelegateUpdateBackground(ZTMUIBackgroundEditViewControl *) override {
    canvas()->updateBackground();
  }
  void ZTMUIBackgroundListDelegateAspectChange(ZTMUIBackgroundEditViewControl *) override {
    // The canvas takes the new aspect before the host is told, so a host that looks at the editor
    // finds it updated.
    canvas()->updateAspect();
    if (delegate_) delegate_->changeAspectAction(canvas()->editTemplate(), q_);
  }
  void ZTMUIBackgroundListDelegateBackgroundChangeWithID(const char *backgroundID,
                                                         ZTMUIBackgroundEditViewControl *) override {
    canvas()->changeBackgroundWithID(backgroundID);
  }
  // ZTMUIButtonLisDelegate
  void ZTMUIButtonLisDelegateAddButton(const char *resourceID, ZTMUITextStoragePtr text, int style,
                                       int type) override {
    // The host can refuse a button from the panel; with no delegate set, the button is added.
    if (delegate_ && !delegate_->canAddButton(canvas()->editTemplate(), type, q_)) return;
    canvas()->addButtonWithID(resourceID, text.get(), style, type);
  }
  void ZTMUIButtonLisDelegateSelectButton(const char *resourceID, ZTMUITextStoragePtr text, int style,
                                          int type) override {
    canvas()->updateSelectButtonWithID(resourceID, style, type, text.get());
  }
  void ZTMUIButtonLisChangeShowMenuButton(const char *resourceID, ZTMUITextStoragePtr text, int style,
                                          bool show, int type) override {
    canvas()->changeShowMenuButton(resourceID, text.get(), style, show, type);
  }
  void ZTMUIButtonListChangeType(int type) override { canvas()->needSelectWithTypeChange(type); }
  void ZTMUIButtonListChangeMenuButtonStyle(const char *resourceID, ZTMUITextStoragePtr text,
                                            int style) override {
    canvas()->changeMenuButtonStyle(resourceID, text.get(), style);
  }
  bool showPreviousButton() const override { return canvas()->showPreviousButton(); }
  bool showPlayButton() const override { return canvas()->showPlayButton(); }
  bool showNextButton() const override { return canvas()->showNextButton(); }
  void setShowPreviousButton(bool show) override { q_->setShowPreviousButton(show); }
  void setShowPlayButton(bool show) override { q_->setShowPlayButton(show); }
  void setShowNextButton(bool show) override { q_->setShowNextButton(show); }
  // ZTMUIArtclipLisDelegate
  void ZTMUIArtclipLisDelegateSelectArtclip(const char *artclipID) override {
    canvas()->updateSelectArtclipWithID(artclipID);
  }
  void ZTMUIArtclipLisDelegateAddArtclip(const char *artclipID) override {
    canvas()->addArtclipWithID(artclipID);
  }
  // ZTMUTextListDelegate
  void ZTMUTextListDelegateAddText(QTextDocument *text) override { canvas()->addTextWithTextStorage(text); }
  // ZTMUITemplateEditorViewDelegate
  QImage imageAndTitleForNewButton(QString *outTitle, ZTMUITemplateEditorView *) override {
    // Without a delegate the result is a null image and outTitle is left as the canvas passed it.
    if (!delegate_) return {};
    return delegate_->imageAndTitleForAddTitleButton(canvas()->editTemplate(), outTitle, q_);
  }
  void deleteTitleButton(long long count, ZTMUITemplateEditorView *) override {
    if (delegate_) delegate_->deleteTitleButtonAction(canvas()->editTemplate(), count, q_);
  }
  void doubleClickItem(ZTMUIEditViewItemControl *item) override {
    // Unlike a selection, a double click also opens the right panel if it was closed.
    q_->changeTabForEditItem(item);
    q_->setShowRightView(true);
  }
  void changeButtonTitle(ZTMenuButton *button, const QString &title) override {
    if (delegate_) delegate_->changeButtonTitleAction(title, canvas()->editTemplate(), button, q_);
  }
  // ZTMUITemplateMgrDelegate
  void ZTMUITemplateMgrDelegate_updateThumbnail() override { q_->savePackage(); }
};

ZTMenuTemplateEditorViewCtrl::ZTMenuTemplateEditorViewCtrl(QObject *parent)
    : QObject(parent), d_(std::make_unique<Private>(this)) {
  d_->root_ = std::make_unique<QWidget>();
  d_->ui_.setupUi(d_->root_.get());
  // A host container may delete the root widget it has taken over. Releasing the pointer then
  // prevents unique_ptr from deleting the same widget a second time.
  connect(d_->root_.get(), &QObject::destroyed, this, [this] { (void)d_->root_.release(); });
  auto *stack = new QVBoxLayout(d_->ui_.listBaseView);
  stack->setContentsMargins(0, 0, 0, 0);
  const struct {
    QToolButton *button;
    int tab;
  } tabs[] = {{d_->ui_.bgTabButton, 0},
              {d_->ui_.buttonTabButton, 1},
              {d_->ui_.textTabButton, 2},
              {d_->ui_.clipArtTabButton, 3},
              {d_->ui_.accessoryTabButton, 4}};
  for (const auto &tab : tabs)
    connect(tab.button, &QToolButton::clicked, this,
            [this, to = tab.tab] { changeTabFrom(d_->activeTab_, to); });
  connect(d_->ui_.expandButton, &QToolButton::clicked, this, [this] { setShowRightView(!showRightView()); });

  // View set-up, in the order the panels depend on.
  textViewControl();
  backgroundViewControl();
  ZTMUITemplateEditorView *canvas = d_->canvas();
  connect(canvas, &ZTMUITemplateEditorView::selectItemArrayChanged, this,
          [this] { d_->selectionDidChange(); });
  // The page's show flags, for the host and the buttons panel's check boxes.
  connect(canvas, &ZTMUITemplateEditorView::editTemplateValueChanged, this, [this] {
    // The panel is created on demand, so it is told of the flags only if it exists; the host's
    // signal goes out either way.
    if (d_->buttons_) d_->buttons_->delegateShowButtonsChanged();
    emit showButtonsChanged();
  });
  connect(canvas, &ZTMUITemplateEditorView::canAlignSelectionChanged, this, [this](bool align) {
    // The canvas can report this without a selection change. Storing the value stops
    // selectionDidChange from repeating it.
    d_->lastCanAlign_ = align;
    emit canAlignChanged(align);
  });
  // Creates the manager widget, which the next line needs as the sender.
  templateMgrControl();
  connect(d_->templateMgr_, &ZTMUITemplateMgrControl::selectIndexSetChanged, this,
          [this] { d_->templateChoiceDidChange(); });
  canvas->setDelegate(d_.get());
  setShowRightView(false);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this, [this] {
    // The width depends on the language, so an open panel is resized: going from an unlisted
    // language to German takes it from 200 to 236. A closed panel stays at 0.
    d_->applyRightWidth(showRightView() ? int(getRightConstant()) : 0);
    d_->updateTabButtons();
    d_->updateExpandButton();
  });
  setShowRightView(true);

  ZTMUIUndoManager *undo = ZTMUIUndoManager::shareObject();
  // The undo manager is shared, so its signals are simply passed on under the controller's own
  // names.
  connect(undo, &ZTMUIUndoManager::canUndoChanged, this, &ZTMenuTemplateEditorViewCtrl::canUndoChanged);
  connect(undo, &ZTMUIUndoManager::canRedoChanged, this, &ZTMenuTemplateEditorViewCtrl::canRedoChanged);
  d_->updateTabButtons();
}

ZTMenuTemplateEditorViewCtrl::~ZTMenuTemplateEditorViewCtrl() {
  // The host's accessory view stays the host's.
  if (d_->accessory_) d_->accessory_->setParent(nullptr);
  // If the root is already gone, the pointers in ui_ refer to deleted widgets and must not be
  // touched.
  if (!d_->root_) return;
  // root_ is deleted while d_ is being torn down. Cutting these connections and the canvas's
  // delegate keeps late signals and calls from reaching members that are already destroyed.
  d_->root_->disconnect(this);
  if (d_->templateMgr_) d_->templateMgr_->disconnect(this);
  d_->ui_.editView->setDelegate(nullptr);
  d_->ui_.editView->disconnect(this);
}

ZTMenuTemplateEditorViewCtrl *ZTMenuTemplateEditorViewCtrl::menuTemplateEditorViewCtrl(QObject *parent) {
  return new ZTMenuTemplateEditorViewCtrl(parent);
}

QWidget *ZTMenuTemplateEditorViewCtrl::view() const {
  return d_->root_.get();
}

bool ZTMenuTemplateEditorViewCtrl::isTemplateCreateApp() const {
  return Private::authoring();
}

// Panels ------------------------------------------------------------------

ZTMUIBackgroundEditViewControl *ZTMenuTemplateEditorViewCtrl::backgroundViewControl() {
  if (!d_->background_) {
    d_->background_ = ZTMUIBackgroundEditViewControl::backgroundEditViewControl(d_->ui_.listBaseView);
    d_->background_->setDelegate(d_.get());
    // Visible at once if its tab is active, as at start-up. When changeTabFrom creates a panel,
    // activeTab_ still names the old tab, so the panel is placed hidden and shown by the caller.
    d_->place(d_->background_, d_->activeTab_ != BackgroundTab);
  }
  return d_->background_;
}

ZTMUIButtonListViewControl *ZTMenuTemplateEditorViewCtrl::buttonViewControl() {
  if (!d_->buttons_) {
    d_->buttons_ = ZTMUIButtonListViewControl::buttonListViewControl(d_->ui_.listBaseView);
    d_->buttons_->setDelegate(d_.get());
    d_->place(d_->buttons_, d_->activeTab_ != ButtonsTab);
  }
  return d_->buttons_;
}

ZTMUTextListViewControl *ZTMenuTemplateEditorViewCtrl::textViewControl() {
  if (!d_->text_) {
    d_->text_ = ZTMUTextListViewControl::textListViewControl(d_->ui_.listBaseView);
    d_->text_->setDelegate(d_.get());
    d_->place(d_->text_, true);
  }
  return d_->text_;
}

ZTMUClipArtListViewControl *ZTMenuTemplateEditorViewCtrl::clipArtViewControl() {
  if (!d_->clipArt_) {
    d_->clipArt_ = ZTMUClipArtListViewControl::clipArtListViewControl(d_->ui_.listBaseView);
    d_->clipArt_->setDelegate(d_.get());
    // Covers a panel created after setPackage; setPackage itself covers one that already exists.
    if (d_->package_) d_->clipArt_->setArtclipManager(d_->package_->artclipResManger());
    d_->place(d_->clipArt_, true);
  }
  return d_->clipArt_;
}

ZTMUITemplateMgrControl *ZTMenuTemplateEditorViewCtrl::templateMgrControl() const {
  if (!d_->templateMgr_) {
    d_->templateMgr_ = ZTMUITemplateMgrControl::templateMgrControl(d_->ui_.templateBaseView);
    d_->ui_.templateBaseView->layout()->addWidget(d_->templateMgr_);
    d_->templateMgr_->setDelegate(d_.get());
  }
  return d_->templateMgr_;
}

ZTMUITemplateEditorView *ZTMenuTemplateEditorViewCtrl::editView() const {
  return d_->canvas();
}

// Answers without creating anything, whereas viewForTab builds a missing panel.
bool ZTMenuTemplateEditorViewCtrl::hasPanelForTab(int tab) const {
  switch (tab) {
    case BackgroundTab:
      return d_->background_ != nullptr;
    case ButtonsTab:
      return d_->buttons_ != nullptr;
    case TextTab:
      return d_->text_ != nullptr;
    case ClipArtTab:
      return d_->clipArt_ != nullptr;
    case AccessoryTab:
      return d_->accessory_ != nullptr;
    default:
      return false;
  }
}

// Tabs and the right panel ------------------------------------------------

QWidget *ZTMenuTemplateEditorViewCtrl::viewForTab(int tab) {
  switch (tab) {
    case BackgroundTab:
      return backgroundViewControl();
    case ButtonsTab:
      return buttonViewControl();
    case TextTab:
      return textViewControl();
    case ClipArtTab:
      return clipArtViewControl();
    case AccessoryTab:
      return d_->accessory_;
    default:
      return nullptr;
  }
}

int ZTMenuTemplateEditorViewCtrl::activeTab() const {
  return d_->activeTab_;
}

void ZTMenuTemplateEditorViewCtrl::changeTabFrom(int from, int to) {
  // An unchanged or out-of-range target leaves everything as it is and sends no signal.
  if (from == to || to < 0 || to > AccessoryTab) return;
  if (QWidget *old = viewForTab(from)) old->hide();
  // The accessory tab may have no view yet. It still becomes the active tab with nothing shown,
  // and setAccessoryView later places its view visible because activeTab_ already matches.
  if (QWidget *shown = viewForTab(to)) shown->show();
  d_->activeTab_ = to;
  d_->updateTabButtons();
  emit activeTabChanged(to);
}

void ZTMenuTemplateEditorViewCtrl::changeTabForEditItem(ZTMUIEditViewItemControl *item) {
  // No item, or an item without an element, leads to the background tab. An element of a type not
  // listed below leaves the current tab alone.
  int tab = BackgroundTab;
  if (item && item->element()) {
    switch (item->element()->type()) {
      case scenebase::ZTMenuElementTypeText:
        tab = TextTab;
        break;
      case scenebase::ZTMenuElementTypeButton:
        tab = ButtonsTab;
        break;
      case scenebase::ZTMenuElementTypeArtClip:
        tab = ClipArtTab;
        break;
      default:
        return;
    }
  }
  changeTabFrom(d_->activeTab_, tab);
}

void ZTMenuTemplateEditorViewCtrl::setAccessoryView(QWidget *view) {
  if (d_->accessory_ == view) return;
  if (d_->accessory_) {
    // The old view is handed back to the host hidden and without a parent, so this widget tree no
    // longer deletes it.
    d_->ui_.listBaseView->layout()->removeWidget(d_->accessory_);
    d_->accessory_->hide();
    d_->accessory_->setParent(nullptr);
  }
  d_->accessory_ = view;
  if (view) d_->place(view, d_->activeTab_ != AccessoryTab);
}

QWidget *ZTMenuTemplateEditorViewCtrl::accessoryView() const {
  return d_->accessory_;
}

bool ZTMenuTemplateEditorViewCtrl::showRightView() const {
  return d_->rightWidth_ != 0;
}

void ZTMenuTemplateEditorViewCtrl::setShowRightView(bool show) {
  // The width is touched only on a real change, but the signal is emitted on each call, even if
  // nothing changed.
  if (show != showRightView()) d_->applyRightWidth(show ? int(getRightConstant()) : 0);
  emit showRightViewChanged(showRightView());
}

// The open width of the right panel for the current interface language, from 228 for Japanese to
// 240 for Italian, and 200 for a language not listed.
double ZTMenuTemplateEditorViewCtrl::getRightConstant() const {
  const QString language = ZTInternationalizationMgr::sharedObject()->language();
  if (language == dwcommon::ZTLanguageJapanese) return 228;
  if (language == dwcommon::ZTLanguageGerman) return 236;
  if (language == dwcommon::ZTLanguageFrench) return 237;
  if (language == dwcommon::ZTLanguageSpanish) return 236;
  if (language == dwcommon::ZTLanguagePortuguese) return 230;
  if (language == dwcommon::ZTLanguageItalian) return 240;
  return 200;
}

void ZTMenuTemplateEditorViewCtrl::setLanguage(const QString &language) {
  ZTInternationalizationMgr::sharedObject()->setLanguage(language);
}

ZTTemplateEditDelegate *ZTMenuTemplateEditorViewCtrl::delegate() const {
  return d_->delegate_;
}

void ZTMenuTemplateEditorViewCtrl::setDelegate(ZTTemplateEditDelegate *delegate) {
  d_->delegate_ = delegate;
}

// Package and template ----------------------------------------------------

ZTMenuTemplatePackage *ZTMenuTemplateEditorViewCtrl::package() const {
  return d_->package_;
}

void ZTMenuTemplateEditorViewCtrl::setPackage(ZTMenuTemplatePackage *package) {
  // The pointer is not owned, so the package must outlive its use here. A null package is stored
  // without telling the panels.
  d_->package_ = package;
  if (!package) return;
  // A clip art panel that does not exist yet is left uncreated, since clipArtViewControl fetches
  // the manager from package_ itself. The other panels and the template manager are created here
  // if needed.
  if (d_->clipArt_) d_->clipArt_->setArtclipManager(package->artclipResManger());
  backgroundViewControl()->setPackage(package);
  buttonViewControl()->setPackage(package);
  templateMgrControl()->setPackage(package);
}

ZTMenuTemplate *ZTMenuTemplateEditorViewCtrl::editTemplate() const {
  return d_->canvas()->editTemplate();
}

void ZTMenuTemplateEditorViewCtrl::setEditTemplate(ZTMenuTemplate *page) {
  if (page == d_->canvas()->editTemplate()) return;
  // Held while shown: the host may free its page while the editor is hidden.
  const RPPtr<ZTMenuTemplate> previous = d_->shown_;
  d_->shown_ = RPPtr<ZTMenuTemplate>(page);
  backgroundViewControl()->setEditTemplate(page);
  d_->canvas()->setEditTemplate(page);
  buttonViewControl()->setCurTemplateValue(page);
  if (!isTemplateCreateApp()) {
    ZTMenuButton *first = page && page->countOfButtonList() > 0 ? page->buttonAtIndex(0) : nullptr;
    // A copy, so that later edits to the page's button, or its removal, do not alter the pattern
    // for new ones. A null page or one without buttons clears the pattern.
    d_->templateButton_ = first ? rpMake<ZTMenuButton>(*first) : nullptr;
  }
  // The recorded actions belong to the page that was just replaced.
  ZTMUIUndoManager::shareObject()->removeAllActions();
}

ZTMenuButton *ZTMenuTemplateEditorViewCtrl::templateButton() const {
  return d_->templateButton_.get();
}

bool ZTMenuTemplateEditorViewCtrl::use169() const {
  return d_->background_ && d_->background_->use169();
}

void ZTMenuTemplateEditorViewCtrl::setUse169(bool use) {
  backgroundViewControl()->setUse169(use);
}

void ZTMenuTemplateEditorViewCtrl::updateTempLateView() {
  d_->canvas()->updateView();
  ZTMUIUndoManager::shareObject()->removeAllActions();
}

void ZTMenuTemplateEditorViewCtrl::reloadCustomTemplate() {
  // The reload can change the manager's selection; the flag makes templateChoiceDidChange ignore
  // that in the host application.
  d_->dontSend_ = true;
  templateMgrControl()->reloadCustomTemplate();
  d_->dontSend_ = false;
}

void ZTMenuTemplateEditorViewCtrl::addNewTitleButton() {
  ZTMenuButton *model = d_->templateButton_.get();
  // The pattern is filled by setEditTemplate outside the authoring tool, from a page with at least
  // one button. Without it nothing is added.
  if (!model) return;
  // A pattern without a label passes a null storage. The host is not asked through canAddButton on
  // this path, as the call goes straight to the canvas.
  ZTMUITextStoragePtr label = model->labe() ? textStorageWithTextInfo(model->labe()) : nullptr;
  d_->canvas()->addButtonWithID(model->resourceID(), label.get(), model->buttonStyle(), model->buttonType());
}

void ZTMenuTemplateEditorViewCtrl::addNewBackground() {
  backgroundViewControl()->addNewCustomBackground();
}

ZTMenuTemplate *ZTMenuTemplateEditorViewCtrl::setCurSelectTemplateWithID(const char *templateID) {
  return templateMgrControl()->setCurSelectTemplateWithID(templateID);
}

bool ZTMenuTemplateEditorViewCtrl::needSave() const {
  ZTMUIUndoManager *undo = ZTMUIUndoManager::shareObject();
  // Either sign of a change is enough; savePackage clears the undo actions and resets the change
  // flag.
  return undo->canUndo() || undo->change();
}

void ZTMenuTemplateEditorViewCtrl::savePackage() {
  if (!d_->package_) return;
  if (ZTMenuTemplate *page = d_->canvas()->editTemplate()) {
    // Refreshed before the copy is made and the package is written.
    page->updateThumbnail();
    auto copy = rpMake<ZTMenuTemplate>(*page);
    if (d_->currentTemplate_) {
      // The package receives a copy, so further editing of the shown page does not reach it before
      // the next save. currentTemplate_ moves on to that copy: if the first save replaces A with
      // B, the second replaces B with C. With no current template, the package is saved without a
      // replacement.
      templateMgrControl()->replaceTemplate(d_->currentTemplate_.get(), copy.get());
      d_->currentTemplate_ = copy;
    }
  }
  d_->package_->saveData();
  ZTMUIUndoManager::shareObject()->removeAllActions();
  ZTMUIUndoManager::shareObject()->setChange(false);
}

// Navigation buttons ------------------------------------------------------

bool ZTMenuTemplateEditorViewCtrl::enablePrevious() const {
  // The panel stores the opposite flag, and without a panel the button counts as enabled. Reading
  // therefore never creates the panel, while setEnablePrevious does so to have a place for the
  // flag. Play and next work the same way.
  return !d_->buttons_ || !d_->buttons_->disablePrevious();
}

void ZTMenuTemplateEditorViewCtrl::setEnablePrevious(bool enable) {
  buttonViewControl()->setDisablePrevious(!enable);
  // Emitted on each call, whether or not the value differs; the three setters share this one
  // signal.
  emit enableButtonsChanged();
}

bool ZTMenuTemplateEditorViewCtrl::enablePlay() const {
  return !d_->buttons_ || !d_->buttons_->disablePlay();
}

void ZTMenuTemplateEditorViewCtrl::setEnablePlay(bool enable) {
  buttonViewControl()->setDisablePlay(!enable);
  emit enableButtonsChanged();
}

bool ZTMenuTemplateEditorViewCtrl::enableNext() const {
  return !d_->buttons_ || !d_->buttons_->disableNext();
}

void ZTMenuTemplateEditorViewCtrl::setEnableNext(bool enable) {
  buttonViewControl()->setDisableNext(!enable);
  emit enableButtonsChanged();
}

// The canvas reports the change through editTemplateValueChanged.
bool ZTMenuTemplateEditorViewCtrl::showPreviousButton() const {
  return d_->canvas()->showPreviousButton();
}

void ZTMenuTemplateEditorViewCtrl::setShowPreviousButton(bool show) {
  d_->canvas()->setShowPreviousButton(show);
}

bool ZTMenuTemplateEditorViewCtrl::showPlayButton() const {
  return d_->canvas()->showPlayButton();
}

void ZTMenuTemplateEditorViewCtrl::setShowPlayButton(bool show) {
  d_->canvas()->setShowPlayButton(show);
}

bool ZTMenuTemplateEditorViewCtrl::showNextButton() const {
  return d_->canvas()->showNextButton();
}

void ZTMenuTemplateEditorViewCtrl::setShowNextButton(bool show) {
  d_->canvas()->setShowNextButton(show);
}

// Edit menu ---------------------------------------------------------------

bool ZTMenuTemplateEditorViewCtrl::canUndo() const {
  return ZTMUIUndoManager::shareObject()->canUndo();
}

bool ZTMenuTemplateEditorViewCtrl::canRedo() const {
  return ZTMUIUndoManager::shareObject()->canRedo();
}

bool ZTMenuTemplateEditorViewCtrl::canAlign() const {
  // Asks the canvas directly and not lastCanAlign_, which only serves to limit signals.
  return d_->canvas()->canAlignSelection();
}

void ZTMenuTemplateEditorViewCtrl::undo() {
  // Acts on the shared manager, so canUndo and canRedo are the answers to check before calling
  // undo or redo.
  ZTMUIUndoManager::shareObject()->undo();
}

void ZTMenuTemplateEditorViewCtrl::redo() {
  ZTMUIUndoManager::shareObject()->redo();
}

void ZTMenuTemplateEditorViewCtrl::delete_() {
  d_->canvas()->deleteSelectItem();
}

void ZTMenuTemplateEditorViewCtrl::leftEdges() {
  d_->canvas()->leftEdges();
}

void ZTMenuTemplateEditorViewCtrl::rightEdges() {
  d_->canvas()->rightEdges();
}

void ZTMenuTemplateEditorViewCtrl::topEdges() {
  d_->canvas()->topEdges();
}

void ZTMenuTemplateEditorViewCtrl::bottomEdges() {
  d_->canvas()->bottomEdges();
}

}  // namespace scenedesk
