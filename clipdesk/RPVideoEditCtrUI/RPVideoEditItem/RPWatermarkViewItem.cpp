/*
 * Sets up a title's watermark as nothing, a text or a picture file. A text is drawn with the
 * chosen font and colour, saved as an image file, and handed to the item together with that file's
 * path; typing, a new font and a new colour all lead through textInputEndAction() to
 * waterMarkWith(). The font and colour dialogs are shared by all panels and report to the panel
 * that opened them last. The selected kind is announced by selectIndexChanged, which enables the
 * matching controls.
 */
#include "RPWatermarkViewItem.h"

#include "RPConvertStringToImg.h"
#include "RPDataSavePath.h"
#include "RPTemporaryFolder.h"
#include "RPVideoEditInfo.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMainBundle.h"
#include "ui_RPWatermarkViewItem.h"

#include <QColorDialog>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace clipdesk {

using dwcommon::RPConvertStringToImg;

namespace {

QFont systemFont20() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(20);
  return font;
}

// The shared font and colour panels live while a panel does; the colour
// outlives them, as the platform's colour panel keeps its colour.
struct SharedPanels {
  // Number of panels alive. The dialogs are created only while it is above zero.
  int panels = 0;
  std::unique_ptr<QFontDialog> font;
  std::unique_ptr<QColorDialog> color;
  // Guarded, so a change in a dialog that outlives its target panel is ignored.
  QPointer<RPWatermarkViewItem> fontTarget;
  QPointer<RPWatermarkViewItem> colorTarget;
  QColor current = Qt::white;
};

// Built on first use. The dialogs are released by the last panel and not left to static
// destruction, when the application object they need may be gone.
SharedPanels &shared() {
  static SharedPanels panels;
  return panels;
}

}  // namespace

RPWatermarkViewItem::RPWatermarkViewItem() {
  ++shared().panels;
}

RPWatermarkViewItem::~RPWatermarkViewItem() {
  // With two panels, deleting the first leaves the count at 1 and the dialogs open for the other.
  if (--shared().panels == 0) {
    shared().font.reset();
    shared().color.reset();
  }
}

std::unique_ptr<RPWatermarkViewItem> RPWatermarkViewItem::sharedInstance() {
  return std::make_unique<RPWatermarkViewItem>();
}

// Creates the dialog on first demand and returns null when no panel exists. It has no buttons, so
// a font takes effect as soon as it is picked.
QFontDialog *RPWatermarkViewItem::sharedFontPanel() {
  SharedPanels &s = shared();
  if (!s.font && s.panels > 0) {
    s.font = std::make_unique<QFontDialog>();
    s.font->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    s.font->setModal(false);
    // The target is looked up at every change, so one connection serves whichever panel opened the
    // dialog last.
    QObject::connect(s.font.get(), &QFontDialog::currentFontChanged, [](const QFont &font) {
      if (shared().fontTarget) shared().fontTarget->changeFont(font);
    });
  }
  return s.font.get();
}

QColorDialog *RPWatermarkViewItem::sharedColorPanel() {
  SharedPanels &s = shared();
  if (!s.color && s.panels > 0) {
    // Starts from the kept colour, so a dialog created anew continues where the last one ended.
    s.color = std::make_unique<QColorDialog>(s.current);
    s.color->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog |
                        QColorDialog::ShowAlphaChannel);
    s.color->setModal(false);
    QObject::connect(s.color.get(), &QColorDialog::currentColorChanged, [](const QColor &color) {
      // Stored before the target is told, because changeColor() reads the colour back through
      // sharedColor().
      shared().current = color;
      if (shared().colorTarget) shared().colorTarget->changeColor();
    });
  }
  return s.color.get();
}

QColor RPWatermarkViewItem::sharedColor() {
  return shared().current;
}

void RPWatermarkViewItem::setSharedColor(const QColor &color) {
  shared().current = color;
  if (shared().color) {
    // Blocked so that setting the colour from code does not make the target panel redraw its text.
    const QSignalBlocker blocker(shared().color.get());
    shared().color->setCurrentColor(color);
  }
}

// Empties the text field and shows the new item's transparency; the kind and the text are filled
// in by updataView(). Clearing from code does not send editingFinished, so nothing is written to
// an item here.
void RPWatermarkViewItem::setRepresentedObject(QObject *object) {
  if (ui_) ui_->stringField->clear();
  disconnect(transparencyObservation_);
  waterMarkVob_ = qobject_cast<RPVideoSettingWartMark *>(object);
  if (waterMarkVob_) {
    transparencyObservation_ = connect(waterMarkVob_, &RPVideoSettingWartMark::transparencyChanged, this,
                                       &RPWatermarkViewItem::showTransparency);
  }
  showTransparency();
}

