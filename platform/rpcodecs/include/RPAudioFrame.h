/*
 * Carries decoded samples together with a description of their format, kept inside the frame
 * itself.
 */
#pragma once

#include "RPAudioDescription.h"
#include "RPFrame.h"

// A block of decoded samples and its description.
class RPAudioFrame : public RPFrame {
 public:
  RPAudioFrame(AVFrame *source, int tbNum, int tbDen);

  bool isVideo() const override { return false; }
  // Points into this frame, so it must not outlive it.
  const RPAudioDescription *getAudioDes() const { return &des_; }
  int numberOfSamples() const;
  RPPtr<RPAudioFrame> copy() const;
  void refreshDescription();

 protected:
  void timeBaseChanged() override;

 private:
  RPAudioDescription des_;
};
