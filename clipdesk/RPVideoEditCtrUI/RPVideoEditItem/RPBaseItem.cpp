/*
 * Loads a panel's widget on first request, then keeps its keyed texts in step with the interface
 * language. view() calls the subclass's loadView() and viewDidLoad(); the latter labels the
 * widgets, runs languageDidChanged() and subscribes both steps to later language changes.
 * Relabelling walks the widget tree, looks up the key stored on a widget and sets the text that
 * its type shows.
 */
#include "RPBaseItem.h"

#include "ZTInternationalizationMgr.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace clipdesk {

RPBaseItem::RPBaseItem(QObject *parent) : QObject(parent) {}

RPBaseItem::~RPBaseItem() {
  // The widget may sit in a tab view by now; deleting it takes it out.
  delete view_.data();
}

// view_ is set before viewDidLoad() runs, so code there can call view() without loading twice. A
// null from loadView() is not remembered, and the next call tries again.
QWidget *RPBaseItem::view() {
  if (view_) return view_;
  view_ = loadView();
  if (!view_) return nullptr;
  viewDidLoad();
  return view_;
}

dwcommon::ZTInternationalizationMgrBase *RPBaseItem::lizationMgr() const {
  return ZTInternationalizationMgr::sharedObject();
}

void RPBaseItem::setRepresentedObject(QObject *object) {
  representedObject_ = object;
}

void RPBaseItem::viewDidLoad() {
  itemHeight_ = view_->height();
  reloadLocalizedTexts();
  languageDidChanged();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this, [this] {
    reloadLocalizedTexts();
    languageDidChanged();
  });
  // The manager announces its keys when the editor is told the language.
  connect(lizationMgr(), &dwcommon::ZTInternationalizationMgrBase::didChangeValueForKey, this,
          [this](const QString &key) {
            // Reacting to the last key alone gives one relabelling for a run through the keys
            // instead of one per key.
            if (key == lizationMgr()->allKey().constLast()) reloadLocalizedTexts();
          });
}

void RPBaseItem::reloadLocalizedTexts() {
  if (view_) RPApplyLocalizedTexts(view_);
}

QString RPLocalizedString(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

static void applyText(QWidget *widget, const QString &text) {
  if (auto *label = qobject_cast<QLabel *>(widget)) {
    label->setText(text);
  } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
    button->setText(text);
  } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
    box->setTitle(text);
  } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
    edit->setPlaceholderText(text);
  }
}

void RPApplyLocalizedTexts(QWidget *root) {
  if (!root) return;
  auto *manager = ZTInternationalizationMgr::sharedObject();
  QList<QWidget *> widgets = root->findChildren<QWidget *>();
  // findChildren() leaves out the root itself, which may carry a key too.
  widgets.prepend(root);
  for (QWidget *widget : widgets) {
    const QVariant key = widget->property(RPBaseItem::kLizationKeyProperty);
    if (key.isValid()) applyText(widget, manager->stringForKey(key.toString()));
    const QVariant accessibleKey = widget->property("lizationAccessibleKey");
    if (accessibleKey.isValid()) widget->setAccessibleName(manager->stringForKey(accessibleKey.toString()));
  }
}

}  // namespace clipdesk
