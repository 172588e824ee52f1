/*
 * Edits the background of a menu template: its aspect, its colour fill and the pictures kept in
 * the package's background manager. Template values are read from the template when needed;
 * setUseColor and setUse169 write them back, emit templateValueChanged so that showTemplateValues
 * refreshes the widgets, and then inform the delegate. The picture rows are rebuilt by
 * reloadImageList, which fetches or creates a thumbnail for each background. New pictures come
 * from a settings view laid over the panel or from an open panel. Package and template are set
 * separately, and either may be null.
 */
#include "ZTMUIBackgroundEditViewControl.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUIImageOpenPanel.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuBgCustomizeViewCtrl.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateCollage.h"
#include "ZTMenuTemplatePackage.h"
#include "ui_ZTMUIBackgroundEditViewControl.h"

#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>

namespace scenedesk {
namespace {

using scenebase::ZTBytes;
using scenebase::ZTMenuRGBA;

QColor colorOf(ZTMenuRGBA c) {
  return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

// An invalid colour becomes a default-constructed value. Components are fractions, so a red of 255
// gives 1.0.
ZTMenuRGBA rgbaOf(const QColor &color) {
  if (!color.isValid()) return {};
  const QColor rgb = color.toRgb();
  return {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF())};
}

// Missing and empty bytes both give a null image, so callers need only one isNull test.
QImage decoded(const std::optional<ZTBytes> &bytes) {
  if (!bytes || bytes->empty()) return QImage();
  return scenebase::imageWithBytes(*bytes);
}

}  // namespace

// Gives a picture of the fixed thumbnail size even when there is nothing to draw: a null picture
// in mode 1 yields a plain area of the pad colour, in other modes a transparent one.
QImage ZTMUIBackgroundThumbnail(const QImage &picture, int stretchMode, const QColor &padColor) {
  QImage thumbnail(ZTMUIBackgroundEditViewControl::kThumbnailSize, QImage::Format_ARGB32_Premultiplied);
  // The unit is dots per metre: 72 / 0.0254 = 2834.6, rounded to 2835.
  thumbnail.setDotsPerMeterX(2835);  // 72 dpi, as every composed picture
  thumbnail.setDotsPerMeterY(2835);
  // A new QImage has uninitialised pixels, so it must be cleared before anything is painted over
  // it.
  thumbnail.fill(Qt::transparent);
  QPainter painter(&thumbnail);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF all(QPointF(0, 0), QSizeF(thumbnail.size()));
  if (picture.isNull()) {
    if (stretchMode == 1) painter.fillRect(all, padColor);
  } else {
    scenebase::drawImageToRect(painter, picture, all, stretchMode, rgbaOf(padColor));
  }
  return thumbnail;
}

ZTMUIBackgroundEditViewControl::ZTMUIBackgroundEditViewControl(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUIBackgroundEditViewControl>()) {
  ui_->setupUi(this);
  // Switching the aspect toggles both radio buttons, one on and one off. Acting only on the one
  // turned on sets the aspect once per switch.
  connect(ui_->aspect169Radio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) setUse169(true);
  });
  connect(ui_->aspect43Radio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) setUse169(false);
  });
  connect(ui_->useColorCheck, &QCheckBox::toggled, this, &ZTMUIBackgroundEditViewControl::setUseColor);
  connect(ui_->bgColorWell, &ZTMUIColorWell::colorChanged, this, &ZTMUIBackgroundEditViewControl::setBgColor);
  connect(ui_->settingButton, &QPushButton::clicked, this,
          &ZTMUIBackgroundEditViewControl::clickSettingButton);
  connect(ui_->deleteButton, &QPushButton::clicked, this, &ZTMUIBackgroundEditViewControl::clickDeleteButton);
  // The panel listens to its own signal, so a setter only has to emit it to bring the widgets up
  // to date.
  connect(this, &ZTMUIBackgroundEditViewControl::templateValueChanged, this,
          &ZTMUIBackgroundEditViewControl::showTemplateValues);
  connect(this, &ZTMUIBackgroundEditViewControl::selectIndexsetChanged, this,
          [this] { ui_->deleteButton->setEnabled(deleteButtonEnable()); });
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUIBackgroundEditViewControl::languageDidChange);
  languageDidChange();

  // viewDidLoad
  if (isTemplateCreateApp()) {
    imageListControl()->setShowAddButton(true);
    ui_->useColorLayout->setContentsMargins(15, 0, 0, 0);
  }
  reloadImageList();
  customizeCtr()->setAddBackgroudBlock(
      [this](const QImage &image169, const QImage &image43, const QColor &padColor, int stretchMode) {
        // A null ID means nothing was stored, so the list stays as it is.
        if (!addABackground169Image(image169, image43, padColor, stretchMode)) return;
        // The reload waits for the next turn of the event loop, after this callback has returned.
        // Passing this as context drops the call if the panel is destroyed first. The reload
        // precedes the selection because the new row does not exist before it.
        QTimer::singleShot(0, this, [this] {
          reloadImageList();
          selectLastBackground();
        });
      });
  showTemplateValues();
  ui_->deleteButton->setEnabled(deleteButtonEnable());
}

