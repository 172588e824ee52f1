/*
 * Passes a transcoding task's start, progress and completion straight to the owner, on the calling
 * thread and with the values unchanged. Without an owner the events are dropped.
 */
#include "ZTTitleConvertDelegate.h"

namespace discwright {

ZTTitleConvertDelegateDelegate::~ZTTitleConvertDelegateDelegate() = default;

ZTTitleConvertDelegate::ZTTitleConvertDelegate() = default;
ZTTitleConvertDelegate::~ZTTitleConvertDelegate() = default;

// Replaces the reference to any earlier owner; passing null stops the forwarding.
ZTTitleConvertDelegateDelegate *ZTTitleConvertDelegate::setOwner(ZTTitleConvertDelegateDelegate *owner) {
  owner_ = RPPtr<ZTTitleConvertDelegateDelegate>(owner);
  return owner_.get();
}

void ZTTitleConvertDelegate::taskStarted() {
  if (owner_) owner_->taskStart();
}

void ZTTitleConvertDelegate::taskProgress(float fraction) {
  if (owner_) owner_->taskProcessAtPercent(fraction);
}

void ZTTitleConvertDelegate::taskCompleted(int code) {
  if (owner_) owner_->taskCompleteWithResultCode(code);
}

}  // namespace discwright
