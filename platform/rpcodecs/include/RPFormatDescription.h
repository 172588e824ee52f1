#pragma once

#include "RPAudioDescription.h"
#include "RPObject.h"
#include "RPVideoDescription.h"

#include <cstdint>
#include <string>
#include <vector>

class RPStorage;

// Output formats a video description can ask for (setFormat).
enum RPVideoFormat : int {
  RPVideoFormatDefault = 0,  // what the preset itself names
  RPVideoFormatDVD = 1,      // MPEG-2 in a DVD program stream
};

// One encoder preset: the output's video and audio descriptions and the
// encoder and muxer settings that go with them. Video description 0 is the
// one the callers adjust (bit rate, format); the preset keeps its own default
// bit rate, which a bit rate at or below zero falls back to.
class RPFormatDescription : public RPObject {
 public:
  RPFormatDescription();
  ~RPFormatDescription() override;
  RPFormatDescription(const RPFormatDescription &other);
  RPFormatDescription &operator=(const RPFormatDescription &) = delete;

  const std::string &name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  int videoDesCount() const { return int(videos_.size()); }
  // Owned by the description; null outside the range.
  RPVideoDescription *getVideoDesWith(int index) const;
  RPVideoDescription *getVideoDes() const { return getVideoDesWith(0); }
  RPAudioDescription *getAudioDesWith(int index) const;
  RPAudioDescription *getAudioDes() const { return getAudioDesWith(0); }
  void addVideoDes(const RPVideoDescription &des);
  void addAudioDes(const RPAudioDescription &des);

  // The display aspect ratio of the picture (16:9, 4:3).
  int displayAspectNum() const { return darNum_; }
  int displayAspectDen() const { return darDen_; }
  void setDisplayAspect(int num, int den);
  int gopSize() const { return gopSize_; }
  void setGopSize(int frames) { gopSize_ = frames; }
  int maxBFrames() const { return maxBFrames_; }
  void setMaxBFrames(int frames) { maxBFrames_ = frames; }
  // Bits per second; the bit rate used when video description 0 has none.
  int64_t defaultVideoBitRate() const { return defaultBitRate_; }
  void setDefaultVideoBitRate(int64_t rate) { defaultBitRate_ = rate; }
  int64_t maxVideoBitRate() const { return maxBitRate_; }
  void setMaxVideoBitRate(int64_t rate) { maxBitRate_ = rate; }
  // The video buffering verifier's size in bits.
  int64_t videoBufferSize() const { return bufferSize_; }
  void setVideoBufferSize(int64_t bits) { bufferSize_ = bits; }
  int64_t muxRate() const { return muxRate_; }
  void setMuxRate(int64_t bitsPerSecond) { muxRate_ = bitsPerSecond; }
  int packetSize() const { return packetSize_; }
  void setPacketSize(int bytes) { packetSize_ = bytes; }

  // The bit rate an encoder should use: video description 0's, or the
  // default when that is at or below zero; never above the peak rate.
  int64_t effectiveVideoBitRate() const;

  void writeToStorage(RPStorage *storage, int index) const;
  // False, leaving the description unchanged, when the section is absent or
  // holds values no encoder could use.
  bool readFromStorage(RPStorage *storage, int index);

 private:
  std::string name_;
  std::vector<RPPtr<RPVideoDescription>> videos_;
  std::vector<RPPtr<RPAudioDescription>> audios_;
  int darNum_ = 4;
  int darDen_ = 3;
  int gopSize_ = 15;
  int maxBFrames_ = 2;
  int64_t defaultBitRate_ = 6000000;
  int64_t maxBitRate_ = 9000000;
  int64_t bufferSize_ = 1835008;
  int64_t muxRate_ = 10080000;
  int packetSize_ = 2048;
};

// A named group of descriptions and of further categories.
class RPFormatDescriptionCategory : public RPObject {
 public:
  RPFormatDescriptionCategory();
  ~RPFormatDescriptionCategory() override;

  const std::string &name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  int categoryCount() const { return int(categories_.size()); }
  int descriptionCount() const { return int(descriptions_.size()); }
  // Owned by the category; null outside the range.
  RPFormatDescriptionCategory *getDecriptionCategoryWith(int index) const;
  RPFormatDescription *getDescriptionWith(int index) const;
  void addCategory(RPFormatDescriptionCategory *category);
  void addDescription(RPFormatDescription *description);

  void writeToStorage(RPStorage *storage, int index) const;
  bool readFromStorage(RPStorage *storage, int index, int depth = 0);

 private:
  std::string name_;
  std::vector<RPPtr<RPFormatDescriptionCategory>> categories_;
  std::vector<RPPtr<RPFormatDescription>> descriptions_;
};
