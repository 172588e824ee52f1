#pragma once

#include "RPBufferSrcParameter.h"
#include "RPObject.h"
#include "RPVideoDescription.h"
#include "RPVideoFrame.h"

#include <memory>

class RPFilterGraph;

// Scales pictures of one description to the size and aspect of another. With
// keepShape the picture keeps its displayed proportions, centred on black
// bars; without it, it is stretched. The input size is checked on every frame
// and the scaler follows a change.
class RPScaleFilterGraph : public RPObject {
 public:
  RPScaleFilterGraph(const RPVideoDescription *from, const RPVideoDescription *to, bool keepShape);
  ~RPScaleFilterGraph() override;

  // Builds the scaler for `source`'s video, or for `from` when null.
  bool setUpFilters(RPBufferSrcParameter *source = nullptr);
  // Whether this graph was made for these two descriptions.
  bool checkInputOutput(const RPVideoDescription *from, const RPVideoDescription *to) const;
  // The caller keeps its frame.
  bool sendFrame(RPVideoFrame *frame);
  RPPtr<RPVideoFrame> receiveFrame();
  // Where the picture lands inside the output (for tests and overlays).
  void pictureRect(const RPVideoDescription &in, int &x, int &y, int &w, int &h) const;

 private:
  RPVideoDescription from_;
  RPVideoDescription to_;
  bool keepShape_;
  RPPtr<RPFilterGraph> graph_;
};
