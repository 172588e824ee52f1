/*
 * Turns the buttons of a menu template into whole-pixel hot rectangles for the menu video.
 * ZTDVDMenuButtons() sends each button through hotButton(), which converts, flips, rounds and
 * clamps it, and ZTDVDLetterboxButtons() derives the letterboxed rectangles from that result. Both
 * keep the order, so a button has the same number in either list.
 */
#include "ZTDVDMenuButtons.h"

#include <algorithm>
#include <cmath>

namespace discwright {
namespace {

// "%.0f" rounding (to nearest, ties to even), then into [lo, hi].
int edge(float value, int lo, int hi) {
  // Converting an infinite or NaN value to int is undefined, so these are caught first; NaN fails
  // the comparison and gives lo.
  if (!std::isfinite(value)) return value > 0 ? hi : lo;
  const double rounded = std::nearbyint(double(value));
  return int(std::clamp(rounded, double(lo), double(hi)));
}

// Top down to an even line, bottom up to one, inside the picture.
void evenLines(ZTDVDHotButton &hot, int height) {
  // Clearing the lowest bit turns 101 into 100, while a bottom of 101 becomes 102, or 100 if 102
  // lies outside the picture.
  hot.y0 &= ~1;
  if (hot.y1 % 2) hot.y1 = hot.y1 + 1 <= height ? hot.y1 + 1 : hot.y1 - 1;
  if (hot.y1 < hot.y0) hot.y1 = hot.y0;
}

ZTDVDHotButton hotButton(const scenebase::ZTMenuTemplate &page, const scenebase::ZTMenuButton *button,
                         int aspectRatio, int tvStandard) {
  using namespace scenebase;
  const DVDMenuAspect aspect = aspectRatio == 0 ? DVDMenuAspect169 : DVDMenuAspect43;
  const ZTDVDSYSType system = tvStandard != 0 ? 1 : 0;
  const int height = ZTDVDMenuHeight(tvStandard);
  ZTMenuRect r = ZTMenuTemplate::convertRectToHotspot(page.elementDisplayFrame(button), aspect, system);
  // In a 480-line picture, a button at y 100 with height 50 gets its top at 480 - 100 - 50 = 330.
  r.y = float(height) - r.y - r.height;  // the model is y-up, the video y-down
  // The type is a placeholder that ZTDVDMenuButtons() replaces.
  ZTDVDHotButton hot{ZTMenuButtonTypeTitle, edge(r.x, 0, 720), edge(r.y, 0, height),
                     edge(r.x + r.width, 0, 720), edge(r.y + r.height, 0, height)};
  evenLines(hot, height);
  if (hot.x1 < hot.x0) hot.x1 = hot.x0;
  return hot;
}

}  // namespace

int ZTDVDMenuHeight(int tvStandard) {
  return tvStandard == 0 ? 480 : 576;
}

std::vector<ZTDVDHotButton> ZTDVDMenuButtons(const scenebase::ZTMenuTemplate &page, int aspectRatio,
                                             int tvStandard) {
  std::vector<ZTDVDHotButton> buttons;
  for (int k = 0; k < page.countOfButtonList(); ++k) {
    if (const auto *button = page.buttonAtIndex(k)) {
      ZTDVDHotButton hot = hotButton(page, button, aspectRatio, tvStandard);
      hot.type = scenebase::ZTMenuButtonTypeTitle;
      buttons.push_back(hot);
    }
  }
  const struct {
    bool shown;
    const scenebase::ZTMenuButton *button;
    scenebase::ZTMenuButtonType type;
  } navigation[] = {{page.prevBtnShow(), page.prevButton(), scenebase::ZTMenuButtonTypePrevious},
                    {page.playBtnShow(), page.playButton(), scenebase::ZTMenuButtonTypePlay},
                    {page.nextBtnShow(), page.nextButton(), scenebase::ZTMenuButtonTypeNext}};
  for (const auto &n : navigation) {
    if (!n.shown || !n.button) continue;
    ZTDVDHotButton hot = hotButton(page, n.button, aspectRatio, tvStandard);
    hot.type = n.type;
    buttons.push_back(hot);
  }
  return buttons;
}

std::vector<ZTDVDHotButton> ZTDVDLetterboxButtons(const std::vector<ZTDVDHotButton> &buttons,
                                                  int tvStandard) {
  const int height = ZTDVDMenuHeight(tvStandard);
  // NTSC has bars of 480 / 8 = 60 lines, so y 100 becomes 60 + 75 = 135, then 134 as a top or 136
  // as a bottom.
  const float bar = float(height) / 8.0f;
  std::vector<ZTDVDHotButton> out;
  out.reserve(buttons.size());
  // Taken by value, so the caller's full-screen rectangles stay as they are.
  for (ZTDVDHotButton hot : buttons) {
    hot.y0 = edge(bar + float(hot.y0) * 0.75f, 0, height);
    hot.y1 = edge(bar + float(hot.y1) * 0.75f, 0, height);
    evenLines(hot, height);
    out.push_back(hot);
  }
  return out;
}

}  // namespace discwright
