#pragma once

#include "RPFilterParameter.h"

// Scales the sound to gain / base (the callers pass base 100 and a gain in
// percent). The sample format is kept.
class RPVolumeParameter : public RPFilterParameter {
 public:
  RPVolumeParameter(int base, int gain);
  void updateParameter(int base, int gain);
  int base() const { return base_; }
  int gain() const { return gain_; }
  bool isAudio() const override { return true; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  int base_, gain_;
};
