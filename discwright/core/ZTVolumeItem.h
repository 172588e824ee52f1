#pragma once

#include "RPObject.h"
#include "RPVideoSettingsItem.h"

#include <cstdint>

namespace discwright {

// The few operations of the edit model's volume item that the project needs:
// a menu page keeps one for its music, and a reopened title's volume item
// needs the length of its source. Items are held as the base class, so these
// answer nothing for an item of another class.
namespace ZTVolumeItem {

// A new volume item with its ordinary defaults.
RPPtr<clipdesk::RPVideoSettingsItem> newItem();
bool isVolumeItem(const clipdesk::RPVideoSettingsItem *item);
void setDuration(clipdesk::RPVideoSettingsItem *item, int64_t ticks);
// The stream length the item holds, in ticks; 0 for another class.
int64_t duration(const clipdesk::RPVideoSettingsItem *item);
void setEnableFadeIn(clipdesk::RPVideoSettingsItem *item, bool on);
void setEnableFadeOut(clipdesk::RPVideoSettingsItem *item, bool on);

}  // namespace ZTVolumeItem

}  // namespace discwright
