/*
 * Decodes a file's first video frame and scales it to the asked width, with the height worked out
 * by coverSize().
 */
#include "ZTCoverPicture.h"

#include "RPDemuxerSource.h"
#include "RPVideoFrameTool.h"
#include "ZTDVDVob.h"

#include <cmath>

namespace discwright {

QSizeF ZTCoverPicture::coverSize(double width, int W, int H) {
  // A default QSizeF is -1 by -1, so the size check in getCoverPicture() turns an unusable picture
  // into a null image.
  if (W <= 0 || H <= 0) return {};
  // A 720 x 480 picture at width 300 comes to about 200 lines, rounded later.
  const float ratio = float(H) / float(W);
  return {width, double(ratio) * width};
}

QImage ZTCoverPicture::getCoverPicture(QSizeF size, const QString &path) {
  auto source = rpMake<RPDemuxerSource>(path.toUtf8().constData());
  source->setDecodeThreadCount(1);  // one picture: frame threads would only add pictures in flight
  if (source->openIOSource(ZTDVDVob::hostOpenFlag()) < 0) return {};
  source->sourceSeek(0);
  auto frame = source->sourceNextVideoFrame();
  if (!frame) return {};
  const RPVideoDescription *des = frame->getVideoDes();
  const QSizeF logical = coverSize(size.width(), des->getWidth(), des->getHeight());
  const int w = int(std::lround(logical.width()));
  const int h = int(std::lround(logical.height()));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return {};
  RPVideoFrameTool tool;
  return tool.convertFrameToBitmap(frame.get(), w, h);
}

}  // namespace discwright
