/*
 * Runs a media file through a filter graph built from command-line style options and prints
 * key=value lines describing what came out. The options are parsed first, each filter option
 * adding one parameter in the order given, and the source is opened afterwards, so --in may stand
 * anywhere. Frames then go from the demuxer into the graph and are drained after each send. The
 * picture probe keeps the latest output frame and reports its size, time and luma at chosen
 * points. The sound probe compares the energy going in with the energy coming out. Both return 2
 * for bad options and 1 when the source cannot be opened.
 */
#include "RPCodecsProbe.h"

#include "RPAudioFadeFilterParameter.h"
#include "RPCropParameter.h"
#include "RPDeinterlaceParameter.h"
#include "RPDemuxerSource.h"
#include "RPEqParameter.h"
#include "RPFilterGraph.h"
#include "RPFlipHFilterParameter.h"
#include "RPFlipVFilterParameter.h"
#include "RPOverlayParameter.h"
#include "RPRotateFilterParameter.h"
#include "RPScaleFilterGraph.h"
#include "RPSubtitleParameter.h"
#include "RPTimebase.h"
#include "RPVolumeParameter.h"

#include "RPAVUtil.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Splits "a,b,c,rest" into `count` fields, the last taking the remainder, so a
// path with commas survives.
std::vector<std::string> fields(const std::string &s, size_t count) {
  // Stops splitting at count - 1 fields: "1,2,a,b" with count 3 gives "1", "2" and "a,b". Too few
  // commas give fewer fields, so callers have to check the size.
  std::vector<std::string> out;
  size_t pos = 0;
  while (out.size() + 1 < count) {
    size_t comma = s.find(',', pos);
    if (comma == std::string::npos) break;
    out.push_back(s.substr(pos, comma - pos));
    pos = comma + 1;
  }
  out.push_back(s.substr(pos));
  return out;
}

// The whole string has to be a number: stod stops at the first odd character, and used then
// differs from the length, so "12x" is refused. Empty and out-of-range text makes stod throw,
// which also ends as nullopt.
std::optional<double> number(const std::string &s) {
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    if (used != s.size()) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// Surplus values fail too: "1,2,3" with count 2 splits into "1" and "2,3", and number refuses the
// second. After a failure out may hold the values before the bad one.
bool numbers(const std::string &s, size_t count, std::vector<double> &out) {
  out.clear();
  for (const std::string &f : fields(s, count)) {
    auto v = number(f);
    if (!v) return false;
    out.push_back(*v);
  }
  return out.size() == count;
}

// The luma value at (x, y), converting to 8-bit planar YUV when needed.
int lumaAt(const RPVideoFrame &frame, int x, int y) {
  const AVFrame *f = frame.avFrame();
  if (x < 0 || y < 0 || x >= f->width || y >= f->height) return -1;
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(f->format));
  // Formats such as yuv420p and nv12 keep 8-bit luma alone in plane 0, one byte per pixel, so the
  // byte is read directly. A packed format such as yuyv422 has a step of 2 and takes the
  // conversion below, as do 10-bit pictures.
  if (d && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->comp[0].depth == 8 && d->comp[0].plane == 0 &&
      d->comp[0].step == 1)
    return f->data[0][ptrdiff_t(y) * f->linesize[0] + x];
  // The size stays the same, so (x, y) still names the same pixel after the conversion.
  SwsContext *sws = sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                   AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
  if (!sws) return -1;
  rpav::FramePtr yuv = rpav::makeFrame();
  yuv->format = AV_PIX_FMT_YUV420P;
  yuv->width = f->width;
  yuv->height = f->height;
  int v = -1;
  if (av_frame_get_buffer(yuv.get(), 0) >= 0 &&
      sws_scale(sws, f->data, f->linesize, 0, f->height, yuv->data, yuv->linesize) > 0)
    v = yuv->data[0][ptrdiff_t(y) * yuv->linesize[0] + x];
  sws_freeContext(sws);
  return v;
}

