/*
 * Drives the main window of a four-step disc workflow: titles, menu, preview and burn. The
 * constructor wires buttons and menu items to handlers, and applicationDidFinishLaunching then
 * sets up the log, first step, menus, size and language in a fixed order. Step buttons pass
 * through canGotoStep before setCurrentStep, which stores the step and then refreshes the views,
 * Edit items and icons that depend on it. Project loading and saving go through the shared
 * ZTDVDVideoMgr, with panels and notices shown through ZTSheetPresenter. Closing the window and
 * completing a save-and-close both end in the replaceable terminator.
 */
#include "AppDelegate.h"

#include "RPSystemInfo.h"
#include "RPUpdateManager.h"
#include "RWLanguageManager.h"
#include "ZTAbout.h"
#include "ZTBurnViewCtrl.h"
#include "ZTDVDVideoMgr.h"
#include "ZTFileRevealer.h"
#include "ZTMenusViewCtrl.h"
#include "ZTPreviewViewCtrl.h"
#include "ZTProductInfo.h"
#include "ZTSheetPresenter.h"
#include "ZTSnapshotDirManager.h"
#include "ZTTitlesViewCtrl.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace discwright {

namespace {

// Non-owning pointer behind current(). The constructor overwrites it, so the newest delegate wins,
// and the destructor clears it only while it still points at the dying one.
AppDelegate *currentDelegate = nullptr;

// Returned by reference so that setTerminator can swap the stored function. The default asks the
// event loop to leave with the code and then returns, so statements after terminate() still run.
AppDelegate::Terminator &terminator() {
  static AppDelegate::Terminator instance = [](int code) { QCoreApplication::exit(code); };
  return instance;
}

// The operating system's version as three numbers: the running kernel's release.
void systemVersion(int &major, int &minor, int &bugFix) {
  const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
  // A missing or non-numeric part becomes 0, and anything after a hyphen is dropped. For
  // "5.15.0-91-generic" the pieces are "5", "15" and "0-91-generic", which give 5, 15 and 0.
  auto part = [&](int i) { return i < parts.size() ? parts[i].section(QLatin1Char('-'), 0, 0).toInt() : 0; };
  major = part(0);
  minor = part(1);
  bugFix = part(2);
}

// Indexed by step number, so the order must match ZTWorkflowStep. The strings are also the base
// names of the image resources.
const char *const kStepImageNames[] = {"Source", "Menu", "Preview", "Burn"};
// Marks the step views among the children of the window's content.
const char *const kStepViewProperty = "dwStepView";

}  // namespace

// The window is built in the initializer list because connectActions needs its widgets and actions
// to exist.
AppDelegate::AppDelegate(QObject *parent) : QObject(parent), window_(std::make_unique<MainWindow>()) {
  currentDelegate = this;
  window_->setDelegate(this);
  connectActions();
}

// window_ is still alive while this body runs, so its back pointer is cleared before the window
// itself is destroyed. The save sheet is shared, and its delegate is reset only if it is this
// object.
AppDelegate::~AppDelegate() {
  window_->setDelegate(nullptr);
  if (ZTSaveWnd::shared()->delegate() == this) ZTSaveWnd::shared()->setDelegate(nullptr);
  if (currentDelegate == this) currentDelegate = nullptr;
}

AppDelegate *AppDelegate::current() {
  return currentDelegate;
}

// This and the following accessors hand out pointers taken from the window's form. They are not
// owned by the caller and must not be kept beyond the life of window_.
QMenu *AppDelegate::languageMenu() const {
  return window_->ui().languageMenu;
}
QMenu *AppDelegate::fileMenu() const {
  return window_->ui().fileMenu;
}
QMenu *AppDelegate::editMenu() const {
  return window_->ui().editMenu;
}
QMenu *AppDelegate::helpMenu() const {
  return window_->ui().helpMenu;
}
QAction *AppDelegate::saveMenuItem() const {
  return window_->ui().actionSaveMenuTemplate;
}
QAction *AppDelegate::downLoadItem() const {
  return window_->ui().actionDownload;
}
QToolButton *AppDelegate::sourceBtn() const {
  return window_->ui().sourceBtn;
}
QToolButton *AppDelegate::menuBtn() const {
  return window_->ui().menuBtn;
}
QToolButton *AppDelegate::previewBtn() const {
  return window_->ui().previewBtn;
}
QToolButton *AppDelegate::burnBtn() const {
  return window_->ui().burnBtn;
}

