#pragma once

#include "RPObject.h"

// Receives a transcoding task's reports, all on the task's own thread. The
// task holds a reference to its delegate until the task itself goes.
class RPTranscodingTaskDelegate : public RPObject {
 public:
  ~RPTranscodingTaskDelegate() override;
  virtual void taskStarted() {}
  // The fraction done, 0 to 1.
  virtual void taskProgress(float /*fraction*/) {}
  virtual void taskNotice() {}
  // Once per started task, last: RPTranscodingEndCode.
  virtual void taskCompleted(int /*code*/) {}
};
