/*
 * Runs the editor tab that picks a button kind, its style and the frame or icon set behind it, and
 * passes each choice to a delegate instead of changing the template. A user action enters through
 * a setter, which updates buttonStyle_ or buttonType_, gives the chooser the matching list and
 * emits a change signal; refreshControls then redraws the controls from that state. Imported or
 * removed pictures go through the package's managers, after which the cached lists are rebuilt and
 * handed to the chooser again. Rows in those lists must stay equal to the managers' indexes,
 * because a selected row is turned into an ID by index alone.
 */
#include "ZTMUIButtonListViewControl.h"

#include "ZTMUBaseFunction.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuButtonResourceMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplatePackage.h"
#include "ui_ZTMUIButtonListViewControl.h"

#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

// Outside any namespace, as the resource initialiser must be.
static void initButtonListImages() {
  // Registers the compiled-in pictures with Qt. It has to run before the first ":/scenedesk/..."
  // path is opened, which emptyIcon takes care of.
  Q_INIT_RESOURCE(scenedesk_images);
}

using namespace scenebase;

namespace scenedesk {

namespace {

// Styles 0 and 3 draw from the frame manager and 2 and 4 from the icon-set manager. Style 1
// satisfies neither test, so code that branches on both must handle label-only separately.
bool isFrameStyle(int style) {
  return style == 0 || style == 3;
}
bool isIconStyle(int style) {
  return style == 2 || style == 4;
}

// The bytes as TIFF, empty for a null image or when it cannot be encoded.
ZTBytes tiffBytes(const QImage &image) {
  return image.isNull() ? ZTBytes() : dataWithImage(image);
}
// The pointer borrows from the byte buffer and is valid only while that buffer lives, so callers
// keep the buffers in named locals. Empty bytes give null, which goes to the managers along with a
// size of 0.
const char *bytesOf(const ZTBytes &bytes) {
  return bytes.empty() ? nullptr : reinterpret_cast<const char *>(bytes.data());
}

// Absent and empty data both end as a null image, so callers need only one isNull test.
QImage decoded(const std::optional<ZTBytes> &bytes) {
  return bytes && !bytes->empty() ? imageWithBytes(*bytes) : QImage();
}

}  // namespace

// The controls are wired to clicked and activated, which Qt emits for user actions but not for
// setChecked or setCurrentIndex. That lets refreshControls write state back into them without
// starting another round of setters.
ZTMUIButtonListViewControl::ZTMUIButtonListViewControl(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUIButtonListViewControl>()) {
  ui_->setupUi(this);
  ui_->addButton->setFixedWidth(ui_->addButton->sizeHint().height() * 2);
  connect(ui_->titleRadio, &QRadioButton::clicked, this, [this] { setTitleButtonValue(true); });
  connect(ui_->menuRadio, &QRadioButton::clicked, this, [this] { setMenuButtonValue(true); });
  connect(ui_->titleStylePopUp, &QComboBox::activated, this,
          [this](int index) { setTitleButtonStyleIndex(index); });
  connect(ui_->menuStylePopUp, &QComboBox::activated, this,
          [this](int index) { setMenuButtonStyleIndex(index); });
  connect(ui_->showPreviousCheck, &QCheckBox::clicked, this, &ZTMUIButtonListViewControl::setShowPrevious);
  connect(ui_->showPlayCheck, &QCheckBox::clicked, this, &ZTMUIButtonListViewControl::setShowPlay);
  connect(ui_->showNextCheck, &QCheckBox::clicked, this, &ZTMUIButtonListViewControl::setShowNext);
  connect(ui_->addSourceButton, &QPushButton::clicked, this,
          &ZTMUIButtonListViewControl::clickAddSourceButton);
  connect(ui_->removeSourceButton, &QPushButton::clicked, this,
          &ZTMUIButtonListViewControl::clickRemoveSource);
  connect(ui_->addButton, &QPushButton::clicked, this, &ZTMUIButtonListViewControl::clickAddBtneButton);
  // All three signals lead to the same full refresh, so a setter only has to emit its signal to
  // bring every control up to date.
  for (auto signal :
       {&ZTMUIButtonListViewControl::buttonStyleChanged, &ZTMUIButtonListViewControl::buttonTypeChanged,
        &ZTMUIButtonListViewControl::showButtonsChanged})
    connect(this, signal, this, &ZTMUIButtonListViewControl::refreshControls);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUIButtonListViewControl::languageDidChange);
  // This fills the two pop-ups, which must have items before an index can be set on them, and it
  // also creates the chooser as a side effect.
  languageDidChange();

  // Both label inspectors are created up front, so their containers are already filled when
  // updateInspectionView shows one of them.
  textInspectionCtr();
  textInspectionCtrForTitle();
  setButtonStyle(0);
  refreshControls();
}