// The step controllers are shared instances fetched on each call; this class stores none of them.
ZTTitlesViewCtrl *AppDelegate::titlesViewCtrl() const {
  return ZTTitlesViewCtrl::sharedInstance();
}
ZTMenusViewCtrl *AppDelegate::menusViewCtrl() const {
  return ZTMenusViewCtrl::sharedInstance();
}
ZTPreviewViewCtrl *AppDelegate::previewViewCtrl() const {
  return ZTPreviewViewCtrl::sharedInstance();
}
ZTBurnViewCtrl *AppDelegate::burnViewCtrl() const {
  return ZTBurnViewCtrl::sharedInstance();
}
ZTDVDTitleset *AppDelegate::titleSet() const {
  return ZTDVDVideoMgr::sharedInstance().titleSet();
}
ZTInternationalizationMgr *AppDelegate::lizationMgr() const {
  return ZTInternationalizationMgr::sharedObject();
}

// With step 1 current, step 1 gives "Menu" and step 2 gives "Preview_2". A step outside 0 to 3
// gives an empty string, which also keeps the array access in range.
QString AppDelegate::stepImageName(int step, int currentStep) {
  if (step < 0 || step > 3) return {};
  const QString name = QString::fromLatin1(kStepImageNames[step]);
  return step == currentStep ? name : name + QStringLiteral("_2");
}

namespace {
QIcon stepIcon(int step, int currentStep) {
  return QIcon(
      QStringLiteral(":/Resources/images/%1.png").arg(AppDelegate::stepImageName(step, currentStep)));
}
}  // namespace

QIcon AppDelegate::soureImg() const {
  return stepIcon(0, currentStep_);
}
QIcon AppDelegate::menuImg() const {
  return stepIcon(1, currentStep_);
}
QIcon AppDelegate::previewImg() const {
  return stepIcon(2, currentStep_);
}
QIcon AppDelegate::burnImg() const {
  return stepIcon(3, currentStep_);
}

// The icons are computed from currentStep_ at the time of the call, so this has to run after that
// field changes. setCurrentStep does so.
void AppDelegate::refreshStepImages() {
  sourceBtn()->setIcon(soureImg());
  menuBtn()->setIcon(menuImg());
  previewBtn()->setIcon(previewImg());
  burnBtn()->setIcon(burnImg());
}

