#pragma once

#include "ZTMenuTemplate.h"

#include <vector>

namespace discwright {

// One button of a menu page as the disc sees it: its kind and its hot
// rectangle in the 720-pixel-wide video frame, y downwards, in whole pixels.
struct ZTDVDHotButton {
  scenebase::ZTMenuButtonType type;
  int x0, y0, x1, y1;
};

// Lines of the menu video: 480 for NTSC (TV standard 0), 576 otherwise.
int ZTDVDMenuHeight(int tvStandard);

// The page's buttons in disc order: its title buttons, then previous, play and
// next where the template shows them and has them. The spumux document, the
// highlight picture and the dvdauthor commands all come from this one list,
// so they always match. Hot rectangles are clamped to the picture and their
// y values made even (spumux wants even lines); a button left with no area
// keeps its place with an empty rectangle, so the numbering stays right.
// aspectRatio and tvStandard are the project's values (0 16:9 / NTSC).
std::vector<ZTDVDHotButton> ZTDVDMenuButtons(const scenebase::ZTMenuTemplate &page, int aspectRatio,
                                             int tvStandard);

// The same buttons where a 4:3 set shows the 16:9 picture letterboxed: the
// picture's lines squeezed by 3/4 between bars of H/8 (y to H/8 + y*3/4), x
// unchanged, y values even again.
std::vector<ZTDVDHotButton> ZTDVDLetterboxButtons(const std::vector<ZTDVDHotButton> &buttons, int tvStandard);

}  // namespace discwright
