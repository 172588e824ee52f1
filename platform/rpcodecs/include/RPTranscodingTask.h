#pragma once

#include "RPObject.h"
#include "RPTranscodingDestination.h"
#include "RPTranscodingSource.h"
#include "RPTranscodingTaskDelegate.h"

#include <memory>
#include <string>
#include <vector>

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
  // Makes the task a piece of a longer conversion: only output pictures
  // [first, end) of what the whole conversion with these times would give
  // (end <= 0: to the last), without sound, written as a piece file at the
  // destination's path for a later join. `first` should be a multiple of the
  // preset's GOP length: the piece starts a closed GOP where the whole
  // conversion starts a GOP, with the GOP time codes running on.
  void setPictureRange(int64_t first, int64_t end);
  // Makes the task the join of such pieces, listed in order, made over the
  // same source and times: their pictures with the sound, encoded here for
  // the whole range, into the destination. `pictures` is their total.
  void setJoinPieces(const std::vector<std::string> &pieces, int64_t pictures);
  // After a piece has ended: the number of the picture after its last one.
  int64_t pictureEnd() const;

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

// Hands memory freed by ended tasks back to the system (their threads'
// heaps keep it otherwise).
void RPTranscodingReleaseFreedMemory();
