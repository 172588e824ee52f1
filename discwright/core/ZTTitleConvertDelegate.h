#pragma once

#include "RPObject.h"
#include "RPTranscodingTaskDelegate.h"

namespace discwright {

// What the forwarder tells the converter, on the task's thread.
class ZTTitleConvertDelegateDelegate : public RPObject {
 public:
  ~ZTTitleConvertDelegateDelegate() override;
  virtual void taskStart() = 0;
  virtual void taskProcessAtPercent(float fraction) = 0;
  virtual void taskCompleteWithResultCode(int code) = 0;
};

// The transcoding task's delegate: passes the task's start, progress and end
// on to its owner, the converter, which it keeps alive while the task lives.
class ZTTitleConvertDelegate : public RPTranscodingTaskDelegate {
 public:
  ZTTitleConvertDelegate();
  ~ZTTitleConvertDelegate() override;

  ZTTitleConvertDelegateDelegate *owner() const { return owner_.get(); }
  ZTTitleConvertDelegateDelegate *setOwner(ZTTitleConvertDelegateDelegate *owner);

  void taskStarted() override;
  void taskProgress(float fraction) override;
  void taskNotice() override {}
  void taskCompleted(int code) override;

 private:
  RPPtr<ZTTitleConvertDelegateDelegate> owner_;
};

}  // namespace discwright
