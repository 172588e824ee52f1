/*
 * Lets the user type a trim range as hours, minutes and seconds and keeps the six fields in step
 * with the cut settings. When a field is finished, all six are read, turned into ticks, limited to
 * the title and stored, then shown again from the stored values. The settings' change signals
 * refresh the fields too, from viewWillAppear() until viewWillDisappear().
 */
#include "RPCutViewItem.h"

#include "RPTimebase.h"
#include "RPUIConventions.h"
#include "ZTInternationalizationMgr.h"
#include "ui_RPCutViewItem.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

namespace clipdesk {

// 1, 2 and 3 give 3723 seconds, times RPTimebase. The sum is formed in 64 bits and cut to 32:
// five-digit fields reach at most 366,096,339 and pass unchanged, while 600,000 hours, or
// 2,160,000,000 seconds, would come out as -2,134,967,296.
int64_t RPTrimFieldTicks(int32_t hours, int32_t minutes, int32_t seconds) {
  const int64_t sum = int64_t(hours) * 3600 + int64_t(minutes) * 60 + int64_t(seconds);
  // The low 32 bits as a signed value, without a signed overflow.
  const int32_t wrapped = int32_t(uint32_t(uint64_t(sum)));
  return int64_t(wrapped) * RPTimebase;
}

RPCutViewItem::RPCutViewItem() = default;

RPCutViewItem::~RPCutViewItem() {
  stopObserving();
}

std::unique_ptr<RPCutViewItem> RPCutViewItem::sharedInstance() {
  return std::make_unique<RPCutViewItem>();
}

void RPCutViewItem::setRepresentedObject(QObject *object) {
  stopObserving();
  // Nothing is shown or observed yet; viewWillAppear() does both.
  vob_ = qobject_cast<RPVideoSettingsCut *>(object);
}

QWidget *RPCutViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPCutViewItem>();
  ui_->setupUi(widget);
  return widget;
}

void RPCutViewItem::viewDidLoad() {
  RPBaseItem::viewDidLoad();
  // Digits only, and few enough that the seconds never pass 32 bits.
  const QRegularExpression digits(QStringLiteral("[0-9]{0,5}"));
  for (QLineEdit *field : {startHHTF(), startMMTF(), startSSTF(), endHHTF(), endMMTF(), endSSTF()}) {
    field->setValidator(new QRegularExpressionValidator(digits, field));
    connect(field, &QLineEdit::editingFinished, this, &RPCutViewItem::textDidEndEditing);
  }
  connect(ui_->resetButton, &QPushButton::clicked, this, &RPCutViewItem::resetAction);
}

// This and the getters below return null until view() has loaded the widget.
QLineEdit *RPCutViewItem::startHHTF() const {
  return ui_ ? ui_->startHHTF : nullptr;
}
QLineEdit *RPCutViewItem::startMMTF() const {
  return ui_ ? ui_->startMMTF : nullptr;
}
QLineEdit *RPCutViewItem::startSSTF() const {
  return ui_ ? ui_->startSSTF : nullptr;
}
QLineEdit *RPCutViewItem::endHHTF() const {
  return ui_ ? ui_->endHHTF : nullptr;
}
QLineEdit *RPCutViewItem::endMMTF() const {
  return ui_ ? ui_->endMMTF : nullptr;
}
QLineEdit *RPCutViewItem::endSSTF() const {
  return ui_ ? ui_->endSSTF : nullptr;
}
QPushButton *RPCutViewItem::resetButton() const {
  return ui_ ? ui_->resetButton : nullptr;
}
QLabel *RPCutViewItem::lengthLabel() const {
  return ui_ ? ui_->lengthLabel : nullptr;
}

void RPCutViewItem::viewWillAppear() {
  // The widget is loaded first, as setTfText() does nothing without it. Old connections are
  // dropped before new ones are made, so a repeated call does not double them.
  view();
  setTfText();
  stopObserving();
  if (!vob_) return;
  observations_.push_back(
      connect(vob_, &RPVideoSettingsCut::startTimeChanged, this, [this] { setTfText(); }));
  observations_.push_back(connect(vob_, &RPVideoSettingsCut::endTimeChanged, this, [this] { setTfText(); }));
}

void RPCutViewItem::viewWillDisappear() {
  stopObserving();
}

void RPCutViewItem::stopObserving() {
  for (const auto &c : observations_) disconnect(c);
  observations_.clear();
}

void RPCutViewItem::languageDidChanged() {
  if (!ui_) return;
  ui_->resetButton->setFixedWidth(lizationMgr()->language() == ZTLanguageGerman ? 89 : 79);
}

void RPCutViewItem::setTfText() {
  if (!vob_ || !ui_) return;
  const QString texts[] = {vob_->startTimeHH(), vob_->startTimeMM(), vob_->startTimeSS(),
                           vob_->endTimeHH(),   vob_->endTimeMM(),   vob_->endTimeSS()};
  QLineEdit *fields[] = {startHHTF(), startMMTF(), startSSTF(), endHHTF(), endMMTF(), endSSTF()};
  for (int i = 0; i < 6; ++i) {
    const QSignalBlocker blocker(fields[i]);
    fields[i]->setText(texts[i]);
  }
  ui_->lengthLabel->setText(vob_->length());
}

void RPCutViewItem::setVobTime() {
  if (!vob_ || !ui_) return;
  auto read = [](QLineEdit *field) { return RPLeadingInteger(field->text()); };
  // Both times are read before either is stored: setting the start can signal setTfText(), which
  // overwrites the end fields with the old end.
  int64_t start = RPTrimFieldTicks(read(startHHTF()), read(startMMTF()), read(startSSTF()));
  int64_t end = RPTrimFieldTicks(read(endHHTF()), read(endMMTF()), read(endSSTF()));
  // A time past the title counts as its end, and none lies before its start,
  // so the range never begins after it ends.
  const int64_t total = std::max<int64_t>(vob_->totalTime(), 0);
  start = std::clamp<int64_t>(start, 0, total);
  end = std::clamp<int64_t>(end, 0, total);
  // The setters' signals run other code that may delete the settings or change vob_, so a local
  // guarded pointer is kept and checked before the second call.
  QPointer<RPVideoSettingsCut> vob = vob_;
  // A start after the end collapses the range onto the end: 80 s to 50 s is stored as 50 s to 50
  // s.
  if (end < start) {
    vob->setStartTime(end);
    if (vob) vob->setEndTime(end);
  } else {
    vob->setStartTime(start);
    if (vob) vob->setEndTime(end);
  }
}

void RPCutViewItem::textDidEndEditing() {
  setVobTime();
  // Needed even if no change is signalled: a time past the title may be cut back to the value
  // already stored, and the field would still show what was typed.
  setTfText();
}

void RPCutViewItem::resetAction() {
  if (resetActionCallBack_) resetActionCallBack_();
}

}  // namespace clipdesk
