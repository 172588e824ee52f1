#pragma once

#include "ZTMenuTemplateObject.h"

#include <QDateTime>
#include <QImage>

#include <functional>
#include <optional>
#include <string>

namespace scenebase {

// Whether the library runs inside the application or inside the template
// authoring tool; fixed for the process.
enum class ZTHostMode { Application, Authoring };

// Bundle identifiers (build constants).
DW_EXPORT extern const char *const ZTApplicationBundleID;
DW_EXPORT extern const char *const ZTTemplateToolBundleID;

// The model's access to the file system and the running program.
class DW_EXPORT ZTMenuTemplateBaseFunction : public ZTMenuTemplateObject {
 public:
  using PathBlock = std::function<void(const char *path)>;

  const char *className() const override { return "ZTMenuTemplateBaseFunction"; }

  // The packages folder, created when missing; null when there is no place for it.
  virtual const char *packagesDefaultFolder() = 0;
  // Every folder below parent at any depth whose relative path does not start
  // with ".", newest modification first.
  virtual void enumerateSubFolderOfParent(const char *parent, const PathBlock &block) = 0;
  virtual std::string createID(const char *prefix) = 0;
  virtual bool folderExist(const char *path) = 0;
  virtual bool fileExist(const char *path) = 0;
  virtual void createFolder(const char *path) = 0;
  // Points into path just after its final "/".
  virtual const char *getPathLastComponent(const char *path) = 0;
  // The last component without its last extension.
  virtual std::string createNameFromPath(const char *path) = 0;
  virtual void removeItemAtPath(const char *path) = 0;
  virtual void moveItem(const char *from, const char *to) = 0;
  virtual bool isTemplateCreateApp() = 0;
  // Built-in pictures as TIFF bytes; none when they cannot be made.
  virtual std::optional<ZTBytes> defaultTempLateThumbnailData() = 0;
  virtual std::optional<ZTBytes> emptyFrameImageData() = 0;
  virtual std::optional<ZTBytes> emptyFrameThumbnailData() = 0;

  const char *emptyFrameID() const { return "fr_empty"; }
  ZTHostMode hostMode() { return isTemplateCreateApp() ? ZTHostMode::Authoring : ZTHostMode::Application; }

  // The one services object of the process.
  static ZTMenuTemplateBaseFunction *shareObject();
  // The library's own identifier.
  static const char *curBundleID();
  // The running program's identifier; register it before the first use of the
  // library (the application's identifier when none is registered).
  static void setMainBundleID(const char *identifier);
  static const char *mainBundleID();
};

class DW_EXPORT ZTMenuTemplateBaseFunctionMac : public ZTMenuTemplateBaseFunction {
 public:
  const char *className() const override { return "ZTMenuTemplateBaseFunctionMac"; }
  const char *packagesDefaultFolder() override;
  void enumerateSubFolderOfParent(const char *parent, const PathBlock &block) override;
  std::string createID(const char *prefix) override;
  bool folderExist(const char *path) override;
  bool fileExist(const char *path) override;
  void createFolder(const char *path) override;
  const char *getPathLastComponent(const char *path) override;
  std::string createNameFromPath(const char *path) override;
  void removeItemAtPath(const char *path) override;
  void moveItem(const char *from, const char *to) override;
  bool isTemplateCreateApp() override;
  std::optional<ZTBytes> defaultTempLateThumbnailData() override;
  std::optional<ZTBytes> emptyFrameImageData() override;
  std::optional<ZTBytes> emptyFrameThumbnailData() override;

 private:
  std::optional<std::string> packagesFolder_;
};

// Dates of the item at a path (invalid when it does not exist).
DW_EXPORT QDateTime modifDateWithPath(const QString &path);
DW_EXPORT QDateTime createDate(const QString &path);
// The insert picture of frame buttons without a thumbnail in authoring mode.
DW_EXPORT QImage defaultSampleThumbail();

// Pictures stored as bytes are TIFF.
DW_EXPORT ZTBytes dataWithImage(const QImage &image);
DW_EXPORT QImage imageWithBytes(const uint8_t *bytes, size_t length);
inline QImage imageWithBytes(const ZTBytes &bytes) { return imageWithBytes(bytes.data(), bytes.size()); }

}  // namespace scenebase
