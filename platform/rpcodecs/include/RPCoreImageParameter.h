#pragma once

#include "RPFilterParameter.h"

#include <vector>

// The numbered picture effects (0 none). The effects panel lists them from
// effects(), so the numbers stored in projects keep their meaning.
enum RPFilterEffectCoreImage : int {
  RPFilterEffectCoreImageNone = 0,
  RPFilterEffectCoreImageGreyscale = 1,
  RPFilterEffectCoreImageSepia = 2,
  RPFilterEffectCoreImageInvert = 3,
  RPFilterEffectCoreImageVintage = 4,
  RPFilterEffectCoreImageCrossProcess = 5,
  RPFilterEffectCoreImageEdges = 6,
  RPFilterEffectCoreImageBlur = 7,
};

struct RPCoreImageEffect {
  int number;
  const char *name;  // an English label; the panel localises by it
};

class RPCoreImageParameter : public RPFilterParameter {
 public:
  explicit RPCoreImageParameter(int effect);
  void updateParameter(int effect);
  int effect() const { return effect_; }
  bool appendTo(RPFilterChain &chain) const override;
  // Every effect except none, in number order. Unknown numbers have no effect.
  static const std::vector<RPCoreImageEffect> &effects();

 private:
  int effect_;
};