ZTMUIBackgroundEditViewControl::~ZTMUIBackgroundEditViewControl() = default;

ZTMUIBackgroundEditViewControl *ZTMUIBackgroundEditViewControl::backgroundEditViewControl(QWidget *parent) {
  return new ZTMUIBackgroundEditViewControl(parent);
}

void ZTMUIBackgroundEditViewControl::languageDidChange() {
  auto *localization = ZTInternationalizationMgr::sharedObject();
  ui_->useColorCheck->setText(localization->stringForKey(QStringLiteral("Menu_UseColor")));
  ui_->settingButton->setText(localization->stringForKey(QStringLiteral("Menu_Import")));
  ui_->deleteButton->setText(localization->stringForKey(QStringLiteral("Menu_Delete")));
  ui_->bgColorWell->setAccessibleName(localization->stringForKey(QStringLiteral("Menu_UseColor")));
}

// Creates the list on first use and puts it into its container, so callers never see null. Later
// calls skip the placement while the parent is still the container.
ZTMUImageListViewControl *ZTMUIBackgroundEditViewControl::imageListControl() {
  if (!imageListControl_) {
    imageListControl_ = ZTMUImageListViewControl::imageListViewControl();
    imageListControl_->setDelegate(this);
    connect(imageListControl_, &ZTMUImageListViewControl::selectSetChanged, this,
            &ZTMUIBackgroundEditViewControl::selectionDidChange);
  }
  QWidget *container = ui_->viewImageList;
  if (imageListControl_->parentWidget() != container) {
    // Below the container's own views, which stay on top.
    imageListControl_->setParent(container);
    // setParent also hides a widget, which is why show() follows at the end of this block.
    imageListControl_->lower();
    imageListControl_->setGeometry(container->rect());
    // Lets eventFilter refit the list whenever the container is resized.
    container->installEventFilter(this);
    imageListControl_->show();
  }
  return imageListControl_;
}

// Created on first use as a hidden child that covers the whole panel; resizeEvent keeps it that
// size afterwards. The event filter turns its showing and hiding into setShowSetting, so the view
// can close itself without calling the panel.
ZTMenuBgCustomizeViewCtrl *ZTMUIBackgroundEditViewControl::customizeCtr() {
  if (!customizeCtr_) {
    customizeCtr_ = ZTMenuBgCustomizeViewCtrl::bgCustomizeViewCtr(this);
    customizeCtr_->setGeometry(rect());
    customizeCtr_->hide();
    customizeCtr_->installEventFilter(this);
  }
  return customizeCtr_;
}

bool ZTMUIBackgroundEditViewControl::eventFilter(QObject *watched, QEvent *event) {
  if (watched == customizeCtr_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    // isHidden() tells an explicit hide from one caused by a parent. When the whole panel is
    // hidden, the overlay gets a Hide event too, but isHidden() stays false and the settings state
    // survives.
    setShowSetting(!customizeCtr_->isHidden());
  } else if (imageListControl_ && watched == ui_->viewImageList && event->type() == QEvent::Resize) {
    imageListControl_->setGeometry(ui_->viewImageList->rect());
  }
  return QWidget::eventFilter(watched, event);
}

void ZTMUIBackgroundEditViewControl::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (customizeCtr_) customizeCtr_->setGeometry(rect());
}

// The normal content and the settings view are shown in turn. The early return keeps
// showSettingChanged to real changes.
void ZTMUIBackgroundEditViewControl::setShowSetting(bool show) {
  if (show == showSetting_) return;
  showSetting_ = show;
  ui_->showView->setVisible(!show);
  emit showSettingChanged(show);
}