// Returns one channel's sample scaled to about -1..1, so that energies of different sample formats
// can be compared.
double sampleAt(const AVFrame *f, int ch, int i) {
  const AVSampleFormat fmt = AVSampleFormat(f->format);
  const bool planar = av_sample_fmt_is_planar(fmt);
  const int channels = f->ch_layout.nb_channels;
  const uint8_t *base = planar ? f->extended_data[ch] : f->extended_data[0];
  // Interleaved sound stores the channels side by side: in stereo, sample 3 of channel 1 is
  // element 3 * 2 + 1 = 7. Planar sound has one array per channel and needs just i.
  const int idx = planar ? i : i * channels + ch;
  switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_U8:
      // Unsigned 8-bit sound has its silence at 128, so 192 becomes 0.5.
      return (base[idx] - 128) / 128.0;
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const int16_t *>(base)[idx] / 32768.0;
    case AV_SAMPLE_FMT_S32:
      return reinterpret_cast<const int32_t *>(base)[idx] / 2147483648.0;
    case AV_SAMPLE_FMT_FLT:
      return reinterpret_cast<const float *>(base)[idx];
    case AV_SAMPLE_FMT_DBL:
      return reinterpret_cast<const double *>(base)[idx];
    default:
      return 0;
  }
}

// Accumulates squared samples over many frames, so the RMS covers the whole run and not one frame.
// Each channel's sample counts separately.
struct Energy {
  double sum = 0;
  int64_t count = 0;
  void add(const RPAudioFrame &frame, int64_t from, int64_t length) {
    const AVFrame *f = frame.avFrame();
    const int64_t start = frame.ptsInTicks();
    for (int i = 0; i < f->nb_samples; ++i) {
      // A length of 0 or less switches the window off and takes every sample. Otherwise the window
      // is half open: a sample exactly at from + length is left out.
      if (length > 0) {
        // Each sample gets its own time, so a window may begin inside a frame. At 48000 Hz, sample
        // 24000 lies half a second after the frame's start.
        const int64_t t = start + int64_t(i) * RPTimebase / f->sample_rate;
        if (t < from || t >= from + length) continue;
      }
      for (int ch = 0; ch < f->ch_layout.nb_channels; ++ch) {
        const double v = sampleAt(f, ch, i);
        sum += v * v;
        ++count;
      }
    }
  }
  double rms() const { return count ? std::sqrt(sum / double(count)) : 0.0; }
};

// Moves i on to the value, so the caller's loop then skips it. With no value left it reports the
// option and returns an empty string, which numbers refuses.
std::string optionValue(const std::vector<std::string> &args, size_t &i, std::ostream &err) {
  if (i + 1 >= args.size()) {
    err << "error: missing value for " << args[i] << "\n";
    return {};
  }
  return args[++i];
}

}  // namespace

