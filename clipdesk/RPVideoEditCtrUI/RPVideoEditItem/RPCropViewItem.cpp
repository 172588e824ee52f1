/*
 * Edits a crop rectangle and its ratio through four number fields, a pop-up and a reset button.
 * Input goes to the crop item, and showItem() then reads back what the item kept; the item's
 * change signals lead to the same showItem(), so edits made elsewhere show up too. The item and
 * the widget can arrive in either order, because showItem() does nothing without a widget and
 * viewDidLoad() calls it once the widget is there.
 */
#include "RPCropViewItem.h"

#include "RPUIConventions.h"
#include "ZTInternationalizationMgr.h"
#include "ui_RPCropViewItem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace clipdesk {

namespace {

// The ratio pop-up's items in order, by ratio code; the last is free.
constexpr int kRatioCodes[] = {RPCropRatioSource, RPCropRatio16x9, RPCropRatio4x3, 3};

}  // namespace

RPCropViewItem::RPCropViewItem() = default;

RPCropViewItem::~RPCropViewItem() {
  stopObserving();
}

std::unique_ptr<RPCropViewItem> RPCropViewItem::sharedInstance() {
  return std::make_unique<RPCropViewItem>();
}

void RPCropViewItem::setRepresentedObject(QObject *object) {
  // The old item's connections must go before settingCrop_ changes, or its signals would still
  // refresh the panel.
  stopObserving();
  settingCrop_ = qobject_cast<RPVideoSettingCrop *>(object);
  if (!settingCrop_) return;
  for (auto signal : {&RPVideoSettingCrop::frameLeftChanged, &RPVideoSettingCrop::frameTopChanged,
                      &RPVideoSettingCrop::frameWidthChanged, &RPVideoSettingCrop::frameHeightChanged,
                      &RPVideoSettingCrop::cropRatioChanged, &RPVideoSettingCrop::sizeStrChanged})
    observations_.push_back(connect(settingCrop_, signal, this, &RPCropViewItem::showItem));
  showItem();
}

void RPCropViewItem::stopObserving() {
  for (const auto &c : observations_) disconnect(c);
  observations_.clear();
}

QWidget *RPCropViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPCropViewItem>();
  ui_->setupUi(widget);
  return widget;
}

void RPCropViewItem::viewDidLoad() {
  RPBaseItem::viewDidLoad();
  const QRegularExpression digits(QStringLiteral("[0-9]{0,6}"));
  const std::pair<QLineEdit *, const char *> fields[] = {{ui_->leftField, "frameLeft"},
                                                         {ui_->topField, "frameTop"},
                                                         {ui_->widthField, "frameWidth"},
                                                         {ui_->heightField, "frameHeight"}};
  for (const auto &entry : fields) {
    QLineEdit *field = entry.first;
    const char *key = entry.second;
    field->setValidator(new QRegularExpressionValidator(digits, field));
    // The key is the item's Qt property name for this field, so one handler serves all four.
    // editingFinished comes on Return or loss of focus, not on a keystroke, so a half-typed number
    // is not stored.
    connect(field, &QLineEdit::editingFinished, this, [this, field, key] { fieldEdited(field, key); });
  }
  // activated is sent for a user's choice and not for setCurrentIndex(), so showItem() cannot set
  // the ratio by itself.
  connect(ui_->ratioPopUp, &QComboBox::activated, this, [this](int index) {
    if (settingCrop_ && index >= 0 && index < int(std::size(kRatioCodes)))
      settingCrop_->setCropRatio(kRatioCodes[index]);
    showItem();
  });
  connect(ui_->resetButton, &QPushButton::clicked, this, &RPCropViewItem::reSetAction);
  showItem();
}

void RPCropViewItem::fieldEdited(QLineEdit *field, const char *key) {
  if (settingCrop_ && !field->text().trimmed().isEmpty())
    settingCrop_->setProperty(key, QVariant::fromValue<qint64>(RPLeadingInteger(field->text())));
  // What the item kept, also for an emptied field, which changes nothing.
  showItem();
}

void RPCropViewItem::showItem() {
  if (!ui_) return;
  const bool bound = settingCrop_;
  for (QWidget *w : std::initializer_list<QWidget *>{ui_->leftField, ui_->topField, ui_->widthField,
                                                     ui_->heightField, ui_->ratioPopUp, ui_->resetButton})
    w->setEnabled(bound);
  // Without an item the controls are disabled and keep their last texts.
  if (!bound) return;
  const std::pair<QLineEdit *, qint64> values[] = {{ui_->leftField, settingCrop_->frameLeft()},
                                                   {ui_->topField, settingCrop_->frameTop()},
                                                   {ui_->widthField, settingCrop_->frameWidth()},
                                                   {ui_->heightField, settingCrop_->frameHeight()}};
  for (auto [field, value] : values) {
    const QSignalBlocker blocker(field);
    field->setText(QString::number(value));
  }
  ui_->sizeLabel->setText(settingCrop_->sizeStr());
  const QSignalBlocker blocker(ui_->ratioPopUp);
  const int ratio = settingCrop_->cropRatio();
  // Codes 0 to 2 are also their rows in the pop-up; any other code, such as 3 or -1, selects row
  // 3.
  ui_->ratioPopUp->setCurrentIndex(ratio >= 0 && ratio <= 2 ? ratio : 3);
}

void RPCropViewItem::reSetAction() {
  // The fields follow through the item's change signals, so showItem() is not called here.
  if (settingCrop_) settingCrop_->resetAction();
}

void RPCropViewItem::languageDidChanged() {
  const QString language = lizationMgr()->language();
  const std::pair<const QString &, int> widths[] = {
      {ZTLanguageGerman, 35},  {ZTLanguageFrench, 48},   {ZTLanguageSpanish, 58}, {ZTLanguagePortuguese, 58},
      {ZTLanguageEnglish, 28}, {ZTLanguageJapanese, 15}, {ZTLanguageItalian, 60}};
  // A language that the table does not list keeps 15.
  textWidth_ = 15;
  for (const auto &[name, width] : widths) {
    if (language == name) {
      textWidth_ = width;
      break;
    }
  }
  resetTextWidth_ = language == ZTLanguageGerman ? 89 : 79;
  if (!ui_) return;
  // Pop-up entries are not widgets with a key, so RPApplyLocalizedTexts() does not reach them and
  // they are set here. Rows 1 and 2 are left as they are.
  ui_->ratioPopUp->setItemText(0, RPLocalizedString("Edit_Keep"));
  ui_->ratioPopUp->setItemText(3, RPLocalizedString("Edit_Any"));
  // The column is at least that wide; longer labels still show whole.
  for (QWidget *label : {ui_->leftLabel, ui_->topLabel, ui_->widthLabel, ui_->heightLabel})
    label->setMinimumWidth(textWidth_);
  ui_->resetButton->setFixedWidth(resetTextWidth_);
}

}  // namespace clipdesk
