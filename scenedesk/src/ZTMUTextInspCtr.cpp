/*
 * Edits the font, size and colour of texts through one sample document and a list of selected
 * documents. The format of the sample's first character is what the getters return and the
 * controls show. A control's change goes through apply, which formats the sample and the selected
 * documents and then signals, and that signal refreshes the controls. Selecting works the other
 * way round: setSelectTextArray copies the first text's formatting into the sample.
 */
#include "ZTMUTextInspCtr.h"

#include "ZTInternationalizationMgr.h"
#include "ZTMUIColorWell.h"
#include "ZTMUITextChangeCounter.h"
#include "ui_ZTMUTextInspCtr.h"

#include <QFontDatabase>
#include <QSignalBlocker>
#include <QTextCursor>

namespace scenedesk {

namespace {

// A cursor's charFormat describes the character before it, so position 1 reads the first
// character; an empty document has only position 0. The cast is there because QTextCursor wants a
// non-const document, which is only read here.
QTextCharFormat firstCharFormat(const QTextDocument &storage) {
  QTextCursor cursor(const_cast<QTextDocument *>(&storage));
  cursor.setPosition(storage.isEmpty() ? 0 : 1);
  return cursor.charFormat();
}

}  // namespace

ZTMUTextInspectionCtr::ZTMUTextInspectionCtr(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUTextInspectionCtr>()) {
  ui_->setupUi(this);
  // textActivated reports a user's pick only, whereas the size field's valueChanged also follows
  // setValue in code, which is why refreshControls blocks it.
  connect(ui_->fontComboBox, &QComboBox::textActivated, this, &ZTMUTextInspectionCtr::setFontName);
  connect(ui_->sizeField, &QDoubleSpinBox::valueChanged, this, &ZTMUTextInspectionCtr::setFontSize);
  connect(ui_->colorWell, &ZTMUIColorWell::colorChanged, this, &ZTMUTextInspectionCtr::setTextColor);
  connect(this, &ZTMUTextInspectionCtr::defaultTextStorageChanged, this,
          &ZTMUTextInspectionCtr::refreshControls);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUTextInspectionCtr::relabel);
  relabel();
  refreshControls();
}

ZTMUTextInspectionCtr::~ZTMUTextInspectionCtr() = default;

ZTMUTextInspectionCtr *ZTMUTextInspectionCtr::textInspectionCtr(QWidget *parent) {
  return new ZTMUTextInspectionCtr(parent);
}

void ZTMUTextInspectionCtr::relabel() {
  auto *localization = ZTInternationalizationMgr::sharedObject();
  const QString font = localization->stringForKey(QStringLiteral("Menu_Font"));
  const QString size = localization->stringForKey(QStringLiteral("Menu_Size"));
  const QString color = localization->stringForKey(QStringLiteral("Menu_TextColor"));
  ui_->fontLabel->setText(font);
  ui_->sizeLabel->setText(size);
  ui_->colorLabel->setText(color);
  ui_->fontComboBox->setAccessibleName(font);
  ui_->sizeField->setAccessibleName(size);
  ui_->colorWell->setAccessibleName(color);
}

QStringList ZTMUTextInspectionCtr::fontNameArray() {
  QStringList names;
  for (const QString &family : QFontDatabase::families())
    if (isOfferedFontName(family)) names << family;
  return names;
}

// Decides only what the list offers: a text that already uses an excluded family still has it
// shown by refreshControls.
bool ZTMUTextInspectionCtr::isOfferedFontName(const QString &family) {
  return !family.startsWith(QLatin1Char('.')) && family != QLatin1String("Baghdad");
}

// Built on first use, so the getters work before any text was selected. The methods here change
// its formatting, not its words.
QTextDocument *ZTMUTextInspectionCtr::defaultTextStorage() {
  if (!defaultTextStorage_) {
    scenebase::ZTMenuRichText text = scenebase::ZTMenuRichText::plain(QStringLiteral("Text"));
    scenebase::ZTMenuRichText::Run run;
    // Has to equal the length of "Text" for the run to cover the whole sample.
    run.length = 4;
    run.fontFamily = "AppleSymbols";
    run.pointSize = 16;
    run.color = scenebase::ZTMenuRGBA{0, 0, 1, 1};
    text.addRun(run);
    defaultTextStorage_ = textStorageWithRichText(text);
  }
  return defaultTextStorage_.get();
}

QTextCharFormat ZTMUTextInspectionCtr::firstFormat() const {
  // Reading may have to build the sample first, hence the cast in a const method.
  return firstCharFormat(*const_cast<ZTMUTextInspectionCtr *>(this)->defaultTextStorage());
}

QString ZTMUTextInspectionCtr::fontName() const {
  const QStringList families = firstFormat().fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.front();
}

// Gives 0 when the format names no point size, a value setFontSize refuses.
double ZTMUTextInspectionCtr::fontSize() const {
  const QTextCharFormat format = firstFormat();
  return format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
}

