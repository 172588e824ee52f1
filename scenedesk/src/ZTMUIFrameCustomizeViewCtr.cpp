/*
 * Holds three pictures and a rectangle as the working state of a sheet and hands them to a
 * delegate on Apply. Values arrive from callers, from the spin boxes and from the image panel
 * behind the choose buttons, and these routes meet in the same setters, which store the value,
 * refresh the widgets and emit a change signal. insertFrame_ is the master copy of the rectangle;
 * the four boxes only mirror and edit it. Apply and Cancel neither hide nor clear the sheet, so
 * that is left to the delegate.
 */
#include "ZTMUIFrameCustomizeViewCtr.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUIImageOpenPanel.h"
#include "ui_ZTMUIFrameCustomizeViewCtr.h"

#include <QFileDialog>
#include <QSignalBlocker>

namespace scenedesk {

ZTMUIFrameCustomizeViewCtr::ZTMUIFrameCustomizeViewCtr(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUIFrameCustomizeViewCtr>()) {
  ui_->setupUi(this);
  ui_->box->setBackgroundRole(QPalette::Window);
  connect(ui_->orginButton, &QPushButton::clicked, this, &ZTMUIFrameCustomizeViewCtr::clickSetOrginImage);
  connect(ui_->maskButton, &QPushButton::clicked, this, &ZTMUIFrameCustomizeViewCtr::clickSetMaskImage);
  connect(ui_->thumbnailButton, &QPushButton::clicked, this,
          &ZTMUIFrameCustomizeViewCtr::clickSetThumbnailImage);
  connect(ui_->applyButton, &QPushButton::clicked, this, &ZTMUIFrameCustomizeViewCtr::clickApplyButton);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &ZTMUIFrameCustomizeViewCtr::clickCancelButton);
  connect(ui_->xField, &QDoubleSpinBox::valueChanged, this, &ZTMUIFrameCustomizeViewCtr::setX);
  connect(ui_->yField, &QDoubleSpinBox::valueChanged, this, &ZTMUIFrameCustomizeViewCtr::setY);
  connect(ui_->wField, &QDoubleSpinBox::valueChanged, this, &ZTMUIFrameCustomizeViewCtr::setW);
  connect(ui_->hField, &QDoubleSpinBox::valueChanged, this, &ZTMUIFrameCustomizeViewCtr::setH);
  // Replaces the form's start values with the default rectangle. The boxes are already connected,
  // but their signals are blocked during this call.
  showInsertFrame();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUIFrameCustomizeViewCtr::languageDidChange);
  languageDidChange();
}

