#pragma once

#include "RPAudioFrame.h"

#include <QObject>

#include <memory>

class QAudioSink;

// Sound for the player: frames are converted to 48 kHz stereo 16-bit and
// queued for the default output device, which pulls them. Without a device it
// is not made at all and the player's clock runs alone.
class RPAudioOutput {
 public:
  // Null when there is no audio output device. Call on a thread with an event
  // loop (the player's creating thread).
  static std::unique_ptr<RPAudioOutput> create(QObject *context);
  ~RPAudioOutput();

  void start();
  void suspend();
  void clear();
  void setVolume(float volume);
  // From any thread.
  void write(const RPAudioFrame *frame);

  struct Impl;

 private:
  RPAudioOutput();
  std::unique_ptr<Impl> d_;
};
