/*
 * Keeps a tree of encoding presets and moves it to and from a keyed storage. The manager owns a
 * root category, categories hold further categories and format descriptions, and a description
 * holds its video and audio descriptions. Each level becomes one storage section with its own keys
 * and counts first and its children's sections after them. Reading follows the same nesting, with
 * the counts saying which indexes to look for. Writers and readers agree only through the key
 * strings, so a key renamed on one side must be renamed on the other.
 */
#include "RPFormatDescription.h"
#include "RPFormatDescriptionMgr.h"

#include "RPStorage.h"

#include <algorithm>
#include <optional>

namespace {

// Nesting of categories accepted from a file; a preset tree is shallow.
constexpr int kMaxCategoryDepth = 8;
// Entries accepted per category.
constexpr int kMaxEntries = 256;

// The index counts within the parent section, so RPVideoDescription_0 can occur in several format
// descriptions without a clash.
std::string sectionName(const char *cls, int index) {
  return std::string(cls) + "_" + std::to_string(index);
}

// Stores eight little-endian bytes whatever the declared type was: 258 becomes 02 01 and six zero
// bytes, -1 becomes eight FF bytes. getInt relies on this fixed size.
void putInt(RPStorage *s, const char *key, int64_t value) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(uint64_t(value) >> (8 * i));
  s->writeBytesForKey(key, b, 8);
}

// No terminator is written, as the storage keeps the length. An empty text still creates the key.
void putText(RPStorage *s, const char *key, const std::string &text) {
  s->writeBytesForKey(key, text.data(), int64_t(text.size()));
}

// Gives none both for a missing key and for a value that is not exactly eight bytes long.
std::optional<int64_t> getInt(RPStorage *s, const char *key) {
  std::optional<RPBytes> b = s->readBytesForKey(key);
  if (!b || b->size() != 8) return std::nullopt;
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t((*b)[size_t(i)]) << (8 * i);
  return int64_t(v);
}

// A value inside [lo, hi], or none.
std::optional<int> getIntIn(RPStorage *s, const char *key, int64_t lo, int64_t hi) {
  // The range is checked at 64 bits before narrowing: 4294967312 cast first would turn into 16 and
  // pass as a width. Both bounds must fit an int for the cast below to keep the value.
  std::optional<int64_t> v = getInt(s, key);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return int(*v);
}

// A missing text reads as empty, so a description without a stored name can still be read.
std::string getText(RPStorage *s, const char *key) {
  std::optional<RPBytes> b = s->readBytesForKey(key);
  if (!b) return {};
  return std::string(b->begin(), b->end());
}

// Starts a section for reading and leaves it on every path out.
class ReadSection {
 public:
  ReadSection(RPStorage *s, const std::string &name)
      : s_(s), name_(name), open_(s->startReadSection(name.c_str())) {}
  // A failed start leaves the storage in the caller's section, so ending it regardless would step
  // out of a section that this object never entered.
  ~ReadSection() {
    if (open_) s_->endReadSection(name_.c_str());
  }
  explicit operator bool() const { return open_; }

 private:
  RPStorage *s_;
  std::string name_;
  bool open_;
};

// Adds its section below whichever one is current, so it has to run between the start and end
// calls of the owning format description.
void writeVideo(RPStorage *s, const RPVideoDescription &v, int index) {
  const std::string name = sectionName("RPVideoDescription", index);
  s->startSection(name.c_str());
  putInt(s, "width", v.getWidth());
  putInt(s, "height", v.getHeight());
  putInt(s, "pixelFormat", v.pixelFormat());
  putInt(s, "sarNum", v.sampleAspectRatioNum());
  putInt(s, "sarDen", v.sampleAspectRatioDen());
  putInt(s, "timeBaseNum", v.timeBaseNum());
  putInt(s, "timeBaseDen", v.timeBaseDen());
  putInt(s, "frameRateNum", v.frameRateNum());
  putInt(s, "frameRateDen", v.frameRateDen());
  putInt(s, "bitRate", v.bitRate());
  putInt(s, "format", v.format());
  s->endSection(name.c_str());
}