// The package is not owned; with null the list becomes empty, because bgResManager then gives
// null.
void ZTMUIBackgroundEditViewControl::setPackage(scenebase::ZTMenuTemplatePackage *package) {
  package_ = package;
  reloadImageList();
}

void ZTMUIBackgroundEditViewControl::setEditTemplate(scenebase::ZTMenuTemplate *editTemplate) {
  editTemplate_ = editTemplate;
  emit templateValueChanged();
}

void ZTMUIBackgroundEditViewControl::showTemplateValues() {
  // Without the blockers, filling in the widgets would fire their signals and write the values
  // back through the setters; setUseColor would even register an undo step for a mere refresh.
  const QSignalBlocker a(ui_->aspect169Radio), b(ui_->aspect43Radio), c(ui_->useColorCheck),
      d(ui_->bgColorWell);
  ui_->aspect169Radio->setChecked(use169());
  ui_->aspect43Radio->setChecked(!use169());
  ui_->useColorCheck->setChecked(useColor());
  const QColor color = bgColor();
  // Without a template the colour is invalid, so the well keeps its last colour and is disabled
  // below. The aspect buttons are not disabled, as setUse169 also works without a template.
  if (color.isValid()) ui_->bgColorWell->setColor(color);
  ui_->bgColorWell->setEnabled(editTemplate_ != nullptr);
  ui_->useColorCheck->setEnabled(editTemplate_ != nullptr);
}

scenebase::ZTMenuBgResourceMgr *ZTMUIBackgroundEditViewControl::bgResManager() const {
  return package_ ? package_->backgroundResManger() : nullptr;
}

scenebase::ZTMenuIconResourceMgr *ZTMUIBackgroundEditViewControl::thumbnailResMgr() const {
  return package_ ? package_->thumbnaiResMgr() : nullptr;
}

bool ZTMUIBackgroundEditViewControl::isTemplateCreateApp() {
  return ZTMUBaseFunction::shareObject()->isTemplateCreateApp();
}

QColor ZTMUIBackgroundEditViewControl::bgColor() const {
  return editTemplate_ ? colorOf(editTemplate_->bgColor()) : QColor();
}

void ZTMUIBackgroundEditViewControl::setBgColor(const QColor &color) {
  if (!color.isValid() || !editTemplate_) return;
  editTemplate_->setBgColor(rgbaOf(color));
  // A colour that is not in use is stored without telling the delegate.
  if (editTemplate_->useColorBg() && delegate_) delegate_->ZTMUIBackgroundListDelegateUpdateBackground(this);
}

bool ZTMUIBackgroundEditViewControl::useColor() const {
  return editTemplate_ && editTemplate_->useColorBg();
}

void ZTMUIBackgroundEditViewControl::setUseColor(bool use) {
  if (!editTemplate_) return;
  const bool old = editTemplate_->useColorBg();
  // The undo step calls this same method, which in turn registers the value it replaces. Changing
  // false to true stores false; undoing sets false and registers true. The old value must
  // therefore be read before the write below.
  ZTMUIUndoManager::shareObject()->registerUndo(this, [this, old] { setUseColor(old); });
  editTemplate_->setUseColorBg(use);
  emit templateValueChanged();
  if (delegate_) delegate_->ZTMUIBackgroundListDelegateUpdateBackground(this);
}

bool ZTMUIBackgroundEditViewControl::use169() const {
  return editTemplate_ ? editTemplate_->aspect() == scenebase::DVDMenuAspect169 : emptyTemplateUse169_;
}

void ZTMUIBackgroundEditViewControl::setUse169(bool use) {
  if (!editTemplate_) {
    // With no template the choice is remembered here and read back by use169(); the delegate is
    // not told.
    emptyTemplateUse169_ = use;
    emit templateValueChanged();
    return;
  }
  editTemplate_->setAspect(use ? scenebase::DVDMenuAspect169 : scenebase::DVDMenuAspect43);
  emit templateValueChanged();
  if (delegate_) delegate_->ZTMUIBackgroundListDelegateAspectChange(this);
}

// The list holds the selection and the panel keeps no copy. The call may create the list, so it
// cannot be const.
ZTIndexSet ZTMUIBackgroundEditViewControl::selectIndexset() {
  return imageListControl()->selectSet();
}

void ZTMUIBackgroundEditViewControl::setSelectIndexset(const ZTIndexSet &set) {
  imageListControl()->setSelectSet(set);
}

