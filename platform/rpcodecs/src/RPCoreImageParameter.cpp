/*
 * Maps an effect number to a single FFmpeg filter and appends it to a filter chain. The parameter
 * stores just the number, and the filter and its options are chosen each time appendTo runs.
 * effects() gives the numbers with their display names, and a number listed there needs a matching
 * case in appendTo to change the picture.
 */
#include "RPCoreImageParameter.h"

#include "RPFilterChain.h"

RPCoreImageParameter::RPCoreImageParameter(int effect)
    : RPFilterParameter(RPFilterParameterTypeCoreImage), effect_(effect) {}

void RPCoreImageParameter::updateParameter(int effect) {
  effect_ = effect;
}

const std::vector<RPCoreImageEffect> &RPCoreImageParameter::effects() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<RPCoreImageEffect> table = {
      {RPFilterEffectCoreImageGreyscale, "Greyscale"},
      {RPFilterEffectCoreImageSepia, "Sepia"},
      {RPFilterEffectCoreImageInvert, "Invert"},
      {RPFilterEffectCoreImageVintage, "Vintage"},
      {RPFilterEffectCoreImageCrossProcess, "Cross Process"},
      {RPFilterEffectCoreImageEdges, "Edges"},
      {RPFilterEffectCoreImageBlur, "Blur"},
  };
  return table;
}

bool RPCoreImageParameter::appendTo(RPFilterChain &chain) const {
  switch (effect_) {
    case RPFilterEffectCoreImageGreyscale:
      return chain.append("hue", {{"s", 0.0}});
    case RPFilterEffectCoreImageSepia:
      // Each output channel is a weighted sum of red, green and blue. The red weights add up to
      // 1.351, so white clips at 255, while blue's 0.937 gives about 239: white turns yellowish.
      return chain.append("colorchannelmixer", {{"rr", 0.393},
                                                {"rg", 0.769},
                                                {"rb", 0.189},
                                                {"gr", 0.349},
                                                {"gg", 0.686},
                                                {"gb", 0.168},
                                                {"br", 0.272},
                                                {"bg", 0.534},
                                                {"bb", 0.131}});
    case RPFilterEffectCoreImageInvert:
      return chain.append("negate", {});
    case RPFilterEffectCoreImageVintage:
      return chain.append("curves", {{"preset", "vintage"}});
    case RPFilterEffectCoreImageCrossProcess:
      return chain.append("curves", {{"preset", "cross_process"}});
    case RPFilterEffectCoreImageEdges:
      return chain.append("edgedetect", {});
    case RPFilterEffectCoreImageBlur:
      return chain.append("gblur", {{"sigma", 4.0}});
    default:
      // True with nothing appended leaves the picture unchanged and does not count as a failure.
      return true;  // none, or a number this build does not know
  }
}