// Filters the pictures from the first up to the one chosen by --frame, then reports on the last
// picture the graph gave.
int RPCodecsProbeGraph(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string in;
  int frameNumber = 0;
  std::vector<std::pair<int, int>> points;
  std::vector<RPPtr<RPFilterParameter>> params;
  int scaleW = 0, scaleH = 0;
  std::vector<double> v;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--in") {
      in = optionValue(args, i, err);
    } else if (a == "--frame") {
      frameNumber = std::atoi(optionValue(args, i, err).c_str());
    } else if (a == "--at") {
      // The comma operator writes the message first and then makes 2 the returned value.
      if (!numbers(optionValue(args, i, err), 2, v)) return err << "error: bad --at\n", 2;
      points.emplace_back(int(v[0]), int(v[1]));
    } else if (a == "--crop") {
      if (!numbers(optionValue(args, i, err), 4, v)) return err << "error: bad --crop\n", 2;
      params.push_back(rpMake<RPCropParameter>(int(v[0]), int(v[1]), int(v[2]), int(v[3])));
    } else if (a == "--rotate") {
      if (!numbers(optionValue(args, i, err), 3, v)) return err << "error: bad --rotate\n", 2;
      // Converting a negative double straight to an unsigned type is undefined, so the first value
      // passes through int64_t: -90 becomes 2^64 - 90.
      params.push_back(
          rpMake<RPRotateFilterParameter>(uint64_t(int64_t(v[0])), uint64_t(v[1]), uint64_t(v[2])));
    } else if (a == "--flip") {
      const std::string dir = optionValue(args, i, err);
      if (dir == "h")
        params.push_back(rpMake<RPFlipHFilterParameter>());
      else if (dir == "v")
        params.push_back(rpMake<RPFlipVFilterParameter>());
      else
        return err << "error: bad --flip\n", 2;
    } else if (a == "--eq") {
      if (!numbers(optionValue(args, i, err), 3, v)) return err << "error: bad --eq\n", 2;
      params.push_back(rpMake<RPEqParameter>(float(v[0]), float(v[1]), float(v[2])));
    } else if (a == "--overlay") {
      std::vector<std::string> f = fields(optionValue(args, i, err), 6);
      // The sixth field is the rest of the text, so a path may contain commas. The first five are
      // joined again to be checked as numbers in one call.
      if (f.size() != 6 || !numbers(f[0] + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4], 5, v))
        return err << "error: bad --overlay\n", 2;
      params.push_back(
          rpMake<RPOverlayParameter>(int(v[0]), int(v[1]), int(v[2]), int(v[3]), float(v[4]), f[5].c_str()));
    } else if (a == "--subtitle") {
      const std::string s = optionValue(args, i, err);
      // Splitting at the last comma lets the path contain commas: "a,b.srt,2" gives "a,b.srt" and
      // 2.
      const size_t comma = s.rfind(',');
      if (comma == std::string::npos) return err << "error: bad --subtitle\n", 2;
      params.push_back(
          rpMake<RPSubtitleParameter>(s.substr(0, comma).c_str(), std::atoi(s.c_str() + comma + 1)));
    } else if (a == "--deinterlace") {
      params.push_back(rpMake<RPDeinterlaceParameter>());
    } else if (a == "--scale-to") {
      if (std::sscanf(optionValue(args, i, err).c_str(), "%dx%d", &scaleW, &scaleH) != 2 || scaleW <= 0 ||
          scaleH <= 0)
        return err << "error: bad --scale-to\n", 2;
    } else {
      err << "error: unknown option " << a << "\n";
      return 2;
    }
  }
  auto source = rpMake<RPDemuxerSource>(in.c_str());
  if (source->openIOSource(true) != 0 || !source->sourceHasVideo()) {
    err << "error: cannot open " << in << ": " << source->lastError() << "\n";
    return 1;
  }
  auto graph = rpMake<RPFilterGraph>(source->sourceBufferSrcParameter(RPStreamKindVideo).get());
  for (auto &p : params) graph->addFilterWithParameter(p.get());
  // Without filter options isConfigured is not asked, so an unfiltered run counts as configured
  // once configGraph succeeds.
  const bool configured = graph->configGraph() && (params.empty() || graph->isConfigured());
  out << "configured=" << (configured ? 1 : 0) << "\n";
  if (!configured) out << "error=" << graph->lastError() << "\n";

  int framesIn = 0, framesOut = 0;
  bool firstAnswered = false;
  RPPtr<RPVideoFrame> result;
  // The frame number counts input pictures from 0, so --frame 2 sends three. Sending them in order
  // from the start gives filters that look at neighbouring pictures their history.
  for (int n = 0; n <= frameNumber; ++n) {
    RPPtr<RPVideoFrame> frame = source->sourceNextVideoFrame();
    if (!frame) break;
    ++framesIn;
    graph->sendFrame(frame.get());
    bool got = false;
    // One input may yield no picture or several, hence the loop; each output replaces the one
    // before it.
    while (RPPtr<RPVideoFrame> o = graph->receiveVideoFrame()) {
      ++framesOut;
      got = true;
      result = std::move(o);
    }
    // Shows whether the graph answers the very first picture at once or holds it back.
    if (n == 0) firstAnswered = got;
  }
  out << "frames_in=" << framesIn << " frames_out=" << framesOut
      << " first_frame_out=" << (firstAnswered ? 1 : 0) << "\n";
  if (!result) {
    out << "frame=none\n";
    return 1;
  }
  if (scaleW > 0) {
    // Starting from a copy of the result's description means that just the size and the pixel
    // aspect are asked to change.
    RPVideoDescription to(*result->getVideoDes());
    to.setWidth(scaleW);
    to.setHeight(scaleH);
    to.setSampleAspectRatio(1, 1);
    auto scaler = rpMake<RPScaleFilterGraph>(result->getVideoDes(), &to, true);
    if (!scaler->setUpFilters(nullptr) || !scaler->sendFrame(result.get())) {
      err << "error: scale failed\n";
      return 1;
    }
    result = scaler->receiveFrame();
    if (!result) return err << "error: scale gave no frame\n", 1;
  }
  out << "size=" << result->avFrame()->width << "x" << result->avFrame()->height << "\n";
  out << "pts=" << result->ptsInTicks() << "\n";
  // The points refer to the final picture, after filters and scaling; a point outside it prints
  // -1.
  for (auto [x, y] : points) out << "y(" << x << "," << y << ")=" << lumaAt(*result, x, y) << "\n";
  return 0;
}