// One key that is missing or out of range rejects the whole video description; no defaults are
// filled in. The section object must stay a named local, because the key lookups below work on the
// storage's current section until it is destroyed.
std::optional<RPVideoDescription> readVideo(RPStorage *s, int index) {
  ReadSection section(s, sectionName("RPVideoDescription", index));
  if (!section) return std::nullopt;
  auto w = getIntIn(s, "width", 16, 4096), h = getIntIn(s, "height", 16, 4096);
  auto pf = getIntIn(s, "pixelFormat", 0, 1000);
  auto sn = getIntIn(s, "sarNum", 1, 1 << 20), sd = getIntIn(s, "sarDen", 1, 1 << 20);
  auto tn = getIntIn(s, "timeBaseNum", 1, 1 << 20), td = getIntIn(s, "timeBaseDen", 1, 1 << 20);
  auto fn = getIntIn(s, "frameRateNum", 1, 1 << 20), fd = getIntIn(s, "frameRateDen", 1, 1 << 20);
  // Any 64-bit rate is accepted here; a rate of 0 or less makes effectiveVideoBitRate use the
  // preset's default.
  auto br = getInt(s, "bitRate");
  auto fmt = getIntIn(s, "format", 0, 1000);
  if (!w || !h || !pf || !sn || !sd || !tn || !td || !fn || !fd || !br || !fmt) return std::nullopt;
  RPVideoDescription v(*w, *h, *pf, *sn, *sd, *tn, *td, *fn, *fd);
  v.setBitRate(*br);
  v.setFormat(*fmt);
  return v;
}

void writeAudio(RPStorage *s, const RPAudioDescription &a, int index) {
  const std::string name = sectionName("RPAudioDescription", index);
  s->startSection(name.c_str());
  putInt(s, "sampleRate", a.sampleRate());
  putInt(s, "channels", a.channels());
  putInt(s, "sampleFormat", a.sampleFormat());
  putInt(s, "bitRate", a.bitRate());
  putInt(s, "frameSize", a.frameSize());
  s->endSection(name.c_str());
}

// Same contract as readVideo: none for a single bad value, which in turn makes the owning format
// description unreadable.
std::optional<RPAudioDescription> readAudio(RPStorage *s, int index) {
  ReadSection section(s, sectionName("RPAudioDescription", index));
  if (!section) return std::nullopt;
  auto rate = getIntIn(s, "sampleRate", 8000, 192000), ch = getIntIn(s, "channels", 1, 8);
  auto sf = getIntIn(s, "sampleFormat", 0, 100), fs = getIntIn(s, "frameSize", 0, 1 << 16);
  auto br = getIntIn(s, "bitRate", 0, 10000000);
  if (!rate || !ch || !sf || !fs || !br) return std::nullopt;
  // writeAudio stores no keys for the 0, the 1 and the repeated rate, so they are set here instead
  // of being read.
  RPAudioDescription a(*rate, *ch, 0, *sf, 1, *rate);
  a.setBitRate(*br);
  a.setFrameSize(*fs);
  return a;
}

}  // namespace

RPFormatDescription::RPFormatDescription() = default;
RPFormatDescription::~RPFormatDescription() = default;

// The copy gets video and audio descriptions of its own, so editing its streams leaves those of
// the source alone. The scalar members are listed by hand: a new one must be added here or copies
// will lose it.
RPFormatDescription::RPFormatDescription(const RPFormatDescription &o)
    : RPObject(),
      name_(o.name_),
      darNum_(o.darNum_),
      darDen_(o.darDen_),
      gopSize_(o.gopSize_),
      maxBFrames_(o.maxBFrames_),
      defaultBitRate_(o.defaultBitRate_),
      maxBitRate_(o.maxBitRate_),
      bufferSize_(o.bufferSize_),
      muxRate_(o.muxRate_),
      packetSize_(o.packetSize_) {
  for (const auto &v : o.videos_) addVideoDes(*v);
  for (const auto &a : o.audios_) addAudioDes(*a);
}

// Null for a negative index or one past the end. The list keeps holding the object, and a
// successful readFromStorage empties that list.
RPVideoDescription *RPFormatDescription::getVideoDesWith(int index) const {
  return index >= 0 && index < int(videos_.size()) ? videos_[size_t(index)].get() : nullptr;
}

RPAudioDescription *RPFormatDescription::getAudioDesWith(int index) const {
  return index >= 0 && index < int(audios_.size()) ? audios_[size_t(index)].get() : nullptr;
}

// Stores a copy, so the caller's object may change or go away afterwards.
void RPFormatDescription::addVideoDes(const RPVideoDescription &des) {
  videos_.push_back(rpMake<RPVideoDescription>(des));
}

void RPFormatDescription::addAudioDes(const RPAudioDescription &des) {
  audios_.push_back(rpMake<RPAudioDescription>(des));
}

