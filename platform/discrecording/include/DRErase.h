#pragma once

#include "DRDevice.h"
#include "RPObject.h"

#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DRNotificationCenter;

// A blanking of the medium in one drive, run by xorriso on a worker thread.
// Each status it reaches is posted to the observing centres.
class DRErase : public RPObject {
 public:
  explicit DRErase(RPPtr<DRDevice> device);
  ~DRErase() override;

  void setProperties(const QVariantMap &properties);
  // Starts the erase; its end is always reported (Done or Failed), also when the tool cannot start.
  void start();
  // DRStatusStateKey, DRStatusPercentCompleteKey and, after a failure, DRErrorStatusKey.
  QVariantMap copyStatus() const;

  // The status reports of xorriso's blanking output (exposed for tests).
  struct Report {
    bool begins = false;  // "Beginning to blank medium"
    double percent = -1;  // an UPDATE line's "NN.N% done", as 0..1
    QString failure;      // a FAILURE or SORRY line
  };
  static Report parseLine(const QString &line);

 private:
  friend class DRNotificationCenter;
  void attach(DRNotificationCenter *center);
  void setStatus(const QVariantMap &status);
  void run(std::vector<std::string> args);

  RPPtr<DRDevice> device_;
  QVariantMap properties_;
  QVariantMap status_;
  std::vector<std::function<void(const QString &, const void *, const QVariantMap &)>> posters_;
  mutable std::mutex mutex_;
  std::thread worker_;
};

inline RPPtr<DRErase> DREraseCreate(DRDevice *device) {
  return device ? rpMake<DRErase>(RPPtr<DRDevice>(device)) : nullptr;
}