// Sends the whole audio stream through the graph and reports the ratio of output to input RMS. A
// volume of base 100 and gain 50 should give about 0.5.
int RPCodecsProbeAudioGraph(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string in;
  std::vector<RPPtr<RPFilterParameter>> params;
  int64_t windowStart = 0, windowLength = 0;
  std::vector<double> v;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--in") {
      in = optionValue(args, i, err);
    } else if (a == "--volume") {
      if (!numbers(optionValue(args, i, err), 2, v)) return err << "error: bad --volume\n", 2;
      params.push_back(rpMake<RPVolumeParameter>(int(v[0]), int(v[1])));
    } else if (a == "--fade") {
      if (!numbers(optionValue(args, i, err), 3, v)) return err << "error: bad --fade\n", 2;
      params.push_back(
          rpMake<RPAudioFadeFilterParameter>(RPFilterParameterType(int(v[0])), int64_t(v[1]), int64_t(v[2])));
    } else if (a == "--window") {
      if (!numbers(optionValue(args, i, err), 2, v)) return err << "error: bad --window\n", 2;
      // Start and length are in ticks and apply to input and output alike, so the ratio compares
      // the same stretch of time.
      windowStart = int64_t(v[0]);
      windowLength = int64_t(v[1]);
    } else {
      err << "error: unknown option " << a << "\n";
      return 2;
    }
  }
  auto source = rpMake<RPDemuxerSource>(in.c_str());
  if (source->openIOSource(true) != 0 || !source->sourceHasAudio()) {
    err << "error: cannot open " << in << ": " << source->lastError() << "\n";
    return 1;
  }
  auto graph = rpMake<RPFilterGraph>(source->sourceBufferSrcParameter(RPStreamKindAudio).get());
  for (auto &p : params) graph->addFilterWithParameter(p.get());
  const bool configured = graph->configGraph();
  out << "configured=" << (configured ? 1 : 0) << "\n";
  if (!configured) out << "error=" << graph->lastError() << "\n";
  Energy ein, eout;
  std::string outFormat = "none";
  while (RPPtr<RPAudioFrame> frame = source->sourceNextAudioFrame()) {
    ein.add(*frame, windowStart, windowLength);
    graph->sendFrame(frame.get());
    while (RPPtr<RPAudioFrame> o = graph->receiveAudioFrame()) {
      const char *name = av_get_sample_fmt_name(AVSampleFormat(o->avFrame()->format));
      outFormat = name ? name : "?";
      eout.add(*o, windowStart, windowLength);
    }
  }
  const char *inName =
      av_get_sample_fmt_name(AVSampleFormat(source->sourceAudioDescription()->sampleFormat()));
  char ratio[32];
  // Silent input, or a window that no sample falls in, has an RMS of 0; the ratio is then printed
  // as 0.0000 instead of dividing by zero.
  std::snprintf(ratio, sizeof ratio, "%.4f", ein.rms() > 0 ? eout.rms() / ein.rms() : 0.0);
  out << "in_format=" << (inName ? inName : "?") << "\n";
  out << "format=" << outFormat << "\n";
  out << "rms_ratio=" << ratio << "\n";
  return 0;
}
