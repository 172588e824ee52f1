/*
 * Shows how far a burn run has come, with one bar per stage. The run pushes values through the
 * setters, each of which stores the value, moves its bar and emits a signal. Cancel is only passed
 * on to the delegate, and close events are ignored, so the sheet stays until endSheet() is called.
 * The same sheet serves several runs, which is why resetProcess() and setNeedBurn() belong at the
 * start of each.
 */
#include "ZTBurnProcessCtr.h"

#include "ZTInternationalizationMgr.h"
#include "ui_ZTBurnProcessCtr.h"

#include <QCloseEvent>

namespace discwright {

namespace {
// Weak on purpose: destroying the host window destroys the sheet too, and a plain pointer would
// then dangle in sharedInstance().
QPointer<ZTBurnProcessCtr> &sharedSheet() {
  static QPointer<ZTBurnProcessCtr> sheet;
  return sheet;
}
}  // namespace

ZTBurnProcessCtr *ZTBurnProcessCtr::sharedInstance() {
  // A sheet is a child of the window it was shown on and goes with it.
  if (!sharedSheet()) sharedSheet() = new ZTBurnProcessCtr();
  return sharedSheet();
}

ZTBurnProcessCtr::ZTBurnProcessCtr() : ui_(std::make_unique<Ui::ZTBurnProcessCtr>()) {
  ui_->setupUi(this);
  // The sheet has no title bar of its own to close it by.
  setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint);
  connect(ui_->cancelButton, &QPushButton::clicked, this, [this] { cancelAction(ui_->cancelButton); });
  windowDidLoad();
}

ZTBurnProcessCtr::~ZTBurnProcessCtr() = default;

// The texts are set once here, and the connection then repeats that on each later change of
// language.
void ZTBurnProcessCtr::windowDidLoad() {
  languageDidChanged();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTBurnProcessCtr::languageDidChanged);
}

// A language not named here falls through to 125, the widest value.
int ZTBurnProcessCtr::textWidthFor(const QString &language) {
  if (language == ZTLanguageEnglish || language == ZTLanguageJapanese || language == ZTLanguageGerman)
    return 89;
  if (language == ZTLanguageFrench) return 110;
  if (language == ZTLanguageSpanish || language == ZTLanguagePortuguese) return 115;
  return 125;
}

void ZTBurnProcessCtr::languageDidChanged() {
  ZTInternationalizationMgr *mgr = ZTInternationalizationMgr::sharedObject();
  textWidth_ = textWidthFor(mgr->language());
  const struct {
    QLabel *label;
    const char *key;
  } labels[] = {{ui_->stateLabel, "BurnProcessCtr_State"},  {ui_->progressLabel, "BurnProcessCtr_Progress"},
                {ui_->titleLabel, "BurnProcessCtr_Title"},  {ui_->menuLabel, "BurnProcessCtr_Menu"},
                {ui_->dvdLabel, "BurnProcessCtr_Creating"}, {ui_->burnLabel, "BurnProcessCtr_Burning"}};
  for (const auto &entry : labels) {
    entry.label->setText(mgr->stringForKey(QString::fromLatin1(entry.key)));
    // With the width fixed, wrapping lets a longer translation grow downwards instead of being cut
    // off or pushing the bars aside.
    entry.label->setFixedWidth(textWidth_);
    entry.label->setWordWrap(true);
  }
  ui_->cancelButton->setText(mgr->stringForKey(QStringLiteral("BurnProcessCtr_cancel")));
  const QProgressBar *bars[] = {ui_->titleIndicator, ui_->menuIndicator, ui_->dvdIndicator,
                                ui_->burnIndicator};
  // The bars borrow their accessible names from these labels, so this must follow the loop that
  // translates them. Both arrays are matched by position and need the same order.
  const QLabel *names[] = {ui_->titleLabel, ui_->menuLabel, ui_->dvdLabel, ui_->burnLabel};
  for (int i = 0; i < 4; ++i) const_cast<QProgressBar *>(bars[i])->setAccessibleName(names[i]->text());
}

QWidget *ZTBurnProcessCtr::titleIndicator() const {
  return ui_->titleIndicator;
}

// The field and the signal carry any value given, while QProgressBar ignores one outside its
// range. The signal is emitted even when the value is unchanged; the other three setters work the
// same way.
void ZTBurnProcessCtr::setTitleCreatProgress(qint64 value) {
  titleCreatProgress_ = value;
  ui_->titleIndicator->setValue(int(value));
  emit titleCreatProgressChanged(value);
}

void ZTBurnProcessCtr::setMenuCreatProgress(qint64 value) {
  menuCreatProgress_ = value;
  ui_->menuIndicator->setValue(int(value));
  emit menuCreatProgressChanged(value);
}

void ZTBurnProcessCtr::setDvdCreatProgress(qint64 value) {
  dvdCreatProgress_ = value;
  ui_->dvdIndicator->setValue(int(value));
  emit dvdCreatProgressChanged(value);
}

void ZTBurnProcessCtr::setDvdBurnProgress(qint64 value) {
  dvdBurnProgress_ = value;
  ui_->burnIndicator->setValue(int(value));
  emit dvdBurnProgressChanged(value);
}

void ZTBurnProcessCtr::setNeedBurn(bool needBurn) {
  needBurn_ = needBurn;
  // A folder run has no image or burn stage to show.
  ui_->burnLabel->setVisible(needBurn);
  // Label and bar are set in both directions, because a sheet that served a folder run may next
  // serve a disc run.
  ui_->burnIndicator->setVisible(needBurn);
  emit needBurnChanged(needBurn);
}

// Goes through the setters so that bars and listeners return to zero together with the fields.
void ZTBurnProcessCtr::resetProcess() {
  setTitleCreatProgress(0);
  setMenuCreatProgress(0);
  setDvdCreatProgress(0);
  setDvdBurnProgress(0);
}

void ZTBurnProcessCtr::cancelAction(QObject *) {
  // The sheet does not close itself here; without a delegate the press has no effect.
  if (delegate_) delegate_->cancelAction(this);
}

void ZTBurnProcessCtr::endSheet() {
  // Calls done() directly, since reject() is overridden to do nothing.
  QDialog::done(QDialog::Rejected);
}

void ZTBurnProcessCtr::closeEvent(QCloseEvent *event) {
  event->ignore();
}

}  // namespace discwright
