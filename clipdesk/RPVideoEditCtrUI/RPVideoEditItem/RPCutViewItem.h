#pragma once

#include "RPBaseItem.h"
#include "RPVideoSettingsCut.h"

#include <QMetaObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QLabel;
class QPushButton;

namespace Ui {
class RPCutViewItem;
}

namespace clipdesk {

// Ticks of a typed time: (h * 3600 + m * 60 + s) wrapped to 32 bits as the
// fields' arithmetic does, times the ticks per second.
DW_EXPORT int64_t RPTrimFieldTicks(int32_t hours, int32_t minutes, int32_t seconds);

// The Trim panel: the title's trim range as two times in hours, minutes and
// seconds, typed times written back, and a Reset that runs the editor's block.
class DW_EXPORT RPCutViewItem : public RPBaseItem {
  Q_OBJECT

 public:
  RPCutViewItem();
  ~RPCutViewItem() override;

  // A new panel on every call, owned by the caller.
  static std::unique_ptr<RPCutViewItem> sharedInstance();

  // The trim range to show (not owned).
  void setRepresentedObject(QObject *object) override;
  RPVideoSettingsCut *vob() const { return vob_; }

  void setResetActionCallBack(std::function<void()> callBack) { resetActionCallBack_ = std::move(callBack); }

  void viewWillAppear() override;
  void viewWillDisappear() override;
  void languageDidChanged() override;

  // The fields, for the editor's layout and for tests.
  QLineEdit *startHHTF() const;
  QLineEdit *startMMTF() const;
  QLineEdit *startSSTF() const;
  QLineEdit *endHHTF() const;
  QLineEdit *endMMTF() const;
  QLineEdit *endSSTF() const;
  QPushButton *resetButton() const;
  QLabel *lengthLabel() const;

  // The fields' action: writes the typed times, then shows the range again.
  void textDidEndEditing();
  void resetAction();

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void setTfText();
  void setVobTime();
  void stopObserving();

  std::unique_ptr<Ui::RPCutViewItem> ui_;
  QPointer<RPVideoSettingsCut> vob_;
  std::function<void()> resetActionCallBack_;
  std::vector<QMetaObject::Connection> observations_;
};

}  // namespace clipdesk
