/*
 * Edits the gain and the two fades of a volume item, converting between the seconds shown and the
 * ticks stored. Changes in the controls go to the item's setters, and five signals of the item
 * lead back to showItem(), which refreshes the whole panel under signal blockers. The connections
 * are kept in a list so that they can be cut together when the item changes or the panel ends.
 */
#include "RPVolumeViewItem.h"

#include "RPTimebase.h"
#include "ZTInternationalizationMgr.h"
#include "ui_RPVolumeViewItem.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace clipdesk {

namespace {

double secondsOf(int64_t ticks) {
  return double(ticks) / double(RPTimebase);
}
// Rounds to the nearest tick. Truncating could turn a product just below a whole tick into the
// tick before it, and the comparison in showItem() depends on ticks surviving the way to seconds
// and back.
int64_t ticksOf(double seconds) {
  return int64_t(std::llround(seconds * double(RPTimebase)));
}

}  // namespace

RPVolumeViewItem::RPVolumeViewItem() = default;

// Cut before ui_ is destroyed, as the connected slot uses it.
RPVolumeViewItem::~RPVolumeViewItem() {
  stopObserving();
}

std::unique_ptr<RPVolumeViewItem> RPVolumeViewItem::sharedInstance() {
  return std::make_unique<RPVolumeViewItem>();
}

RPVideoSettingsVolume *RPVolumeViewItem::volume() const {
  return qobject_cast<RPVideoSettingsVolume *>(representedObject());
}

// Clearing the list matters as much as disconnecting, since setRepresentedObject() appends to it.
void RPVolumeViewItem::stopObserving() {
  for (const auto &c : observations_) disconnect(c);
  observations_.clear();
}

void RPVolumeViewItem::setRepresentedObject(QObject *object) {
  // Done even if the same item is set again; otherwise every signal would be connected twice.
  stopObserving();
  RPBaseItem::setRepresentedObject(qobject_cast<RPVideoSettingsVolume *>(object));
  if (RPVideoSettingsVolume *item = volume()) {
    // The signals can share one loop because their signatures are the same; one with other
    // parameters would need a connect of its own.
    for (auto signal :
         {&RPVideoSettingsVolume::volumeValueChanged, &RPVideoSettingsVolume::fadeInValueChanged,
          &RPVideoSettingsVolume::fadeOutValueChanged, &RPVideoSettingsVolume::enableFadeInChanged,
          &RPVideoSettingsVolume::enableFadeOutChanged})
      observations_.push_back(connect(item, signal, this, &RPVolumeViewItem::showItem));
  }
  showItem();
}

QWidget *RPVolumeViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPVolumeViewItem>();
  ui_->setupUi(widget);
  return widget;
}

void RPVolumeViewItem::viewDidLoad() {
  RPBaseItem::viewDidLoad();
  connect(ui_->volumeSlider, &QSlider::valueChanged, this, [this](int percent) {
    if (RPVideoSettingsVolume *item = volume()) item->setVolumeValue(float(percent));
  });
  connect(ui_->fadeInCheck, &QCheckBox::toggled, this, [this](bool on) {
    if (RPVideoSettingsVolume *item = volume()) item->setEnableFadeIn(on);
  });
  connect(ui_->fadeOutCheck, &QCheckBox::toggled, this, [this](bool on) {
    if (RPVideoSettingsVolume *item = volume()) item->setEnableFadeOut(on);
  });
  connect(ui_->fadeInSpin, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
    if (RPVideoSettingsVolume *item = volume()) item->setFadeInValue(ticksOf(seconds));
  });
  connect(ui_->fadeOutSpin, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
    if (RPVideoSettingsVolume *item = volume()) item->setFadeOutValue(ticksOf(seconds));
  });
  connect(ui_->resetButton, &QPushButton::clicked, this, &RPVolumeViewItem::resetAction);
  showItem();
}

void RPVolumeViewItem::showItem() {
  if (!ui_) return;
  RPVideoSettingsVolume *item = volume();
  // Everything follows the presence of an item first; the fade fields are narrowed further at the
  // end by their switches.
  for (QWidget *w : std::initializer_list<QWidget *>{ui_->volumeSlider, ui_->fadeInCheck, ui_->fadeOutCheck,
                                                     ui_->fadeInSpin, ui_->fadeOutSpin, ui_->resetButton})
    w->setEnabled(item);
  if (!item) return;
  // A fade is at most the stream, when its length is known.
  const double length = item->durationTicks() > 0 ? secondsOf(item->durationTicks()) : 3600.0;
  for (QDoubleSpinBox *spin : {ui_->fadeInSpin, ui_->fadeOutSpin}) {
    // Lowering the maximum can clamp the value on show. Unblocked, moving from a long stream to
    // one of 4 seconds would write a 4 second fade into the new item before its own value had been
    // read.
    const QSignalBlocker blocker(spin);
    spin->setMaximum(length);
  }
  const float percent = item->volumeValue();
  {
    const QSignalBlocker blocker(ui_->volumeSlider);
    // A value that is not finite is shown as 100, as rounding it has no defined result. Otherwise
    // 99.6 shows as 100, and the blocker keeps the stored fraction from being replaced.
    ui_->volumeSlider->setValue(std::isfinite(percent) ? int(std::lround(percent)) : 100);
  }
  ui_->volumeValue->setText(
      QStringLiteral("%1%").arg(std::isfinite(percent) ? int(std::lround(percent)) : 100));
  const std::pair<QDoubleSpinBox *, int64_t> fades[] = {{ui_->fadeInSpin, item->fadeInValue()},
                                                        {ui_->fadeOutSpin, item->fadeOutValue()}};
  for (auto [spin, ticks] : fades) {
    // The echo of the user's own typing would reset the text under the cursor.
    if (ticksOf(spin->value()) == ticks) continue;
    const QSignalBlocker blocker(spin);
    spin->setValue(secondsOf(ticks));
  }
  const std::pair<QCheckBox *, bool> switches[] = {{ui_->fadeInCheck, item->enableFadeIn()},
                                                   {ui_->fadeOutCheck, item->enableFadeOut()}};
  for (auto [check, on] : switches) {
    // Without the blocker, setting the box would send toggled and write the switch back to the
    // item.
    const QSignalBlocker blocker(check);
    check->setChecked(on);
  }
  ui_->fadeInSpin->setEnabled(item->enableFadeIn());
  ui_->fadeOutSpin->setEnabled(item->enableFadeOut());
}

// The controls are not touched here; they follow through the item's change signals.
void RPVolumeViewItem::resetAction() {
  RPVideoSettingsVolume *item = volume();
  if (!item) return;
  // The switches stay as the user set them.
  item->setFadeInValue(0);
  item->setFadeOutValue(0);
  item->setVolumeValue(100.0f);
}

void RPVolumeViewItem::languageDidChanged() {
  // Stored even when no view is loaded, so resetTextWidth() can answer.
  resetTextWidth_ = lizationMgr()->language() == ZTLanguageGerman ? 89 : 79;
  if (ui_) ui_->resetButton->setFixedWidth(resetTextWidth_);
}

}  // namespace clipdesk