ZTMUIButtonListViewControl::~ZTMUIButtonListViewControl() = default;

ZTMUIButtonListViewControl *ZTMUIButtonListViewControl::buttonListViewControl(QWidget *parent) {
  return new ZTMUIButtonListViewControl(parent);
}

// Follows the item order of the title pop-up: frame, frame with label, label. Index 1 therefore
// gives style 3 and index 2 gives style 1; any other index falls back to the plain frame, 0.
int ZTMUIButtonListViewControl::buttonStyleWithTitleStyleIndex(qint64 index) {
  switch (index) {
    case 1:
      return 3;
    case 2:
      return 1;
    default:
      return 0;
  }
}

// Follows the navigation pop-up's order: icon, icon with label, label. Index 1 gives style 4,
// index 2 gives style 1, and anything else the plain icon, 2.
int ZTMUIButtonListViewControl::buttonStyleWithMenuStyleIndex(qint64 index) {
  switch (index) {
    case 1:
      return 4;
    case 2:
      return 1;
    default:
      return 2;
  }
}

void ZTMUIButtonListViewControl::languageDidChange() {
  auto *localization = lizationMgr();
  auto text = [localization](const char *key) {
    return localization->stringForKey(QString::fromLatin1(key));
  };
  ui_->titleRadio->setText(text("Menu_TitleButton"));
  ui_->menuRadio->setText(text("Menu_MenuButton"));
  const QSignalBlocker title(ui_->titleStylePopUp), menu(ui_->menuStylePopUp);
  const QStringList titleItems{text("Menu_Frame"), text("Menu_FrameLabel"), text("Menu_Label")};
  const QStringList menuItems{text("Menu_Icon"), text("Menu_IconLabel"), text("Menu_Label")};
  for (auto [popUp, items] :
       {std::pair{ui_->titleStylePopUp, titleItems}, std::pair{ui_->menuStylePopUp, menuItems}}) {
    // The counts differ only on the first call, when the pop-ups are filled. Later language
    // changes replace the texts in place, because clearing would lose the current index.
    if (popUp->count() != items.size()) {
      popUp->clear();
      popUp->addItems(items);
    } else {
      for (int i = 0; i < items.size(); ++i) popUp->setItemText(i, items[i]);
    }
  }
  ui_->titleStylePopUp->setAccessibleName(text("Menu_TitleButton"));
  ui_->menuStylePopUp->setAccessibleName(text("Menu_MenuButton"));
  ui_->showPreviousCheck->setText(text("Menu_Previous"));
  ui_->showPlayCheck->setText(text("TitlePreviewCtrl_Play"));
  ui_->showNextCheck->setText(text("Menu_Next"));
  ui_->addSourceButton->setText(text("Menu_Import"));
  ui_->removeSourceButton->setText(text("Menu_Delete"));
  // A "+" only: its name says what it adds.
  ui_->addButton->setAccessibleName(text("Menu_Button"));
  ui_->addButton->setToolTip(text("Menu_Button"));
  // The chooser's lists are drawn by hand.
  imageListInspectionCtr()->imageListControl()->tableView()->setAccessibleName(text("Menu_Frame"));
  imageListInspectionCtr()->tableView()->setAccessibleName(text("Menu_Icon"));
  // Filling a pop-up moves it to its first item, so the real state is written back here.
  refreshControls();
}

ZTInternationalizationMgr *ZTMUIButtonListViewControl::lizationMgr() const {
  return ZTInternationalizationMgr::sharedObject();
}

bool ZTMUIButtonListViewControl::isTemplateCreateApp() const {
  return ZTMUBaseFunction::shareObject()->isTemplateCreateApp();
}

// Embedded views

ZTMUImageListInspectionCtr *ZTMUIButtonListViewControl::imageListInspectionCtr() {
  // The chooser is created without a parent; adding it to the layout makes it a child of the
  // container, which then owns it.
  if (!imageListInspectionCtr_) {
    imageListInspectionCtr_ = ZTMUImageListInspectionCtr::imageListInspectionCtr();
    imageListInspectionCtr_->setDelegate(this);
    ui_->baseFrameViewLayout->addWidget(imageListInspectionCtr_);
    connect(imageListInspectionCtr_, &ZTMUImageListInspectionCtr::selectSetChanged, this, [this] {
      // needSend_ holds back only the report to the delegate. The refresh runs either way, because
      // the add and remove buttons depend on the selection.
      if (needSend_) selectImageChanegAction();
      refreshControls();
    });
  }
  return imageListInspectionCtr_;
}

ZTMUTextInspectionCtr *ZTMUIButtonListViewControl::textInspectionCtr() {
  if (!textInspectionCtr_) {
    textInspectionCtr_ = ZTMUTextInspectionCtr::textInspectionCtr();
    ui_->baseTextViewLayout->addWidget(textInspectionCtr_);
  }
  return textInspectionCtr_;
}

