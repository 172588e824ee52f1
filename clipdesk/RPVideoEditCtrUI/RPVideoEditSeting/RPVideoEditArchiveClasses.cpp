#include "KeyedArchiveClassRegistry.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingsCut.h"
#include "RPVideoSettingsItem.h"
#include "chapterModel.h"

#include <mutex>

namespace clipdesk {

// Every archivable class of the edit model, under the names its archives use.
void RPVideoEditRegisterArchiveClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    KeyedArchiveRegisterClass<RPVideoEditorContext>("RPVideoEditorContext");
    KeyedArchiveRegisterClass<RPVideoSettingsItem>("RPVideoSettingsItem");
    KeyedArchiveRegisterClass<RPVideoSettingsCut>("RPVideoSettingsCut");
    KeyedArchiveRegisterClass<chapterModel>("chapterModel");
  });
}

}  // namespace clipdesk
