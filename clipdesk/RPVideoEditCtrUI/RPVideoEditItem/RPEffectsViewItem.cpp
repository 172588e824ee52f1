/*
 * Shows the picture adjustments of one effect item and writes the user's changes straight back to
 * it. A moved slider calls the matching setter, and the item's valuesChanged signal brings control
 * back to showItem(), which copies the item's state into the controls with their signals blocked
 * so that the refresh does not write again. The effect pop-up is filled by languageDidChanged(),
 * so that has to run after the view is loaded before there are effects to choose from.
 */
#include "RPEffectsViewItem.h"

#include "RPCoreImageParameter.h"
#include "ZTInternationalizationMgr.h"
#include "ui_RPEffectsViewItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace clipdesk {

RPEffectsViewItem::RPEffectsViewItem() = default;

// The connection is cut here because the QObject base would drop it later, when ui_ is already
// destroyed and showItem() could no longer run.
RPEffectsViewItem::~RPEffectsViewItem() {
  disconnect(observation_);
}

std::unique_ptr<RPEffectsViewItem> RPEffectsViewItem::sharedInstance() {
  return std::make_unique<RPEffectsViewItem>();
}

RPVideoSettingEffect *RPEffectsViewItem::effect() const {
  return qobject_cast<RPVideoSettingEffect *>(representedObject());
}

// An object of another type is stored as null, which showItem() displays as a disabled panel. The
// old connection goes first, or the previous item would keep refreshing this panel. It may be
// called before the view exists, since viewDidLoad() calls showItem() again.
void RPEffectsViewItem::setRepresentedObject(QObject *object) {
  disconnect(observation_);
  RPBaseItem::setRepresentedObject(qobject_cast<RPVideoSettingEffect *>(object));
  if (RPVideoSettingEffect *item = effect())
    observation_ = connect(item, &RPVideoSettingEffect::valuesChanged, this, &RPEffectsViewItem::showItem);
  showItem();
}

QWidget *RPEffectsViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPEffectsViewItem>();
  ui_->setupUi(widget);
  return widget;
}

void RPEffectsViewItem::viewDidLoad() {
  RPBaseItem::viewDidLoad();
  using Setter = void (RPVideoSettingEffect::*)(int64_t);
  const std::pair<QSlider *, Setter> sliders[] = {
      {ui_->brightnessSlider, &RPVideoSettingEffect::setBrightness},
      {ui_->contrastSlider, &RPVideoSettingEffect::setContrast},
      {ui_->saturationSlider, &RPVideoSettingEffect::setSaturation},
      {ui_->hueSlider, &RPVideoSettingEffect::setHue},
      {ui_->sharpSlider, &RPVideoSettingEffect::setSharp},
      {ui_->vignetteSlider, &RPVideoSettingEffect::setVignette},
      {ui_->vibranceSlider, &RPVideoSettingEffect::setVibrance}};
  // The setter is copied into the lambda because entry ends with the loop. The item is looked up
  // at the time of the change, so these connections outlast a switch to another item.
  for (const auto &entry : sliders) {
    const auto setter = entry.second;
    connect(entry.first, &QSlider::valueChanged, this, [this, setter](int value) {
      if (RPVideoSettingEffect *item = effect()) (item->*setter)(value);
    });
  }
  // The number stored with the entry is written, not its position, so the order of the pop-up can
  // change without altering what an item means.
  connect(ui_->effectPopUp, &QComboBox::activated, this, [this](int index) {
    if (RPVideoSettingEffect *item = effect())
      item->setCoreImageType(ui_->effectPopUp->itemData(index).toLongLong());
  });
  connect(ui_->deinterlaceCheck, &QCheckBox::toggled, this, [this](bool on) {
    if (RPVideoSettingEffect *item = effect()) item->setDeinterlace(on);
  });
  connect(ui_->resetButton, &QPushButton::clicked, this, &RPEffectsViewItem::resetAction);
  connect(ui_->applyButton, &QPushButton::clicked, this, &RPEffectsViewItem::applayToAllAction);
  showItem();
}