ZTMUTextInspectionCtr *ZTMUIButtonListViewControl::textInspectionCtrForTitle() {
  if (!textInspectionCtrForTitle_) {
    textInspectionCtrForTitle_ = ZTMUTextInspectionCtr::textInspectionCtr();
    ui_->baseTextViewForTitleLayout->addWidget(textInspectionCtrForTitle_);
  }
  return textInspectionCtrForTitle_;
}

ZTMUIFrameCustomizeViewCtr *ZTMUIButtonListViewControl::customizeViewCtr() {
  if (!customizeViewCtr_) {
    // The sheet is a direct child of the panel and belongs to no layout, so its geometry is set by
    // hand here, in resizeEvent and again when it is opened.
    customizeViewCtr_ = ZTMUIFrameCustomizeViewCtr::frameCustomizeViewCtr(this);
    customizeViewCtr_->setGeometry(rect());
    customizeViewCtr_->hide();
    customizeViewCtr_->setDelegate(this);
  }
  return customizeViewCtr_;
}

ZTMUIIconButtonCustomizeViewCtr *ZTMUIButtonListViewControl::customizeIconViewCtr() {
  if (!customizeIconViewCtr_) {
    customizeIconViewCtr_ = ZTMUIIconButtonCustomizeViewCtr::iconCustomizeViewCtr(this);
    customizeIconViewCtr_->setGeometry(rect());
    customizeIconViewCtr_->hide();
    customizeIconViewCtr_->setDelegate(this);
  }
  return customizeIconViewCtr_;
}

void ZTMUIButtonListViewControl::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Only sheets that already exist are resized; going through the accessors here would create both
  // on the first resize.
  if (customizeViewCtr_) customizeViewCtr_->setGeometry(rect());
  if (customizeIconViewCtr_) customizeIconViewCtr_->setGeometry(rect());
}

QWidget *ZTMUIButtonListViewControl::showView() const {
  return ui_->showView;
}
QWidget *ZTMUIButtonListViewControl::showInspectionView() const {
  return ui_->showInspectionView;
}
QWidget *ZTMUIButtonListViewControl::baseFrameView() const {
  return ui_->baseFrameView;
}
QWidget *ZTMUIButtonListViewControl::baseTextView() const {
  return ui_->baseTextView;
}
QWidget *ZTMUIButtonListViewControl::baseTextViewForTitle() const {
  return ui_->baseTextViewForTitle;
}
QWidget *ZTMUIButtonListViewControl::spaceLineView() const {
  return ui_->spaceLineView;
}

// State

void ZTMUIButtonListViewControl::setDelegate(ZTMUIButtonLisDelegate *delegate) {
  delegate_ = delegate;
  // The three show flags are read from the delegate, so a new delegate means new values. With a
  // null delegate all three read as false.
  emit showButtonsChanged();
}

void ZTMUIButtonListViewControl::delegateShowButtonsChanged() {
  emit showButtonsChanged();
}

void ZTMUIButtonListViewControl::setCurTemplateValue(ZTMenuTemplate *curTemplate) {
  curTemplate_ = curTemplate;
  // If the panel is already on title buttons no signal is emitted and the style stays; only the
  // chooser's content and the visible sections are brought up to date.
  setButtonType(0);
}

ZTMenuButtonResourceMgr *ZTMUIButtonListViewControl::frameBtnResManager() const {
  return package_ ? package_->frameButtonResManger() : nullptr;
}

ZTMenuButtonResourceMgr *ZTMUIButtonListViewControl::menuButtonManager() const {
  return package_ ? package_->menuButtonResManager() : nullptr;
}

// Null for label-only and for unknown styles, as well as when there is no package, so callers must
// test the result.
ZTMenuButtonResourceMgr *ZTMUIButtonListViewControl::managerForStyle(int style) const {
  if (isFrameStyle(style)) return frameBtnResManager();
  if (isIconStyle(style)) return menuButtonManager();
  return nullptr;
}

const char *ZTMUIButtonListViewControl::selectedIDOf(ZTMenuButtonResourceMgr *manager) const {
  // Reads the chooser only if it exists and does not create it. The returned ID belongs to the
  // manager.
  if (!manager || !imageListInspectionCtr_) return nullptr;
  const ZTIndexSet set = imageListInspectionCtr_->selectSet();
  // A stale selection can point past the end after a removal.
  if (set.isEmpty() || set.first() < 0 || set.first() >= manager->numberOfItemList()) return nullptr;
  return manager->itemIDWithIndex(set.first());
}

ZTMUITextStoragePtr ZTMUIButtonListViewControl::newLabelText() {
  // Every label, for title buttons too, takes the navigation inspector's formatting.
  return textInspectionCtr()->crteateATextStorage();
}

