#pragma once

#include <QImage>
#include <QList>

#include <memory>

namespace scenedesk {

// One row of the icon-set list: a set's previous, play and next icons.
class ZTMUIMenuButtonObject {
 public:
  static std::shared_ptr<ZTMUIMenuButtonObject> menuButtonObject() {
    return std::make_shared<ZTMUIMenuButtonObject>();
  }

  QImage prev() const { return prev_; }
  void setPrev(const QImage &image) { prev_ = image; }
  QImage play() const { return play_; }
  void setPlay(const QImage &image) { play_ = image; }
  QImage next() const { return next_; }
  void setNext(const QImage &image) { next_ = image; }

 private:
  QImage prev_, play_, next_;
};

using ZTMUIMenuButtonObjectPtr = std::shared_ptr<ZTMUIMenuButtonObject>;
// An icon-set list is handed around as one shared array: null stands for no
// list, and two holders can tell whether they hold the same array.
using ZTMUIMenuButtonArray = std::shared_ptr<const QList<ZTMUIMenuButtonObjectPtr>>;

}  // namespace scenedesk