QWidget *RPWatermarkViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPWatermarkViewItem>();
  ui_->setupUi(widget);
  return widget;
}

void RPWatermarkViewItem::viewDidLoad() {
  RPBaseItem::viewDidLoad();
  connect(ui_->stringField, &QLineEdit::editingFinished, this, &RPWatermarkViewItem::textInputEndAction);
  // The radio buttons use clicked, which comes from the user and not from setChecked(), so
  // showRadios() cannot start these actions again.
  connect(ui_->noneBtn, &QRadioButton::clicked, this, &RPWatermarkViewItem::noneSelectAction);
  connect(ui_->textBtn, &QRadioButton::clicked, this, &RPWatermarkViewItem::textSelectAction);
  connect(ui_->imgBtn, &QRadioButton::clicked, this, &RPWatermarkViewItem::imageAction);
  connect(ui_->imageFileButton, &QPushButton::clicked, this, &RPWatermarkViewItem::imageSelectAction);
  connect(ui_->fontButton, &QPushButton::clicked, this, &RPWatermarkViewItem::textAction);
  connect(ui_->colorButton, &QPushButton::clicked, this, &RPWatermarkViewItem::colorAction);
  connect(ui_->applyButton, &QPushButton::clicked, this, &RPWatermarkViewItem::aplayToAll);
  connect(ui_->transparencySlider, &QSlider::valueChanged, this, [this](int value) {
    // The label is set here as well as in showTransparency(), so it follows the slider even when
    // no item is set.
    ui_->transparencyValue->setText(QStringLiteral("%1%").arg(value));
    if (waterMarkVob_) waterMarkVob_->setTransparency(value);
  });
  // The text controls follow showText, the picture button showImage.
  connect(this, &RPWatermarkViewItem::selectIndexChanged, this, [this] {
    for (QWidget *w : {static_cast<QWidget *>(ui_->stringField), static_cast<QWidget *>(ui_->fontButton),
                       static_cast<QWidget *>(ui_->colorButton)})
      w->setEnabled(showText());
    ui_->imageFileButton->setEnabled(showImage());
  });
  ui_->applyButton->setVisible(needAplayToAll());
  textFont_ = systemFont20();
  fontColor_ = Qt::white;
  showTransparency();
  // Comes after the connection to selectIndexChanged, or the first selection would not reach the
  // controls.
  updataView();
}

void RPWatermarkViewItem::showTransparency() {
  if (!ui_ || !waterMarkVob_) return;
  // A stored value outside 0 to 100 is limited for display: 130 shows as 100%. The blocker keeps
  // that limited value from going back to the item.
  const int value = int(std::clamp<int64_t>(waterMarkVob_->transparency(), 0, 100));
  const QSignalBlocker blocker(ui_->transparencySlider);
  ui_->transparencySlider->setValue(value);
  ui_->transparencyValue->setText(QStringLiteral("%1%").arg(value));
}

void RPWatermarkViewItem::languageDidChanged() {
  if (!ui_) return;
  const QString language = lizationMgr()->language();
  const struct {
    const QString &name;
    int text, apply;
  } widths[] = {{ZTLanguageGerman, 70, 114},      {ZTLanguageFrench, 105, 104}, {ZTLanguageSpanish, 110, 104},
                {ZTLanguagePortuguese, 115, 104}, {ZTLanguageEnglish, 90, 104}, {ZTLanguageJapanese, 85, 104},
                {ZTLanguageItalian, 117, 104}};
  // Used for a language that is not in the table.
  int text = 90, apply = 104;
  for (const auto &row : widths) {
    if (language == row.name) {
      text = row.text;
      apply = row.apply;
      break;
    }
  }
  ui_->transparencyLabel->setFixedWidth(text);
  ui_->applyButton->setFixedWidth(apply);
}

// Sends the signal even when the index is unchanged, which brings the controls back in line with
// it.
void RPWatermarkViewItem::setSelectIndex(int64_t index) {
  selectIndex_ = index;
  emit selectIndexChanged();
}

// Checks the button whose position equals index, so the array order has to match the numbers of
// the watermark kinds. An index outside the array leaves all three unchecked.
void RPWatermarkViewItem::showRadios(int64_t index) {
  if (!ui_) return;
  QRadioButton *radios[] = {ui_->noneBtn, ui_->textBtn, ui_->imgBtn};
  for (int i = 0; i < 3; ++i) {
    const QSignalBlocker blocker(radios[i]);
    // An auto-exclusive button that is checked ignores setChecked(false), so the rule is lifted
    // while the state is set.
    radios[i]->setAutoExclusive(false);
    radios[i]->setChecked(i == index);
    radios[i]->setAutoExclusive(true);
  }
}

