#pragma once

#include "ZTDVDVideo.h"

#include <QObject>
#include <QString>

namespace discwright {

// The one holder of the current project and of its file's path.
class ZTDVDVideoMgr : public QObject {
  Q_OBJECT

 public:
  static ZTDVDVideoMgr &sharedInstance();

  ZTDVDVideo *dvdVideo();
  void setDvdVideo(const RPPtr<ZTDVDVideo> &video);
  ZTDVDTitleset *titleSet() { return dvdVideo()->titleSet(); }
  QString projectPath() const { return projectPath_; }
  void setProjectPath(const QString &path) { projectPath_ = path; }
  bool needSave() const { return !projectPath_.isEmpty(); }

  // Reads a project file into a new project, which replaces the current one
  // only when the file read; otherwise the current project and its path stay
  // and lastError() says why. YES when the project read holds a title.
  bool openProjectFile(const QString &path);
  // Writes atomically; NO when the file could not be written (the old one
  // stays whole).
  bool saveProjectFile(const QString &path);
  void saveProject() { saveProjectFile(projectPath_); }
  void saveProjectWith(const QString &path) { saveProjectFile(path); }
  QString lastError() const { return lastError_; }

  // Decodes a project from bytes without touching the holder; null with a
  // reason when the bytes do not give a usable project.
  static RPPtr<ZTDVDVideo> projectWithData(const QByteArray &bytes, QString *error);

 signals:
  // The current project was replaced: a file opened, a project set, or a new
  // one made because there was none. Its title set is a new object too.
  void projectChanged();

 private:
  ZTDVDVideoMgr();

  RPPtr<ZTDVDVideo> dvdVideo_;
  QString projectPath_;
  QString lastError_;
};

}  // namespace discwright
