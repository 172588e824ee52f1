/*
 * Lets callers create and adjust a volume item through the general settings-item type. Each
 * function checks the real type with dynamic_cast, so a null pointer or another kind of item makes
 * the setters do nothing.
 */
#include "ZTVolumeItem.h"

#include "RPVideoSettingsVolume.h"

namespace discwright::ZTVolumeItem {

using clipdesk::RPVideoSettingsVolume;

RPPtr<clipdesk::RPVideoSettingsItem> newItem() {
  return RPVideoSettingsVolume::init();
}

bool isVolumeItem(const clipdesk::RPVideoSettingsItem *item) {
  return dynamic_cast<const RPVideoSettingsVolume *>(item) != nullptr;
}

void setDuration(clipdesk::RPVideoSettingsItem *item, int64_t ticks) {
  if (auto *v = dynamic_cast<RPVideoSettingsVolume *>(item)) v->setDurationTicks(ticks);
}

// Gives 0 for anything but a volume item, so use isVolumeItem() to tell that from a duration of
// zero.
int64_t duration(const clipdesk::RPVideoSettingsItem *item) {
  auto *v = dynamic_cast<const RPVideoSettingsVolume *>(item);
  return v ? v->durationTicks() : 0;
}

void setEnableFadeIn(clipdesk::RPVideoSettingsItem *item, bool on) {
  if (auto *v = dynamic_cast<RPVideoSettingsVolume *>(item)) v->setEnableFadeIn(on);
}

void setEnableFadeOut(clipdesk::RPVideoSettingsItem *item, bool on) {
  if (auto *v = dynamic_cast<RPVideoSettingsVolume *>(item)) v->setEnableFadeOut(on);
}

}  // namespace discwright::ZTVolumeItem
