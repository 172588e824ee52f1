// libFuzzer target for the keyed-archive reader: any bytes, with the edit
// model's classes registered, must decode (or fail) and dump without a crash,
// a leak or undefined behaviour; what decodes must archive again.
#include "KeyedArchiveDump.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPVideoEditorContext.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool registered = (clipdesk::RPVideoEditRegisterArchiveClasses(), true);
  (void)registered;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

  if (RPPtr<KeyedArchivable> root = KeyedUnarchiver::unarchiveObjectWithData(bytes)) {
    if (auto *context = dynamic_cast<clipdesk::RPVideoEditorContext *>(root.get())) {
      (void)context->durationSeconds();
      if (auto cut = context->cutModel()) {
        (void)cut->length();
        (void)cut->startTimeHH();
        (void)cut->endTimeSS();
      }
      for (const auto &mark : context->chapterArr()) {
        (void)mark->timeGreaterThanDuration();
        (void)mark->timeHStr();
      }
      for (const auto &item : context->videoItemArr()) (void)item->filterArr();
    }
    (void)KeyedArchiver::archivedDataWithRootObject(root.get());
  }

  std::string text, error;
  KeyedArchiveDump(bytes, text, error);
  return 0;
}
