/*
 * Declares the widget for one title in the grid. It holds its title through an RPPtr and hands the
 * edit and play actions to two callbacks taking a title pointer, so the owner decides what those
 * actions do. The owner also pushes the selection in through setSelected, and the item only keeps
 * the flag.
 */
#pragma once

#include "RPObject.h"
#include "ZTDVDTitle.h"
#include "ZTDragView.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class ZTTitlesItem;
}

namespace discwright {

// One cell of the title grid: the title's cover and name, an edit button and
// a play button that shows while the pointer is over the item.
class ZTTitlesItem : public QWidget, public ZTTrackViewDelegate {
  Q_OBJECT

 public:
  using TitleCallBack = std::function<void(ZTDVDTitle *)>;
  static inline const QColor kSelectionColor{252, 156, 104};

  explicit ZTTitlesItem(QWidget *parent = nullptr);
  // Declared here and defined where the Ui type is complete, because ui_ is a unique_ptr to a type
  // that is only forward-declared in this header.
  ~ZTTitlesItem() override;

  ZTDVDTitle *model() const { return model_.get(); }
  void setModel(RPPtr<ZTDVDTitle> model);
  // Wraps the raw pointer and goes through setModel, so both setters share one path.
  void setRepresentedObject(ZTDVDTitle *title) { setModel(RPPtr<ZTDVDTitle>(title)); }
  bool hidPlayBtn() const;
  void setHidPlayBtn(bool hidden);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  void setEditActionCallBack(TitleCallBack callBack) { editActionCallBack_ = std::move(callBack); }
  void setPlayActionCallBack(TitleCallBack callBack) { playActionCallBack_ = std::move(callBack); }

  void editAction(QObject *sender = nullptr);
  void videoConttrlAction(QObject *sender = nullptr);
  void languageDidChanged();

  // ZTTrackViewDelegate.
  void trackViewMouseEnter(ZTTrackView *view) override;
  void trackViewMouseExited(ZTTrackView *view) override;

  QWidget *editButton() const;
  QWidget *playButton() const;
  ZTTrackView *trackView() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void refresh();
  QRect coverRect() const;

  std::unique_ptr<Ui::ZTTitlesItem> ui_;
  RPPtr<ZTDVDTitle> model_;
  QMetaObject::Connection iconConnection_;
  TitleCallBack editActionCallBack_, playActionCallBack_;
  bool selected_ = false;
};

}  // namespace discwright