void ZTMUIButtonListViewControl::selectInChooserQuietly(const ZTIndexSet &set) {
  // The earlier value is restored rather than plain true, so a caller that had already switched
  // reporting off keeps it off. The flag covers only the call itself, so a selection signal
  // arriving later would be reported.
  const bool send = needSend_;
  needSend_ = false;
  imageListInspectionCtr()->setSelectSet(set);
  needSend_ = send;
}

// Label-only matches neither branch, so the chooser keeps the list and mode it had.
// selectResourceID relies on that when it asks the chooser which list is showing.
void ZTMUIButtonListViewControl::updateInspactionData() {
  ZTMUImageListInspectionCtr *chooser = imageListInspectionCtr();
  if (isFrameStyle(buttonStyle_)) {
    chooser->setIsFrame(true);
    chooser->setFrameArray(frameList_);
  } else if (isIconStyle(buttonStyle_)) {
    chooser->setIsFrame(false);
    // The same array again would reset the table for nothing.
    if (chooser->iconArray() != iconList_) chooser->setIconArray(iconList_);
  }
}

void ZTMUIButtonListViewControl::updateInspectionView() {
  const bool label = buttonStyle_ == 1;
  ui_->baseFrameView->setVisible(!label);
  // Label-only shows one inspector, chosen by the button type: type 0 gets the title inspector,
  // any other the navigation one. Style 3 shows the frames, the separator and the title inspector;
  // style 4 shows the icons, the separator and the navigation inspector.
  ui_->baseTextView->setVisible(buttonStyle_ == 4 || (label && buttonType_ != 0));
  ui_->baseTextViewForTitle->setVisible(buttonStyle_ == 3 || (label && buttonType_ == 0));
  ui_->spaceLineView->setVisible(buttonStyle_ == 3 || buttonStyle_ == 4);
}

void ZTMUIButtonListViewControl::setButtonStyle(int style) {
  buttonStyle_ = style;
  // The selection is read before the chooser receives its new content, so that the row chosen
  // under the old style is the one put back.
  ZTIndexSet set = imageListInspectionCtr()->selectSet();
  updateInspactionData();
  if (set.isEmpty()) set = {0};
  // Only navigation buttons get their row back here; setTitleButtonStyleIndex picks the row for
  // title buttons itself. With row 2 selected, going from style 2 to 4 selects row 2 again without
  // a report, and with nothing selected row 0 is used.
  if (style != 1 && buttonType_ != 0) selectInChooserQuietly(set);
  updateInspectionView();
  emit buttonStyleChanged();
}

void ZTMUIButtonListViewControl::setButtonType(int type) {
  if (type != buttonType_) {
    const int old = buttonType_;
    // Must be assigned before setButtonStyle, which reads the type to decide on the selection and
    // on which label inspector to show.
    buttonType_ = type;
    // Each kind remembers its own pop-up index. Going from 0 to 1 with a stored navigation index
    // of 1 gives style 4, and going back restores the title style. Moving between two non-zero
    // types keeps the current style.
    if (type == 0)
      setButtonStyle(buttonStyleWithTitleStyleIndex(titleButtonStyleIndex_));
    else if (old == 0)
      setButtonStyle(buttonStyleWithMenuStyleIndex(menuButtonStyleIndex_));
    emit buttonTypeChanged();
  }
  // Also runs when the type is unchanged, so a repeated call still refreshes the chooser and the
  // visible sections.
  updateInspactionData();
  updateInspectionView();
}

qint64 ZTMUIButtonListViewControl::titleButtonStyleIndex() const {
  // The live style takes precedence over the stored index, because setButtonStyle and the style
  // flags change the style without touching that index. The stored value is used while the other
  // kind is active, or when the style has no place in this pop-up, such as style 2 for a title
  // button.
  if (buttonType_ == 0) {
    if (buttonStyle_ == 0) return 0;
    if (buttonStyle_ == 3) return 1;
    if (buttonStyle_ == 1) return 2;
  }
  return titleButtonStyleIndex_;
}

qint64 ZTMUIButtonListViewControl::menuButtonStyleIndex() const {
  if (buttonType_ != 0) {
    if (buttonStyle_ == 2) return 0;
    if (buttonStyle_ == 4) return 1;
    if (buttonStyle_ == 1) return 2;
  }
  return menuButtonStyleIndex_;
}

