#include "RPVideoEditorContext.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPTimebase.h"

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

RPVideoEditorContext::ItemList RPVideoEditorContext::videoItemArr() {
  std::lock_guard<std::mutex> guard(fieldsLock_);
  itemsCreated_ = true;
  return items_;
}

void RPVideoEditorContext::addSettingItem(const RPPtr<RPVideoSettingsItem> &item) {
  if (!item) return;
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

void RPVideoEditorContext::setCutModel(const RPPtr<RPVideoSettingsCut> &cut) {
  {
    std::lock_guard<std::mutex> guard(fieldsLock_);
    cutModel_ = cut;
  }
  emit cutModelChanged();
}

RPVideoEditorContext::ChapterList RPVideoEditorContext::chapterArr() const {
  std::lock_guard<std::mutex> guard(fieldsLock_);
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
  item->copySettingsFrom(*from);
  addSettingItem(item);
}

bool RPVideoEditorContext::videoNeedUpdateGraph(bool video, RPVideoSettingType type) {
  if (!video) return audioAddFilter();
  RPCriticalSectionLocker lock(videoCritical_);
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

// No graph exists before the first frame runs through the context, and the
// frame runs come with the media layer; until then each rebuild gives the
// answer of an absent graph.
bool RPVideoEditorContext::videoGraphConfig() {
  return true;
}
bool RPVideoEditorContext::videoRatotaGraphConfig() {
  return false;
}
bool RPVideoEditorContext::videoWaterMarkGraphConfig() {
  return false;
}
bool RPVideoEditorContext::audioAddFilter() {
  RPCriticalSectionLocker lock(audioCritical_);
  return true;
}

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

void RPVideoEditorContext::initWithCoder(KeyedUnarchiver &coder) {
  RPPtr<RPVideoSettingsCut> cut = coder.decodeObjectOfClassForKey<RPVideoSettingsCut>("cutModel");
  std::optional<ChapterList> chapters = coder.decodeObjectArrayForKey<chapterModel>("chapterArr");
  ItemList items = coder.decodeObjectArrayForKey<RPVideoSettingsItem>("videoItemArr").value_or(ItemList{});
  for (const auto &item : items) item->setDelegate(this);
  std::lock_guard<std::mutex> guard(fieldsLock_);
  cutModel_ = std::move(cut);
  chapterArr_ = std::move(chapters);
  items_ = std::move(items);
  itemsCreated_ = true;
}

// The graphs are not built yet: frames pass unedited.
RPPtr<RPVideoFrame> RPVideoEditorContext::graghVideoFrameWith(RPPtr<RPVideoFrame> frame) { return frame; }
RPPtr<RPAudioFrame> RPVideoEditorContext::graghAudioFrameWith(RPPtr<RPAudioFrame> frame) { return frame; }

}  // namespace clipdesk