// Both numbers are taken or neither, so a bad call leaves the former ratio whole and a zero
// denominator is not stored.
void RPFormatDescription::setDisplayAspect(int num, int den) {
  if (num > 0 && den > 0) {
    darNum_ = num;
    darDen_ = den;
  }
}

// The first choice is the video's own rate, then the default, and a positive maximum caps either.
// With no own rate, a default of 5000000 and a maximum of 4000000 the result is 4000000; a maximum
// of 0 means no cap.
int64_t RPFormatDescription::effectiveVideoBitRate() const {
  const RPVideoDescription *v = getVideoDes();
  int64_t rate = v && v->bitRate() > 0 ? v->bitRate() : defaultBitRate_;
  if (maxBitRate_ > 0) rate = std::min(rate, maxBitRate_);
  return rate;
}

// The two counts must match the number of stream sections written at the end, since
// readFromStorage fails when a counted section is missing.
void RPFormatDescription::writeToStorage(RPStorage *s, int index) const {
  const std::string name = sectionName("RPFormatDescription", index);
  s->startSection(name.c_str());
  putText(s, "name", name_);
  putInt(s, "videoCount", int64_t(videos_.size()));
  putInt(s, "audioCount", int64_t(audios_.size()));
  putInt(s, "darNum", darNum_);
  putInt(s, "darDen", darDen_);
  putInt(s, "gopSize", gopSize_);
  putInt(s, "maxBFrames", maxBFrames_);
  putInt(s, "defaultBitRate", defaultBitRate_);
  putInt(s, "maxBitRate", maxBitRate_);
  putInt(s, "bufferSize", bufferSize_);
  putInt(s, "muxRate", muxRate_);
  putInt(s, "packetSize", packetSize_);
  for (size_t i = 0; i < videos_.size(); ++i) writeVideo(s, *videos_[i], int(i));
  for (size_t i = 0; i < audios_.size(); ++i) writeAudio(s, *audios_[i], int(i));
  s->endSection(name.c_str());
}

// Reads all or nothing: on false the object keeps its former values and streams.
bool RPFormatDescription::readFromStorage(RPStorage *s, int index) {
  if (!s) return false;
  ReadSection section(s, sectionName("RPFormatDescription", index));
  if (!section) return false;
  // At least one video is required, while a description without audio is accepted.
  auto vc = getIntIn(s, "videoCount", 1, 16), ac = getIntIn(s, "audioCount", 0, 16);
  auto dn = getIntIn(s, "darNum", 1, 1000), dd = getIntIn(s, "darDen", 1, 1000);
  auto gop = getIntIn(s, "gopSize", 1, 600), bf = getIntIn(s, "maxBFrames", 0, 16);
  auto rate = getIntIn(s, "defaultBitRate", 1, 100000000), peak = getIntIn(s, "maxBitRate", 0, 100000000);
  auto buf = getIntIn(s, "bufferSize", 0, 1 << 30), mux = getIntIn(s, "muxRate", 0, 1000000000);
  auto pkt = getIntIn(s, "packetSize", 0, 1 << 20);
  if (!vc || !ac || !dn || !dd || !gop || !bf || !rate || !peak || !buf || !mux || !pkt) return false;
  // Streams are collected in locals because a later one may still fail; the members are assigned
  // only after the last check.
  std::vector<RPVideoDescription> videos;
  std::vector<RPAudioDescription> audios;
  for (int i = 0; i < *vc; ++i) {
    auto v = readVideo(s, i);
    if (!v) return false;
    videos.push_back(*v);
  }
  for (int i = 0; i < *ac; ++i) {
    auto a = readAudio(s, i);
    if (!a) return false;
    audios.push_back(*a);
  }
  name_ = getText(s, "name");
  darNum_ = *dn;
  darDen_ = *dd;
  gopSize_ = *gop;
  maxBFrames_ = *bf;
  defaultBitRate_ = *rate;
  maxBitRate_ = *peak;
  bufferSize_ = *buf;
  muxRate_ = *mux;
  packetSize_ = *pkt;
  // Without clearing, reading into an object that already has streams would append to them.
  videos_.clear();
  audios_.clear();
  for (const auto &v : videos) addVideoDes(v);
  for (const auto &a : audios) addAudioDes(a);
  return true;
}

RPFormatDescriptionCategory::RPFormatDescriptionCategory() = default;
RPFormatDescriptionCategory::~RPFormatDescriptionCategory() = default;

RPFormatDescriptionCategory *RPFormatDescriptionCategory::getDecriptionCategoryWith(int index) const {
  return index >= 0 && index < int(categories_.size()) ? categories_[size_t(index)].get() : nullptr;
}

