// libFuzzer target for project files: any bytes go through the reader the
// application opens projects with, every archived class of the application
// registered (project, titles, menu pages with their templates, edit
// contexts). What reads is walked and must archive again.
#include "KeyedArchiver.h"
#include "ZTDVDVideoMgr.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace discwright;

// The application's shared libraries each carry their own hidden copy of the
// foundation library, as the application does; that is not a fault here.
extern "C" const char *__asan_default_options() {
  return "detect_odr_violation=0";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Menu templates carry fonts and pictures, which need the GUI side of Qt.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_project";
  static char *argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  QString error;
  RPPtr<ZTDVDVideo> video = ZTDVDVideoMgr::projectWithData(bytes, &error);
  if (!video) return 0;
  (void)video->DVDName();
  if (ZTDVDTitleset *set = video->titleSet()) {
    for (const auto &title : set->titles()) {
      if (!title) continue;
      (void)title->name();
      if (auto vob = title->vob())
        if (auto context = vob->editorContext()) (void)context->durationSeconds();
    }
    (void)set->menus().size();
  }
  (void)KeyedArchiver::archivedDataWithRootObject(video.get());
  return 0;
}
