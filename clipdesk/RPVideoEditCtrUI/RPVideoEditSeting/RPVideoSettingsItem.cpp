/*
 * Supplies the neutral behaviour of a settings item: no filters, nothing to copy and nothing to
 * archive. Subclasses override these and call reportChange() after a store, which passes the
 * change to the delegate and hands back its answer.
 */
#include "RPVideoSettingsItem.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPFilterParameter.h"

namespace clipdesk {

static_assert(int(RPVideoSettingType::Deinterlace) == RPFilterParameterTypeDeinterlace &&
                  int(RPVideoSettingType::FadeIn) == RPFilterParameterTypeAudioFadeIn &&
                  int(RPVideoSettingType::FadeOut) == RPFilterParameterTypeAudioFadeOut,
              "the deinterlace and fade change codes are the filters' parameter types");

RPVideoSettingsItemDelegate::~RPVideoSettingsItemDelegate() = default;

RPVideoSettingsItem::RPVideoSettingsItem() = default;
RPVideoSettingsItem::~RPVideoSettingsItem() = default;

std::vector<RPFilterParameter *> RPVideoSettingsItem::filterArr() {
  return {};
}

RPPtr<RPVideoSettingsItem> RPVideoSettingsItem::newPlainItem() const {
  return rpMake<RPVideoSettingsItem>();
}

void RPVideoSettingsItem::copySettingsFrom(const RPVideoSettingsItem &) {}

// Lists the most derived name first, for example RPVideoSettingsVolume, RPVideoSettingsItem,
// NSObject. The test keeps the base from naming itself twice.
std::vector<std::string> RPVideoSettingsItem::archiveClassHierarchy() const {
  std::vector<std::string> chain{archiveClassName()};
  if (chain.front() != "RPVideoSettingsItem") chain.push_back("RPVideoSettingsItem");
  chain.push_back("NSObject");
  return chain;
}

void RPVideoSettingsItem::encodeWithCoder(KeyedArchiver &) const {}
void RPVideoSettingsItem::initWithCoder(KeyedUnarchiver &) {}

// Calls the delegate on the caller's thread before returning, so the caller must not hold
// valueLock(): a rebuild may ask this item for filterArr().
bool RPVideoSettingsItem::reportChange(bool video, RPVideoSettingType type) {
  return delegate_ ? delegate_->videoNeedUpdateGraph(video, type) : false;
}

}  // namespace clipdesk
