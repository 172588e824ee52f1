#pragma once

#include "RPBaseItem.h"
#include "RPVideoSettingCrop.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <vector>

class QLineEdit;

namespace Ui {
class RPCropViewItem;
}

namespace clipdesk {

// The Crop tab: the crop item's ratio lock, source size and rectangle in
// display pixels, and a Reset to the whole picture. The overlay edits the same
// item with the mouse; both follow the item's changes.
class DW_EXPORT RPCropViewItem : public RPBaseItem {
  Q_OBJECT

 public:
  RPCropViewItem();
  ~RPCropViewItem() override;

  // A new panel on every call, owned by the caller.
  static std::unique_ptr<RPCropViewItem> sharedInstance();

  // The crop item (not owned); the base's represented object stays empty.
  void setRepresentedObject(QObject *object) override;
  RPVideoSettingCrop *settingCrop() const { return settingCrop_; }

  void reSetAction();
  void languageDidChanged() override;

  // The label column's and the reset button's widths in the current language.
  int textWidth() const { return textWidth_; }
  int resetTextWidth() const { return resetTextWidth_; }

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void showItem();
  void fieldEdited(QLineEdit *field, const char *key);
  void stopObserving();

  std::unique_ptr<Ui::RPCropViewItem> ui_;
  QPointer<RPVideoSettingCrop> settingCrop_;
  std::vector<QMetaObject::Connection> observations_;
  int textWidth_ = 0;
  int resetTextWidth_ = 0;
};

}  // namespace clipdesk
