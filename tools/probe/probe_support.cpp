/*
 * Shared helpers for probe commands: the GUI application object, the error exit and the opening of
 * a package from a folder, an archive or an installed name.
 */
#include "probe_support.h"

#include "RPTemporaryFolder.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplatePackage.h"

#include <QThreadPool>

#include <cstdio>
#include <filesystem>

using namespace scenebase;
namespace fs = std::filesystem;

ProbeGuiApp::ProbeGuiApp() {
  // Qt reads this variable while the application is constructed, so it is set first; an existing
  // value is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app = std::make_unique<QGuiApplication>(argc, argv);
}

ProbeGuiApp::~ProbeGuiApp() {
  // Runs before the app member is destroyed, so pool tasks still have an application object.
  QThreadPool::globalInstance()->waitForDone();
}

int probeFail(const QString &message) {
  std::fprintf(stderr, "error: %s\n", message.toUtf8().constData());
  return 1;
}

ZTMenuTemplatePackage *probeOpenPackage(const std::string &what, std::string &error,
                                        const char *scratchPrefix, bool privateIDs) {
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  std::error_code ec;
  std::string folder;
  // A path wins over a name: a folder called like an installed package is opened as a folder.
  if (fs::is_directory(what, ec)) {
    folder = fs::absolute(what).string();
  } else if (fs::is_regular_file(what, ec)) {
    folder = RPTemporaryPath(scratchPrefix + ZTMenuTemplateBaseFunction::shareObject()->createID(nullptr));
    if (!ZTMenuPackageMgr::extractPackageArchive(what.c_str(), folder, error)) return nullptr;
  } else {
    ZTMenuTemplatePackage *p = mgr->packageByName(what.c_str());
    if (!p) error = "no package folder, archive or installed package " + what;
    return p;
  }
  auto package = rpMake<ZTMenuTemplatePackage>(folder.c_str());
  if (!package->openError().empty()) {
    error = package->openError();
    return nullptr;
  }
  if (privateIDs) {
    package->setID(ZTMenuTemplateBaseFunction::shareObject()->createID("package").c_str());
    for (int c = 0; c < package->numberOfCategoryList(); ++c) {
      ZTMenuTemplateCategory *category = package->categoryAtIndex(c);
      // Pages and categories carry the package identifier too, so they must change along with it.
      category->setPackageID(package->ID());
      for (int t = 0; t < category->numberOfTemplateList(); ++t)
        category->templateAtIndex(t)->setPackageID(package->ID());
    }
  }
  ZTMenuTemplatePackage *raw = package.get();
  // leak gives this reference up to the manager, which is why the raw pointer is taken first.
  mgr->addPackage(package.leak());
  return raw;
}
