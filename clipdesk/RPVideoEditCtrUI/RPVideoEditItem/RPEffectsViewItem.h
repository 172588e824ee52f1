#pragma once

#include "RPBaseItem.h"
#include "RPVideoSettingEffect.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace Ui {
class RPEffectsViewItem;
}

namespace clipdesk {

// The Effects tab: the picture adjustments, the numbered picture effect and
// deinterlacing of the effect item, a Reset to the neutral values and, when
// the editor offers it, Apply to All.
class DW_EXPORT RPEffectsViewItem : public RPBaseItem {
  Q_OBJECT

 public:
  RPEffectsViewItem();
  ~RPEffectsViewItem() override;

  static std::unique_ptr<RPEffectsViewItem> sharedInstance();

  // The effect item (not owned), kept as the represented object.
  void setRepresentedObject(QObject *object) override;
  RPVideoSettingEffect *effect() const;

  void setApplyToAllCallBack(std::function<void()> callBack) { applyToAllCallBack_ = std::move(callBack); }

  void resetAction();
  void applayToAllAction();
  void languageDidChanged() override;

  int textWidth() const { return textWidth_; }
  int applyTextWidth() const { return applyTextWidth_; }
  int resetTextWidth() const { return resetTextWidth_; }

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void showItem();
  void fillEffectPopUp();

  std::unique_ptr<Ui::RPEffectsViewItem> ui_;
  std::function<void()> applyToAllCallBack_;
  QMetaObject::Connection observation_;
  int textWidth_ = 0;
  int applyTextWidth_ = 0;
  int resetTextWidth_ = 0;
};

}  // namespace clipdesk