void RPEffectsViewItem::fillEffectPopUp() {
  // Clearing and refilling moves the current index, so signals are held back. The selection is
  // lost here, and languageDidChanged() restores it through showItem().
  const QSignalBlocker blocker(ui_->effectPopUp);
  ui_->effectPopUp->clear();
  ui_->effectPopUp->addItem(RPLocalizedString("Edit_NoneEffects"), QVariant::fromValue<qint64>(0));
  // The media layer's table, so the numbers stored in projects keep their
  // meaning. A name without a text of its own shows in English.
  for (const RPCoreImageEffect &e : RPCoreImageParameter::effects()) {
    const QString name = QString::fromLatin1(e.name);
    // Spaces are dropped to form the key: a name such as "Soft Glow" would be looked up as
    // Edit_Effect_SoftGlow. Getting the key itself back counts as having no translation.
    const QString key = QStringLiteral("Edit_Effect_") + QString(name).remove(u' ');
    const QString text = lizationMgr()->stringForKey(key);
    ui_->effectPopUp->addItem(text == key ? name : text, QVariant::fromValue<qint64>(e.number));
  }
}

void RPEffectsViewItem::showItem() {
  if (!ui_) return;
  RPVideoSettingEffect *item = effect();
  // The search starts at the widget holding the grid and picks sliders, pop-ups and buttons by
  // type, so a new control of these types inside it follows along. The deinterlace check box is
  // handled apart because it also depends on canDeinterlace().
  for (QWidget *w : ui_->grid->parentWidget()->findChildren<QWidget *>())
    if (qobject_cast<QSlider *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPushButton *>(w))
      w->setEnabled(item);
  ui_->applyButton->setVisible(needAplayToAll());
  if (!item) {
    ui_->deinterlaceCheck->setEnabled(false);
    return;
  }
  const std::pair<QSlider *, int64_t> values[] = {
      {ui_->brightnessSlider, item->brightness()}, {ui_->contrastSlider, item->contrast()},
      {ui_->saturationSlider, item->saturation()}, {ui_->hueSlider, item->hue()},
      {ui_->sharpSlider, item->sharp()},           {ui_->vignetteSlider, item->vignette()},
      {ui_->vibranceSlider, item->vibrance()}};
  QLabel *labels[] = {ui_->brightnessValue, ui_->contrastValue, ui_->saturationValue, ui_->hueValue,
                      ui_->sharpValue,      ui_->vignetteValue, ui_->vibranceValue};
  int i = 0;
  // The labels array must keep the order of values, as i pairs them. The slider is clamped to its
  // range while the label prints the stored number: with a range ending at 100, a stored 120 puts
  // the slider at 100, shows 120 and leaves the item unchanged.
  for (auto [slider, value] : values) {
    const QSignalBlocker blocker(slider);
    slider->setValue(int(std::clamp<int64_t>(value, slider->minimum(), slider->maximum())));
    labels[i++]->setText(QString::number(value));
  }
  {
    const QSignalBlocker blocker(ui_->effectPopUp);
    const int index = ui_->effectPopUp->findData(QVariant::fromValue<qint64>(item->coreImageType()));
    // A stored number that the pop-up does not hold gives -1 and falls back to the first entry,
    // without changing the item.
    ui_->effectPopUp->setCurrentIndex(index < 0 ? 0 : index);
  }
  const QSignalBlocker blocker(ui_->deinterlaceCheck);
  ui_->deinterlaceCheck->setChecked(item->deinterlace());
  ui_->deinterlaceCheck->setEnabled(item->canDeinterlace());
}

void RPEffectsViewItem::resetAction() {
  if (RPVideoSettingEffect *item = effect()) item->resetAction();
}

void RPEffectsViewItem::applayToAllAction() {
  if (applyToAllCallBack_) applyToAllCallBack_();
}

void RPEffectsViewItem::languageDidChanged() {
  const QString language = lizationMgr()->language();
  const bool german = language == ZTLanguageGerman;
  textWidth_ = german ? 92 : 82;
  applyTextWidth_ = german ? 114 : 104;
  resetTextWidth_ = german ? 89 : 79;
  // The widths are set before this check, so their getters answer even when no view is loaded.
  if (!ui_) return;
  for (QWidget *label : {ui_->brightnessLabel, ui_->contrastLabel, ui_->saturationLabel, ui_->hueLabel,
                         ui_->sharpLabel, ui_->vignetteLabel, ui_->vibranceLabel, ui_->effectLabel})
    label->setMinimumWidth(textWidth_);
  ui_->applyButton->setFixedWidth(applyTextWidth_);
  ui_->resetButton->setFixedWidth(resetTextWidth_);
  fillEffectPopUp();
  showItem();
}

}  // namespace clipdesk
