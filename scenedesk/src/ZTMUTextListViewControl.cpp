/*
 * Shows a button for adding a text above a shared inspector for the texts selected on the canvas.
 * The selection passes straight through to the inspector, which keeps the list. A click travels
 * the other way: the inspector makes a new storage with its current formatting, and the delegate
 * receives it.
 */
#include "ZTMUTextListViewControl.h"

#include "ZTInternationalizationMgr.h"
#include "ui_ZTMUTextListViewControl.h"

namespace scenedesk {

ZTMUTextListViewControl::ZTMUTextListViewControl(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUTextListViewControl>()) {
  ui_->setupUi(this);
  // The call creates the inspector as a child of textInspectionView, so setupUi must have run by
  // now. Later calls return this same widget.
  ui_->inspectionLayout->addWidget(textInspectionCtr());
  connect(ui_->addTextButton, &QPushButton::clicked, this, &ZTMUTextListViewControl::clickAddText);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUTextListViewControl::relabel);
  relabel();
}

ZTMUTextListViewControl::~ZTMUTextListViewControl() = default;

ZTMUTextListViewControl *ZTMUTextListViewControl::textListViewControl(QWidget *parent) {
  return new ZTMUTextListViewControl(parent);
}

void ZTMUTextListViewControl::relabel() {
  ui_->addTextButton->setText(
      ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("Menu_AddText")));
}

ZTMUTextInspectionCtr *ZTMUTextListViewControl::textInspectionCtr() {
  if (!textInspectionCtr_)
    textInspectionCtr_ = ZTMUTextInspectionCtr::textInspectionCtr(ui_->textInspectionView);
  return textInspectionCtr_;
}

const ZTMUTextInspectionCtr::TextStorageList &ZTMUTextListViewControl::selectTextArray() {
  return textInspectionCtr()->selectTextArray();
}

void ZTMUTextListViewControl::setSelectTextArray(const ZTMUTextInspectionCtr::TextStorageList &storages) {
  textInspectionCtr()->setSelectTextArray(storages);
}

void ZTMUTextListViewControl::clickAddText() {
  if (!delegate_) return;
  // The local pointer keeps the storage alive for the length of the delegate call; without a
  // delegate none is made.
  const ZTMUITextStoragePtr text = textInspectionCtr()->crteateATextStorage();
  delegate_->ZTMUTextListDelegateAddText(text.get());
}

QPushButton *ZTMUTextListViewControl::addTextButton() const {
  return ui_->addTextButton;
}

}  // namespace scenedesk