// Fills the panel from the item. The font goes back to the system font at 20 points and the colour
// to the shared one, so a text mark is drawn again with these.
void RPWatermarkViewItem::updataView() {
  textFont_ = systemFont20();
  fontColor_ = sharedColor();
  if (!waterMarkVob_ || !ui_) return;
  const QString text = waterMarkVob_->textString();
  // A null text ends the update with the selection as it was, while an empty one goes on to the
  // switch.
  if (text.isNull()) return;
  ui_->stringField->setText(text);
  QPointer<RPVideoSettingWartMark> vob = waterMarkVob_;
  // The picture and text cases leave the item's enable flag alone, unlike the radio button
  // actions; the default case turns the mark off through noneSelectAction().
  switch (vob->imageWaterMark()) {
    case RPWaterMarkKindImage:
      setSelectIndex(RPWaterMarkKindImage);
      vob->setImageWaterMark(RPWaterMarkKindImage);
      showRadios(RPWaterMarkKindImage);
      break;
    case RPWaterMarkKindText:
      // There is nothing to draw for an empty text, so the selection is left as it is.
      if (text.isEmpty()) break;
      ui_->stringField->setText(text);
      setSelectIndex(RPWaterMarkKindText);
      vob->setImageWaterMark(RPWaterMarkKindText);
      showRadios(RPWaterMarkKindText);
      textInputEndAction();
      break;
    default:
      noneSelectAction();
      break;
  }
}

void RPWatermarkViewItem::noneSelectAction() {
  setSelectIndex(RPWaterMarkKindNone);
  if (waterMarkVob_) waterMarkVob_->setImageWaterMark(RPWaterMarkKindNone);
  showRadios(RPWaterMarkKindNone);
  // The item is tested again because slots run by the calls above could have deleted it.
  if (waterMarkVob_) waterMarkVob_->setEnableWaterMark(false);
}

void RPWatermarkViewItem::textSelectAction() {
  setSelectIndex(RPWaterMarkKindText);
  if (waterMarkVob_) waterMarkVob_->setImageWaterMark(RPWaterMarkKindText);
  showRadios(RPWaterMarkKindText);
  // The text is drawn before the mark is enabled, so a text in the field already has its picture
  // by then.
  textInputEndAction();
  if (waterMarkVob_) waterMarkVob_->setEnableWaterMark(true);
}

void RPWatermarkViewItem::imageAction() {
  setSelectIndex(RPWaterMarkKindImage);
  if (waterMarkVob_) waterMarkVob_->setImageWaterMark(RPWaterMarkKindImage);
  showRadios(RPWaterMarkKindImage);
  if (waterMarkVob_) waterMarkVob_->setEnableWaterMark(true);
}

void RPWatermarkViewItem::textInputEndAction() {
  if (!ui_) return;
  const QString text = ui_->stringField->text();
  // An empty field leaves the item's text and picture as they are.
  if (text.isEmpty()) return;
  waterMarkWith(text);
}

QString RPWatermarkViewItem::waterImageFolder() {
  const QString support = RPDataSavePath::getUserSupportAppSupportDirectory();
  // Without a support folder the pictures go to the temporary folder.
  if (support.isEmpty()) return QString::fromStdString(RPTemporaryFolder());
  return QStringLiteral("%1/%2").arg(support, dwcommon::ZTMainBundleIdentifier());
}

// The name comes from the picture's bytes, so the same drawing leads to the same file and a
// different one to another. The hash is 40 hexadecimal digits, which fixes the length of the name.
QString RPWatermarkViewItem::waterImagePath(const QByteArray &tiff) {
  const QByteArray hash = QCryptographicHash::hash(tiff, QCryptographicHash::Sha1).toHex();
  return QDir(waterImageFolder())
      .filePath(QStringLiteral("waterMarkImg-%1.png").arg(QString::fromLatin1(hash)));
}