bool ZTMUIBackgroundEditViewControl::canDeleteAtIndex(int index) const {
  auto *manager = bgResManager();
  if (!manager || index < 0 || index >= manager->numberOfItemList()) return false;
  return isTemplateCreateApp() || manager->itemSourceTypeAtIndex(index) == scenebase::ZTMenuSourceTypeUser;
}

// In the authoring tool the button stays enabled even with nothing selected, so clickDeleteButton
// has to make its own checks.
bool ZTMUIBackgroundEditViewControl::deleteButtonEnable() {
  if (isTemplateCreateApp()) return true;
  const ZTIndexSet set = selectIndexset();
  return !set.isEmpty() && canDeleteAtIndex(set.first());
}

const char *ZTMUIBackgroundEditViewControl::selectBkID() {
  const ZTIndexSet set = selectIndexset();
  auto *manager = bgResManager();
  if (set.isEmpty() || !manager) return nullptr;
  return manager->itemIDWithIndex(set.first());  // null past the end
}

void ZTMUIBackgroundEditViewControl::setSelectBkID(const char *backgroundID) {
  auto *manager = bgResManager();
  const int index = backgroundID && manager ? manager->indexOfItemID(backgroundID) : -1;
  // A null or unknown ID clears the selection.
  setSelectIndexset(index < 0 ? ZTIndexSet() : ZTIndexSet{index});
}

// The signal goes out for each selection change and refreshes the delete button. The delegate is
// told only while the template uses a picture, so browsing backgrounds does not disturb a colour
// fill.
void ZTMUIBackgroundEditViewControl::selectionDidChange() {
  emit selectIndexsetChanged();
  if (!editTemplate_ || editTemplate_->useColorBg() || !delegate_) return;
  if (const char *id = selectBkID()) delegate_->ZTMUIBackgroundListDelegateBackgroundChangeWithID(id, this);
}

// Returns the stored thumbnail or makes and stores one, so listing can add items to the package's
// thumbnail manager. The caller must make sure that there is a background manager; reloadImageList
// does.
QImage ZTMUIBackgroundEditViewControl::thumbnailAtIndex(int index) {
  auto *manager = bgResManager();
  auto *thumbnails = thumbnailResMgr();
  const char *id = manager->itemIDWithIndex(index);
  if (!id) return QImage();
  if (const char *thumbnailID = manager->thumbnailIDWithItemID(id)) {
    const QImage stored = decoded(thumbnails->iconDataWithID(thumbnailID));
    if (!stored.isNull()) return stored;
  }
  // None stored, or unreadable: made again from the background's own picture.
  auto bytes = manager->iconDataFor169WithID(id);
  // The 16:9 picture is preferred; the 4:3 one serves when the first is missing or empty.
  if (!bytes || bytes->empty()) bytes = manager->iconDataFor43WithID(id);
  const QImage thumbnail = ZTMUIBackgroundThumbnail(decoded(bytes), manager->streatchModeWithID(id),
                                                    colorOf(manager->padColorWithID(id)));
  const ZTBytes tiff = scenebase::dataWithImage(thumbnail);
  // A failed encode stores nothing, or every listing would add another empty item.
  if (!tiff.empty()) {
    // Linking the new ID to the background lets the next listing find the stored thumbnail instead
    // of drawing it again. Without an ID nothing is linked, and the picture is still returned for
    // display.
    if (const char *thumbnailID = thumbnails->addIconItemWithData(reinterpret_cast<const char *>(tiff.data()),
                                                                  long(tiff.size()), nullptr))
      manager->setThumbnailIDWithItemID(id, thumbnailID);
  }
  return thumbnail;
}

void ZTMUIBackgroundEditViewControl::reloadImageList() {
  ZTMUIImageObjectList list;
  if (auto *manager = bgResManager()) {
    for (int i = 0; i < manager->numberOfItemList(); ++i) {
      auto entry = ZTMUIImageObject::imageObject();
      entry->setImage(thumbnailAtIndex(i));
      entry->setCanDelete(canDeleteAtIndex(i));
      list.append(entry);
    }
  }
  imageListControl()->setImageList(list);
  // Emitted by hand so that the delete button is worked out again for the new rows. Calling
  // selectionDidChange instead would also send the delegate a background change on each reload.
  emit selectIndexsetChanged();
}

// Takes the highest index: with 5 backgrounds, row 4. The list must have been reloaded first so
// that this row exists.
void ZTMUIBackgroundEditViewControl::selectLastBackground() {
  if (auto *manager = bgResManager(); manager && manager->numberOfItemList() > 0)
    setSelectIndexset({manager->numberOfItemList() - 1});
}