void ZTMUIFrameCustomizeViewCtr::languageDidChange() {
  auto *localization = ZTInternationalizationMgr::sharedObject();
  auto text = [localization](const char *key) {
    return localization->stringForKey(QString::fromLatin1(key));
  };
  ui_->orginLabel->setText(text("Menu_Frame"));
  ui_->orginButton->setText(text("Menu_ChooseFrame"));
  ui_->maskLabel->setText(text("Menu_Mask"));
  ui_->maskButton->setText(text("Menu_ChooseMask"));
  ui_->thumbnailLabel->setText(text("Menu_Thumbnail"));
  ui_->thumbnailButton->setText(text("Menu_ChooseThumbnail"));
  ui_->insertLabel->setText(text("Menu_ThumbnailArea"));
  ui_->wLabel->setText(text("Menu_Width"));
  ui_->hLabel->setText(text("Menu_Height"));
  ui_->cancelButton->setText(text("Menu_Cancel"));
  ui_->applyButton->setText(text("Menu_Apply"));
  // Copied from the labels, so these lines must stay after the label texts are set; earlier they
  // would pick up the previous language.
  ui_->orginCell->setAccessibleName(ui_->orginLabel->text());
  ui_->maskCell->setAccessibleName(ui_->maskLabel->text());
  ui_->thumbnailCell->setAccessibleName(ui_->thumbnailLabel->text());
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
ZTMUIFrameCustomizeViewCtr::~ZTMUIFrameCustomizeViewCtr() = default;

ZTMUIFrameCustomizeViewCtr *ZTMUIFrameCustomizeViewCtr::frameCustomizeViewCtr(QWidget *parent) {
  return new ZTMUIFrameCustomizeViewCtr(parent);
}

// A null image clears the picture. The member is stored before the signal goes out, so a slot that
// reads orginImage() gets the new one.
void ZTMUIFrameCustomizeViewCtr::setOrginImage(const QImage &image) {
  orginImage_ = image;
  ui_->orginCell->setImage(image);
  emit imagesChanged();
}

void ZTMUIFrameCustomizeViewCtr::setMaskImage(const QImage &image) {
  maskImage_ = image;
  ui_->maskCell->setImage(image);
  emit imagesChanged();
}

void ZTMUIFrameCustomizeViewCtr::setThumbnailImage(const QImage &image) {
  thumbnailImage_ = image;
  ui_->thumbnailCell->setImage(image);
  emit imagesChanged();
}

// Emits even when the rectangle is unchanged, so a slot that answers insertFrameChanged() by
// setting the rectangle again would recurse.
void ZTMUIFrameCustomizeViewCtr::setInsertFrame(const QRectF &frame) {
  insertFrame_ = frame;
  showInsertFrame();
  emit insertFrameChanged();
}

// Moves the rectangle and keeps its width: from (10, 10, 100, 100), setX(30) gives (30, 10, 100,
// 100). QRectF::setLeft() would hold the right edge instead and shrink the width to 80.
void ZTMUIFrameCustomizeViewCtr::setX(double x) {
  QRectF frame = insertFrame_;
  frame.moveLeft(x);
  setInsertFrame(frame);
}

void ZTMUIFrameCustomizeViewCtr::setY(double y) {
  QRectF frame = insertFrame_;
  frame.moveTop(y);
  setInsertFrame(frame);
}

void ZTMUIFrameCustomizeViewCtr::setW(double w) {
  QRectF frame = insertFrame_;
  frame.setWidth(w);
  setInsertFrame(frame);
}

void ZTMUIFrameCustomizeViewCtr::setH(double h) {
  QRectF frame = insertFrame_;
  frame.setHeight(h);
  setInsertFrame(frame);
}

void ZTMUIFrameCustomizeViewCtr::showInsertFrame() {
  // Without the blockers, setValue() would come back through setX() and its siblings. A spin box
  // rounds to its decimals and clamps to its range, so the altered number would then overwrite
  // insertFrame_.
  const QSignalBlocker bx(ui_->xField), by(ui_->yField), bw(ui_->wField), bh(ui_->hField);
  ui_->xField->setValue(insertFrame_.x());
  ui_->yField->setValue(insertFrame_.y());
  ui_->wField->setValue(insertFrame_.width());
  ui_->hField->setValue(insertFrame_.height());
}

// Uses the setters so that boxes and cells follow. Listeners get one insertFrameChanged() and
// three imagesChanged(), the first while the mask and thumbnail are still the old ones.
void ZTMUIFrameCustomizeViewCtr::reset() {
  setInsertFrame({10, 10, 100, 100});
  setOrginImage(QImage());
  setMaskImage(QImage());
  setThumbnailImage(QImage());
}

void ZTMUIFrameCustomizeViewCtr::clickSetOrginImage() {
  pickImage(&ZTMUIFrameCustomizeViewCtr::setOrginImage);
}
void ZTMUIFrameCustomizeViewCtr::clickSetMaskImage() {
  pickImage(&ZTMUIFrameCustomizeViewCtr::setMaskImage);
}
void ZTMUIFrameCustomizeViewCtr::clickSetThumbnailImage() {
  pickImage(&ZTMUIFrameCustomizeViewCtr::setThumbnailImage);
}

// The member pointer selects the setter that receives the picture. The three buttons share
// openPanel_, so a second request does nothing while a panel is open.
void ZTMUIFrameCustomizeViewCtr::pickImage(void (ZTMUIFrameCustomizeViewCtr::*set)(const QImage &)) {
  // Only the first chosen file counts; one that does not decode is no picture,
  // so the sheet never offers a frame that draws nothing.
  ZTMUIImageOpenPanel::beginImageSheet(this, openPanel_,
                                       [this, set](const QImage &image) { (this->*set)(image); });
}

void ZTMUIFrameCustomizeViewCtr::clickApplyButton() {
  // The delegate receives references to the members, so one that calls reset() on the sender must
  // store the values first.
  if (delegate_)
    delegate_->ZTMUIFrameCustomizeViewCtrDelegateApply(orginImage_, maskImage_, thumbnailImage_, insertFrame_,
                                                       this);
}

void ZTMUIFrameCustomizeViewCtr::clickCancelButton() {
  if (delegate_) delegate_->ZTMUIFrameCustomizeViewCtrDelegateCancel(this);
}

}  // namespace scenedesk
