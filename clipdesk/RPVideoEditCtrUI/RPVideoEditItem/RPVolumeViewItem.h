#pragma once

#include "RPBaseItem.h"
#include "RPVideoSettingsVolume.h"

#include <QMetaObject>

#include <memory>
#include <vector>

namespace Ui {
class RPVolumeViewItem;
}

namespace clipdesk {

// The Volume tab: the gain in percent and the two fades, switched on and off
// and given in seconds (stored as ticks), with a Reset that keeps the switches.
class DW_EXPORT RPVolumeViewItem : public RPBaseItem {
  Q_OBJECT

 public:
  RPVolumeViewItem();
  ~RPVolumeViewItem() override;

  static std::unique_ptr<RPVolumeViewItem> sharedInstance();

  void setRepresentedObject(QObject *object) override;
  RPVideoSettingsVolume *volume() const;

  void resetAction();
  void languageDidChanged() override;
  int resetTextWidth() const { return resetTextWidth_; }

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void showItem();
  void stopObserving();

  std::unique_ptr<Ui::RPVolumeViewItem> ui_;
  std::vector<QMetaObject::Connection> observations_;
  int resetTextWidth_ = 0;
};

}  // namespace clipdesk
