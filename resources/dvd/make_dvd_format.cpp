// Build step: turns the readable preset table into the "DVDFormat" preset
// file (keyed-section storage).
//   dw_make_dvd_format TABLE OUTPUT

#include "RPFormatDescriptionMgr.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Splits at the first separator, so "16:9" gives 16 and 9. Text that is not a number makes stoi
// throw, which counts as a failure, as do zero and negative parts. On failure the outputs may
// already have changed.
bool ratio(const std::string &text, char sep, int &num, int &den) {
  const size_t at = text.find(sep);
  if (at == std::string::npos) return false;
  try {
    num = std::stoi(text.substr(0, at));
    den = std::stoi(text.substr(at + 1));
  } catch (...) {
    return false;
  }
  return num > 0 && den > 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TABLE OUTPUT\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  auto mgr = rpMake<RPFormatDescriptionMgr>();
  auto category = rpMake<RPFormatDescriptionCategory>();
  category->setName("DVD");
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts skipped lines too, so that messages give the line number an editor shows.
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int index, width, height, gop, bframes, packet, audioRate, channels;
    long long rate, peak, vbv, mux, audioBitRate;
    std::string name, duration, dar, sar;
    // Columns are split at white space, so a name cannot contain a space. Anything after the 17th
    // column is ignored.
    if (!(fields >> index >> name >> width >> height >> duration >> dar >> sar >> gop >> bframes >> rate >>
          peak >> vbv >> mux >> packet >> audioRate >> channels >> audioBitRate)) {
      std::fprintf(stderr, "%s:%d: expected 17 columns\n", argv[1], lineNo);
      return 1;
    }
    int tbNum, tbDen, darNum, darDen, sarNum, sarDen;
    // The index must equal the number of descriptions added so far: rows run 0, 1, 2 without gaps,
    // and a row's number is its place in the category.
    if (index != category->descriptionCount() || !ratio(duration, '/', tbNum, tbDen) ||
        !ratio(dar, ':', darNum, darDen) || !ratio(sar, ':', sarNum, sarDen)) {
      std::fprintf(stderr, "%s:%d: bad index or ratio\n", argv[1], lineNo);
      return 1;
    }
    auto d = rpMake<RPFormatDescription>();
    d->setName(name);
    // The duration goes in as read and then inverted: 1001/30000 is also passed as 30000/1001.
    d->addVideoDes(RPVideoDescription(width, height, 0, sarNum, sarDen, tbNum, tbDen, tbDen, tbNum));
    RPAudioDescription audio(audioRate, channels, 0, 8, 1, audioRate);
    audio.setBitRate(audioBitRate);
    audio.setFrameSize(1536);
    d->addAudioDes(audio);
    d->setDisplayAspect(darNum, darDen);
    d->setGopSize(gop);
    d->setMaxBFrames(bframes);
    d->setDefaultVideoBitRate(rate);
    d->setMaxVideoBitRate(peak);
    d->setVideoBufferSize(vbv);
    d->setMuxRate(mux);
    d->setPacketSize(packet);
    category->addDescription(d.get());
  }
  mgr->getRootCategory()->setName("Root");
  mgr->getRootCategory()->addCategory(category.get());
  // Reached only when every row has passed, so a bad table writes no output.
  if (!mgr->writeToFile(argv[2])) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
