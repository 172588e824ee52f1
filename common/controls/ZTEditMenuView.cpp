/*
 * Runs a strip of tagged child buttons as a single choice. Setup happens once, on the polish event
 * or the first selection, whichever comes first. A click updates the buttons and then tells the
 * delegate, while selectIndex updates them silently.
 */
#include "ZTEditMenuView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QVariant>

namespace dwcommon {

ZTEditMenuView::ZTEditMenuView(QWidget *parent) : QWidget(parent) {}

QAbstractButton *ZTEditMenuView::buttonWithTag(int tag) const {
  const auto buttons = findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
  for (QAbstractButton *button : buttons) {
    bool ok = false;
    // A button without a tag also converts to 0; checking ok keeps it from passing as button 0.
    if (button->property("tag").toInt(&ok) == tag && ok) return button;
  }
  return nullptr;
}

void ZTEditMenuView::awakeFromNib() {
  // A second run would connect the buttons again and report each click twice.
  if (awoken_) return;
  awoken_ = true;
  QAbstractButton *first = buttonWithTag(0);
  btnHeight_ = first ? first->height() : 0;
  for (int tag = 0; tag < kButtonCount; ++tag) {
    QAbstractButton *button = buttonWithTag(tag);
    if (!button) continue;
    button->setCheckable(true);
    // The strip decides the state: a click alone must not toggle it.
    button->setAutoExclusive(false);
    connect(button, &QAbstractButton::clicked, this, [this, button] { itemSelect(button); });
  }
}

bool ZTEditMenuView::event(QEvent *event) {
  if (event->type() == QEvent::Polish) awakeFromNib();
  return QWidget::event(event);
}

void ZTEditMenuView::selectIndex(int64_t index) {
  if (index < 0 || index >= kButtonCount) return;
  if (QAbstractButton *button = buttonWithTag(static_cast<int>(index))) btnStateSetWith(button);
}

void ZTEditMenuView::itemSelect(QAbstractButton *sender) {
  if (!sender) return;
  btnStateSetWith(sender);
  if (delegate_) delegate_->editMenuViewSelectIndex(sender->property("tag").toInt());
}

void ZTEditMenuView::btnStateSetWith(QAbstractButton *chosen) {
  awakeFromNib();
  for (int tag = 0; tag < kButtonCount; ++tag) {
    QAbstractButton *button = buttonWithTag(tag);
    if (!button) continue;
    const bool on = button == chosen;
    // Computed from the stored height, so repeated choices don't add up: 30 becomes 32 and later
    // returns to 30.
    button->resize(button->width(), static_cast<int>(btnHeight_) + (on ? 2 : 0));
    // Clicking the chosen button has just unchecked it; this checks it again.
    button->setChecked(on);
  }
}

}  // namespace dwcommon
