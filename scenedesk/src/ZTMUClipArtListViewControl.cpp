/*
 * Shows a manager's art clips as rows of an image list and lets the user import, delete and insert
 * them. The manager holds the data: reloadIconImageArray rebuilds the pictures and rows from it,
 * so an import or delete made with the buttons ends in a reload. A selection made in the list
 * arrives in setSelectSet, which refreshes the buttons and passes the clip's ID to the delegate.
 * Row numbers double as manager indexes, so firstSelectedRow checks them against the current count
 * before they are used.
 */
#include "ZTMUClipArtListViewControl.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUIImageOpenPanel.h"
#include "ZTMUIUndoManager.h"
#include "ZTMUImageListViewControl.h"
#include "ZTMenuIconResourceMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ui_ZTMUClipArtListViewControl.h"

#include <QFileDialog>

namespace scenedesk {

ZTMUClipArtListViewControl::ZTMUClipArtListViewControl(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUClipArtListViewControl>()) {
  ui_->setupUi(this);
  list_ = ZTMUImageListViewControl::imageListViewControl(ui_->listContainer);
  ui_->listLayout->addWidget(list_);
  connect(list_, &ZTMUImageListViewControl::selectSetChanged, this,
          &ZTMUClipArtListViewControl::setSelectSet);
  connect(ui_->importButton, &QPushButton::clicked, this, &ZTMUClipArtListViewControl::clickAddClipSource);
  connect(ui_->deleteButton, &QPushButton::clicked, this, &ZTMUClipArtListViewControl::clickDeleteClipSource);
  connect(ui_->insertButton, &QPushButton::clicked, this, &ZTMUClipArtListViewControl::clickAddArtclip);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUClipArtListViewControl::languageDidChange);
  // The signals report later changes only, so the first texts and button states are set by hand.
  languageDidChange();
  updateButtons();
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
ZTMUClipArtListViewControl::~ZTMUClipArtListViewControl() = default;

ZTMUClipArtListViewControl *ZTMUClipArtListViewControl::clipArtListViewControl(QWidget *parent) {
  return new ZTMUClipArtListViewControl(parent);
}

void ZTMUClipArtListViewControl::languageDidChange() {
  auto *localization = ZTInternationalizationMgr::sharedObject();
  ui_->importButton->setText(localization->stringForKey(QStringLiteral("Menu_Import")));
  ui_->deleteButton->setText(localization->stringForKey(QStringLiteral("Menu_Delete")));
  ui_->insertButton->setText(localization->stringForKey(QStringLiteral("Menu_AddToMenu")));
}

// The manager is not owned and must outlive its use here. Null empties the list and disables the
// import button.
void ZTMUClipArtListViewControl::setArtclipManager(scenebase::ZTMenuIconResourceMgr *manager) {
  artclipManager_ = manager;
  reloadIconImageArray();
}

void ZTMUClipArtListViewControl::reloadIconImageArray() {
  QList<QImage> icons;
  ZTMUIImageObjectList rows;
  if (artclipManager_) {
    for (int i = 0; i < artclipManager_->numberOfItemList(); ++i) {
      QImage icon;
      if (auto bytes = artclipManager_->iconDataWithID(artclipManager_->itemIDWithIndex(i));
          bytes && !bytes->empty())
        icon = scenebase::imageWithBytes(*bytes);
      // An undecodable clip keeps an empty row, so rows stay the manager's indexes.
      icons.append(icon);
      auto row = ZTMUIImageObject::imageObject();
      row->setImage(icon);
      rows.append(row);
    }
  }
  iconArray_ = icons;
  list_->setImageList(rows);
  // The stored selection is checked against the new count: if it still names row 4 and four clips
  // remain, insert and delete are disabled.
  updateButtons();
}

void ZTMUClipArtListViewControl::setSelectSet(const ZTIndexSet &set) {
  selectSet_ = set;
  // The list is also the sender of this set; the comparison keeps a selection that came from it
  // from being written back.
  if (list_->selectSet() != set) list_->setSelectSet(set);
  updateButtons();
  emit selectSetChanged(selectSet_);
  if (selectSet_.isEmpty() || !delegate_) return;
  const int row = firstSelectedRow();
  if (row >= 0) delegate_->ZTMUIArtclipLisDelegateSelectArtclip(artclipManager_->itemIDWithIndex(row));
}

// Gives -1 without a manager, without a selection or for a row past the end, so a result of 0 or
// more also proves that the manager is not null.
int ZTMUClipArtListViewControl::firstSelectedRow() const {
  if (!artclipManager_ || selectSet_.isEmpty()) return -1;
  const int row = selectSet_.first();
  return row >= 0 && row < artclipManager_->numberOfItemList() ? row : -1;
}

bool ZTMUClipArtListViewControl::canDeleteAtRow(int row) const {
  // Must come first: firstSelectedRow gives -1 when there is no manager, and the test below would
  // dereference it.
  if (row < 0) return false;
  // Inside the application only the user's own clips may go.
  return ZTMUBaseFunction::shareObject()->isTemplateCreateApp() ||
         artclipManager_->itemSourceTypeAtIndex(row) == scenebase::ZTMenuSourceTypeUser;
}

void ZTMUClipArtListViewControl::updateButtons() {
  const int row = firstSelectedRow();
  ui_->insertButton->setEnabled(row >= 0);
  ui_->deleteButton->setEnabled(canDeleteAtRow(row));
  ui_->importButton->setEnabled(artclipManager_ != nullptr);
}

void ZTMUClipArtListViewControl::clickAddClipSource() {
  // One sheet at a time: a pointer still set means the previous dialog exists.
  if (openPanel_ || !artclipManager_) return;
  openPanel_ = ZTMUIImageOpenPanel::beginSheet(this, [this](const QStringList &files) {
    QString unreadable;
    for (const QString &file : files) {
      const QImage image = ZTMUIImageOpenPanel::imageWithFile(file);
      if (image.isNull() || !addIcon(image)) {
        // A bad file does not stop the others; the notice names only the first one that failed.
        if (unreadable.isEmpty()) unreadable = file;
      }
    }
    reloadIconImageArray();
    if (!unreadable.isEmpty()) ZTMUIImageOpenPanel::showUnreadableNotice(this, unreadable);
  });
  // Clearing the pointer when the dialog goes lets the next click open a new one.
  connect(openPanel_, &QObject::destroyed, this, [this] { openPanel_ = nullptr; });
}

// Does not refresh the list; the import callback reloads once after its last file.
bool ZTMUClipArtListViewControl::addIcon(const QImage &image) {
  if (!artclipManager_) return false;
  const scenebase::ZTBytes tiff = scenebase::dataWithImage(image);
  if (tiff.empty()) return false;
  artclipManager_->addIconItemWithData(reinterpret_cast<const char *>(tiff.data()), long(tiff.size()),
                                       "default");
  ZTMUIUndoManager::shareObject()->setChange(true);
  return true;
}

void ZTMUClipArtListViewControl::clickDeleteClipSource() {
  const int row = firstSelectedRow();
  // Checked again because this method is public and can be called whatever the button's state.
  if (!canDeleteAtRow(row)) return;
  artclipManager_->removeItemAtIndex(row);
  ZTMUIUndoManager::shareObject()->setChange(true);
  reloadIconImageArray();
}

void ZTMUClipArtListViewControl::clickAddArtclip() {
  const int row = firstSelectedRow();
  if (row >= 0 && delegate_)
    delegate_->ZTMUIArtclipLisDelegateAddArtclip(artclipManager_->itemIDWithIndex(row));
}

}  // namespace scenedesk
