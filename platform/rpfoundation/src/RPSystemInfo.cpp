/*
 * Creates the shared object on the first request and counts each request atomically, the first
 * included.
 */
#include "RPSystemInfo.h"

#include <QSysInfo>

#include <atomic>

namespace {
std::atomic<int> requestCount{0};
}

RPSystemInfo::RPSystemInfo() : kernelVersion_(QSysInfo::kernelVersion()) {}

RPSystemInfo *RPSystemInfo::sharedInstance() {
  ++requestCount;
  static RPSystemInfo info;
  return &info;
}

int RPSystemInfo::requests() {
  return requestCount;
}
