/*
 * Holds the settings items, trim range and chapters of a video and runs decoded frames through
 * filter graphs filled from those items. A video frame passes the main, rotate and watermark
 * graphs in that order, with a scale graph after either of the first two when the size has to be
 * restored; audio has one graph. The first frame builds a graph, and an item's change report
 * refills it. One lock guards the fields, one the video graphs and one the audio graph; the fields
 * lock is let go before signals or delegate calls go out.
 */
#include "RPVideoEditorContext.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPRotateFilterParameter.h"
#include "RPTimebase.h"
#include "RPVideoSettingEffect.h"

namespace clipdesk {

namespace {

// Decoding a project or a snapshot needs the classes registered before the
// first context is read; this file is linked wherever a context is.
[[maybe_unused]] const bool kRegistered = (RPVideoEditRegisterArchiveClasses(), true);

}  // namespace

RPVideoEditorContextDelegate::~RPVideoEditorContextDelegate() = default;

RPVideoEditorContext::RPVideoEditorContext() = default;

RPVideoEditorContext::~RPVideoEditorContext() {
  // Items can outlive the context (a panel may still hold one); they must not
  // report to a context that is gone.
  for (const auto &item : items_)
    if (item->delegate() == this) item->setDelegate(nullptr);
}

// Returns a copy, so callers can loop over it without the lock while another thread appends. Even
// a plain read sets itemsCreated_, which makes a later save write an empty array instead of null.
RPVideoEditorContext::ItemList RPVideoEditorContext::videoItemArr() {
  std::lock_guard<std::mutex> guard(fieldsLock_);
  itemsCreated_ = true;
  return items_;
}

void RPVideoEditorContext::addSettingItem(const RPPtr<RPVideoSettingsItem> &item) {
  if (!item) return;
  // Done before the lock is taken, so the item's own code does not run while fieldsLock_ is held.
  item->setDelegate(this);
  std::lock_guard<std::mutex> guard(fieldsLock_);
  itemsCreated_ = true;
  items_.push_back(item);
}

bool RPVideoEditorContext::hasAdded(const RPVideoSettingsItem *item) {
  if (!item) return false;
  return getItemWith(typeid(*item)) != nullptr;
}

RPPtr<RPVideoSettingsItem> RPVideoEditorContext::getItemWith(const std::type_info &cls) {
  for (const auto &item : videoItemArr()) {
    const RPVideoSettingsItem &held = *item;
    // On a reference to a polymorphic object typeid gives the dynamic class, which is why a
    // subclass of cls does not match.
    if (typeid(held) == cls) return item;
  }
  return nullptr;
}

RPVideoEditorContext::ItemList RPVideoEditorContext::videoItemsForGraph(RPVideoGraphKind kind) {
  ItemList out;
  for (const auto &item : videoItemArr())
    if (item->graphKind() == kind) out.push_back(item);
  return out;
}

int64_t RPVideoEditorContext::durationSeconds() const {
  const RPPtr<RPVideoSettingsCut> cut = cutModel();
  // A negative total (only a damaged file holds one) is no length at all,
  // rather than an unsigned division's hundreds of millennia.
  if (!cut || cut->totalTime() <= 0) return 0;
  return cut->totalTime() / RPTimebase;
}

RPPtr<RPVideoSettingsCut> RPVideoEditorContext::cutModel() const {
  std::lock_guard<std::mutex> guard(fieldsLock_);
  return cutModel_;
}

// The inner block releases the lock before the signal: a directly connected slot that calls
// cutModel() would otherwise lock the same non-recursive mutex twice and hang.
void RPVideoEditorContext::setCutModel(const RPPtr<RPVideoSettingsCut> &cut) {
  {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    cutModel_ = cut;
  }
  emit cutModelChanged();
}

RPVideoEditorContext::ChapterList RPVideoEditorContext::chapterArr() const {
  std::lock_guard<std::mutex> guard(fieldsLock_);
  // A list that was never set reads as empty here; only the archive keeps the two cases apart.
  return chapterArr_.value_or(ChapterList{});
}

void RPVideoEditorContext::setChapterArr(const ChapterList &chapters) {
  {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    chapterArr_ = chapters;
  }
  emit chapterArrChanged();
}

RPVideoEditorContextDelegate *RPVideoEditorContext::delegate() const {
  std::lock_guard<std::mutex> guard(fieldsLock_);
  return delegate_;
}

void RPVideoEditorContext::setDelegate(RPVideoEditorContextDelegate *delegate) {
  std::lock_guard<std::mutex> guard(fieldsLock_);
  delegate_ = delegate;
}

void RPVideoEditorContext::copyEffectFrom(RPVideoEditorContext *source) {
  copyItemFrom(source, "RPVideoSettingEffect");
}

void RPVideoEditorContext::copyWaterMarkFrom(RPVideoEditorContext *source) {
  copyItemFrom(source, "RPVideoSettingWartMark");
}

// Finds the source's first item by its archive name, then looks for this context's counterpart by
// the exact C++ type of that item. Copying from itself, from null or from a source without such an
// item changes nothing.
void RPVideoEditorContext::copyItemFrom(RPVideoEditorContext *source, std::string_view className) {
  if (!source || source == this) return;
  RPPtr<RPVideoSettingsItem> from;
  for (const auto &item : source->videoItemArr()) {
    if (className == item->archiveClassName()) {
      from = item;
      break;
    }
  }
  if (!from) return;
  const RPVideoSettingsItem &model = *from;
  if (RPPtr<RPVideoSettingsItem> own = getItemWith(typeid(model))) {
    own->copySettingsFrom(*from);
    return;
  }
  RPPtr<RPVideoSettingsItem> item = from->newPlainItem();
  if (!item) return;
  // The copy comes before addSettingItem() because the new item has no delegate yet; in the
  // reverse order its setters would report to this context and rebuild the graph for the values
  // copied.
  item->copySettingsFrom(*from);
  addSettingItem(item);
}

// Audio changes leave before the video lock is taken, so the two graph locks are not nested here.
// For video the lock covers both the flag and the refill, and a frame in progress finishes with
// the old filters first.
bool RPVideoEditorContext::videoNeedUpdateGraph(bool video, RPVideoSettingType type) {
  if (!video) return audioAddFilter();
  RPCriticalSectionLocker lock(videoCritical_);
  // The flag is toggled, not read from the item, so each report has to stand for one real switch:
  // two reports bring it back to where it was.
  if (type == RPVideoSettingType::Deinterlace) deinterlaced_ = !deinterlaced_;
  switch (RPVideoGraphKindForChange(video, type)) {
    case RPVideoGraphKind::Rotate:
      return videoRatotaGraphConfig();
    case RPVideoGraphKind::WaterMark:
      return videoWaterMarkGraphConfig();
    default:
      return videoGraphConfig();
  }
}

bool RPVideoEditorContext::deinterlaced() {
  RPCriticalSectionLocker lock(videoCritical_);
  return deinterlaced_;
}

namespace {

// A new graph over the frame's format: video or audio, never both.
RPPtr<RPFilterGraph> creatFilterGraph(const RPFrame &frame, bool audio) {
  RPPtr<RPBufferSrcParameter> source;
  if (audio && !frame.isVideo())
    source = rpMake<RPBufferSrcParameter>(nullptr, static_cast<const RPAudioFrame &>(frame).getAudioDes());
  else if (!audio && frame.isVideo())
    source = rpMake<RPBufferSrcParameter>(static_cast<const RPVideoFrame &>(frame).getVideoDes(), nullptr);
  // Still null when the frame is not of the kind asked for, such as an audio frame with audio
  // false; the caller then gets no graph.
  if (!source) return nullptr;
  return rpMake<RPFilterGraph>(source.get());
}

// Only 90 and 270 degrees swap width and height; 180 keeps the size and needs no scaling back. The
// type test must come first, since it is what makes the cast valid.
bool isQuarterTurn(RPFilterParameter *p) {
  if (p->type() != RPFilterParameterTypeRotate) return false;
  const uint64_t angle = static_cast<RPRotateFilterParameter *>(p)->angle();
  return angle == 90 || angle == 270;
}

}  // namespace

void RPVideoEditorContext::refreshDelegate() {
  if (RPVideoEditorContextDelegate *d = delegate()) d->videoNeedRefreshFrame();
}

// Refills the graph from the current items. With no filters it counts as success without being
// configured, and the stages pass frames by such a graph. A failed configuration also ends with an
// empty graph, so later frames go through unedited instead of entering a half-built chain.
bool RPVideoEditorContext::fillAndConfigure(RPFilterGraph &graph, RPVideoGraphKind kind) {
  graph.clearFilter();
  bool quarterTurn = false;
  for (const auto &item : videoItemsForGraph(kind))
    for (RPFilterParameter *p : item->filterArr()) {
      if (!p) continue;
      graph.addFilterWithParameter(p);
      quarterTurn = quarterTurn || isQuarterTurn(p);
    }
  // Limited to the rotate kind because a refill of another graph would clear the flag while the
  // rotate graph still holds its quarter turn.
  if (kind == RPVideoGraphKind::Rotate) rotateNeedsPad_ = quarterTurn;
  if (graph.numberOfFilters() > 0 && !graph.configGraph()) {
    graph.clearFilter();
    if (kind == RPVideoGraphKind::Rotate) rotateNeedsPad_ = false;
    return false;
  }
  return true;
}

bool RPVideoEditorContext::videoGraphConfig() {
  // A main graph not built yet counts as success, whereas the rotate and watermark rebuilds answer
  // false in that case.
  if (!videoGragh_) return true;
  if (!fillAndConfigure(*videoGragh_, RPVideoGraphKind::Main)) return false;
  refreshDelegate();
  return true;
}

bool RPVideoEditorContext::videoRatotaGraphConfig() {
  if (!videoRateGragh_) return false;
  if (!fillAndConfigure(*videoRateGragh_, RPVideoGraphKind::Rotate)) return false;
  refreshDelegate();
  return true;
}

bool RPVideoEditorContext::videoWaterMarkGraphConfig() {
  if (!videoWaterGragh_) return false;
  if (!fillAndConfigure(*videoWaterGragh_, RPVideoGraphKind::WaterMark)) return false;
  refreshDelegate();
  return true;
}

bool RPVideoEditorContext::audioAddFilter() {
  RPCriticalSectionLocker lock(audioCritical_);
  if (!audioGragh_) return true;
  return fillAndConfigure(*audioGragh_, RPVideoGraphKind::Audio);
}

// Needs videoGragh_ to exist, which graghVideoFrameWith() sees to before the call.
RPPtr<RPVideoFrame> RPVideoEditorContext::cropGragh(RPPtr<RPVideoFrame> frame) {
  if (videoGragh_->numberOfFilters() == 0) return frame;
  // Copied by value because the frame is released below, while its size is still needed for the
  // comparison and the scale graph.
  const RPVideoDescription in = *frame->getVideoDes();
  RPPtr<RPVideoFrame> out;
  if (videoGragh_->sendFrame(frame.get())) out = videoGragh_->receiveVideoFrame();
  if (!out && deinterlaced_) {
    // A deinterlacer that holds frames back would freeze the picture: drop it
    // and this one frame.
    videoGragh_->deleteFilter(RPFilterParameterTypeDeinterlace);
    if (!videoGragh_->configGraph()) videoGragh_->clearFilter();
    refreshDelegate();
    return nullptr;
  }
  frame = nullptr;
  if (!out) return nullptr;
  const RPVideoDescription *got = out->getVideoDes();
  // A crop that turns 1920x1080 into 1280x720 goes on to the scale graph, which is given the
  // input's description as its output; an unchanged size returns at once.
  if (got->displayWidth() == in.displayWidth() && got->displayHeight() == in.displayHeight()) return out;
  if (!videoCropScaleGragh_ || !videoCropScaleGragh_->checkInputOutput(got, &in)) {
    videoCropScaleGragh_ = rpMake<RPScaleFilterGraph>(got, &in, true);
    videoCropScaleGragh_->setUpFilters(nullptr);
  }
  RPPtr<RPVideoFrame> scaled;
  if (videoCropScaleGragh_->sendFrame(out.get())) scaled = videoCropScaleGragh_->receiveFrame();
  return scaled;
}

// Follows the size of what the main stage puts out. The result of the fill can be ignored, as a
// failed fill leaves the graph empty and ratoteGragh() then hands the frame back untouched.
void RPVideoEditorContext::updataVideoRataGragh(const RPVideoFrame &frame) {
  if (videoRateGragh_ && videoRateGragh_->checkSrcWidthHeight(frame.getVideoDes())) return;
  videoRateGragh_ = creatFilterGraph(frame, false);
  if (videoRateGragh_) fillAndConfigure(*videoRateGragh_, RPVideoGraphKind::Rotate);
}

RPPtr<RPVideoFrame> RPVideoEditorContext::ratoteGragh(RPPtr<RPVideoFrame> frame) {
  if (!videoRateGragh_ || videoRateGragh_->numberOfFilters() == 0) return frame;
  const RPVideoDescription before = *frame->getVideoDes();
  RPPtr<RPVideoFrame> turned;
  if (videoRateGragh_->sendFrame(frame.get())) turned = videoRateGragh_->receiveVideoFrame();
  frame = nullptr;
  // After a quarter turn 1920x1080 comes out as 1080x1920 and must be scaled to the size it had
  // before, so the next stage sees the same dimensions whatever the angle.
  if (!turned || !rotateNeedsPad_) return turned;
  // Made again when the sizes change (the rotate graph follows new sizes too).
  if (!videoRateScaleGragh_ || !videoRateScaleGragh_->checkInputOutput(turned->getVideoDes(), &before)) {
    videoRateScaleGragh_ = rpMake<RPScaleFilterGraph>(turned->getVideoDes(), &before, true);
    videoRateScaleGragh_->setUpFilters(nullptr);
  }
  RPPtr<RPVideoFrame> scaled;
  if (videoRateScaleGragh_->sendFrame(turned.get())) scaled = videoRateScaleGragh_->receiveFrame();
  return scaled;
}

RPPtr<RPVideoFrame> RPVideoEditorContext::waterMarkGragh(RPPtr<RPVideoFrame> frame) {
  if (!videoWaterGragh_ || videoWaterGragh_->numberOfFilters() == 0) return frame;
  RPPtr<RPVideoFrame> marked;
  if (videoWaterGragh_->sendFrame(frame.get())) marked = videoWaterGragh_->receiveVideoFrame();
  return marked;
}

// The lock is held for the whole run, so a settings change cannot refill one graph between two
// stages. The watermark comes last, which keeps the mark from being cropped or turned with the
// picture.
RPPtr<RPVideoFrame> RPVideoEditorContext::graghVideoFrameWith(RPPtr<RPVideoFrame> frame) {
  if (!frame) return nullptr;
  RPCriticalSectionLocker lock(videoCritical_);
  // Built from the first frame, and again for frames of another size, so the
  // buffer source always describes what enters it.
  if (!videoGragh_ || !videoGragh_->checkSrcWidthHeight(frame->getVideoDes())) {
    const bool first = !videoGragh_;
    videoGragh_ = creatFilterGraph(*frame, false);
    if (!videoGragh_) return frame;
    // Only the very first build asks for a redraw; a rebuild for a new frame size does not.
    if (fillAndConfigure(*videoGragh_, RPVideoGraphKind::Main) && first) refreshDelegate();
  }
  frame = cropGragh(std::move(frame));
  if (!frame) return nullptr;
  updataVideoRataGragh(*frame);
  frame = ratoteGragh(std::move(frame));
  if (!frame) return nullptr;
  if (!videoWaterGragh_) {
    videoWaterGragh_ = creatFilterGraph(*frame, false);
    if (videoWaterGragh_) fillAndConfigure(*videoWaterGragh_, RPVideoGraphKind::WaterMark);
  }
  return waterMarkGragh(std::move(frame));
}

RPPtr<RPAudioFrame> RPVideoEditorContext::graghAudioFrameWith(RPPtr<RPAudioFrame> frame) {
  RPCriticalSectionLocker lock(audioCritical_);
  if (!frame) return nullptr;
  if (!audioGragh_) {
    audioGragh_ = creatFilterGraph(*frame, true);
    if (audioGragh_) fillAndConfigure(*audioGragh_, RPVideoGraphKind::Audio);
  }
  // Kept aside because the filtered frame is a different object; the input's timestamp is put back
  // on it at the end, so filters do not shift the audio's position.
  const int64_t pts = frame->getAVFramePts();
  if (audioGragh_ && audioGragh_->numberOfFilters() > 0) {
    RPPtr<RPAudioFrame> out;
    if (audioGragh_->sendFrame(frame.get())) out = audioGragh_->receiveAudioFrame();
    frame = std::move(out);
    if (!frame) return nullptr;
  }
  frame->setFramePts(pts);
  return frame;
}

// Null stands for a list that was never made and an empty array for one that was. The fields lock
// is held throughout, so an item's own encoding must not call a getter of this context that takes
// it.
void RPVideoEditorContext::encodeWithCoder(KeyedArchiver &coder) const {
  std::lock_guard<std::mutex> guard(fieldsLock_);
  coder.encodeObject(cutModel_.get(), "cutModel");
  if (chapterArr_)
    coder.encodeObjectArray(*chapterArr_, "chapterArr");
  else
    coder.encodeObject(nullptr, "chapterArr");
  if (itemsCreated_)
    coder.encodeObjectArray(items_, "videoItemArr");
  else
    coder.encodeObject(nullptr, "videoItemArr");
}

// Decodes into locals first and swaps them in at the end, so other threads do not see a half-read
// context. The video lock is released before the fields lock is taken. No signal is sent and no
// graph is refilled here.
void RPVideoEditorContext::initWithCoder(KeyedUnarchiver &coder) {
  RPPtr<RPVideoSettingsCut> cut = coder.decodeObjectOfClassForKey<RPVideoSettingsCut>("cutModel");
  std::optional<ChapterList> chapters = coder.decodeObjectArrayForKey<chapterModel>("chapterArr");
  ItemList items = coder.decodeObjectArrayForKey<RPVideoSettingsItem>("videoItemArr").value_or(ItemList{});
  // The deinterlace flag follows the effect item's switch, which decoding
  // restores, so the two agree again as they did when the context was saved.
  bool deinterlacing = false;
  for (const auto &item : items) {
    item->setDelegate(this);
    if (auto *effect = dynamic_cast<RPVideoSettingEffect *>(item.get()); effect && !deinterlacing)
      deinterlacing = effect->deinterlace() && effect->canDeinterlace();
  }
  {
    RPCriticalSectionLocker lock(videoCritical_);
    deinterlaced_ = deinterlacing;
  }
  std::lock_guard<std::mutex> guard(fieldsLock_);
  cutModel_ = std::move(cut);
  chapterArr_ = std::move(chapters);
  items_ = std::move(items);
  // Set even if the archive held null for the items, so the next save writes an array.
  itemsCreated_ = true;
}

}  // namespace clipdesk
