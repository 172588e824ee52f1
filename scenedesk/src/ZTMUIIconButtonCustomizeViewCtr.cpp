/*
 * Collects three pictures for an icon set and passes them to a delegate on Apply. A choose button
 * opens the shared image panel, and the decoded picture goes through the same setter that outside
 * callers use, which stores it, shows it in its cell and emits imagesChanged(). The pictures stay
 * in place after Apply or Cancel, so an owner that shows the sheet again calls reset() if it wants
 * it empty.
 */
#include "ZTMUIIconButtonCustomizeViewCtr.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUIImageOpenPanel.h"
#include "ui_ZTMUIIconButtonCustomizeViewCtr.h"

#include <QFileDialog>

namespace scenedesk {

ZTMUIIconButtonCustomizeViewCtr::ZTMUIIconButtonCustomizeViewCtr(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUIIconButtonCustomizeViewCtr>()) {
  ui_->setupUi(this);
  ui_->box->setBackgroundRole(QPalette::Window);
  connect(ui_->previousButton, &QPushButton::clicked, this,
          &ZTMUIIconButtonCustomizeViewCtr::clickSetPreviousImage);
  connect(ui_->playButton, &QPushButton::clicked, this, &ZTMUIIconButtonCustomizeViewCtr::clickSetPlayImage);
  connect(ui_->nextButton, &QPushButton::clicked, this, &ZTMUIIconButtonCustomizeViewCtr::clickSetNextImage);
  connect(ui_->applyButton, &QPushButton::clicked, this, &ZTMUIIconButtonCustomizeViewCtr::clickApplyButton);
  connect(ui_->cancelButton, &QPushButton::clicked, this,
          &ZTMUIIconButtonCustomizeViewCtr::clickCancelButton);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUIIconButtonCustomizeViewCtr::languageDidChange);
  // The signal reports later changes only, so the first texts need this direct call.
  languageDidChange();
}

// Fetches the texts anew on each call, so a text added to the sheet belongs here to follow a
// language switch.
void ZTMUIIconButtonCustomizeViewCtr::languageDidChange() {
  auto *localization = ZTInternationalizationMgr::sharedObject();
  auto text = [localization](const char *key) {
    return localization->stringForKey(QString::fromLatin1(key));
  };
  ui_->previousLabel->setText(text("Menu_Previous"));
  ui_->previousButton->setText(text("Menu_ChoosePrevious"));
  ui_->playLabel->setText(text("TitlePreviewCtrl_Play"));
  ui_->playButton->setText(text("Menu_ChoosePlay"));
  ui_->nextLabel->setText(text("Menu_Next"));
  ui_->nextButton->setText(text("Menu_ChooseNext"));
  ui_->cancelButton->setText(text("Menu_Cancel"));
  ui_->applyButton->setText(text("Menu_Apply"));
  // The accessible names reuse the label texts, so the labels have to be set first.
  ui_->previousCell->setAccessibleName(ui_->previousLabel->text());
  ui_->playCell->setAccessibleName(ui_->playLabel->text());
  ui_->nextCell->setAccessibleName(ui_->nextLabel->text());
}

// The Ui class is complete only in this source file, and unique_ptr needs that to delete it.
ZTMUIIconButtonCustomizeViewCtr::~ZTMUIIconButtonCustomizeViewCtr() = default;

// A parent takes ownership in the usual Qt way; with null the caller has to delete the sheet.
ZTMUIIconButtonCustomizeViewCtr *ZTMUIIconButtonCustomizeViewCtr::iconCustomizeViewCtr(QWidget *parent) {
  return new ZTMUIIconButtonCustomizeViewCtr(parent);
}

// A null image empties the cell. The signal is the same for the three pictures and also goes out
// when the new picture equals the old, so listeners have to read back what they need.
void ZTMUIIconButtonCustomizeViewCtr::setPrevious(const QImage &image) {
  previous_ = image;
  ui_->previousCell->setImage(image);
  emit imagesChanged();
}

void ZTMUIIconButtonCustomizeViewCtr::setPlay(const QImage &image) {
  play_ = image;
  ui_->playCell->setImage(image);
  emit imagesChanged();
}

void ZTMUIIconButtonCustomizeViewCtr::setNext(const QImage &image) {
  next_ = image;
  ui_->nextCell->setImage(image);
  emit imagesChanged();
}

// Emits imagesChanged() three times; during the first, play_ and next_ still hold their old
// pictures.
void ZTMUIIconButtonCustomizeViewCtr::reset() {
  setPrevious(QImage());
  setPlay(QImage());
  setNext(QImage());
}

void ZTMUIIconButtonCustomizeViewCtr::clickSetPreviousImage() {
  pickImage(&ZTMUIIconButtonCustomizeViewCtr::setPrevious);
}
void ZTMUIIconButtonCustomizeViewCtr::clickSetPlayImage() {
  pickImage(&ZTMUIIconButtonCustomizeViewCtr::setPlay);
}
void ZTMUIIconButtonCustomizeViewCtr::clickSetNextImage() {
  pickImage(&ZTMUIIconButtonCustomizeViewCtr::setNext);
}

// One helper serves the three buttons, with the member pointer naming the target setter. As
// openPanel_ is shared too, only one panel can be open for this sheet.
void ZTMUIIconButtonCustomizeViewCtr::pickImage(
    void (ZTMUIIconButtonCustomizeViewCtr::*set)(const QImage &)) {
  // Only the first chosen file counts; one that does not decode changes nothing.
  ZTMUIImageOpenPanel::beginImageSheet(this, openPanel_,
                                       [this, set](const QImage &image) { (this->*set)(image); });
}

// Pictures that were not chosen go out as null images; nothing here demands a full set. The
// references point at the members, so the delegate must store them before it resets the sender.
void ZTMUIIconButtonCustomizeViewCtr::clickApplyButton() {
  if (delegate_) delegate_->ZTMUIIconButtonCustomizeDelegateApply(previous_, play_, next_, this);
}

void ZTMUIIconButtonCustomizeViewCtr::clickCancelButton() {
  if (delegate_) delegate_->ZTMUIIconButtonCustomizeDelegateCancel(this);
}

}  // namespace scenedesk
