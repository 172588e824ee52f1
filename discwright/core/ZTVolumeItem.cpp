#include "ZTVolumeItem.h"

#include "KeyedArchiveClassRegistry.h"

#include <cstring>

// Set by the build when the edit model has its volume item.
#ifdef ZT_HAVE_VOLUME_ITEM
#include "RPVideoSettingsVolume.h"
#endif

namespace discwright::ZTVolumeItem {

namespace {
constexpr const char *kClassName = "RPVideoSettingsVolume";
}

RPPtr<clipdesk::RPVideoSettingsItem> newItem() {
  RPPtr<KeyedArchivable> bare = KeyedArchiveClassRegistry::makeBareObject(kClassName);
  auto *item = dynamic_cast<clipdesk::RPVideoSettingsItem *>(bare.get());
  return item ? item->newPlainItem() : nullptr;
}

#ifdef ZT_HAVE_VOLUME_ITEM

bool isVolumeItem(const clipdesk::RPVideoSettingsItem *item) {
  return dynamic_cast<const clipdesk::RPVideoSettingsVolume *>(item) != nullptr;
}
// The length's setter and getter carry their unit in the name in one version
// of the item and not in another.
template <typename V>
void setLength(V *v, int64_t ticks) {
  if constexpr (requires { v->setDurationTicks(ticks); })
    v->setDurationTicks(ticks);
  else
    v->setDuration(ticks);
}
template <typename V>
int64_t lengthOf(const V *v) {
  if constexpr (requires { v->durationTicks(); })
    return v->durationTicks();
  else
    return v->duration();
}

void setDuration(clipdesk::RPVideoSettingsItem *item, int64_t ticks) {
  if (auto *v = dynamic_cast<clipdesk::RPVideoSettingsVolume *>(item)) setLength(v, ticks);
}
int64_t duration(const clipdesk::RPVideoSettingsItem *item) {
  auto *v = dynamic_cast<const clipdesk::RPVideoSettingsVolume *>(item);
  return v ? lengthOf(v) : 0;
}
void setEnableFadeIn(clipdesk::RPVideoSettingsItem *item, bool on) {
  if (auto *v = dynamic_cast<clipdesk::RPVideoSettingsVolume *>(item)) v->setEnableFadeIn(on);
}
void setEnableFadeOut(clipdesk::RPVideoSettingsItem *item, bool on) {
  if (auto *v = dynamic_cast<clipdesk::RPVideoSettingsVolume *>(item)) v->setEnableFadeOut(on);
}

#else

// The edit model has no volume item yet: none is ever made, so there is
// nothing to set.
bool isVolumeItem(const clipdesk::RPVideoSettingsItem *item) {
  return item && std::strcmp(item->archiveClassName(), kClassName) == 0;
}
void setDuration(clipdesk::RPVideoSettingsItem *, int64_t) {}
int64_t duration(const clipdesk::RPVideoSettingsItem *) {
  return 0;
}
void setEnableFadeIn(clipdesk::RPVideoSettingsItem *, bool) {}
void setEnableFadeOut(clipdesk::RPVideoSettingsItem *, bool) {}

#endif

}  // namespace discwright::ZTVolumeItem
