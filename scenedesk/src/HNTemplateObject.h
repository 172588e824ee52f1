#pragma once

#include "RPObject.h"
#include "ZTMenuTemplate.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace scenedesk {

// One row of the template list: the template it stands for (held by the
// intrusive count for the row's life), its picture and its display name.
class HNTemplateObject {
 public:
  static std::shared_ptr<HNTemplateObject> templateObject() { return std::make_shared<HNTemplateObject>(); }

  scenebase::ZTMenuTemplate *tm() const { return tm_.get(); }
  void setTm(scenebase::ZTMenuTemplate *tm) { tm_ = RPPtr<scenebase::ZTMenuTemplate>(tm); }
  QImage thumbnail() const { return thumbnail_; }
  void setThumbnail(const QImage &thumbnail) { thumbnail_ = thumbnail; }
  QString name() const { return name_; }
  void setName(const QString &name) { name_ = name; }

 private:
  RPPtr<scenebase::ZTMenuTemplate> tm_;
  QImage thumbnail_;
  QString name_;
};

using HNTemplateObjectPtr = std::shared_ptr<HNTemplateObject>;
using HNTemplateObjectList = QList<HNTemplateObjectPtr>;

}  // namespace scenedesk