void RPWatermarkViewItem::waterMarkWith(const QString &text) {
  const QImage picture = RPConvertStringToImg::convertString(text, textFont_, fontColor_);
  const QByteArray tiff = RPConvertStringToImg::TIFFRepresentation(picture);
  if (tiff.isEmpty()) return;
  // Named after its content: another title's picture is never overwritten,
  // and a write that fails leaves the item on the picture it had.
  const QString path = waterImagePath(tiff);
  // QSaveFile does not create missing folders.
  QDir().mkpath(QFileInfo(path).path());
  QSaveFile file(path);
  // The data goes to a temporary file that takes the final name in commit(), so a failed or short
  // write leaves no partial picture under that name.
  if (!file.open(QIODevice::WriteOnly) || file.write(tiff) != tiff.size() || !file.commit()) return;
  QPointer<RPVideoSettingWartMark> vob = waterMarkVob_;
  // Drawing and saving work without an item; its absence matters only from here on.
  if (!vob) return;
  vob->setImageWaterMark(RPWaterMarkKindText);
  if (!vob) return;
  vob->setTextString(text);
  vob->setTextImagePath(path);
}

// Needs a loaded view, as the dialog is attached to its window. The dialog is opened without
// waiting and deletes itself when closed.
void RPWatermarkViewItem::imageSelectAction() {
  QWidget *window = view()->window();
  auto *dialog = new QFileDialog(window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setWindowModality(Qt::WindowModal);
  QStringList patterns;
  // Both the given and the upper-case spelling are listed: png gives *.png *.PNG.
  for (const QString &type : RPVideoEditInfo::productInfo()->waterMarkImgTypeArr())
    patterns << QStringLiteral("*.%1").arg(type) << QStringLiteral("*.%1").arg(type.toUpper());
  dialog->setNameFilter(patterns.join(u' '));
  // The item is fixed when the dialog opens, so the file goes to that title even if the panel
  // shows another one by the time of the answer. If the item has been deleted, the choice is
  // dropped.
  QPointer<RPVideoSettingWartMark> vob = waterMarkVob_;
  connect(dialog, &QFileDialog::fileSelected, this, [vob](const QString &path) {
    if (vob && !path.isEmpty()) vob->setImagePath(path);
  });
  dialog->open();
}

void RPWatermarkViewItem::textAction() {
  QFontDialog *panel = sharedFontPanel();
  {
    // The target may still be another panel here, and the blocker keeps this panel's font from
    // being sent to it. A default font stands for none chosen and is replaced by the 20 point
    // system font.
    const QSignalBlocker blocker(panel);
    panel->setCurrentFont(textFont_ == QFont() ? systemFont20() : textFont_);
  }
  shared().fontTarget = this;
  panel->show();
  panel->raise();
}

void RPWatermarkViewItem::colorAction() {
  QColorDialog *panel = sharedColorPanel();
  // From now on colour changes go to this panel. The dialog keeps showing the shared colour and is
  // not loaded with fontColor_.
  shared().colorTarget = this;
  panel->show();
  panel->raise();
  panel->activateWindow();
}

void RPWatermarkViewItem::aplayToAll() {
  if (applyToAllCallBack_) applyToAllCallBack_();
}

// The font is stored first because the redraw reads textFont_. With an empty field it is just kept
// for the next text.
void RPWatermarkViewItem::changeFont(const QFont &font) {
  textFont_ = font;
  textInputEndAction();
}

void RPWatermarkViewItem::changeColor() {
  fontColor_ = sharedColor();
  textInputEndAction();
}

// This and the accessors below return null until loadView() has run.
QRadioButton *RPWatermarkViewItem::noneBtn() const {
  return ui_ ? ui_->noneBtn : nullptr;
}
QRadioButton *RPWatermarkViewItem::textBtn() const {
  return ui_ ? ui_->textBtn : nullptr;
}
QRadioButton *RPWatermarkViewItem::imgBtn() const {
  return ui_ ? ui_->imgBtn : nullptr;
}
QLineEdit *RPWatermarkViewItem::stringField() const {
  return ui_ ? ui_->stringField : nullptr;
}
QPushButton *RPWatermarkViewItem::fontButton() const {
  return ui_ ? ui_->fontButton : nullptr;
}
QPushButton *RPWatermarkViewItem::colorButton() const {
  return ui_ ? ui_->colorButton : nullptr;
}
QPushButton *RPWatermarkViewItem::imageFileButton() const {
  return ui_ ? ui_->imageFileButton : nullptr;
}
QSlider *RPWatermarkViewItem::transparencySlider() const {
  return ui_ ? ui_->transparencySlider : nullptr;
}
QLabel *RPWatermarkViewItem::transparencyLabel() const {
  return ui_ ? ui_->transparencyLabel : nullptr;
}
QPushButton *RPWatermarkViewItem::applyButton() const {
  return ui_ ? ui_->applyButton : nullptr;
}

}  // namespace clipdesk
