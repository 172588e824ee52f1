#pragma once

#include "RPAudioDescription.h"
#include "RPObject.h"
#include "RPVideoDescription.h"

// What enters a filter graph: a video or an audio format (copies; either may
// be absent).
class RPBufferSrcParameter : public RPObject {
 public:
  RPBufferSrcParameter(const RPVideoDescription *video, const RPAudioDescription *audio);

  const RPVideoDescription *videoDescription() const { return video_ ? video_.get() : nullptr; }
  const RPAudioDescription *audioDescription() const { return audio_ ? audio_.get() : nullptr; }

 private:
  RPPtr<RPVideoDescription> video_;
  RPPtr<RPAudioDescription> audio_;
};