void ZTMUIButtonListViewControl::setTitleButtonStyleIndex(qint64 index) {
  titleButtonStyleIndex_ = index;
  // While navigation buttons are active the index is only remembered; setButtonType applies it on
  // the return to type 0.
  if (buttonType_ != 0) {
    emit buttonStyleChanged();
    return;
  }
  ZTMUImageListInspectionCtr *chooser = imageListInspectionCtr();
  ZTIndexSet set;
  // Once the chooser has been given a non-empty icon list the selection restarts at row 0; before
  // that the current row is kept. The choice is made before setButtonStyle changes the chooser's
  // content.
  if (chooser->iconArray() && !chooser->iconArray()->isEmpty())
    set = {0};
  else
    set = chooser->selectSet().isEmpty() ? ZTIndexSet{0} : chooser->selectSet();
  setButtonStyle(buttonStyleWithTitleStyleIndex(index));
  selectInChooserQuietly(set);
  // A label-only button has no resource, so it is reported directly with a null ID and a new text.
  // The other styles report the frame at the selected row.
  if (buttonStyle_ == 1) {
    if (delegate_) delegate_->ZTMUIButtonLisDelegateSelectButton(nullptr, newLabelText(), 1, buttonType_);
  } else {
    selectImageChanegAction();
  }
}

void ZTMUIButtonListViewControl::setMenuButtonStyleIndex(qint64 index) {
  menuButtonStyleIndex_ = index;
  const int style = buttonStyleWithMenuStyleIndex(index);
  if (buttonType_ != 0) {
    setButtonStyle(style);
    // Applies the same style once more on the next turn of the event loop. The style is captured
    // by value, and the panel as context object cancels the call if it is destroyed first.
    QTimer::singleShot(0, this, [this, style] { setButtonStyle(style); });
  } else {
    emit buttonStyleChanged();
  }
  // Looked up after setButtonStyle, so the ID comes from the row that is selected under the new
  // style.
  const char *id = isIconStyle(style) ? selectedIDOf(menuButtonManager()) : nullptr;
  ZTMUITextStoragePtr text = style == 4 || style == 1 ? newLabelText() : nullptr;
  if (delegate_) delegate_->ZTMUIButtonListChangeMenuButtonStyle(id, std::move(text), style);
}

// Nothing is stored here: the delegate holds the show flags and calls delegateShowButtonsChanged
// when they change. Showing a button in style 4 sends an icon-set ID and a new text, style 2 only
// the ID, style 1 only the text; hiding sends neither.
void ZTMUIButtonListViewControl::setMenuButtonShow(int type, bool show) {
  const char *id = nullptr;
  ZTMUITextStoragePtr text;
  if (show) {
    if (isIconStyle(buttonStyle_)) id = selectedIDOf(menuButtonManager());
    if (buttonStyle_ == 4 || buttonStyle_ == 1) text = newLabelText();
  }
  if (delegate_) delegate_->ZTMUIButtonLisChangeShowMenuButton(id, std::move(text), buttonStyle_, show, type);
}

void ZTMUIButtonListViewControl::setTitleButtonValue(bool on) {
  // False leaves the type alone, but the delegate is still told the current one.
  if (on) setButtonType(0);
  if (delegate_) delegate_->ZTMUIButtonListChangeType(buttonType_);
}

void ZTMUIButtonListViewControl::setMenuButtonValue(bool on) {
  if (on) {
    setButtonType(1);
    // If the type is still 1 on the next turn, this only refreshes the chooser and the visible
    // sections, since setButtonType skips its style change for an equal type.
    QTimer::singleShot(0, this, [this] { setButtonType(1); });
  }
  if (delegate_) delegate_->ZTMUIButtonListChangeType(buttonType_);
}

void ZTMUIButtonListViewControl::setDisablePrevious(bool disable) {
  // The disable properties have no notify signal, so the refresh is called directly.
  disablePrevious_ = disable;
  refreshControls();
}
void ZTMUIButtonListViewControl::setDisablePlay(bool disable) {
  disablePlay_ = disable;
  refreshControls();
}
void ZTMUIButtonListViewControl::setDisableNext(bool disable) {
  disableNext_ = disable;
  refreshControls();
}

ZTMUTextInspectionCtr::TextStorageList ZTMUIButtonListViewControl::selectTextArray() const {
  return textInspectionCtr_ ? textInspectionCtr_->selectTextArray()
                            : ZTMUTextInspectionCtr::TextStorageList();
}

void ZTMUIButtonListViewControl::setSelectTextArray(const ZTMUTextInspectionCtr::TextStorageList &storages) {
  // Both inspectors receive the same storages, so whichever one the current style shows works on
  // the selected texts.
  textInspectionCtrForTitle()->setSelectTextArray(storages);
  textInspectionCtr()->setSelectTextArray(storages);
}

const char *ZTMUIButtonListViewControl::selectResourceID() const {
  if (!imageListInspectionCtr_) return nullptr;
  // Asks the chooser for its mode instead of using buttonStyle_, because in label-only style there
  // is no manager for the style while the chooser still holds a list.
  return selectedIDOf(imageListInspectionCtr_->isFrame() ? frameBtnResManager() : menuButtonManager());
}

