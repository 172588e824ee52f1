#pragma once

#include "dw_export.h"

#include <cstdint>
#include <memory>

class DRDevice;

namespace discfire {

enum ZTEraseMessage : int32_t {
  ZTEraseMsgBegin = 1000,
  ZTEraseMsgErasing = 1001,
  ZTEraseMsgEnd = 1002,
};

class DW_EXPORT ZTEraseDelegate {
 public:
  virtual ~ZTEraseDelegate();
  virtual void eraseMsg(int32_t code, int64_t param1, int64_t param2) = 0;
};

// Quick-erases the rewritable medium in a drive; messages come on the event
// loop of the thread that called eraseWith.
class DW_EXPORT ZTErase {
 public:
  ZTErase();
  ~ZTErase();
  ZTErase(const ZTErase &) = delete;
  ZTErase &operator=(const ZTErase &) = delete;

  void eraseWith(DRDevice *device);
  void postEraseBurnMsg(int32_t code, int64_t param1, int64_t param2);
  ZTEraseDelegate *delegate() const;
  void setDelegate(ZTEraseDelegate *delegate);

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace discfire
