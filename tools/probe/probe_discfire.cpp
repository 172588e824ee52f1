// Disc library commands. Each prints the message codes it receives, one per
// line ("CODE PARAM1" for the burner, "CODE PARAM1 PARAM2" for drives and erase).
#include "probe.h"

#include "DRDevice.h"
#include "ZTBurn.h"
#include "ZTDevice.h"
#include "ZTErase.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace discfire;

namespace {
// Prints one line at once, so a script sees it as it comes.
void probePrint(const QString &line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// The event loop the disc library delivers its messages on.
std::unique_ptr<QCoreApplication> makeApp() {
  // Static because the application keeps references to them and outlives this function.
  static int argc = 1;
  static char name[] = "discwright-probe";
  static char *argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

QStringList toQt(const std::vector<std::string> &args) {
  QStringList list;
  for (const auto &a : args) list << QString::fromLocal8Bit(a.c_str());
  return list;
}

// Only prints and never ends the event loop; watchMedia stops it with a timer.
class DevicePrinter : public ZTDeviceDelegate {
 public:
  void deviceMsg(int32_t code, int64_t p1, int64_t p2) override {
    probePrint(QStringLiteral("%1 %2 %3").arg(code).arg(p1).arg(p2));
  }
};

// Prints every burner message; quits the event loop on the run's end message.
class BurnPrinter : public ZTBurnDelegate {
 public:
  // image chooses which messages end the run: the two ISO results when true, ZTBurnMsgBurnEnd when
  // false. The other codes are just printed.
  explicit BurnPrinter(bool image) : image_(image) {}
  void burnStartObject(ZTBurn *) override {}
  void burnProgress(float, ZTBurn *) override {}
  void burnMsg(int32_t code, int64_t param1, ZTBurn *) override {
    probePrint(QStringLiteral("%1 %2").arg(code).arg(param1));
    const bool end =
        image_ ? (code == ZTBurnMsgISOFailed || code == ZTBurnMsgISOSucceeded) : code == ZTBurnMsgBurnEnd;
    if (end) {
      // An ISO run tells its outcome by the code itself, a burn by param1, where 1 is success.
      status_ = (code == ZTBurnMsgISOSucceeded || (code == ZTBurnMsgBurnEnd && param1 == 1)) ? 0 : 1;
      // Queued, so the exit is handled inside the running loop. The callers enter exec() only
      // after starting the work, and an exit() called before that would have no effect.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
  }
  int status() const { return status_; }

 private:
  bool image_;
  // Starts as failure, so a loop that ends without an end message doesn't pass for success.
  int status_ = 1;
};

class ErasePrinter : public ZTEraseDelegate {
 public:
  void eraseMsg(int32_t code, int64_t p1, int64_t p2) override {
    probePrint(QStringLiteral("%1 %2 %3").arg(code).arg(p1).arg(p2));
    if (code == ZTEraseMsgEnd) {
      // The end message carries the outcome in p1: 1 is success and becomes exit code 0.
      status_ = p1 == 1 ? 0 : 1;
      QCoreApplication::exit(0);
    }
  }
  int status() const { return status_; }

 private:
  int status_ = 1;
};

int listDrives(const QStringList &) {
  ZTDevice device;
  const int64_t count = device.devicesCount();
  probePrint(QStringLiteral("drives %1").arg(count));
  // Drives are numbered from 1 in the output, though the device is asked from 0. Name and path go
  // into one arg() call, so a "%3" inside a drive name isn't taken for a placeholder.
  for (int64_t i = 0; i < count; ++i)
    probePrint(QStringLiteral("%1-%2\t%3")
                   .arg(i + 1)
                   .arg(device.deviceNameWith(i), device.RegistryEntryPathWith(i)));
  return 0;
}

int showMedia(const QStringList &args) {
  if (args.size() != 1) return 2;
  ZTDevice device;
  // The drive has to be selected before the queries below, which report on it.
  device.setSelectDevicesIndex(args[0].toLongLong());
  probePrint(QStringLiteral("type %1").arg(device.cpDiscType()));
  probePrint(QStringLiteral("canWrite %1").arg(device.canWriteDisc() ? 1 : 0));
  probePrint(QStringLiteral("blank %1").arg(device.bDiscIsBlank() ? 1 : 0));
  probePrint(QStringLiteral("erasable %1").arg(device.bDiscIsErasable() ? 1 : 0));
  probePrint(QStringLiteral("blockSize %1").arg(device.blockSize()));
  probePrint(QStringLiteral("free %1").arg(device.llDiscBlocksFreeSize()));
  probePrint(QStringLiteral("overwritable %1").arg(device.llDiscBlocksOverwritableSize()));
  probePrint(QStringLiteral("used %1").arg(device.llDiscBlocksUsedSize()));
  return 0;
}

// Takes either no arguments, for 10 seconds, or exactly --seconds N; anything else is a usage
// error.
int watchMedia(const QStringList &args) {
  int seconds = 10;
  if (args.size() == 2 && args[0] == QLatin1String("--seconds"))
    seconds = args[1].toInt();
  else if (!args.isEmpty())
    return 2;
  // Declared before the device, so it is destroyed after the device that holds a pointer to it.
  DevicePrinter printer;
  ZTDevice device;
  device.setDelegate(&printer);
  device.addObserverForDevice();
  probePrint(QStringLiteral("watching %1").arg(device.drDevice() ? 1 : 0));
  // The timer fires only once exec() runs, and its exit(0) is what exec() returns as the exit
  // code.
  QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
  return QCoreApplication::exec();
}

// Needs an existing application, since it blocks in the event loop until the printer sees an ISO
// end message.
int buildIso(const QStringList &args) {
  if (args.size() != 4) return 2;
  BurnPrinter printer(true);
  ZTBurn burn;
  burn.setDelegate(&printer);
  // The command line order is FOLDER IMAGE NAME LOG, but creatISO gets the log before the name,
  // hence args[3] ahead of args[2].
  burn.creatISO(args[0], args[1], args[3], args[2]);
  QCoreApplication::exec();
  return printer.status();
}

// Takes its list by value because the optional wait is cut off it, leaving the three positional
// arguments for the common count check.
int burnImage(QStringList args) {
  // --no-disc-wait MS shortens the burner's wait for the session (tests).
  std::chrono::milliseconds wait(10000);
  if (args.size() == 5 && args[3] == QLatin1String("--no-disc-wait")) {
    bool ok = false;
    // "--no-disc-wait 500" gives 500 ms instead of the default 10000; text that isn't a number is
    // a usage error.
    wait = std::chrono::milliseconds(args[4].toLongLong(&ok));
    if (!ok) return 2;
    args = args.mid(0, 3);
  }
  if (args.size() != 3) return 2;
  BurnPrinter printer(false);
  ZTBurn burn;
  // Wait and delegate are set before the burn starts, so they hold from its first message on.
  burn.setNoSessionWait(wait);
  burn.setDelegate(&printer);
  burn.burnISOFile(args[0], 4, args[1], args[2]);
  QCoreApplication::exec();
  return printer.status();
}

int eraseMedium(const QStringList &args) {
  if (args.size() != 1) return 2;
  RPPtr<DRDevice> device = DRDeviceCopyDeviceForIORegistryEntryPath(args[0]);
  ErasePrinter printer;
  ZTErase eraser;
  eraser.setDelegate(&printer);
  eraser.eraseWith(device.get());
  // Tested after eraseWith, so messages the eraser sends during that call are printed even without
  // a device. The loop isn't entered then, as it ends only on an end message.
  if (!device) return 1;
  QCoreApplication::exec();
  return printer.status();
}
}  // namespace

// For the author command: FOLDER IMAGE NAME LOG, on the caller's application.
int probeBuildIsoImage(const QStringList &args) {
  // Makes no application of its own, unlike the commands below: Qt allows only one at a time.
  return buildIso(args);
}

int probeDrives(const std::vector<std::string> &args) {
  // Made before the command's objects and destroyed after them, since they live inside the called
  // function.
  auto app = makeApp();
  return listDrives(toQt(args));
}
int probeMedia(const std::vector<std::string> &args) {
  auto app = makeApp();
  return showMedia(toQt(args));
}
int probeWatch(const std::vector<std::string> &args) {
  auto app = makeApp();
  return watchMedia(toQt(args));
}
int probeIso(const std::vector<std::string> &args) {
  auto app = makeApp();
  return buildIso(toQt(args));
}
int probeBurn(const std::vector<std::string> &args) {
  auto app = makeApp();
  return burnImage(toQt(args));
}
int probeErase(const std::vector<std::string> &args) {
  auto app = makeApp();
  return eraseMedium(toQt(args));
}