// Called once, from the constructor; a second call would connect each action again and run its
// command twice per click.
void AppDelegate::connectActions() {
  Ui::MainWindow &ui = window_->ui();
  // The buttons go to the select handlers rather than to setCurrentStep, because the handlers hold
  // the gate for the later steps.
  connect(ui.sourceBtn, &QToolButton::clicked, this, [this] { titlesBtnSelectAction(sourceBtn()); });
  connect(ui.menuBtn, &QToolButton::clicked, this, [this] { menusBtnSelectAction(menuBtn()); });
  connect(ui.previewBtn, &QToolButton::clicked, this, [this] { previewBtnSelectAction(previewBtn()); });
  connect(ui.burnBtn, &QToolButton::clicked, this, [this] { burnBtnSelectAction(burnBtn()); });

  const struct {
    QAction *action;
    void (AppDelegate::*command)(QObject *);
  } commands[] = {
      {ui.actionOpenProject, &AppDelegate::menuOpenAction},
      {ui.actionAddVideos, &AppDelegate::menuOpenFilesAction},
      {ui.actionSaveProject, &AppDelegate::menuSaveAction},
      {ui.actionSaveMenuTemplate, &AppDelegate::menuSaveMenuAtion},
      {ui.actionShowLog, &AppDelegate::showLogAction},
      {ui.actionShowSnapshots, &AppDelegate::menuShowScrenshotInFindAction},
      {ui.actionHide, &AppDelegate::menuHideAction},
      {ui.actionQuit, &AppDelegate::menuQuitAction},
      {ui.actionUserGuide, &AppDelegate::menuUserGuidAction},
      {ui.actionBurnGuide, &AppDelegate::masBurnToDiscAction},
      {ui.actionFAQ, &AppDelegate::menuFAQAction},
      {ui.actionFeedback, &AppDelegate::menuFeedBackAction},
      {ui.actionDownload, &AppDelegate::downLoadAction},
      {ui.actionCheckUpdate, &AppDelegate::menuCheckUpdateAction},
      {ui.actionAbout, &AppDelegate::menuAboutAction},
  };
  for (const auto &entry : commands) {
    // The table is a local that is gone once this function returns, so the lambda captures copies
    // of the pointers, not the entry. The action is passed to the handler as its sender.
    QAction *action = entry.action;
    auto command = entry.command;
    connect(action, &QAction::triggered, this, [this, action, command] { (this->*command)(action); });
  }
  ui.actionOpenProject->setShortcut(QKeySequence::Open);
  ui.actionSaveProject->setShortcut(QKeySequence::Save);
  ui.actionQuit->setShortcut(QKeySequence::Quit);
  // The roles let macOS move Quit and About into the application menu; on other platforms they
  // stay where the form puts them.
  ui.actionQuit->setMenuRole(QAction::QuitRole);
  ui.actionAbout->setMenuRole(QAction::AboutRole);

  const struct {
    QAction *action;
    const char *method;
    QKeySequence::StandardKey key;
  } edits[] = {{ui.actionCut, "cut", QKeySequence::Cut},
               {ui.actionCopy, "copy", QKeySequence::Copy},
               {ui.actionPaste, "paste", QKeySequence::Paste},
               {ui.actionSelectAll, "selectAll", QKeySequence::SelectAll}};
  for (const auto &edit : edits) {
    // Capturing the bare pointer is enough because the names are string literals, which live as
    // long as the program.
    const char *method = edit.method;
    edit.action->setShortcut(edit.key);
    // The focused widget's own shortcut wins where it has one.
    edit.action->setShortcutContext(Qt::WidgetShortcut);
    connect(edit.action, &QAction::triggered, this, [this, method] { routeEditCommand(method); });
  }

  // Undo, Redo, Delete and the alignments work on the menu editor's canvas in
  // step 1; Delete also removes the titles selected in step 0's grid. They are
  // window shortcuts: a focused text field still takes its own keys first.
  const struct {
    QAction *action;
    void (scenedesk::ZTMenuTemplateEditorViewCtrl::*slot)();
    QKeySequence::StandardKey key;
  } editorCommands[] = {
      {ui.actionUndo, &scenedesk::ZTMenuTemplateEditorViewCtrl::undo, QKeySequence::Undo},
      {ui.actionRedo, &scenedesk::ZTMenuTemplateEditorViewCtrl::redo, QKeySequence::Redo},
      {ui.actionDelete, &scenedesk::ZTMenuTemplateEditorViewCtrl::delete_, QKeySequence::Delete},
      {ui.actionAlignLeft, &scenedesk::ZTMenuTemplateEditorViewCtrl::leftEdges, QKeySequence::UnknownKey},
      {ui.actionAlignRight, &scenedesk::ZTMenuTemplateEditorViewCtrl::rightEdges, QKeySequence::UnknownKey},
      {ui.actionAlignTop, &scenedesk::ZTMenuTemplateEditorViewCtrl::topEdges, QKeySequence::UnknownKey},
      {ui.actionAlignBottom, &scenedesk::ZTMenuTemplateEditorViewCtrl::bottomEdges,
       QKeySequence::UnknownKey}};
  for (const auto &command : editorCommands) {
    QAction *action = command.action;
    auto slot = command.slot;
    // UnknownKey marks commands without a shortcut, here the four alignments.
    if (command.key != QKeySequence::UnknownKey) action->setShortcut(command.key);
    action->setShortcutContext(Qt::WindowShortcut);
    // The step is read when the action fires, not when it is connected. In the menu step any of
    // these commands goes to the editor; in the titles step only Delete has an effect; in the
    // other two steps nothing happens.
    connect(action, &QAction::triggered, this, [this, action, slot] {
      if (currentStep_ == ZTWorkflowStepMenu)
        (menusViewCtrl()->menuUI()->*slot)();
      else if (currentStep_ == ZTWorkflowStepTitles && action == window_->ui().actionDelete)
        titlesViewCtrl()->deleteAction(titlesViewCtrl()->collectView());
    });
  }
  // Gives the items a starting state. currentStep_ is still 0, so the menu controller is not
  // touched and only Delete ends up enabled.
  updateEditItems();
}

// Recomputes all states from the current step and the editor, so it can be called at any time and
// in any number. A null editor, as in every step but the menu step, disables undo, redo and the
// alignments.
void AppDelegate::updateEditItems() {
  Ui::MainWindow &ui = window_->ui();
  const bool menuStep = currentStep_ == ZTWorkflowStepMenu;
  // The editor is asked only once the menu step exists, so a frame without it stays light.
  scenedesk::ZTMenuTemplateEditorViewCtrl *editor =
      menuStep && menusViewCtrl()->isViewLoaded() ? menusViewCtrl()->menuUI() : nullptr;
  ui.actionUndo->setEnabled(editor && editor->canUndo());
  ui.actionRedo->setEnabled(editor && editor->canRedo());
  for (QAction *align : {ui.actionAlignLeft, ui.actionAlignRight, ui.actionAlignTop, ui.actionAlignBottom})
    align->setEnabled(editor && editor->canAlign());
  // Delete depends on the step alone, not on whether something is selected.
  ui.actionDelete->setEnabled(editor || currentStep_ == ZTWorkflowStepTitles);
}

// Subscribes to the editor's change signals once. setCurrentStep calls this on every switch, so
// without the flag each switch would add another set of connections. While the menu view is not
// loaded the flag stays false and a later call tries again.
void AppDelegate::followMenuEditor() {
  if (followsEditor_ || !menusViewCtrl()->isViewLoaded()) return;
  followsEditor_ = true;
  scenedesk::ZTMenuTemplateEditorViewCtrl *editor = menusViewCtrl()->menuUI();
  using Editor = scenedesk::ZTMenuTemplateEditorViewCtrl;
  connect(editor, &Editor::canUndoChanged, this, &AppDelegate::updateEditItems);
  connect(editor, &Editor::canRedoChanged, this, &AppDelegate::updateEditItems);
  connect(editor, &Editor::canAlignChanged, this, &AppDelegate::updateEditItems);
}

