#pragma once

#include "RPFilterParameter.h"

#include <memory>
#include <mutex>
#include <string>

class QImage;

// A picture file laid over the frames: top left at x, y (stored pixels),
// scaled to width by height, blended with the factor 0..1. Arguments in the
// callers' order: x, y, height, width, factor, path. The file's format is
// recognised from its content (PNG, TIFF, JPEG...); a file that cannot be read
// fails the graph, a zero-sized mark or factor 0 draws nothing.
class RPOverlayParameter : public RPFilterParameter {
 public:
  RPOverlayParameter(int x, int y, int height, int width, float factor, const char *path);
  ~RPOverlayParameter() override;
  void updateParameter(int x, int y, int height, int width, float factor, const char *path);
  int x() const { return x_; }
  int y() const { return y_; }
  int height() const { return h_; }
  int width() const { return w_; }
  float factor() const { return f_; }
  const std::string &path() const { return path_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  int x_, y_, h_, w_;
  float f_;
  std::string path_;
  // The decoded picture, kept across rebuilds while the path stays.
  mutable std::mutex cacheLock_;
  mutable std::string cachedPath_;
  mutable std::unique_ptr<QImage> cached_;
};
