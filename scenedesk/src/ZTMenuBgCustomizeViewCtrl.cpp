/*
 * Collects two pictures, a stretch mode and a pad colour, and shows their effect in two preview
 * cells. Input from the buttons, the radio group and the colour well goes through the public
 * setters, which store the value, update the widgets and then emit a signal. The previews take
 * mode and colour from those signals, and their picture directly from the setter. Nothing leaves
 * the sheet until Apply passes the stored values to the block.
 */
#include "ZTMenuBgCustomizeViewCtrl.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUIImageOpenPanel.h"
#include "ui_ZTMenuBgCustomizeViewCtrl.h"

#include <QFileDialog>
#include <QSignalBlocker>

namespace scenedesk {

ZTMenuBgCustomizeViewCtrl::ZTMenuBgCustomizeViewCtrl(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMenuBgCustomizeViewCtrl>()) {
  ui_->setupUi(this);
  ui_->box->setBackgroundRole(QPalette::Window);
  connect(ui_->add169Button, &QPushButton::clicked, this, &ZTMenuBgCustomizeViewCtrl::clickAdd169Button);
  connect(ui_->add43Button, &QPushButton::clicked, this, &ZTMenuBgCustomizeViewCtrl::clickAdd43Button);
  connect(ui_->applyButton, &QPushButton::clicked, this, &ZTMenuBgCustomizeViewCtrl::clickApplyButton);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &ZTMenuBgCustomizeViewCtrl::clickCancelButton);
  // Picking a radio button also switches another one off, so toggled arrives with false too.
  // Acting on true alone sets the mode once for each pick.
  connect(ui_->stretchAnyRadio, &ZTRadioButtonCell::toggled, this, [this](bool on) {
    if (on) setStretchAny(true);
  });
  connect(ui_->stretchShortRadio, &ZTRadioButtonCell::toggled, this, [this](bool on) {
    if (on) setStretchShort(true);
  });
  connect(ui_->stretchLongRadio, &ZTRadioButtonCell::toggled, this, [this](bool on) {
    if (on) setStretchLong(true);
  });
  connect(ui_->padColorWell, &ZTMUIColorWell::colorChanged, this, &ZTMenuBgCustomizeViewCtrl::setPadColor);
  // Both previews follow the mode and the pad colour.
  for (ZTMUIImageCell *cell : {ui_->cell169, ui_->cell43}) {
    connect(this, &ZTMenuBgCustomizeViewCtrl::stretchModeChanged, cell, &ZTMUIImageCell::setStreachMode);
    connect(this, &ZTMenuBgCustomizeViewCtrl::padColorChanged, cell, &ZTMUIImageCell::setPadColor);
    // The connections carry later changes, so the starting mode and colour have to be pushed by
    // hand.
    cell->setStreachMode(stretchMode_);
    cell->setPadColor(padColor_);
  }
  showStretchMode();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMenuBgCustomizeViewCtrl::languageDidChange);
  languageDidChange();
}

void ZTMenuBgCustomizeViewCtrl::languageDidChange() {
  auto *localization = ZTInternationalizationMgr::sharedObject();
  auto text = [localization](const char *key) {
    return localization->stringForKey(QString::fromLatin1(key));
  };
  ui_->stretchAnyRadio->setText(text("Menu_Stretch"));
  ui_->stretchShortRadio->setText(text("Menu_Fit"));
  ui_->stretchLongRadio->setText(text("Menu_Fill"));
  ui_->padLabel->setText(text("Menu_PadColor"));
  // The accessible name is read back from the label, so the label needs its new text first.
  ui_->padColorWell->setAccessibleName(ui_->padLabel->text());
  ui_->cancelButton->setText(text("Menu_Cancel"));
  ui_->applyButton->setText(text("Menu_Apply"));
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
ZTMenuBgCustomizeViewCtrl::~ZTMenuBgCustomizeViewCtrl() = default;

ZTMenuBgCustomizeViewCtrl *ZTMenuBgCustomizeViewCtrl::bgCustomizeViewCtr(QWidget *parent) {
  return new ZTMenuBgCustomizeViewCtrl(parent);
}

ZTMUIImageCell *ZTMenuBgCustomizeViewCtrl::cell169() const {
  return ui_->cell169;
}
ZTMUIImageCell *ZTMenuBgCustomizeViewCtrl::cell43() const {
  return ui_->cell43;
}

void ZTMenuBgCustomizeViewCtrl::setImage169(const QImage &image) {
  image169_ = image;
  ui_->cell169->setImage(image);
  emit image169Changed();
}

void ZTMenuBgCustomizeViewCtrl::setImage43(const QImage &image) {
  image43_ = image;
  ui_->cell43->setImage(image);
  emit image43Changed();
}

void ZTMenuBgCustomizeViewCtrl::setPadColor(const QColor &color) {
  padColor_ = color;
  // The well's colorChanged signal is connected to this setter; blocking it keeps setColor from
  // calling back in.
  const QSignalBlocker blocker(ui_->padColorWell);
  ui_->padColorWell->setColor(color);
  emit padColorChanged(padColor_);
}

void ZTMenuBgCustomizeViewCtrl::setStretchMode(int mode) {
  stretchMode_ = mode;
  showStretchMode();
  emit stretchModeChanged(stretchMode_);
}

void ZTMenuBgCustomizeViewCtrl::showStretchMode() {
  // All three buttons are silenced together, since checking one may uncheck another. An unblocked
  // toggled(true) would run setStretchMode again from inside itself. With mode 2, for instance,
  // stretchLong() alone is true and its button ends up checked.
  const QSignalBlocker any(ui_->stretchAnyRadio), fit(ui_->stretchShortRadio), fill(ui_->stretchLongRadio);
  ui_->stretchAnyRadio->setChecked(stretchAny());
  ui_->stretchShortRadio->setChecked(stretchShort());
  ui_->stretchLongRadio->setChecked(stretchLong());
}

void ZTMenuBgCustomizeViewCtrl::resetValue() {
  setImage169(QImage());
  setImage43(QImage());
  setStretchMode(0);
  // In 8-bit channels this is about (128, 102, 153), opaque.
  setPadColor(QColor::fromRgbF(0.5f, 0.4f, 0.6f, 1.0f));
}

void ZTMenuBgCustomizeViewCtrl::clickAdd169Button() {
  pickImage(true);
}
void ZTMenuBgCustomizeViewCtrl::clickAdd43Button() {
  pickImage(false);
}

void ZTMenuBgCustomizeViewCtrl::pickImage(bool for169) {
  // Only the first chosen file counts; one that does not decode changes nothing.
  ZTMUIImageOpenPanel::beginImageSheet(this, openPanel_, [this, for169](const QImage &image) {
    for169 ? setImage169(image) : setImage43(image);
  });
}

void ZTMenuBgCustomizeViewCtrl::clickApplyButton() {
  hide();
  // A picture that was not chosen is passed as a null QImage. The values stay in the sheet after
  // Apply and after Cancel, until a setter or resetValue replaces them.
  if (bgAddBlock_) bgAddBlock_(image169_, image43_, padColor_, stretchMode_);
}

void ZTMenuBgCustomizeViewCtrl::clickCancelButton() {
  hide();
}

}  // namespace scenedesk