// The Edit menu works on whatever has the keyboard focus.
void AppDelegate::routeEditCommand(const char *method) {
  QWidget *focus = QApplication::focusWidget();
  if (!focus) return;
  const QMetaObject *meta = focus->metaObject();
  // The lookup needs a full normalized signature, so "copy" becomes "copy()". A focused widget
  // without such a method gives -1 and the command is dropped silently.
  if (meta->indexOfMethod(QMetaObject::normalizedSignature((QByteArray(method) + "()").constData())) >= 0)
    QMetaObject::invokeMethod(focus, method);
}

// The order matters. Output is redirected first so that later messages reach the log, and the
// first step is set before the sizing that lays out its view. The texts and the language code
// follow once the language menu and size are in place.
void AppDelegate::applicationDidFinishLaunching() {
  setStandarOut();
  mianWindowSet();
  closePanel();
  setwindowTitle();
  menuStringSet();
  languageMenuSet();
  setWindowSize();
  defaultLanguageSet();
  menuTitleItemChange();
  RWLanguageManager::sharedObject()->setLanguageCode(lizationMgr()->languageCode());
  RPUpdateManager::shareObject()->checkUpdateInBackgroundForOneDay();
  RPSystemInfo::sharedInstance();
}

// Sends the three standard streams to the log file unless redirection is switched off, then prints
// the product and system versions in either case.
void AppDelegate::setStandarOut() {
  if (redirectsStandardStreams_) {
    // Flushing before the switch sends text already buffered to the old destination instead of
    // into the log.
    std::fflush(stdout);
    std::fflush(stderr);
    std::fflush(stdin);
    // Output to a file is normally buffered in full blocks. Line buffering makes each finished
    // line reach the log at once, even if the program later stops abruptly.
    if (std::setvbuf(stdout, nullptr, _IOLBF, 0) != 0 || std::setvbuf(stderr, nullptr, _IOLBF, 0) != 0 ||
        std::setvbuf(stdin, nullptr, _IOLBF, 0) != 0)
      std::printf("fail to setvbuf\n");
    const QByteArray path = ZTProductInfo::productInfo().logConvertLogPath().toLocal8Bit();
    // Append mode keeps the text of earlier runs and puts each write at the end. The close-on-exec
    // flag applies to this descriptor only: dup2 does not copy it, so child processes inherit the
    // log as their standard streams.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0664);
    // A log that cannot be opened leaves the streams where they are.
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::dup2(fd, STDIN_FILENO);
      ::close(fd);
    }
  }
  std::printf("version = %s\n", qPrintable(ZTProductInfo::productInfo().version()));
  int major = 0, minor = 0, bugFix = 0;
  systemVersion(major, minor, bugFix);
  std::printf("sys version versionMajor = %d,versionMinor = %d,versionBugFix = %d\n", major, minor, bugFix);
  std::fflush(stdout);
}

// A missing screen is treated like a small one: up to and including 800 pixels of screen height
// the window is made 650 high.
void AppDelegate::mianWindowSet() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen || screen->geometry().height() <= 800) window_->resize(window_->width(), 650);
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, Qt::white);
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
  // Showing the first step also creates the step views and places them in the window's content.
  setCurrentStep(ZTWorkflowStepTitles);
}

void AppDelegate::closePanel() {
  // The font and colour pickers are the application's only floating panels.
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QFontDialog *>(widget) || qobject_cast<QColorDialog *>(widget)) widget->close();
  }
}

void AppDelegate::setwindowTitle() {
  window_->setWindowTitle(ZTProductInfo::productInfo().ZTAppName());
}

// These three texts are built here from the product name and are not among those relabel()
// translates, so a language change leaves them as they are.
void AppDelegate::menuStringSet() {
  const QString name = ZTProductInfo::productInfo().ZTAppName();
  aboutString_ = QStringLiteral("About %1").arg(name);
  hidString_ = QStringLiteral("Hide %1").arg(name);
  quitString_ = QStringLiteral("Quit %1").arg(name);
  Ui::MainWindow &ui = window_->ui();
  ui.actionAbout->setText(aboutString_);
  ui.actionHide->setText(hidString_);
  ui.actionQuit->setText(quitString_);
  downLoadItem()->setVisible(false);
}

void AppDelegate::languageMenuSet() {
  QMenu *menu = languageMenu();
  const QList<QAction *> old = menu->actions();
  menu->clear();
  for (QAction *action : old) {
    if (action->parent() == menu) action->deleteLater();
  }
  // Items are added in the order of supportLanguages(), which itemSeletedWith relies on to match
  // them by position. The item's text is the language name that languageBtnAction later passes to
  // setLanguage.
  for (const QString &language : lizationMgr()->supportLanguages()) {
    QAction *item = menu->addAction(language);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { languageBtnAction(item); });
  }
  itemSeletedWith(lizationMgr()->language());
}

