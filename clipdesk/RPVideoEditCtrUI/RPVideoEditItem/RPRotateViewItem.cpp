/*
 * Turns and flips the picture of one rotation item through five buttons. The handlers read the
 * item's present state, compute the next one and store it back, so the panel keeps no angle or
 * flip of its own. The buttons are enabled only while an item is set.
 */
#include "RPRotateViewItem.h"

#include "ZTInternationalizationMgr.h"
#include "ui_RPRotateViewItem.h"

#include <QLabel>
#include <QPushButton>

namespace clipdesk {

RPRotateViewItem::RPRotateViewItem() = default;
RPRotateViewItem::~RPRotateViewItem() = default;

std::unique_ptr<RPRotateViewItem> RPRotateViewItem::sharedInstance() {
  return std::make_unique<RPRotateViewItem>();
}

void RPRotateViewItem::setRepresentedObject(QObject *object) {
  RPBaseItem::setRepresentedObject(object);
  // An object of another type gives null, which disables the buttons.
  rotateSet_ = qobject_cast<RPVideoSettingRatota *>(object);
  updateEnabled();
}

QWidget *RPRotateViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPRotateViewItem>();
  ui_->setupUi(widget);
  return widget;
}

void RPRotateViewItem::viewDidLoad() {
  RPBaseItem::viewDidLoad();
  connect(ui_->rotateRightButton, &QPushButton::clicked, this, &RPRotateViewItem::rotateClockwiseAction);
  connect(ui_->rotateLeftButton, &QPushButton::clicked, this,
          &RPRotateViewItem::rotateCounterClockwiseAction);
  connect(ui_->flipVButton, &QPushButton::clicked, this, &RPRotateViewItem::flipVAction);
  connect(ui_->flipHButton, &QPushButton::clicked, this, &RPRotateViewItem::flipHAction);
  connect(ui_->resetButton, &QPushButton::clicked, this, &RPRotateViewItem::resetAction);
  updateEnabled();
}

// Called both when the item changes and when the view loads, since either can come first.
void RPRotateViewItem::updateEnabled() {
  if (!ui_) return;
  for (QPushButton *b :
       {ui_->rotateLeftButton, ui_->rotateRightButton, ui_->flipHButton, ui_->flipVButton, ui_->resetButton})
    b->setEnabled(rotateSet_);
}

// Degrees count counter-clockwise.
void RPRotateViewItem::rotateClockwiseAction() {
  if (!rotateSet_) return;
  // Zero is taken as a full turn so that the result does not go negative: 0 becomes 360 and ends
  // at 270, while 90 ends at 0.
  const int64_t d = rotateSet_->degress() == 0 ? 360 : rotateSet_->degress();
  rotateSet_->setDegress((d - 90) % 360);
}

void RPRotateViewItem::rotateCounterClockwiseAction() {
  // The remainder closes the circle: 270 + 90 = 360 is stored as 0.
  if (rotateSet_) rotateSet_->setDegress((rotateSet_->degress() + 90) % 360);
}

void RPRotateViewItem::flipVAction() {
  if (rotateSet_) rotateSet_->setVFlip(!rotateSet_->vFlip());
}

void RPRotateViewItem::flipHAction() {
  if (rotateSet_) rotateSet_->setHFlip(!rotateSet_->hFlip());
}

void RPRotateViewItem::resetAction() {
  if (rotateSet_) rotateSet_->resetRatota();
}

// French gets the wider label and German the wider button. Both widths are stored even without a
// view, for the getters.
void RPRotateViewItem::languageDidChanged() {
  const QString language = lizationMgr()->language();
  textWidth_ = language == ZTLanguageFrench ? 450 : 374;
  resetTextWidth_ = language == ZTLanguageGerman ? 89 : 79;
  if (!ui_) return;
  ui_->rotateLabel->setMinimumWidth(textWidth_);
  ui_->resetButton->setFixedWidth(resetTextWidth_);
}

}  // namespace clipdesk
