// Edit subcommand: frames of a file through a stored edit context (run).
#include "probe.h"

#include "KeyedUnarchiver.h"
#include "RPDemuxerSource.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingsVolume.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <QCryptographicHash>
#include <QString>

#include <charconv>
#include <cstdio>
#include <utility>

namespace {

// The whole text must be used up: "12x" stores 12 in v but answers false. Spaces in front and a
// plus sign are refused too.
bool parseInt(const std::string &s, long long &v) {
  const char *end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

// Reads "X,Y": "120,45" gives {120, 45}, while "1,2,3" fails because "2,3" is no number. Both
// values must lie in 0 to 1048576, which keeps the casts to int exact.
bool parsePoint(const std::string &s, std::pair<int, int> &p) {
  const size_t comma = s.find(',');
  long long x, y;
  if (comma == std::string::npos || !parseInt(s.substr(0, comma), x) || !parseInt(s.substr(comma + 1), y) ||
      x < 0 || y < 0 || x > 1 << 20 || y > 1 << 20)
    return false;
  p = {int(x), int(y)};
  return true;
}

// Luma of 8-bit planar pictures; -1 outside the picture or for other formats.
int lumaAt(const AVFrame *f, int x, int y) {
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  // Component 0 is luma only outside RGB, where it would be a colour. Step 1 in plane 0 means one
  // byte per pixel: NV12 passes, packed YUYV with its step of 2 doesn't. Negative x and y aren't
  // tested here; parsePoint refuses them.
  if (!d || (d->flags & AV_PIX_FMT_FLAG_RGB) || d->comp[0].depth != 8 || d->comp[0].plane != 0 ||
      d->comp[0].step != 1 || x >= f->width || y >= f->height)
    return -1;
  // Widened before the multiplication so that it can't overflow int; the stride may be larger than
  // the width.
  return f->data[0][ptrdiff_t(y) * f->linesize[0] + x];
}

// Size, format and the visible bytes of every plane (not the padding).
void addToHash(QCryptographicHash &hash, const AVFrame *f) {
  // Hashed ahead of the pixels, so a 4x2 and a 2x4 picture with the same bytes give different
  // sums.
  const int head[3] = {f->width, f->height, f->format};
  hash.addData(QByteArrayView(reinterpret_cast<const char *>(head), sizeof head));
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  if (!d) return;
  for (int plane = 0; plane < 4 && f->data[plane]; ++plane) {
    // The bytes of a row that belong to the picture, whereas f->linesize also counts padding.
    // Hashing row by row with this length keeps the sum independent of how the frame was
    // allocated.
    const int bytes = av_image_get_linesize(AVPixelFormat(f->format), f->width, plane);
    if (bytes <= 0) break;
    const bool chroma = (plane == 1 || plane == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
    // Only planes 1 and 2 of non-RGB formats are reduced in height; an alpha plane has all rows.
    // The shift rounds up: a 4:2:0 picture of height 5 has 3 chroma rows.
    const int rows = chroma ? AV_CEIL_RSHIFT(f->height, d->log2_chroma_h) : f->height;
    for (int row = 0; row < rows; ++row)
      hash.addData(QByteArrayView(
          reinterpret_cast<const char *>(f->data[plane] + ptrdiff_t(row) * f->linesize[plane]), bytes));
  }
}

// Answers 1 for a failed request. Usage errors are written as "return fail(...), 2", where the
// comma operator drops the 1 and returns 2.
int fail(const std::string &what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

}  // namespace

int probeRun(const std::vector<std::string> &args) {
  std::string in, ctxPath;
  // -1 stands for a missing --frames; 0 is valid and prints only the summary.
  long long frames = -1;
  bool md5 = false;
  std::vector<std::pair<int, int>> points;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // An option without its value matches none of the branches and ends as an unknown argument.
    const bool hasValue = i + 1 < args.size();
    if (a == "--in" && hasValue) {
      in = args[++i];
    } else if (a == "--ctx" && hasValue) {
      ctxPath = args[++i];
    } else if (a == "--frames" && hasValue) {
      if (!parseInt(args[++i], frames) || frames < 0 || frames > 1000000) return fail("bad --frames"), 2;
    } else if (a == "--at" && hasValue) {
      std::pair<int, int> p;
      if (!parsePoint(args[++i], p)) return fail("bad --at"), 2;
      points.push_back(p);
    } else if (a == "--md5") {
      md5 = true;
    } else {
      return fail("unknown argument " + a), 2;
    }
  }
  if (in.empty() || frames < 0) return fail("run needs --in FILE and --frames N"), 2;

  // Without --ctx the frames are the source's own, for comparison.
  RPPtr<clipdesk::RPVideoEditorContext> context;
  if (!ctxPath.empty()) {
    // The archive classes must be registered before the unarchiver can create them from the file.
    clipdesk::RPVideoEditRegisterArchiveClasses();
    QString why;
    context = KeyedUnarchiver::unarchiveObjectOfClassWithFile<clipdesk::RPVideoEditorContext>(
        QString::fromStdString(ctxPath), &why);
    if (!context) return fail("cannot read the edit context " + ctxPath + ": " + why.toStdString());
  }
  auto source = rpMake<RPDemuxerSource>(in.c_str());
  if (source->openIOSource(true) != 0) return fail("cannot open " + in + ": " + source->lastError());
  if (!source->sourceHasVideo()) return fail(in + " has no video");
  // The holder of a decoded context gives its volume items the stream length.
  if (context)
    for (const auto &item : context->videoItemArr())
      if (auto *volume = dynamic_cast<clipdesk::RPVideoSettingsVolume *>(item.get()))
        volume->setDurationTicks(source->sourceDuration());

  QCryptographicHash hash(QCryptographicHash::Md5);
  long long produced = 0;
  for (long long i = 0; i < frames; ++i) {
    RPPtr<RPVideoFrame> frame = source->sourceNextVideoFrame();
    // The source has no more frames, so fewer than the N asked for may be printed.
    if (!frame) break;
    if (context) frame = context->graghVideoFrameWith(std::move(frame));
    // The context gave no frame for this input. The number is printed but neither counted nor
    // hashed: 10 source frames with 2 such cases end in frames=8.
    if (!frame) {
      std::printf("frame=%lld none\n", i);
      continue;
    }
    ++produced;
    const AVFrame *f = frame->avFrame();
    if (md5) addToHash(hash, f);
    std::string line =
        "frame=" + std::to_string(i) + " size=" + std::to_string(f->width) + "x" + std::to_string(f->height);
    // Worked out for each frame, because the defaults depend on its size. A 640x480 frame is
    // sampled at 160,120, 480,120, 160,360 and 480,360, the centres of its quarters.
    std::vector<std::pair<int, int>> at = points;
    if (at.empty())
      at = {{f->width / 4, f->height / 4},
            {f->width * 3 / 4, f->height / 4},
            {f->width / 4, f->height * 3 / 4},
            {f->width * 3 / 4, f->height * 3 / 4}};
    for (auto [x, y] : at)
      line += " y(" + std::to_string(x) + "," + std::to_string(y) + ")=" + std::to_string(lumaAt(f, x, y));
    std::printf("%s\n", line.c_str());
  }
  std::printf("frames=%lld\n", produced);
  // One sum over all frames that came out, in order, so a change in any of them changes it.
  if (md5) std::printf("md5=%s\n", hash.result().toHex().constData());
  return 0;
}