// Checks the one item whose position matches the language and unchecks the rest. If the language
// is second of three, index is 1 and the marks become off, on, off. An unknown language gives -1
// and leaves no item checked.
void AppDelegate::itemSeletedWith(const QString &language) {
  const QStringList languages = lizationMgr()->supportLanguages();
  const int index = int(languages.indexOf(language));
  const QList<QAction *> items = languageMenu()->actions();
  for (int i = 0; i < int(languages.size()) && i < int(items.size()); ++i) items[i]->setChecked(i == index);
}

// The listed languages get a content area 28 pixels wider than the others. Equal minimum and
// maximum sizes pin the content, and adjustSize then fits the window around it.
void AppDelegate::setWindowSize() {
  static const QStringList wide = {dwcommon::ZTLanguageJapanese,   dwcommon::ZTLanguageGerman,
                                   dwcommon::ZTLanguageFrench,     dwcommon::ZTLanguageSpanish,
                                   dwcommon::ZTLanguagePortuguese, dwcommon::ZTLanguageItalian};
  const QSize size = wide.contains(lizationMgr()->language()) ? QSize(1108, 720) : QSize(1080, 720);
  QWidget *content = window_->centralWidget();
  content->setMaximumSize(size);
  content->setMinimumSize(size);
  content->resize(size);
  // Has to follow the resize, because the layout reads the content's current width.
  layoutContent();
  window_->adjustSize();
}

void AppDelegate::layoutContent() {
  Ui::MainWindow &ui = window_->ui();
  const int width = window_->centralWidget()->width();
  ui.stepBar->setGeometry(0, 0, width, kStepBarHeight);
  QToolButton *buttons[] = {ui.sourceBtn, ui.menuBtn, ui.previewBtn, ui.burnBtn};
  const int spacing = 10, buttonWidth = ui.sourceBtn->width();
  // Centres the row of four buttons and three gaps, taking the source button's width for all of
  // them. With a content width of 1080 and buttons 100 wide, x starts at (1080 - 400 - 30) / 2 =
  // 325 and goes on to 435, 545 and 655.
  int x = (width - 4 * buttonWidth - 3 * spacing) / 2;
  for (QToolButton *button : buttons) {
    button->move(x, (kStepBarHeight - button->height()) / 2);
    x += buttonWidth + spacing;
  }
  const QRect bounds = getViewBounds();
  // The step views this window holds follow its width.
  for (QObject *child : window_->centralWidget()->children()) {
    auto *view = qobject_cast<QWidget *>(child);
    // The property set in getStepViewWith tells the step views from other children such as the
    // step bar, which keeps its own geometry.
    if (view && view->property(kStepViewProperty).toBool()) view->setGeometry(bounds);
  }
}

// Announces the language once at launch, so listeners can load their texts the same way as after a
// later change.
void AppDelegate::defaultLanguageSet() {
  setWindowSize();
  dwcommon::ZTNotificationCenter::postLanguageDidChange();
}

void AppDelegate::menuTitleItemChange() {
  ZTInternationalizationMgr *mgr = lizationMgr();
  fileMenu()->setTitle(mgr->stringForKey(QStringLiteral("Menu_File")));
  editMenu()->setTitle(mgr->stringForKey(QStringLiteral("Menu_Edit")));
  languageMenu()->setTitle(mgr->stringForKey(QStringLiteral("Menu_Language")));
  helpMenu()->setTitle(mgr->stringForKey(QStringLiteral("Menu_Help")));
  relabel();
}

