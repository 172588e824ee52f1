#pragma once

#include <cstdint>

namespace clipdesk {

// The change code a settings item reports to its delegate after a setter
// stored a value that reaches a filter. 1, 4 and 9 are not used. Deinterlace,
// FadeIn and FadeOut share their numbers with RPFilterParameterType.
enum class RPVideoSettingType : int32_t {
  Subtitle = 2,
  Rotate = 3,
  HorizontalFlip = 5,
  VerticalFlip = 6,
  Crop = 7,
  Deinterlace = 8,
  ColorAdjust = 10,  // contrast, brightness or saturation
  Sharpen = 11,
  Hue = 12,
  Vibrance = 13,
  Vignette = 14,
  SystemImageEffect = 15,
  WaterMark = 16,
  Volume = 17,
  FadeIn = 18,
  FadeOut = 19,
};

// The graphs of an edit context; the first three numbers are the video fill
// kinds.
enum class RPVideoGraphKind : int32_t { Main = 0, WaterMark = 1, Rotate = 2, Audio = 3 };

// The graph a change rebuilds: audio changes the audio graph; of the video
// codes, rotate and flips the rotate graph, the watermark its own graph, and
// every other code the main graph.
constexpr RPVideoGraphKind RPVideoGraphKindForChange(bool video, RPVideoSettingType type) {
  if (!video) return RPVideoGraphKind::Audio;
  switch (type) {
    case RPVideoSettingType::Rotate:
    case RPVideoSettingType::HorizontalFlip:
    case RPVideoSettingType::VerticalFlip:
      return RPVideoGraphKind::Rotate;
    case RPVideoSettingType::WaterMark:
      return RPVideoGraphKind::WaterMark;
    default:
      return RPVideoGraphKind::Main;
  }
}

}  // namespace clipdesk
