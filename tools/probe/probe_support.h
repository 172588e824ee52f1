#pragma once

#include <QGuiApplication>
#include <QString>

#include <memory>
#include <string>

namespace scenebase {
class ZTMenuTemplatePackage;
}

// The application object of a probe command that draws (fonts for button
// labels); waits for background work (cover loads) before it goes.
struct ProbeGuiApp {
  std::unique_ptr<QGuiApplication> app;
  int argc = 1;
  char name[16] = "discwright";
  char *argv[2] = {name, nullptr};
  ProbeGuiApp();
  ~ProbeGuiApp();
};

// Prints "error: MESSAGE" and gives the exit code 1.
int probeFail(const QString &message);

// A package folder, a package archive (opened from a private copy in the
// temporary folder, named with scratchPrefix, never installed) or the name of
// an installed package, added to the package manager. With privateIDs the
// copy gets identifiers of its own, so its pages find it and not an installed
// package with the same identifier.
scenebase::ZTMenuTemplatePackage *probeOpenPackage(const std::string &what, std::string &error,
                                                   const char *scratchPrefix, bool privateIDs);