// The items and step buttons read their texts from the string tables.
void AppDelegate::relabel() {
  ZTInternationalizationMgr *mgr = lizationMgr();
  // Looks up each text at call time, so running relabel() again after a language change is enough
  // to translate the window.
  auto text = [mgr](const char *key) { return mgr->stringForKey(QString::fromLatin1(key)); };
  Ui::MainWindow &ui = window_->ui();
  ui.actionOpenProject->setText(text("Menu_Project"));
  ui.actionAddVideos->setText(text("Menu_Add"));
  ui.actionSaveProject->setText(text("Menu_Save"));
  ui.actionSaveMenuTemplate->setText(text("Menu_SaveTemplate"));
  ui.actionShowLog->setText(text("Menu_ShowLog"));
  ui.actionShowSnapshots->setText(text("Menu_ShowFinder"));
  ui.actionUndo->setText(text("Menu_Undo"));
  ui.actionRedo->setText(text("Menu_Redo"));
  ui.actionCut->setText(text("Menu_Cut"));
  ui.actionCopy->setText(text("Menu_Copy"));
  ui.actionPaste->setText(text("Menu_Paste"));
  ui.actionDelete->setText(text("Menu_Delete"));
  ui.actionSelectAll->setText(text("Menu_SelectAll"));
  ui.actionAlignLeft->setText(text("Menu_AlignLeft"));
  ui.actionAlignRight->setText(text("Menu_AlignRight"));
  ui.actionAlignTop->setText(text("Menu_AlignTop"));
  ui.actionAlignBottom->setText(text("Menu_AlignBottom"));
  ui.actionUserGuide->setText(text("Menu_Guide"));
  ui.actionBurnGuide->setText(text("Menu_Burn"));
  ui.actionFAQ->setText(text("Menu_FAQ"));
  ui.actionFeedback->setText(text("Menu_Feedback"));
  ui.actionDownload->setText(text("Menu_Download"));
  ui.actionCheckUpdate->setText(text("Menu_Check"));
  const struct {
    QToolButton *button;
    const char *key;
  } steps[] = {{ui.sourceBtn, "Delegate_Source"},
               {ui.menuBtn, "Delegate_Menu"},
               {ui.previewBtn, "Delegate_Preview"},
               {ui.burnBtn, "Delegate_Burn"}};
  for (const auto &step : steps) {
    step.button->setText(text(step.key));
    step.button->setAccessibleName(text(step.key));
  }
}

// The language is stored first because every later call reads it back from the manager. A null
// sender changes nothing.
void AppDelegate::languageBtnAction(QAction *sender) {
  if (!sender) return;
  lizationMgr()->setLanguage(sender->text());
  setWindowSize();
  menuTitleItemChange();
  dwcommon::ZTNotificationCenter::postLanguageDidChange();
  RWLanguageManager::sharedObject()->setLanguageCode(lizationMgr()->languageCode());
  // Clicking a checkable item toggles it, so choosing the language already in use would clear its
  // mark; this puts it back.
  itemSeletedWith(lizationMgr()->language());
  setwindowTitle();
}

// Centres the whole frame, title bar included, on the primary screen. A 1080 by 750 frame on a
// 1920 by 1080 screen at the origin lands at 420, 165.
void AppDelegate::centerwindow() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const QRect screenFrame = screen ? screen->geometry() : QRect();
  const QRect frame = window_->frameGeometry();
  window_->move(screenFrame.x() + (screenFrame.width() - frame.width()) / 2,
                screenFrame.y() + (screenFrame.height() - frame.height()) / 2);
}

// Centres only on the first activation, so a window the user has moved stays where it is when it
// becomes active again.
void AppDelegate::windowDidBecomeMain() {
  if (centerWindow_) return;
  centerWindow_ = true;
  centerwindow();
}

// Switches without checking canGotoStep; that is left to the caller. The signal is emitted even if
// the step is unchanged, and comes last so that listeners find the window already updated.
void AppDelegate::setCurrentStep(int step) {
  // Stored before anything else because updateEditItems and refreshStepImages read the field, not
  // the argument.
  currentStep_ = step;
  if (step != ZTWorkflowStepTitles) titlesViewCtrl()->closeViewWindow();
  btnTitleColor(step);
  QWidget *view = getStepViewWith(step);
  view->setGeometry(getViewBounds());
  view->raise();
  saveMenuItem()->setEnabled(step == ZTWorkflowStepMenu);
  // Comes after getStepViewWith, which has asked the menu controller for its view, so the editor
  // can be connected before its state is read.
  followMenuEditor();
  updateEditItems();
  refreshStepImages();
  emit currentStepChanged(step);
}

// With two titles and no menus, the menu step is open while preview and burn are refused. The
// titles step, like any value not listed, is allowed.
bool AppDelegate::canGotoStep(int step) const {
  ZTDVDTitleset *titles = titleSet();
  switch (step) {
    case ZTWorkflowStepMenu:
      return titles->countOfTitles() > 0;
    case ZTWorkflowStepPreview:
    case ZTWorkflowStepBurn:
      return titles->countOfTitles() > 0 && !titles->menus().empty();
    default:
      return true;
  }
}

// Returning to the titles needs no gate, so a project without titles can still be filled.
void AppDelegate::titlesBtnSelectAction(QObject *) {
  setCurrentStep(ZTWorkflowStepTitles);
  btnTitleColor(ZTWorkflowStepTitles);
}

void AppDelegate::menusBtnSelectAction(QObject *) {
  if (canGotoStep(ZTWorkflowStepMenu)) setCurrentStep(ZTWorkflowStepMenu);
}

void AppDelegate::previewBtnSelectAction(QObject *) {
  if (canGotoStep(ZTWorkflowStepPreview)) setCurrentStep(ZTWorkflowStepPreview);
}

void AppDelegate::burnBtnSelectAction(QObject *) {
  if (canGotoStep(ZTWorkflowStepBurn)) setCurrentStep(ZTWorkflowStepBurn);
}

