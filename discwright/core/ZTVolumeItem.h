#pragma once

#include "RPObject.h"
#include "RPVideoSettingsItem.h"

#include <cstdint>

namespace discwright {

// The few operations of the edit model's volume item that the project needs:
// a menu page keeps one for its music, and a reopened title's volume item
// needs the length of its source. Kept in one place so that the item's class
// is reached by name only here.
namespace ZTVolumeItem {

// A new volume item with its ordinary defaults; null when the edit model has
// no volume item.
RPPtr<clipdesk::RPVideoSettingsItem> newItem();
bool isVolumeItem(const clipdesk::RPVideoSettingsItem *item);
void setDuration(clipdesk::RPVideoSettingsItem *item, int64_t ticks);
// The stream length the item holds, in ticks; 0 without the item class.
int64_t duration(const clipdesk::RPVideoSettingsItem *item);
void setEnableFadeIn(clipdesk::RPVideoSettingsItem *item, bool on);
void setEnableFadeOut(clipdesk::RPVideoSettingsItem *item, bool on);

}  // namespace ZTVolumeItem

}  // namespace discwright
