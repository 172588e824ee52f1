#pragma once

#include "RPFilterParameter.h"

#include <cstdint>

// A linear fade in (type 18) or out (type 19) of `length` ticks from `start`
// ticks of the stream, in 64 bits so that long titles fade at the right place.
// A start before 0 is taken as 0.
class RPAudioFadeFilterParameter : public RPFilterParameter {
 public:
  RPAudioFadeFilterParameter(RPFilterParameterType type, int64_t length, int64_t start);
  void updateParameter(RPFilterParameterType type, int64_t length, int64_t start);
  int64_t length() const { return length_; }
  int64_t start() const { return start_; }
  bool isAudio() const override { return true; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  RPFilterParameterType fadeType_;
  int64_t length_, start_;
};
