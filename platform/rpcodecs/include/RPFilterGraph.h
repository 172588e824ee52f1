#pragma once

#include "RPAudioFrame.h"
#include "RPBufferSrcParameter.h"
#include "RPFilterParameter.h"
#include "RPFrame.h"
#include "RPObject.h"
#include "RPVideoFrame.h"

#include <memory>
#include <string>

// A chain of filter parameters over one video or one audio input. Filters are
// added, then configGraph builds the FFmpeg graph. While the graph has no
// filters or did not configure, frames pass it unedited (the same object comes
// back). Output frames carry their pts in the input's time base, and the
// input's pixel format or sample format, layout and rate. Not thread-safe: the
// owner guards it.
class RPFilterGraph : public RPObject {
 public:
  // Keeps a reference to the source parameter; a parameter without a video
  // description makes an audio graph.
  explicit RPFilterGraph(RPBufferSrcParameter *source);
  ~RPFilterGraph() override;
  RPFilterGraph(const RPFilterGraph &) = delete;
  RPFilterGraph &operator=(const RPFilterGraph &) = delete;

  // The graph keeps its own reference; the caller keeps its parameter too.
  // Changes take effect at the next configGraph.
  void addFilterWithParameter(RPFilterParameter *parameter);
  int numberOfFilters() const;
  void clearFilter();
  // Removes every parameter of that type.
  void deleteFilter(int type);
  // True when built, or when there is nothing to build. On failure the graph
  // is emptied, so frames pass unedited; lastError() says why.
  bool configGraph();
  bool isConfigured() const;
  // A copy, taken under the lock the writers take.
  std::string lastError() const;

  // The caller keeps its frame. A frame whose size or format differs from
  // the graph's input rebuilds the graph for it.
  bool sendFrame(RPFrame *frame);
  // One reference to the next output frame, or null when none is ready.
  RPPtr<RPFrame> receiveFrame();
  RPPtr<RPVideoFrame> receiveVideoFrame();
  RPPtr<RPAudioFrame> receiveAudioFrame();
  // Whether frames of this description fit the graph's input.
  bool checkSrcWidthHeight(const RPVideoDescription *description) const;

  bool isAudio() const;
  const RPBufferSrcParameter *bufferSrcParameter() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
