#pragma once

#include "RPObject.h"

// Kinds of filter parameters. 8, 18 and 19 are also the edit settings' change
// codes of deinterlacing and the two fades, so the values are fixed.
enum RPFilterParameterType : int {
  RPFilterParameterTypeCrop = 1,
  RPFilterParameterTypeEq = 2,
  RPFilterParameterTypeHue = 3,
  RPFilterParameterTypeUnsharp = 4,
  RPFilterParameterTypeVibrance = 5,
  RPFilterParameterTypeVignette = 6,
  RPFilterParameterTypeCoreImage = 7,
  RPFilterParameterTypeDeinterlace = 8,
  RPFilterParameterTypeFlipV = 9,
  RPFilterParameterTypeFlipH = 10,
  RPFilterParameterTypeRotate = 11,
  RPFilterParameterTypePad = 12,
  RPFilterParameterTypeOverlay = 13,
  RPFilterParameterTypeSubtitle = 14,
  RPFilterParameterTypeVolume = 15,
  RPFilterParameterTypeScale = 16,
  RPFilterParameterTypeAudioFadeIn = 18,
  RPFilterParameterTypeAudioFadeOut = 19,
};

class RPFilterChain;

// One edit that a filter graph applies: the values as the callers give them.
// Each subclass translates its values to FFmpeg filters in one place
// (appendTo), so ranges, neutral points and units live there alone. A
// parameter at its neutral value adds no filter at all.
class RPFilterParameter : public RPObject {
 public:
  RPFilterParameterType type() const { return type_; }
  virtual bool isAudio() const { return false; }
  // Adds this parameter's filters at the end of the chain; false (with the
  // reason in the chain) fails the graph's configuration.
  virtual bool appendTo(RPFilterChain &chain) const = 0;

 protected:
  explicit RPFilterParameter(RPFilterParameterType type) : type_(type) {}
  void setType(RPFilterParameterType type) { type_ = type; }

 private:
  RPFilterParameterType type_;
};
