#pragma once

#include <QString>

// The outside library's shared system-information object. Only its creation
// is asked for; it records the kernel it runs on.
class RPSystemInfo {
 public:
  static RPSystemInfo *sharedInstance();
  // How many times the shared object was asked for.
  static int requests();

  QString kernelVersion() const { return kernelVersion_; }

 private:
  RPSystemInfo();
  QString kernelVersion_;
};
