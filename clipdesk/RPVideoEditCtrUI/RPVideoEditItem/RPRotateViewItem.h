/*
 * Declares a panel that edits a rotation item it does not own: the actions change the item
 * directly, and the panel itself stores just its view, a guarded pointer and two layout widths.
 */
#pragma once

#include "RPBaseItem.h"
#include "RPVideoSettingRatota.h"

#include <QPointer>

#include <memory>

namespace Ui {
class RPRotateViewItem;
}

namespace clipdesk {

// The Rotate tab: quarter turns either way, the two flips and a Reset.
class DW_EXPORT RPRotateViewItem : public RPBaseItem {
  Q_OBJECT

 public:
  RPRotateViewItem();
  ~RPRotateViewItem() override;

  static std::unique_ptr<RPRotateViewItem> sharedInstance();

  void setRepresentedObject(QObject *object) override;
  RPVideoSettingRatota *rotateSet() const { return rotateSet_; }

  void rotateClockwiseAction();
  void rotateCounterClockwiseAction();
  void flipVAction();
  void flipHAction();
  void resetAction();
  void languageDidChanged() override;

  int textWidth() const { return textWidth_; }
  int resetTextWidth() const { return resetTextWidth_; }

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void updateEnabled();

  std::unique_ptr<Ui::RPRotateViewItem> ui_;
  // Becomes null by itself when the item is deleted, which is why the actions test it before use.
  QPointer<RPVideoSettingRatota> rotateSet_;
  // Zero until languageDidChanged() has run for the first time.
  int textWidth_ = 0;
  int resetTextWidth_ = 0;
};

}  // namespace clipdesk
