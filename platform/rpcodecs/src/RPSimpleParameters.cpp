// The parameters without values of their own.
#include "RPDeinterlaceParameter.h"
#include "RPFlipHFilterParameter.h"
#include "RPFlipVFilterParameter.h"

#include "RPFilterChain.h"

bool RPDeinterlaceParameter::appendTo(RPFilterChain &chain) const {
  // kerndeint gives one frame out for each frame in from the first frame on;
  // yadif, bwdif, w3fdif and estdif hold the first frame back, which the
  // edit pipeline would take as a failed deinterlacer.
  return chain.append("kerndeint", {});
}

bool RPFlipVFilterParameter::appendTo(RPFilterChain &chain) const {
  return chain.append("vflip", {});
}

bool RPFlipHFilterParameter::appendTo(RPFilterChain &chain) const {
  return chain.append("hflip", {});
}