void ZTMUIButtonListViewControl::setSelectResourceID(const char *resourceID) {
  if (!resourceID || !package_) return;
  ZTMenuButtonResourceMgr *manager = managerForStyle(buttonStyle_);
  if (!manager) return;
  // The ID is resolved to a row now and only the row is captured, so the caller's string need not
  // outlive this call. An unknown ID leaves the selection as it is.
  const int row = manager->indexOfItemID(resourceID);
  if (row < 0) return;
  QTimer::singleShot(0, this, [this, row] { selectInChooserQuietly({row}); });
}

// Reports and actions

void ZTMUIButtonListViewControl::selectImageChanegAction() {
  // Reports nothing without a selection, without an ID for the selected row, or in label-only
  // style, which setTitleButtonStyleIndex reports itself.
  if (!imageListInspectionCtr_ || imageListInspectionCtr_->selectSet().isEmpty()) return;
  const char *id = nullptr;
  ZTMUITextStoragePtr text;
  int type = buttonType_;
  if (isFrameStyle(buttonStyle_)) {
    id = selectedIDOf(frameBtnResManager());
    if (id && buttonStyle_ == 3) text = newLabelText();
  } else if (isIconStyle(buttonStyle_)) {
    if (!menuButtonManager()) return;
    id = selectedIDOf(menuButtonManager());
    if (id && buttonStyle_ == 4) text = newLabelText();
    // Icon sets belong to navigation buttons, so they are reported as type 1 whatever the current
    // type is.
    type = 1;
  } else {
    return;
  }
  if (id && delegate_) delegate_->ZTMUIButtonLisDelegateSelectButton(id, std::move(text), buttonStyle_, type);
}

void ZTMUIButtonListViewControl::clickAddBtneButton() {
  // A selection is required even for label-only buttons. The chooser keeps its selection while
  // hidden, and refreshControls enables the add button by the same condition.
  if (imageListInspectionCtr()->selectSet().isEmpty()) return;
  const char *id = managerForStyle(buttonStyle_) ? selectedIDOf(managerForStyle(buttonStyle_)) : nullptr;
  ZTMUITextStoragePtr text =
      buttonStyle_ == 1 || buttonStyle_ == 3 || buttonStyle_ == 4 ? newLabelText() : nullptr;
  // Either part is enough: label-only sends a text with a null ID. Plain frames and icons carry no
  // text, so without an ID nothing is sent.
  if ((id || text) && delegate_)
    delegate_->ZTMUIButtonLisDelegateAddButton(id, std::move(text), buttonStyle_, buttonType_);
}

void ZTMUIButtonListViewControl::refreshControls() {
  // The blockers last until the function returns, so writing the state into the controls raises no
  // signals from them.
  const QSignalBlocker titleRadio(ui_->titleRadio), menuRadio(ui_->menuRadio);
  ui_->titleRadio->setChecked(titleButtonValue());
  ui_->menuRadio->setChecked(menuButtonValue());
  const QSignalBlocker titlePopUp(ui_->titleStylePopUp), menuPopUp(ui_->menuStylePopUp);
  ui_->titleStylePopUp->setVisible(titleButtonValue());
  ui_->titleStylePopUp->setCurrentIndex(int(std::clamp<qint64>(titleButtonStyleIndex(), 0, 2)));
  ui_->menuStylePopUp->setVisible(menuButtonValue());
  ui_->menuStylePopUp->setCurrentIndex(int(std::clamp<qint64>(menuButtonStyleIndex(), 0, 2)));
  const QSignalBlocker previous(ui_->showPreviousCheck), play(ui_->showPlayCheck), next(ui_->showNextCheck);
  ui_->showButtonsBox->setVisible(!hideMenuButtonCheckBox());
  ui_->showPreviousCheck->setChecked(showPrevious());
  ui_->showPlayCheck->setChecked(showPlay());
  ui_->showNextCheck->setChecked(showNext());
  ui_->showPreviousCheck->setEnabled(!disablePrevious_);
  ui_->showPlayCheck->setEnabled(!disablePlay_);
  ui_->showNextCheck->setEnabled(!disableNext_);
  ui_->sourceButtonsBox->setVisible(!hideAddAndDeleteButton());
  ui_->addSourceButton->setEnabled(package_ != nullptr);
  ZTMenuButtonResourceMgr *manager = managerForStyle(buttonStyle_);
  const ZTIndexSet set = imageListInspectionCtr_ ? imageListInspectionCtr_->selectSet() : ZTIndexSet();
  // No selection becomes row -1, which canRemoveAtRow rejects, so the remove button is disabled.
  const int row = set.isEmpty() ? -1 : set.first();
  ui_->removeSourceButton->setEnabled(manager && canRemoveAtRow(manager, row));
  ui_->addButton->setEnabled(!set.isEmpty());
}