void ZTMUIBackgroundEditViewControl::addNewCustomBackground() {
  ZTMUIImageOpenPanel::beginImageSheet(this, openPanel_,
                                       [this](const QImage &image) { addCustomBackgroundWithImage(image); });
}

void ZTMUIBackgroundEditViewControl::addCustomBackgroundWithImage(const QImage &image) {
  if (!package_) return;
  // The picture goes in as the 16:9 one, with opaque black padding and stretch mode 1.
  if (addABackground169Image(image, QImage(), QColor(0, 0, 0, 255), 1)) {
    reloadImageList();
    selectLastBackground();
  }
  // This route saves at once, whereas the settings view's callback in the constructor only adds
  // the picture and leaves the change mark set.
  package_->saveData();
}

// Either picture may be null, but not both. Returns the new background's ID, or null when there is
// no manager or nothing could be encoded, in which case no change is marked.
const char *ZTMUIBackgroundEditViewControl::addABackground169Image(const QImage &image169,
                                                                   const QImage &imge43,
                                                                   const QColor &padColor, int stretchMode) {
  auto *manager = bgResManager();
  if (!manager || (image169.isNull() && imge43.isNull())) return nullptr;
  const ZTBytes bytes169 = scenebase::dataWithImage(image169);
  const ZTBytes bytes43 = scenebase::dataWithImage(imge43);
  // Pictures that could not be encoded count as none.
  if (bytes169.empty() && bytes43.empty()) return nullptr;
  ZTMUIUndoManager::shareObject()->setChange(true);
  // A picture without bytes is passed as a null pointer with length 0.
  auto pointer = [](const ZTBytes &b) {
    return b.empty() ? nullptr : reinterpret_cast<const char *>(b.data());
  };
  // The 4:3 picture comes first here, the reverse of this method's own parameters.
  return manager->addBgItem(pointer(bytes43), long(bytes43.size()), pointer(bytes169), long(bytes169.size()),
                            stretchMode, rgbaOf(padColor), nullptr);
}

void ZTMUIBackgroundEditViewControl::clickSettingButton() {
  // Reset before showing, so the view does not appear with the previous values. Showing it reaches
  // setShowSetting(true) through eventFilter, which hides the normal content.
  customizeCtr()->resetValue();
  customizeCtr()->raise();
  customizeCtr()->show();
}

void ZTMUIBackgroundEditViewControl::clickDeleteButton() {
  const ZTIndexSet set = selectIndexset();
  auto *manager = bgResManager();
  // Only the first selected row is deleted.
  if (set.isEmpty() || !manager || !canDeleteAtIndex(set.first())) return;
  manager->removeItemAtIndex(set.first());
  ZTMUIUndoManager::shareObject()->setChange(true);
  reloadImageList();
}

void ZTMUIBackgroundEditViewControl::ZTMUImageListDelegate_deleteAtIndex(int index) {
  auto *manager = bgResManager();
  if (!manager || !canDeleteAtIndex(index)) return;
  // Copied before the removal, because the reload replaces the rows that the selection refers to.
  const ZTIndexSet copied = selectIndexset();
  manager->removeItemAtIndex(index);
  reloadImageList();
  // Keeps the selection on the same background where possible. With row 3 selected, deleting row 1
  // selects row 2, deleting row 5 leaves row 3, and deleting row 3 itself selects row 2.
  if (!copied.isEmpty()) {
    const int first = copied.first();
    if (first == index) {
      // The row above, or the new first row; nothing once the list is empty.
      setSelectIndexset(manager->numberOfItemList() > 0 ? ZTIndexSet{std::max(first - 1, 0)} : ZTIndexSet());
    } else if (first > index) {
      // The rows below the removed one moved up by one, so the same background now has the next
      // lower index.
      setSelectIndexset({first - 1});
    } else {
      setSelectIndexset(copied);
    }
  }
  if (isTemplateCreateApp()) {
    // Saved with the package later, like every other change of the tool.
    ZTMUIUndoManager::shareObject()->setChange(true);
  } else {
    // The package cannot be null here: the manager tested at the top was obtained from it.
    package_->saveData();
  }
}

// The list's add entry, switched on in the constructor for the authoring tool, opens the same
// settings view as the import button.
void ZTMUIBackgroundEditViewControl::ZTMUImageListDelegate_AddClickAction() {
  clickSettingButton();
}

}  // namespace scenedesk
