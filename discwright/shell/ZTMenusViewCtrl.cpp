/*
 * Runs the step where menu pages are chosen and edited. The title set owns the list of pages, the
 * shared editor shows one of them, viewIndex_ says which, and selectTemp_ is the template that new
 * pages are copied from. Buttons follow the order of the titles across all pages, so a title's
 * index comes from counting the buttons before it. Choosing a template lays all pages anew, while
 * adding or deleting a title button re-lays those behind the page. view() has to build the widgets
 * before the page controls can follow these changes.
 */
#include "ZTMenusViewCtrl.h"

#include "ZTBackMusicSelectView.h"
#include "ZTDVDResources.h"
#include "ZTDVDTitleset.h"
#include "ZTDVDVideo.h"
#include "ZTDVDVideoMgr.h"
#include "ZTMenuButton.h"
#include "ZTMenuInstance.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplatePackage.h"
#include "ui_ZTMenusViewCtrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcMenus, "discwright.menus", QtInfoMsg)

namespace discwright {

using scenebase::ZTMenuButton;
using scenebase::ZTMenuPackageMgr;
using scenebase::ZTMenuTemplate;
using scenebase::ZTMenuTemplatePackage;
using scenedesk::ZTMenuTemplateEditorViewCtrl;

namespace {

QString text(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

// The step's root widget. The editor outlives every window that shows the
// step, so its view leaves before the step's widgets are deleted.
class ZTMenusStepView : public QWidget {
 public:
  ~ZTMenusStepView() override {
    if (editorView) editorView->setParent(nullptr);
  }
  // Turns null by itself when the editor's view is deleted first, so the destructor does not touch
  // a dead widget.
  QPointer<QWidget> editorView;
};

// The package template whose ID is `id`, in any installed package.
ZTMenuTemplate *packageTemplateWithID(const char *id) {
  // A template without an ID matches nothing. Otherwise the first match in package, category and
  // template order wins.
  if (!id || !*id) return nullptr;
  ZTMenuPackageMgr *manager = ZTMenuPackageMgr::shareObject();
  for (int p = 0; p < manager->numberOfPackageList(); ++p) {
    ZTMenuTemplatePackage *package = manager->packageAtIndex(p);
    if (!package) continue;
    for (int c = 0; c < package->numberOfCategoryList(); ++c) {
      scenebase::ZTMenuTemplateCategory *category = package->categoryAtIndex(c);
      for (int t = 0; category && t < category->numberOfTemplateList(); ++t) {
        ZTMenuTemplate *candidate = category->templateAtIndex(t);
        if (candidate && std::strcmp(candidate->ID(), id) == 0) return candidate;
      }
    }
  }
  return nullptr;
}

}  // namespace

// The first call must come after the application object exists, since the constructor takes it as
// parent.
ZTMenusViewCtrl *ZTMenusViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTMenusViewCtrl *const instance = new ZTMenusViewCtrl();
  return instance;
}

ZTMenusViewCtrl::ZTMenusViewCtrl() : QObject(QCoreApplication::instance()) {
  // The editor's widgets must go while the application object still runs;
  // its children are deleted only after that.
  qAddPostRoutine([] { sharedInstance()->releaseWidgets(); });
}

ZTMenusViewCtrl::~ZTMenusViewCtrl() {
  // After the post routine has run, menuUI_ is null, so the editor is not deleted twice.
  releaseWidgets();
}

void ZTMenusViewCtrl::releaseWidgets() {
  // A view with a parent is left for that parent to delete. This comes before the editor goes,
  // because the step view's destructor hands the editor's view back by clearing its parent.
  if (view_ && !view_->parent()) delete view_.data();
  if (menuUI_) {
    menuUI_->disconnect(this);
    menuUI_->setDelegate(nullptr);
    // Has to be read before the editor is deleted. The signals and the delegate are cut off first,
    // so the dying editor cannot call back into this object.
    const bool heldPicker = menuUI_->accessoryView() != nullptr;
    delete menuUI_;
    menuUI_ = nullptr;
    // The picker's view, which the editor held, goes now too.
    ZTBackMusicSelectView *picker = backMusicView();
    if (heldPicker && picker->isViewLoaded() && !picker->view()->parent()) delete picker->view();
  }
}

// Builds the widgets on first use, and again when a window has deleted them; the editor is kept
// and moves into the new view. view_ must be set before viewDidLoad(), which uses it as the
// context of its connections.
QWidget *ZTMenusViewCtrl::view() {
  if (!view_) {
    auto *widget = new ZTMenusStepView();
    ui_ = std::make_unique<Ui::ZTMenusViewCtrl>();
    ui_->setupUi(widget);
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

ZTMenuTemplateEditorViewCtrl *ZTMenusViewCtrl::menuUI() {
  if (!menuUI_) {
    menuUI_ = ZTMenuTemplateEditorViewCtrl::menuTemplateEditorViewCtrl(this);
    // Before view() has run, the bounds are an empty rectangle; viewDidLoad() sets the geometry
    // again once the container exists.
    menuUI_->view()->setGeometry(getmenuUIViewBounds());
    menuUI_->setAccessoryView(backMusicView()->view());
    menuUI_->setDelegate(this);
  }
  return menuUI_;
}

ZTBackMusicSelectView *ZTMenusViewCtrl::backMusicView() const {
  return ZTBackMusicSelectView::sharedInstance();
}

ZTDVDVideoMgr *ZTMenusViewCtrl::videoMgr() const {
  return &ZTDVDVideoMgr::sharedInstance();
}

ZTInternationalizationMgr *ZTMenusViewCtrl::lizationMgr() const {
  return ZTInternationalizationMgr::sharedObject();
}

ZTDVDTitleset *ZTMenusViewCtrl::titleSet() const {
  return videoMgr()->titleSet();
}

ZTDVDVideo *ZTMenusViewCtrl::dvdVideo() const {
  return videoMgr()->dvdVideo();
}

int64_t ZTMenusViewCtrl::pageCount() const {
  return int64_t(titleSet()->menus().size());
}

// Project and template use separate constants for the aspect. Any project value other than 16:9
// becomes 4:3.
int ZTMenusViewCtrl::templateAspectFor(int64_t projectAspect) {
  return projectAspect == ZTDVDVideo::ZTAspectRatio169 ? scenebase::DVDMenuAspect169
                                                       : scenebase::DVDMenuAspect43;
}

// ---------------------------------------------------------------- view load

void ZTMenusViewCtrl::viewDidLoad() {
  Ui::ZTMenusViewCtrl &ui = *ui_;
  viewIndex_ = 0;
  loadMenuData();
  QWidget *editor = menuUI()->view();
  ui.menuContainerView->layout()->addWidget(editor);
  editor->setGeometry(getmenuUIViewBounds());
  editor->show();
  static_cast<ZTMenusStepView *>(view_.data())->editorView = editor;
  setUpMenuUIDefaultSet();
  setLeftViewConstraint(20);
  // The senders here outlive the view. With view_ as context the connections end with it, so a
  // rebuilt view does not run each slot twice.
  connect(menuUI_, &ZTMenuTemplateEditorViewCtrl::showRightViewChanged, view_,
          [this](bool show) { showRightViewDidChange(show); });
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, view_,
          [this] { languageDidChanged(); });

  // The page controls follow viewIndex and the label.
  connect(this, &ZTMenusViewCtrl::currentSelectIndexChanged, ui.pageLabel, &QLabel::setText);
  connect(this, &ZTMenusViewCtrl::viewIndexChanged, view_, [this] {
    ui_->lastBtn->setEnabled(lastEnable());
    ui_->nextBtn->setEnabled(nextEnable());
  });
  connect(ui.lastBtn, &QToolButton::clicked, this, [this] { lastAction(ui_->lastBtn); });
  connect(ui.nextBtn, &QToolButton::clicked, this, [this] { nextAction(ui_->nextBtn); });
  connect(ui.addTitleBtn, &QPushButton::clicked, this, [this] { addtitleAction(ui_->addTitleBtn); });
  connect(ui.addBackgroundBtn, &QPushButton::clicked, this,
          [this] { addBackGroundAction(ui_->addBackgroundBtn); });
  // The aspect control writes the project's value, then applies it.
  const struct {
    QRadioButton *button;
    int64_t aspect;
  } aspects[] = {{ui.aspect169Btn, ZTDVDVideo::ZTAspectRatio169},
                 {ui.aspect43Btn, ZTDVDVideo::ZTAspectRatio43}};
  for (const auto &entry : aspects) {
    QRadioButton *button = entry.button;
    const int64_t aspect = entry.aspect;
    connect(button, &QRadioButton::clicked, this, [this, button, aspect] {
      // A click on the button already checked emits clicked too, and must not reset the frames of
      // all pages. The setChecked() calls in updateAspectControl() do not emit clicked, so they do
      // not lead back here.
      if (dvdVideo()->aspectRatio() == aspect) return;
      dvdVideo()->setAspectRatio(aspect);
      aspectRatioAction(button);
    });
  }
  connect(videoMgr(), &ZTDVDVideoMgr::projectChanged, view_, [this] { projectDidChange(); });

  // Changes made before the connections above existed did not reach these widgets, so they are
  // filled once by hand.
  ui.pageLabel->setText(currentSelectIndex_);
  ui.lastBtn->setEnabled(lastEnable());
  ui.nextBtn->setEnabled(nextEnable());
  relabel();
  updateAspectControl();
  view_->installEventFilter(this);
}

void ZTMenusViewCtrl::setUpMenuUIDefaultSet() {
  // While this is set, changeTemplateSelectAction() remembers the template but keeps any pages the
  // project already has.
  settingPackage_ = true;
  menuUI()->setPackage(ZTMenuPackageMgr::shareObject()->packageAtIndex(0));
  settingPackage_ = false;
  if (!menuUI()->package())
    qCWarning(lcMenus) << "menu step: no template package is installed; no menu pages";
}

void ZTMenusViewCtrl::loadMenuData() {
  // Once per process, before the editor gets package 0.
  static bool loaded = false;
  if (loaded) return;
  // Set before the attempt, so a failed load is not repeated when the view is built again.
  loaded = true;
  if (!ZTMenuPackageMgr::shareObject()->isEmptyContent()) return;
  loadPackageWith(
      QDir(ZTDVDResources::resourcesFolder()).filePath(QStringLiteral("DiscwrightSource.package")));
}

bool ZTMenusViewCtrl::loadPackageWith(const QString &path) {
  if (!QFileInfo(path).isFile()) {
    qCWarning(lcMenus).noquote() << "menu step: the default template package" << path << "is missing";
    return false;
  }
  ZTMenuPackageMgr *manager = ZTMenuPackageMgr::shareObject();
  if (!manager->loadPackageFile(path.toUtf8().constData(), true)) {
    qCWarning(lcMenus).noquote() << "menu step: the default template package" << path
                                 << "could not be installed:" << QString::fromStdString(manager->lastError());
    return false;
  }
  // A file can load without error and still bring no template, so the content is checked
  // separately.
  if (manager->isEmptyContent()) {
    qCWarning(lcMenus).noquote() << "menu step: the default template package" << path << "holds no template";
    return false;
  }
  return true;
}

bool ZTMenusViewCtrl::eventFilter(QObject *watched, QEvent *event) {
  // Qt sends Show each time the view appears. The event is only observed here and still goes on to
  // the widget.
  if (watched == view_ && event->type() == QEvent::Show) viewWillAppear();
  return QObject::eventFilter(watched, event);
}

QRect ZTMenusViewCtrl::getmenuUIViewBounds() const {
  if (!ui_) return {};
  const QRect frame = ui_->menuContainerView->geometry();
  // The editor is a child of the container, so its origin is 0,0 and not the container's own
  // position in the step.
  return QRect(0, 0, frame.width(), frame.height());
}

void ZTMenusViewCtrl::relabel() {
  if (!ui_) return;
  Ui::ZTMenusViewCtrl &ui = *ui_;
  ui.aspectLabel->setText(text("Edit_AspectRatio"));
  ui.addTitleBtn->setText(text("MenusView_AddTitle"));
  ui.addBackgroundBtn->setText(text("MenusView_AddBackground"));
  ui.lastBtn->setAccessibleName(text("Pre_PreviousPage"));
  ui.lastBtn->setToolTip(text("Pre_PreviousPage"));
  ui.nextBtn->setAccessibleName(text("Pre_NextPage"));
  ui.nextBtn->setToolTip(text("Pre_NextPage"));
}

void ZTMenusViewCtrl::updateAspectControl() {
  if (!ui_) return;
  const bool wide = dvdVideo()->aspectRatio() == ZTDVDVideo::ZTAspectRatio169;
  ui_->aspect169Btn->setChecked(wide);
  ui_->aspect43Btn->setChecked(!wide);
}

// ---------------------------------------------------------------- properties

void ZTMenusViewCtrl::setViewIndex(int64_t index) {
  viewIndex_ = index;
  emit viewIndexChanged();
}

bool ZTMenusViewCtrl::nextEnable() const {
  // The index counts from 0: with 3 pages, index 1 has a next page and index 2 has none.
  return viewIndex_ + 1 < pageCount();
}

void ZTMenusViewCtrl::setCurrentSelectIndex(const QString &label) {
  currentSelectIndex_ = label;
  emit currentSelectIndexChanged(label);
}

void ZTMenusViewCtrl::setLeftViewConstraint(double constant) {
  leftViewConstraint_ = constant;
  if (ui_) ui_->panelInset->setFixedWidth(int(constant));
  emit leftViewConstraintChanged(constant);
}

double ZTMenusViewCtrl::defaultLeftViewConstraint() const {
  return lizationMgr()->language() == ZTLanguageGerman ? 256 : 248;
}

void ZTMenusViewCtrl::showRightViewDidChange(bool show) {
  setLeftViewConstraint(show ? defaultLeftViewConstraint() : 20);
}

// The inset is worked out again because its open width depends on the language: with the right
// view shown, a change to German takes it from 248 to 256.
void ZTMenusViewCtrl::languageDidChanged() {
  menuUI()->setLanguage(lizationMgr()->language());
  showRightViewDidChange(menuUI()->showRightView());
  relabel();
}

// ---------------------------------------------------------------- pages

int ZTMenusViewCtrl::buttonsBefore(int64_t end) const {
  const auto &pages = titleSet()->menus();
  int sum = 0;
  for (int64_t i = 0; i < end && i < int64_t(pages.size()); ++i)
    if (ZTMenuTemplate *page = pages[size_t(i)]->menuTemp()) sum += page->countOfButtonList();
  return sum;
}

// Compares addresses, not IDs: pages laid from one template share its look, but each has its own
// copy.
int64_t ZTMenusViewCtrl::getMenuTemplateIndex(const ZTMenuTemplate *temp) const {
  const auto &pages = titleSet()->menus();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->menuTemp() == temp) return int64_t(i);
  return kNoPage;
}

void ZTMenusViewCtrl::ZTMenuTemplateChange() {
  if (!selectTemp_) return;
  selectTemp_->setAspect(scenebase::DVDMenuAspect(templateAspectFor(dvdVideo()->aspectRatio())));
  // The pages start from a copy, so edits to them do not reach selectTemp_, which serves as the
  // model again later.
  titleSet()->setUpMenusWith(ZTMenuInstance::initWith(rpMake<ZTMenuTemplate>(*selectTemp_)));
  const auto &pages = titleSet()->menus();
  // A picker left on a page of no project would change music nobody plays.
  backMusicView()->setMenuInstance(pages.empty() ? nullptr : pages.front());
  // Must come before setTmpWith(), which builds the label from viewIndex_ and not from its
  // argument.
  setViewIndex(0);
  if (!pages.empty()) setTmpWith(0);
}

// Shows a page in the editor and gives the same page to the music picker, so both work on one
// menu. An index outside the list changes nothing. The label counts from 1: viewIndex_ 1 of 3
// pages reads "2/3".
void ZTMenusViewCtrl::setTmpWith(int64_t index) {
  const auto &pages = titleSet()->menus();
  if (index < 0 || index >= int64_t(pages.size())) return;
  setCurrentSelectIndex(QStringLiteral("%1/%2").arg(viewIndex_ + 1).arg(pages.size()));
  const RPPtr<ZTMenuInstance> page = pages[size_t(index)];
  menuUI()->setEditTemplate(page->menuTemp());
  backMusicView()->setMenuInstance(page);
}

void ZTMenusViewCtrl::updateBtnState() {
  setCurrentSelectIndex(QStringLiteral("%1/%2").arg(viewIndex_ + 1).arg(pageCount()));
  setViewIndex(viewIndex_);
}

void ZTMenusViewCtrl::viewWillAppear() {
  if (!ui_) return;
  updateAspectControl();
  if (titleSet()->menus().empty()) {
    // Without a chosen template this does nothing, and the step stays without pages.
    ZTMenuTemplateChange();
    return;
  }
  // A page index left past the pages (titles removed meanwhile) starts over too.
  if (titleSet()->menuNeedRefresh() || viewIndex_ >= pageCount()) {
    setTmpWith(0);
    setViewIndex(0);
    // setTmpWith() above wrote the label with the old index; this writes it again after the reset.
    updateBtnState();
  }
  menuUI()->updateTempLateView();
}

void ZTMenusViewCtrl::projectDidChange() {
  const auto &pages = titleSet()->menus();
  // Re-laid pages keep the look of the opened project's pages.
  if (!pages.empty() && pages.front()->menuTemp()) {
    ZTMenuTemplate *first = pages.front()->menuTemp();
    // The installed template is preferred as the model. If no package has its ID, the page's
    // template is copied, so later edits to the page do not change the model.
    if (ZTMenuTemplate *shipped = packageTemplateWithID(first->ID()))
      selectTemp_ = RPPtr<ZTMenuTemplate>(shipped);
    else
      selectTemp_ = rpMake<ZTMenuTemplate>(*first);
  }
  setViewIndex(0);
  updateAspectControl();
  if (pages.empty()) {
    backMusicView()->setMenuInstance(nullptr);
    setCurrentSelectIndex(QString());
    // A hidden step lays no pages now; viewWillAppear() does so the next time it is shown.
    if (view_ && view_->isVisible()) ZTMenuTemplateChange();
    return;
  }
  setTmpWith(0);
}

void ZTMenusViewCtrl::lastAction(QObject *) {
  if (viewIndex_ < 1) return;
  setViewIndex(viewIndex_ - 1);
  setTmpWith(viewIndex_);
}

void ZTMenusViewCtrl::nextAction(QObject *) {
  if (viewIndex_ + 1 >= pageCount()) return;
  setViewIndex(viewIndex_ + 1);
  setTmpWith(viewIndex_);
}

// Expects the project to hold the new aspect already, as the click handler sees to: the editor,
// the pages and the radio buttons all take it from there.
void ZTMenusViewCtrl::aspectRatioAction(QObject *) {
  menuUI()->setUse169(dvdVideo()->aspectRatio() == ZTDVDVideo::ZTAspectRatio169);
  setTemplateAspectRatio();
  updateAspectControl();
}

// Brings existing pages to the project's aspect. selectTemp_ is left alone here; it gets the
// aspect when pages are next laid from it.
void ZTMenusViewCtrl::setTemplateAspectRatio() {
  const auto aspect = scenebase::DVDMenuAspect(templateAspectFor(dvdVideo()->aspectRatio()));
  for (const auto &page : titleSet()->menus()) {
    page->resetFrame();
    if (ZTMenuTemplate *temp = page->menuTemp()) temp->setAspect(aspect);
  }
}

void ZTMenusViewCtrl::saveAction(QObject *) {
  ZTMenuTemplateEditorViewCtrl *editor = menuUI();
  ZTMenuTemplatePackage *package = editor->package();
  ZTMenuTemplate *edited = editor->editTemplate();
  if (!package || !edited) return;
  scenebase::ZTMenuTemplateCategory *category = package->makeCustomCategoryIfNoExist();
  if (!category) return;
  // The category gets a copy, so further editing of the page does not alter the saved template.
  auto copy = rpMake<ZTMenuTemplate>(*edited);
  category->addTemplate(copy.get());
  editor->reloadCustomTemplate();
  // The editor's list is reloaded before this, so after a failed save the template is still in the
  // category in memory, and only a warning is logged.
  if (!package->saveData())
    qCWarning(lcMenus).noquote() << "menu step: the template package"
                                 << QString::fromUtf8(package->folderPath()) << "could not be saved";
}

void ZTMenusViewCtrl::addtitleAction(QObject *) {
  // No title follows the buttons of the last page.
  if (viewIndex_ + 1 >= pageCount()) return;
  menuUI()->addNewTitleButton();
  // The new button takes the first title of the next page, so every page behind shifts by one. If
  // this page showed titles 0 to 4, it now ends with 5 and the next begins at 6. The label and
  // buttons come last, as the number of pages may differ.
  titleSet()->updateMenuBehindIndex(int(viewIndex_));
  updateBtnState();
}

void ZTMenusViewCtrl::addBackGroundAction(QObject *) {
  menuUI()->addNewBackground();
}

// ---------------------------------------------------------------- host answers

bool ZTMenusViewCtrl::canAddButton(ZTMenuTemplate *page, int buttonType, ZTMenuTemplateEditorViewCtrl *) {
  const int64_t p = getMenuTemplateIndex(page);
  switch (buttonType) {
    case scenebase::ZTMenuButtonTypeTitle:
    case scenebase::ZTMenuButtonTypeNext:
      // A new title button takes its title from the pages behind, so it needs a following page
      // just as a next button does. On page 1 of 3, counted from 0, both are allowed; on page 2
      // neither is.
      return p + 1 < pageCount();
    case scenebase::ZTMenuButtonTypePrevious:
      return p != 0;
    default:
      return false;
  }
}

QImage ZTMenusViewCtrl::imageAndTitleForAddTitleButton(ZTMenuTemplate *page, QString *outTitle,
                                                       ZTMenuTemplateEditorViewCtrl *) {
  // The new button is not in the page yet: it takes the title after pages 0 to P.
  const int n = buttonsBefore(getMenuTemplateIndex(page) + 1);
  ZTDVDTitle *title = titleSet()->objectInTitlesAtIndex(n);
  // Past the last title the image is null and outTitle keeps its old value.
  if (!title) return {};
  if (outTitle) *outTitle = title->name();
  return title->icon();
}

// Keeps the pages up to P and lays the titles behind them out again. With 14 titles, a model of 6
// buttons and 5 buttons left on page 0, titles 5 to 10 fill one new page and 11 to 13 start
// another, whose last 3 buttons are removed.
void ZTMenusViewCtrl::deleteTitleButtonAction(ZTMenuTemplate *page, long long,
                                              ZTMenuTemplateEditorViewCtrl *) {
  ZTDVDTitleset *set = titleSet();
  const ZTDVDTitleset::MenuList &pages = set->menus();
  if (pages.empty()) return;
  const int64_t p = std::min(getMenuTemplateIndex(page), pageCount() - 1);
  // A separate list, because `pages` refers to the set's own one and is still read below to find
  // the model.
  ZTDVDTitleset::MenuList list(pages.begin(), pages.begin() + p + 1);
  int n = buttonsBefore(p + 1);
  const int total = set->countOfTitles();
  // Without a chosen template the page after P (or P itself) is the model.
  RPPtr<ZTMenuTemplate> model = selectTemp_;
  if (!model) model = RPPtr<ZTMenuTemplate>(pages[size_t(std::min(p + 1, pageCount() - 1))]->menuTemp());
  const int b = model ? model->countOfButtonList() : 0;
  // With no title left over, the pages behind P simply drop out. A model without buttons could not
  // show any title.
  if (n < total && b > 0) {
    const auto aspect = scenebase::DVDMenuAspect(templateAspectFor(dvdVideo()->aspectRatio()));
    // Each new page needs its own copy, since its buttons are filled with its own titles.
    auto fresh = [&] {
      auto copy = rpMake<ZTMenuTemplate>(*model);
      copy->setAspect(aspect);
      return copy;
    };
    RPPtr<ZTMenuTemplate> t = fresh();
    int j = 0;
    while (true) {
      ZTDVDTitle *title = set->objectInTitlesAtIndex(n);
      // A missing button or title is skipped, but both counters still advance, so the later titles
      // keep their places.
      if (ZTMenuButton *button = t->buttonAtIndex(j); button && title) {
        const QByteArray tiff = title->iconTIFFData();
        button->setThumbnailData(tiff.constData(), tiff.size());
        button->setLabeString(title->name().toUtf8().constData());
      }
      ++n;
      ++j;
      // Tested before the page-full check, so titles that fit exactly do not start an empty page:
      // 6 titles on 6 buttons stop here with j at 6, and nothing is removed afterwards.
      if (n >= total) break;
      if (j == b) {
        list.push_back(ZTMenuInstance::initWith(t));
        t = fresh();
        j = 0;
      }
    }
    list.push_back(ZTMenuInstance::initWith(t));
    if (j < b) t->removeButtonWithRange(j, b - j);
  }
  set->setMenus(list);
  ZTDVDTitleset::deleteUnNecessaryBtn(list);
  updateBtnState();
}

// Does nothing: the project's aspect is changed by the radio buttons, through aspectRatioAction().
void ZTMenusViewCtrl::changeAspectAction(ZTMenuTemplate *, ZTMenuTemplateEditorViewCtrl *) {}

bool ZTMenusViewCtrl::changeTemplateSelectAction(ZTMenuTemplate *temp, ZTMenuTemplateEditorViewCtrl *) {
  // Remembered even when the pages stay, since deleting a title button later uses it as the model.
  selectTemp_ = RPPtr<ZTMenuTemplate>(temp);
  // The view load's first choice leaves existing pages (an opened project's) alone.
  if (settingPackage_ && !titleSet()->menus().empty()) return true;
  ZTMenuTemplateChange();
  return true;
}

bool ZTMenusViewCtrl::changeButtonTitleAction(const QString &title, ZTMenuTemplate *page,
                                              ZTMenuButton *button, ZTMenuTemplateEditorViewCtrl *) {
  // k is the button's place on its own page; the buttons of the earlier pages are added to get the
  // title. With 6 buttons on page 0, k 2 on page 1 renames title 8. A button outside the page's
  // list renames nothing, and the answer is still true.
  const int k = page ? page->indexOfButtonList(button) : -1;
  if (k < 0) return true;
  if (ZTDVDTitle *renamed = titleSet()->objectInTitlesAtIndex(buttonsBefore(getMenuTemplateIndex(page)) + k))
    renamed->setName(title);
  return true;
}

}  // namespace discwright