// Asks all four controllers for their views on every call, whichever step is wanted.
QWidget *AppDelegate::getStepViewWith(int step) {
  QWidget *views[] = {titlesViewCtrl()->view(), menusViewCtrl()->view(), previewViewCtrl()->view(),
                      burnViewCtrl()->view()};
  // The views live in the window's content, hidden until their step is shown;
  // without a parent, showing one would open a window of its own.
  QWidget *content = window_->centralWidget();
  for (QWidget *view : views) {
    // A view already in the content is skipped, so reparenting, marking and the initial hiding
    // happen only once per view.
    if (view->parent() != content) {
      view->setParent(content);
      view->setProperty(kStepViewProperty, true);
      view->setGeometry(getViewBounds());
      view->hide();
    }
  }
  if (step < 0 || step > 3) return views[0];
  // The other views are hidden before the wanted one is shown, so two steps are not visible
  // together.
  for (int i = 0; i < 4; ++i) {
    if (i != step) views[i]->setHidden(true);
  }
  views[step]->setHidden(false);
  return views[step];
}

// For a 1080 by 720 content this is x 0, y 91, width 1080 and height 629.
QRect AppDelegate::getViewBounds() const {
  const QWidget *content = window_->centralWidget();
  return QRect(0, kStepBarHeight, content->width(), content->height() - kStepBarHeight);
}

QColor AppDelegate::stepTitleColor() {
  return QColor(252, 120, 104);
}

// All buttons go back to black first, so the previously highlighted one needs no tracking. A step
// outside 0 to 3 leaves all four black.
void AppDelegate::btnTitleColor(int step) {
  QToolButton *buttons[] = {sourceBtn(), menuBtn(), previewBtn(), burnBtn()};
  for (QToolButton *button : buttons) setBtnTitleColor(button, Qt::black);
  if (step >= 0 && step <= 3) setBtnTitleColor(buttons[step], stepTitleColor());
}

// Sets both text roles, so the colour holds whichever of them the style paints the label with.
void AppDelegate::setBtnTitleColor(QToolButton *button, const QColor &color) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, color);
  palette.setColor(QPalette::WindowText, color);
  button->setPalette(palette);
}

// Without titles there is nothing to save and the program ends. Otherwise the close is refused and
// the save sheet takes over; its save button comes back through ZTSaveWndSaveAction, so the
// delegate is set before the sheet opens.
bool AppDelegate::windowShouldClose() {
  if (titleSet()->countOfTitles() == 0) {
    terminate(0);
    return true;
  }
  ZTSaveWnd::shared()->setDelegate(this);
  ZTSaveWnd::shared()->beginSheetForModalWindow(window_.get());
  return false;
}

// When needSave() is true the project is written straight to its known path; otherwise the user
// picks one. A cancelled panel or a failed write does not reach terminate, and the program stays
// open.
void AppDelegate::ZTSaveWndSaveAction() {
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  if (mgr.needSave()) {
    // A failed write keeps the program running, so the project is not lost.
    if (saveProjectChecked(mgr.projectPath())) terminate(0);
    return;
  }
  runSavePanel([] { terminate(0); });
}

void AppDelegate::noticeString(const QString &text) {
  // The alert is created after control returns to the event loop, when the window may be gone, so
  // a guarded pointer is captured and tested. Using this as context also drops the timer if the
  // delegate is destroyed first.
  QPointer<MainWindow> window = window_.get();
  QTimer::singleShot(0, this, [window, text] {
    if (!window) return;
    auto *alert = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, window);
    ZTSheetPresenter::forWindow(window)->present(alert);
  });
}

namespace {
// Joins the types into a single filter: "abc" and "xyz" would give "*.abc *.xyz".
QString projectNameFilter() {
  QStringList patterns;
  for (const QString &type : ZTProductInfo::productInfo().projectTypeArr())
    patterns << QStringLiteral("*.") + type;
  return patterns.join(QLatin1Char(' '));
}
}  // namespace

void AppDelegate::menuOpenAction(QObject *) {
  auto *panel = new QFileDialog(window_.get());
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setNameFilter(projectNameFilter());
  ZTSheetPresenter::forWindow(window_.get())->present(panel, [this, panel](int result) {
    // Cancelling, or accepting without a file, leaves the current project as it is.
    if (result != QDialog::Accepted || panel->selectedFiles().isEmpty()) return;
    openProjectAt(panel->selectedFiles().constFirst());
  });
}

// The answer is given before the file is read, so true does not mean it could be opened; a failure
// shows up later as a notice.
bool AppDelegate::applicationOpenFile(const QString &path) {
  QTimer::singleShot(0, this, [this, path] { openProjectAt(path); });
  return true;
}

void AppDelegate::openProjectAt(const QString &path) {
  titlesViewCtrl()->setSoureRightPositionZero();
  // The holder reads regular files only, so a pipe or a device counts as corrupt.
  if (!ZTDVDVideoMgr::sharedInstance().openProjectFile(path))
    noticeString(ZTProductInfo::productInfo().NoticeProjectFileErr());
}

