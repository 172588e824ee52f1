#pragma once

#include "RPObject.h"
#include "RPTranscodingDestination.h"
#include "RPTranscodingSource.h"
#include "RPTranscodingTaskDelegate.h"

#include <memory>

// How a task ended (taskCompleted).
enum RPTranscodingEndCode : int {
  RPTranscodingDone = 0,
  RPTranscodingStopped = 1,
  RPTranscodingDecodeFailed = 3,  // the source gave nothing to convert
  RPTranscodingEncodeFailed = 4,
  RPTranscodingWriteFailed = 5,
};

// Converts a source into the destination's format on threads of its own:
// reading and decoding, fitting and rate conversion, and encoding run as a
// pipeline with bounded queues, and the encoders use their own threads. The
// picture is fitted into the output frame keeping its display aspect
// (centred, black bars); a source without sound gets silence for its whole
// length. Reports go to the delegate on the task's own thread. An output that
// does not complete (stop, failure) is removed.
class RPTranscodingTask : public RPObject {
 public:
  RPTranscodingTask(RPTranscodingSource *source, RPTranscodingDestination *destination);
  ~RPTranscodingTask() override;
  RPTranscodingTask(const RPTranscodingTask &) = delete;
  RPTranscodingTask &operator=(const RPTranscodingTask &) = delete;

  // Retained; set before startTranscoding.
  void setDelegate(RPTranscodingTaskDelegate *delegate);
  // Whole seconds from the source's start where the output begins.
  void setConvertStartTime(int seconds);
  // Whole seconds from the source's start where the output ends; 0 or less:
  // the source's own end.
  void setConvertTime(int seconds);
  // Slice threads of the picture encoder; 0 (the default) sizes them from the
  // cores for a task that runs alone.
  void setEncodeThreadCount(int count);

  // Opens the encoders and the output, then starts the task's thread; 0 when
  // started, negative (nothing reported, no thread) when it could not start.
  int startTranscoding();
  // Asks a running task to stop; it then ends with RPTranscodingStopped.
  void stopTranscoding();
  // Waits until the task's thread has ended (at once when none runs, or when
  // called from that thread itself).
  void waitUtilExit();
  // The reason of the last failure, for logs.
  std::string lastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
