#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace scenedesk {

// One entry of an image list. Entries are shared: the list finds a cell's entry
// by identity.
class ZTMUIImageObject {
 public:
  static std::shared_ptr<ZTMUIImageObject> imageObject() { return std::make_shared<ZTMUIImageObject>(); }

  QImage image() const { return image_; }
  void setImage(const QImage &image) { image_ = image; }
  QString title() const { return title_; }
  void setTitle(const QString &title) { title_ = title; }
  bool canDelete() const { return canDelete_; }
  void setCanDelete(bool canDelete) { canDelete_ = canDelete; }
  bool isAddObject() const { return isAddObject_; }
  void setIsAddObject(bool isAddObject) { isAddObject_ = isAddObject; }

 private:
  QImage image_;
  QString title_;
  bool canDelete_ = false;
  bool isAddObject_ = false;
};

using ZTMUIImageObjectPtr = std::shared_ptr<ZTMUIImageObject>;
using ZTMUIImageObjectList = QList<ZTMUIImageObjectPtr>;

// A set of row indexes, ascending and without repeats.
using ZTIndexSet = QList<int>;

}  // namespace scenedesk
