/*
 * Keeps the update and language records in two process-wide objects, each created on first use,
 * and prints a line for every request that is carried out.
 */
#include "RPUpdateManager.h"
#include "RWLanguageManager.h"

#include <cstdio>

RWLanguageManager *RWLanguageManager::sharedObject() {
  static RWLanguageManager manager;
  return &manager;
}

void RWLanguageManager::setLanguageCode(const QString &code) {
  languageCode_ = code;
  ++changes_;
  std::printf("update library language = %s\n", qPrintable(code));
}

RPUpdateManager *RPUpdateManager::shareObject() {
  static RPUpdateManager manager;
  return &manager;
}

void RPUpdateManager::checkUpdateInBackgroundForOneDay() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The limit is 86400 seconds: a request after 86399 is skipped. checkUpdate() sets the same
  // time, so a manual check also holds back the background one.
  if (lastCheck_.isValid() && lastCheck_.secsTo(now) < 24 * 60 * 60) return;
  lastCheck_ = now;
  ++backgroundChecks_;
  std::printf("update check in background: no update service\n");
}

void RPUpdateManager::checkUpdate() {
  lastCheck_ = QDateTime::currentDateTimeUtc();
  ++manualChecks_;
  std::printf("update check: no update service\n");
}

void RPUpdateManager::reset() {
  backgroundChecks_ = 0;
  manualChecks_ = 0;
  lastCheck_ = {};
}
