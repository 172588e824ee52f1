/*
 * Turns a set of sharpening values into one FFmpeg unsharp filter on a chain. The values are
 * stored as given; rounding and clamping wait until appendTo, so an amount changed later goes
 * through the same limits.
 */
#include "RPUnsharpParameter.h"

#include "RPFilterChain.h"

#include <algorithm>
#include <cmath>

namespace {
// unsharp's matrix sizes are odd, 3 to 23.
int matrixSize(float v) {
  int n = std::clamp(int(std::lround(v)), 3, 23);
  // An even size drops to the odd one below it: 6.4 rounds to 6 and gives 5. Both clamp bounds are
  // odd, so the result stays within them.
  return n % 2 ? n : n - 1;
}
}  // namespace

RPUnsharpParameter::RPUnsharpParameter(float amount, float lumaX, float lumaY, float chromaX, float chromaY,
                                       float chromaAmount)
    : RPFilterParameter(RPFilterParameterTypeUnsharp),
      amount_(amount),
      lx_(lumaX),
      ly_(lumaY),
      cx_(chromaX),
      cy_(chromaY),
      ca_(chromaAmount) {}

void RPUnsharpParameter::updateParameter(float amount) {
  amount_ = amount;
}

bool RPUnsharpParameter::appendTo(RPFilterChain &chain) const {
  // Our neutral amount 1.0 is FFmpeg's 0 (la=0, ca=0 is a bit-exact identity);
  // FFmpeg refuses amounts outside -2..5.
  const double la = std::clamp(double(amount_) - 1.0, -2.0, 5.0);
  // The chroma amount is already on FFmpeg's scale, with 0 as neutral, so no 1.0 is subtracted
  // here.
  const double ca = std::clamp(double(ca_), -2.0, 5.0);
  if (la == 0.0 && ca == 0.0) return true;
  return chain.append("unsharp", {{"lx", matrixSize(lx_)},
                                  {"ly", matrixSize(ly_)},
                                  {"la", la},
                                  {"cx", matrixSize(cx_)},
                                  {"cy", matrixSize(cy_)},
                                  {"ca", ca}});
}
