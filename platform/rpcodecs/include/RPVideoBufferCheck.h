#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the MPEG-2 video buffer model says of an elementary stream: whether a
// decoder fed at the rate and with the buffer the sequence header declares
// always has each picture whole when it is due (no underflow) and, at a
// constant rate, never more than the buffer holds (no overflow).
struct RPVideoBufferReport {
  bool parsed = false;  // a sequence header and at least one picture were found
  bool held = false;
  int64_t pictures = 0;
  int64_t bitRate = 0;         // bits per second, from the sequence header
  int64_t bufferBits = 0;      // from the sequence header
  bool variableRate = false;   // vbv_delay 0xFFFF: filled at the peak rate until full
  double lowestBits = 0;       // the lowest fullness just before a picture was taken out
  int64_t failedPicture = -1;  // in decode order
  std::string reason;
};

// Over the stream's bytes. At a variable rate the buffer starts full; at a
// constant rate the first picture's vbv_delay says when decoding starts.
RPVideoBufferReport RPCheckVideoBuffer(const uint8_t *data, size_t size);
// Over the MPEG-2 video of a local file (an elementary stream or a program stream).
RPVideoBufferReport RPCheckVideoBufferOfFile(const char *path);