// Resources

QImage ZTMUIButtonListViewControl::emptyIcon() {
  // The static is initialised once, on first use, and the resources are registered inside that
  // same initialiser so that they are there before the picture is loaded.
  static const QImage icon = [] {
    initButtonListImages();
    return QImage(QStringLiteral(":/scenedesk/images/pic_emptyIcon.png"));
  }();
  return icon;
}

QImage ZTMUIButtonListViewControl::iconImageWithID(const char *resourceID, int type,
                                                   ZTMenuButtonResourceMgr *resMgr) {
  // A missing manager, an unknown type, missing data and undecodable data all lead to the empty
  // icon, so each row of the icon list has a picture in all three places.
  if (!resMgr) return emptyIcon();
  std::optional<ZTBytes> bytes;
  switch (type) {
    case 1:
      bytes = resMgr->previousIconDataWithID(resourceID);
      break;
    case 2:
      bytes = resMgr->playIconDataWithID(resourceID);
      break;
    case 3:
      bytes = resMgr->nextIconDataWithID(resourceID);
      break;
    default:
      return emptyIcon();
  }
  const QImage image = decoded(bytes);
  return image.isNull() ? emptyIcon() : image;
}

void ZTMUIButtonListViewControl::setPackage(ZTMenuTemplatePackage *package) {
  package_ = package;
  // Both lists are rebuilt before updateInspactionData, which hands the cached list to the
  // chooser; in the other order it would keep showing the previous package's rows.
  reloadFrameListData();
  reloadIconListData();
  updateInspactionData();
  refreshControls();
}

void ZTMUIButtonListViewControl::reloadFrameListData() {
  ZTMUIImageObjectList rows;
  if (ZTMenuButtonResourceMgr *manager = frameBtnResManager()) {
    for (int i = 0; i < manager->numberOfItemList(); ++i) {
      const char *id = manager->itemIDWithIndex(i);
      // The empty frame is recognised by its ID and shown by its own thumbnail; the other rows use
      // their frame icon data.
      const bool empty = manager->emptyFrameBtnID() && qstrcmp(id, manager->emptyFrameBtnID()) == 0;
      QImage image = decoded(empty ? manager->emptyFrameThumbnailData() : manager->frameIconDataWithID(id));
      // A frame that does not decode keeps a placeholder row, so rows stay
      // the manager's indexes.
      if (image.isNull()) image = emptyIcon();
      auto row = ZTMUIImageObject::imageObject();
      row->setImage(image);
      rows.append(row);
    }
  }
  frameList_ = rows;
}

void ZTMUIButtonListViewControl::reloadIconListData() {
  if (!package_) {
    // Without a package the list is null; with a package but no manager it is an empty list.
    iconList_ = nullptr;
    return;
  }
  // A new list object is made on each reload. updateInspactionData compares pointers, so changing
  // the old list in place would never reach the chooser.
  auto sets = std::make_shared<QList<ZTMUIMenuButtonObjectPtr>>();
  if (ZTMenuButtonResourceMgr *manager = menuButtonManager()) {
    for (int i = 0; i < manager->numberOfItemList(); ++i) {
      const char *id = manager->itemIDWithIndex(i);
      auto set = ZTMUIMenuButtonObject::menuButtonObject();
      set->setPrev(iconImageWithID(id, 1, manager));
      set->setPlay(iconImageWithID(id, 2, manager));
      set->setNext(iconImageWithID(id, 3, manager));
      sets->append(set);
    }
  }
  iconList_ = sets;
}

void ZTMUIButtonListViewControl::clickAddSourceButton() {
  QWidget *sheet = nullptr;
  if (isFrameStyle(buttonStyle_)) {
    // Reset before showing, so the sheet does not open with the entries of its previous use.
    // Styles without a frame open the icon sheet.
    customizeViewCtr()->reset();
    sheet = customizeViewCtr();
  } else {
    customizeIconViewCtr()->reset();
    sheet = customizeIconViewCtr();
  }
  // The normal content stays hidden while a sheet is open; closeSheet brings it back on both apply
  // and cancel.
  ui_->showView->hide();
  sheet->setGeometry(rect());
  sheet->raise();
  sheet->show();
}

void ZTMUIButtonListViewControl::closeSheet(QWidget *sheet) {
  ui_->showView->show();
  sheet->hide();
}

void ZTMUIButtonListViewControl::ZTMUIFrameCustomizeViewCtrDelegateApply(const QImage &frame,
                                                                         const QImage &mask,
                                                                         const QImage &thumbnail,
                                                                         const QRectF &insertFrame,
                                                                         ZTMUIFrameCustomizeViewCtr *sender) {
  // The sheet is only hidden, not destroyed, so the same object serves the next import. It closes
  // even if the frame is then turned down.
  closeSheet(sender);
  addFrameWithFrameImage(frame, mask, thumbnail, insertFrame);
}

