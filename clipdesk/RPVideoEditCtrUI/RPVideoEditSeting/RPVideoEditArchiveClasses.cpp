/*
 * Ties the class names found in edit-model archives to the C++ types that stand for them. The
 * strings are part of the saved format, so renaming a class must leave its string as it is, and a
 * new archivable class needs its own line here.
 */
#include "KeyedArchiveClassRegistry.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingWartMark.h"
#include "RPVideoSettingsCut.h"
#include "RPVideoSettingsItem.h"
#include "RPVideoSettingsSubtitle.h"
#include "RPVideoSettingsVolume.h"
#include "chapterModel.h"

#include <mutex>

namespace clipdesk {

// Every archivable class of the edit model, under the names its archives use.
void RPVideoEditRegisterArchiveClasses() {
  // Callers that arrive together wait until the one running the list has finished, so nobody
  // returns to a half-filled registry.
  static std::once_flag once;
  std::call_once(once, [] {
    KeyedArchiveRegisterClass<RPVideoEditorContext>("RPVideoEditorContext");
    KeyedArchiveRegisterClass<RPVideoSettingsItem>("RPVideoSettingsItem");
    KeyedArchiveRegisterClass<RPVideoSettingsCut>("RPVideoSettingsCut");
    KeyedArchiveRegisterClass<chapterModel>("chapterModel");
    KeyedArchiveRegisterClass<RPVideoSettingCrop>("RPVideoSettingCrop");
    KeyedArchiveRegisterClass<RPVideoSettingEffect>("RPVideoSettingEffect");
    KeyedArchiveRegisterClass<RPVideoSettingWartMark>("RPVideoSettingWartMark");
    KeyedArchiveRegisterClass<RPVideoSettingRatota>("RPVideoSettingRatota");
    KeyedArchiveRegisterClass<RPVideoSettingsSubtitle>("RPVideoSettingsSubtitle");
    KeyedArchiveRegisterClass<RPVideoSettingsVolume>("RPVideoSettingsVolume");
  });
}

}  // namespace clipdesk
