// The parameters without values of their own.
#include "RPDeinterlaceParameter.h"
#include "RPFlipHFilterParameter.h"
#include "RPFlipVFilterParameter.h"

#include "RPFilterChain.h"

bool RPDeinterlaceParameter::appendTo(RPFilterChain &chain) const {
  // Linear blend gives one frame out for each frame in from the first frame
  // on; yadif, bwdif, w3fdif and estdif hold the first frame back, which the
  // edit pipeline would take as a failed deinterlacer. kerndeint, which also
  // answers at once, writes past its buffers on pictures of odd width or
  // height (a crop makes those).
  return chain.append("pp", {{"subfilters", "lb"}});
}

bool RPFlipVFilterParameter::appendTo(RPFilterChain &chain) const {
  return chain.append("vflip", {});
}

bool RPFlipHFilterParameter::appendTo(RPFilterChain &chain) const {
  return chain.append("hflip", {});
}