RPFormatDescription *RPFormatDescriptionCategory::getDescriptionWith(int index) const {
  return index >= 0 && index < int(descriptions_.size()) ? descriptions_[size_t(index)].get() : nullptr;
}

// A null is dropped and takes up no index.
void RPFormatDescriptionCategory::addCategory(RPFormatDescriptionCategory *category) {
  if (category) categories_.emplace_back(category);
}

void RPFormatDescriptionCategory::addDescription(RPFormatDescription *description) {
  if (description) descriptions_.emplace_back(description);
}

// Children are numbered from 0 in list order, separately for categories and descriptions, which is
// how readFromStorage looks them up again.
void RPFormatDescriptionCategory::writeToStorage(RPStorage *s, int index) const {
  const std::string name = sectionName("RPFormatDescriptionCategory", index);
  s->startSection(name.c_str());
  putText(s, "name", name_);
  putInt(s, "categoryCount", int64_t(categories_.size()));
  putInt(s, "descriptionCount", int64_t(descriptions_.size()));
  for (size_t i = 0; i < categories_.size(); ++i) categories_[i]->writeToStorage(s, int(i));
  for (size_t i = 0; i < descriptions_.size(); ++i) descriptions_[i]->writeToStorage(s, int(i));
  s->endSection(name.c_str());
}

// The depth limit bounds the recursion: a category at depth 8 is still read, while its children at
// depth 9 return false at once and stay empty.
bool RPFormatDescriptionCategory::readFromStorage(RPStorage *s, int index, int depth) {
  if (!s || depth > kMaxCategoryDepth) return false;
  ReadSection section(s, sectionName("RPFormatDescriptionCategory", index));
  if (!section) return false;
  auto cc = getIntIn(s, "categoryCount", 0, kMaxEntries),
       dc = getIntIn(s, "descriptionCount", 0, kMaxEntries);
  // Up to here nothing has changed, so a refused section leaves the category as it was. Past this
  // point the result is true even if entries further down cannot be read.
  if (!cc || !dc) return false;
  name_ = getText(s, "name");
  categories_.clear();
  descriptions_.clear();
  // An unreadable entry stays as an empty one, so the indexes of the others hold.
  for (int i = 0; i < *cc; ++i) {
    auto c = rpMake<RPFormatDescriptionCategory>();
    c->readFromStorage(s, i, depth + 1);
    categories_.push_back(c);
  }
  for (int i = 0; i < *dc; ++i) {
    auto d = rpMake<RPFormatDescription>();
    if (!d->readFromStorage(s, i)) d = nullptr;
    descriptions_.push_back(d);
  }
  return true;
}

RPFormatDescriptionMgr::RPFormatDescriptionMgr()
    : root_(rpMake<RPFormatDescriptionCategory>()), valid_(true) {}

RPFormatDescriptionMgr::RPFormatDescriptionMgr(RPImageResourceMgr *resources)
    : root_(rpMake<RPFormatDescriptionCategory>()) {
  // The root category exists even without a usable storage, so the tree can be asked for entries
  // either way. valid_ reflects whether the root section itself was read, not whether its entries
  // were.
  RPStorage *storage = resources ? resources->storage() : nullptr;
  if (storage && storage->isValid()) valid_ = root_->readFromStorage(storage, 0);
}

RPFormatDescriptionMgr::~RPFormatDescriptionMgr() = default;

// Null stands for a null path, an unreadable file and an unreadable root section alike. The whole
// tree is read while the manager is constructed. The file access is declared before the storage
// because the storage keeps a pointer to it.
RPPtr<RPFormatDescriptionMgr> RPFormatDescriptionMgr::readFromFile(const char *path) {
  if (!path) return nullptr;
  RPStorageFileIO io(path, false);
  RPStorage storage(&io);
  auto resources = rpMake<RPImageResourceMgr>(rpMake<RPImageResourceStorage>(&storage).get());
  auto mgr = rpMake<RPFormatDescriptionMgr>(resources.get());
  return mgr->isValid() ? mgr : nullptr;
}

// The tree is first collected in memory; the file is touched only in endWrite, whose result tells
// whether the content got there.
bool RPFormatDescriptionMgr::writeToFile(const char *path) const {
  if (!path) return false;
  RPStorageFileIO io(path, true);
  RPStorage storage(&io);
  root_->writeToStorage(&storage, 0);
  return storage.endWrite();
}