bool AppDelegate::saveProjectChecked(const QString &path) {
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  // Read before the attempt and put back if it fails, so a failed save to a new place does not
  // change where the next save goes.
  const QString earlier = mgr.projectPath();
  if (mgr.saveProjectFile(path)) return true;
  mgr.setProjectPath(earlier);
  noticeString(lizationMgr()->stringForKey(QStringLiteral("AD_Save_Notice")));
  return false;
}

// The callback may be empty, as from menuSaveAction, and is therefore tested before the call. It
// does not run after a cancel or a failed write.
void AppDelegate::runSavePanel(std::function<void()> saved) {
  auto *panel = new QFileDialog(window_.get());
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setAcceptMode(QFileDialog::AcceptSave);
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setWindowTitle(QStringLiteral("My_DVD"));
  panel->setNameFilter(projectNameFilter());
  const QStringList types = ZTProductInfo::productInfo().projectTypeArr();
  // The first project type is added to a name typed without an extension, so "film" becomes
  // "film.abc" if that type is "abc".
  if (!types.isEmpty()) panel->setDefaultSuffix(types.constFirst());
  ZTSheetPresenter::forWindow(window_.get())
      ->present(panel, [this, panel, saved = std::move(saved)](int result) {
        if (result != QDialog::Accepted || panel->selectedFiles().isEmpty()) return;
        if (saveProjectChecked(panel->selectedFiles().constFirst()) && saved) saved();
      });
}

// Makes the same choice between known path and panel as ZTSaveWndSaveAction, but carries on
// running afterwards.
void AppDelegate::menuSaveAction(QObject *) {
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  if (mgr.needSave()) {
    saveProjectChecked(mgr.projectPath());
    return;
  }
  runSavePanel({});
}

// The step is checked here as well as in the item's enabled state, so a direct call outside the
// menu step does nothing.
void AppDelegate::menuSaveMenuAtion(QObject *) {
  if (currentStep_ == ZTWorkflowStepMenu) menusViewCtrl()->saveAction(this);
}

void AppDelegate::menuOpenFilesAction(QObject *sender) {
  titlesViewCtrl()->addBtnAction(sender);
}

void AppDelegate::showLogAction(QObject *) {
  ZTFileRevealer::reveal(ZTProductInfo::productInfo().logErrPath());
}

QString AppDelegate::snapshotRevealPath(const QString &folder) {
  // A recursive listing starts with the first entry of the folder itself, by name.
  const QStringList entries =
      QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  // An empty folder, or one that cannot be listed, is answered with the folder itself. With
  // "b.png" and "a.png" inside, the result is the folder's path followed by "/a.png".
  if (entries.isEmpty()) return folder;
  return QStringLiteral("%1/%2").arg(folder, entries.constFirst());
}

void AppDelegate::menuShowScrenshotInFindAction(QObject *) {
  ZTFileRevealer::reveal(snapshotRevealPath(ZTSnapshotDirManager::snapshotDirPath()));
}

void AppDelegate::menuAboutAction(QObject *) {
  ZTAbout::ShareAbout()->showAbout();
}

void AppDelegate::menuCheckUpdateAction(QObject *) {
  RPUpdateManager::shareObject()->checkUpdate();
}

void AppDelegate::menuQuitAction(QObject *) {
  terminate(0);
}

// Hiding is done by minimizing, so the window can be brought back from the desktop's task list.
void AppDelegate::menuHideAction(QObject *) {
  window_->showMinimized();
}

namespace {
// Hands the address to the desktop's default handler. The result is not checked, so a page that
// fails to open gives no notice.
void openPage(const QString &address) {
  QDesktopServices::openUrl(QUrl(address));
}
}  // namespace

void AppDelegate::menuUserGuidAction(QObject *) {
  openPage(ZTProductInfo::productInfo().ZTHelpURL());
}
void AppDelegate::menuFAQAction(QObject *) {
  openPage(ZTProductInfo::productInfo().ZTFAQURL());
}
void AppDelegate::menuFeedBackAction(QObject *) {
  openPage(ZTProductInfo::productInfo().ZTSupportURL());
}
void AppDelegate::masBurnToDiscAction(QObject *) {
  openPage(ZTProductInfo::productInfo().ZTMasUserGuide());
}
void AppDelegate::downLoadAction(QObject *) {
  openPage(ZTProductInfo::productInfo().ZTDownloadUrl());
}

void AppDelegate::terminate(int code) {
  terminator()(code);
}

// Returns the previous function so the caller can put it back later. The replacement must not be
// empty, since terminate() calls it without a test and an empty std::function throws.
AppDelegate::Terminator AppDelegate::setTerminator(Terminator replacement) {
  Terminator old = std::move(terminator());
  terminator() = std::move(replacement);
  return old;
}

}  // namespace discwright