void ZTMUIButtonListViewControl::ZTMUIFrameCustomizeViewCtrDelegateCancel(
    ZTMUIFrameCustomizeViewCtr *sender) {
  closeSheet(sender);
}

void ZTMUIButtonListViewControl::ZTMUIIconButtonCustomizeDelegateApply(
    const QImage &previous, const QImage &play, const QImage &next, ZTMUIIconButtonCustomizeViewCtr *sender) {
  closeSheet(sender);
  addIconButtonWithPrevImage(previous, play, next);
}

void ZTMUIButtonListViewControl::ZTMUIIconButtonCustomizeDelegateCancel(
    ZTMUIIconButtonCustomizeViewCtr *sender) {
  closeSheet(sender);
}

void ZTMUIButtonListViewControl::addFrameWithFrameImage(const QImage &frame, const QImage &mask,
                                                        const QImage &thumbnail, const QRectF &insertFrame) {
  ZTMenuButtonResourceMgr *manager = frameBtnResManager();
  if (frame.isNull() || !manager) return;
  const ZTBytes frameBytes = tiffBytes(frame);
  // A frame that cannot be stored would be an item without a picture.
  if (frameBytes.empty()) return;
  // Mask and thumbnail are optional: a null image goes to the manager as a null pointer with size
  // 0. The buffers must live until addButtonItem returns, because it is given raw pointers into
  // them.
  const ZTBytes maskBytes = tiffBytes(mask), thumbBytes = tiffBytes(thumbnail);
  manager->addButtonItem(bytesOf(frameBytes), (long long)frameBytes.size(), bytesOf(maskBytes),
                         (long long)maskBytes.size(), bytesOf(thumbBytes), (long long)thumbBytes.size(),
                         ZTMenuRect{float(insertFrame.x()), float(insertFrame.y()),
                                    float(insertFrame.width()), float(insertFrame.height())},
                         nullptr);
  // The list is rebuilt from the manager rather than appended to, which keeps rows and indexes
  // equal wherever the manager put the new item.
  reloadFrameListData();
  updateInspactionData();
  ZTMUIUndoManager::shareObject()->setChange(true);
  refreshControls();
}

void ZTMUIButtonListViewControl::addIconButtonWithPrevImage(const QImage &previous, const QImage &play,
                                                            const QImage &next) {
  ZTMenuButtonResourceMgr *manager = menuButtonManager();
  // One picture is enough for a set. The missing ones are stored as null with size 0 and appear as
  // the empty icon when the list is rebuilt.
  if (manager && (!previous.isNull() || !play.isNull() || !next.isNull())) {
    const ZTBytes prevBytes = tiffBytes(previous), playBytes = tiffBytes(play), nextBytes = tiffBytes(next);
    manager->addMenuButtonItem(bytesOf(prevBytes), (long long)prevBytes.size(), bytesOf(playBytes),
                               (long long)playBytes.size(), bytesOf(nextBytes), (long long)nextBytes.size(),
                               nullptr);
  }
  reloadIconListData();
  updateInspactionData();
  ZTMUIUndoManager::shareObject()->setChange(true);
  refreshControls();
}

bool ZTMUIButtonListViewControl::canRemoveAtRow(ZTMenuButtonResourceMgr *manager, int row) const {
  // The range check comes first, since the source type is then read by index; it also rejects the
  // -1 that stands for no selection.
  if (!manager || row < 0 || row >= manager->numberOfItemList()) return false;
  if (isTemplateCreateApp()) return true;
  // Inside the application only the user's own frames and sets may go; the
  // empty frame's row is let through, the model ignores it.
  const char *empty = manager->emptyFrameBtnID();
  if (empty && row == manager->indexOfItemID(empty)) return true;
  return manager->itemSourceTypeAtIndex(row) == ZTMenuSourceTypeUser;
}

void ZTMUIButtonListViewControl::clickRemoveSource() {
  const ZTIndexSet set = imageListInspectionCtr()->selectSet();
  if (set.isEmpty()) return;
  const int row = set.first();
  const bool frames = isFrameStyle(buttonStyle_);
  ZTMenuButtonResourceMgr *manager = frames ? frameBtnResManager() : menuButtonManager();
  // Checked again here because this slot can be called without going through the button that
  // refreshControls disables.
  if (canRemoveAtRow(manager, row)) {
    // The row can be used directly as the manager's index. Removing row 2 of three leaves a
    // selection of 2 past the end until it changes, and selectedIDOf then returns null.
    manager->removeItemAtIndex(row);
    frames ? reloadFrameListData() : reloadIconListData();
    ZTMUIUndoManager::shareObject()->setChange(true);
  }
  updateInspactionData();
  refreshControls();
}

}  // namespace scenedesk
