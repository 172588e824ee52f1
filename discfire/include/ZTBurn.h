#pragma once

#include "ZTSerialQueue.h"
#include "dw_export.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

class DRChildProcess;

namespace discfire {

class ZTBurn;

enum ZTBurnMessage : int32_t {
  ZTBurnMsgMediaNotWritable = 998,
  ZTBurnMsgNoSession = 999,
  ZTBurnMsgBurnEnd = 1002,
  ZTBurnMsgISOFailed = 1003,
  ZTBurnMsgISOSucceeded = 1004,
  ZTBurnMsgSessionOpened = 1005,
};

// The burner's receiver. Messages come on the threads the burner documents:
// the start and progress of the estimate and 1002 on the main thread, the
// rest on the burner's queue or its output watchers.
class DW_EXPORT ZTBurnDelegate {
 public:
  virtual ~ZTBurnDelegate();
  virtual void burnStartObject(ZTBurn *sender) = 0;
  virtual void burnProgress(float percent, ZTBurn *sender) = 0;
  virtual void burnMsg(int32_t code, int64_t param1, ZTBurn *sender) = 0;
};

// The support address used by seterrMsgToUs (the setting "mailToAdress" overrides it).
DW_EXPORT extern const char *const mailToAdress;

// Builds an ISO image from a DVD-Video folder with mkisofs and burns an image
// with the discfire-burn helper, one tool run at a time on its own queue.
// Needs a running QCoreApplication for the estimate timer and the end message.
class DW_EXPORT ZTBurn {
 public:
  ZTBurn();
  ~ZTBurn();
  ZTBurn(const ZTBurn &) = delete;
  ZTBurn &operator=(const ZTBurn &) = delete;

  ZTSerialQueue &burnQueue();
  ZTBurnDelegate *delegate() const;
  void setDelegate(ZTBurnDelegate *delegate);

  void creatISO(const QString &folder, const QString &outFile, const QString &errPath,
                const QString &volumeName);
  int32_t burnISOFile(const QString &image, int32_t fileSystem, const QString &device,
                      const QString &errPath);
  // The burn tool, configured and not yet launched.
  std::unique_ptr<DRChildProcess> getTaskWith(const QString &image, const QString &device) const;
  // How long after launch the burner waits for the opening text before it
  // reports 999 (10 s). The burn tool is told the same moment, so it opens the
  // session a second time only for a disc that came after it.
  void setNoSessionWait(std::chrono::milliseconds wait);
  std::chrono::milliseconds noSessionWait() const;

  // Logs "<label>--<text>" when the text is longer than one character.
  void err(const QByteArray &data, const QString &WriteToFile, const QString &progress);
  void postBurnMsg(int32_t code, int64_t param1);
  void startBurnTiming(double size);
  void endBurnTiming();
  void seterrMsgToUs();
  QString errMsg() const;

  // The programs run (settings "Tools/mkisofs" and "Tools/discfire-burn").
  static QString mkisofsPath();
  static QString burnToolPath();

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace discfire
