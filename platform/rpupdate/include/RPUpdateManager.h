#pragma once

#include <QDateTime>

// The update check. There is no update service and no network here: each
// request is recorded and logged, and answers that nothing is newer.
class RPUpdateManager {
 public:
  static RPUpdateManager *shareObject();

  // The quiet check at most once a day; a second request within a day is skipped.
  void checkUpdateInBackgroundForOneDay();
  // The check the user asks for from the menu.
  void checkUpdate();

  int backgroundChecks() const { return backgroundChecks_; }
  int manualChecks() const { return manualChecks_; }
  QDateTime lastCheck() const { return lastCheck_; }
  // Forgets the record (tests).
  void reset();

 private:
  RPUpdateManager() = default;
  int backgroundChecks_ = 0;
  int manualChecks_ = 0;
  QDateTime lastCheck_;
};