QColor ZTMUTextInspectionCtr::textColor() const {
  const QTextCharFormat format = firstFormat();
  if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
    return Qt::black;
  return format.foreground().color();
}

QString ZTMUTextInspectionCtr::textString() const {
  return const_cast<ZTMUTextInspectionCtr *>(this)->defaultTextStorage()->toPlainText();
}

void ZTMUTextInspectionCtr::setFontName(const QString &name) {
  if (name.isEmpty()) return;
  apply(QTextFormat::FontFamilies, QVariant(QStringList{name}));
}

void ZTMUTextInspectionCtr::setFontSize(double size) {
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (!(size > 0)) return;
  apply(QTextFormat::FontPointSize, size);
}

void ZTMUTextInspectionCtr::setTextColor(const QColor &color) {
  if (!color.isValid()) return;
  apply(QTextFormat::ForegroundBrush, QBrush(color));
}

void ZTMUTextInspectionCtr::apply(int property, const QVariant &value) {
  changeTextStorage(defaultTextStorage(), property, value);
  for (const QPointer<QTextDocument> &storage : selectTextArray_) {
    // The pointer turns null once its document is destroyed. Empty texts are passed over before
    // the counter rises, since changeTextStorage would leave them alone and the count would have
    // no change to match.
    if (!storage || storage->isEmpty()) continue;
    // The storage's write-back must neither grow its element nor report a label.
    ++s_changeColor;
    changeTextStorage(storage, property, value);
  }
  emit defaultTextStorageChanged();
}

// Lays the first character's format, with the one property replaced, over the whole document.
// Mixed text becomes uniform: with a red "a" and a blue "b", setting the size to 20 makes both red
// at 20.
void ZTMUTextInspectionCtr::changeTextStorage(QTextDocument *storage, int property, const QVariant &value) {
  if (!storage || storage->isEmpty()) return;
  QTextCharFormat format = firstCharFormat(*storage);
  format.setProperty(property, value);
  QTextCursor cursor(storage);
  cursor.select(QTextCursor::Document);
  cursor.setCharFormat(format);
}

// Takes over the first character's formatting only; the sample keeps its own words. A null storage
// changes nothing and sends no signal.
void ZTMUTextInspectionCtr::setDefaultTextStorage(const QTextDocument *storage) {
  if (!storage) return;
  const QTextCharFormat format = firstCharFormat(*storage);
  QTextCursor cursor(defaultTextStorage());
  cursor.select(QTextCursor::Document);
  cursor.setCharFormat(format);
  emit defaultTextStorageChanged();
}

ZTMUITextStoragePtr ZTMUTextInspectionCtr::crteateATextStorage() {
  return copyTextStorage(*defaultTextStorage());
}

void ZTMUTextInspectionCtr::setSelectTextArray(const TextStorageList &storages) {
  // Stored before the early return, so an empty list still stops apply from changing the former
  // texts.
  selectTextArray_ = storages;
  if (storages.isEmpty() || !storages.front()) return;
  QTextDocument *first = storages.front();
  if (first->isEmpty()) {
    // An empty text gets one space in the default formatting, so it has a
    // formatting to show and to change.
    QTextCursor cursor(first);
    const QTextDocument *defaults = defaultTextStorage();
    cursor.insertText(QStringLiteral(" "),
                      defaults->isEmpty() ? QTextCharFormat() : firstCharFormat(*defaults));
  }
  // The first text speaks for the selection; the others keep their formatting until a control is
  // changed.
  setDefaultTextStorage(first);
}

void ZTMUTextInspectionCtr::refreshControls() {
  const QSignalBlocker fonts(ui_->fontComboBox);
  // Unblocked, setValue would run setFontSize and so make mixed selected texts uniform, and a size
  // the field had rounded or limited would be written back to them.
  const QSignalBlocker sizes(ui_->sizeField);
  const QSignalBlocker colors(ui_->colorWell);
  QStringList names = fontNameArray();
  const QString current = fontName();
  // A family this system lacks is still shown as the text names it.
  if (!current.isEmpty() && !names.contains(current)) names.prepend(current);
  // Count and first name are enough to notice a changed extra family: with 50 offered, one lacking
  // family makes 51, and a different one keeps 51 but changes the first name.
  if (ui_->fontComboBox->count() != names.size() || ui_->fontComboBox->itemText(0) != names.value(0)) {
    ui_->fontComboBox->clear();
    ui_->fontComboBox->addItems(names);
  }
  // With no font name indexOf gives -1, which leaves the box with nothing chosen.
  ui_->fontComboBox->setCurrentIndex(names.indexOf(current));
  ui_->sizeField->setValue(fontSize());
  ui_->colorWell->setColor(textColor());
}

QWidget *ZTMUTextInspectionCtr::fontControl() const {
  return ui_->fontComboBox;
}

QWidget *ZTMUTextInspectionCtr::sizeControl() const {
  return ui_->sizeField;
}

ZTMUIColorWell *ZTMUTextInspectionCtr::colorControl() const {
  return ui_->colorWell;
}

}  // namespace scenedesk
