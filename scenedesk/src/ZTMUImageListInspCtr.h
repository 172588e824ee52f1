#pragma once

#include "ZTMUIImageObject.h"
#include "ZTMUIMenuButtonObject.h"
#include "ZTMUImageListViewControl.h"

#include <QWidget>

#include <memory>

class QTableView;

namespace Ui {
class ZTMUImageListInspectionCtr;
}

namespace scenedesk {

class ZTMUIMenuButtonModel;

// The owner of the chooser (the buttons panel).
class ZTMUImageListInspectionDelegate {
 public:
  virtual ~ZTMUImageListInspectionDelegate() = default;
  // The frame list's add row was clicked.
  virtual void ZTMUImageListInspectionDelegate_AddClickAction() = 0;
};

// The chooser of the buttons panel: frame pictures in an image list (frame
// mode) or icon sets, three icons a row, in a table of its own (icon mode). It
// offers one selection, that of the list whose entries it was last given.
class ZTMUImageListInspectionCtr : public QWidget, public ZTMUImageListDelegate {
  Q_OBJECT
  Q_PROPERTY(ZTIndexSet selectSet READ selectSet WRITE setSelectSet NOTIFY selectSetChanged)
  Q_PROPERTY(ZTIndexSet iconTableSelectSet READ iconTableSelectSet WRITE setIconTableSelectSet NOTIFY
                 selectSetChanged)
  Q_PROPERTY(bool isFrame READ isFrame WRITE setIsFrame)

 public:
  static constexpr double kFrameRowHeight = 120;
  static constexpr double kIconRowHeight = 60;

  explicit ZTMUImageListInspectionCtr(QWidget *parent = nullptr);
  ~ZTMUImageListInspectionCtr() override;
  static ZTMUImageListInspectionCtr *imageListInspectionCtr(QWidget *parent = nullptr);

  // Made on the first read; kept inside viewImageList.
  ZTMUImageListViewControl *imageListControl();
  QWidget *viewImageList() const;
  QTableView *tableView() const;

  bool isFrame() const { return isFrame_; }
  // Frame mode gives the frame list rows of 120, icon mode rows of 60.
  void setIsFrame(bool isFrame);
  ZTMUIImageObjectList frameArray() const;
  // Leaves icon mode for the selection and shows the frames.
  void setFrameArray(const ZTMUIImageObjectList &array);
  ZTMUIMenuButtonArray iconArray() const { return iconArray_; }
  // Non-null: the selection is the icon table's from now on.
  void setIconArray(const ZTMUIMenuButtonArray &array);
  const ZTIndexSet &iconTableSelectSet() const { return iconTableSelectSet_; }
  void setIconTableSelectSet(const ZTIndexSet &set);

  ZTIndexSet selectSet() const;
  // In icon mode stores the icon table's selection and scrolls to its first
  // row; else the frame list's selection.
  void setSelectSet(const ZTIndexSet &set);

  ZTMUImageListInspectionDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUImageListInspectionDelegate *delegate) { delegate_ = delegate; }

  // ZTMUImageListDelegate: the entries are not deletable, so a delete request is ignored.
  void ZTMUImageListDelegate_deleteAtIndex(int) override {}
  void ZTMUImageListDelegate_AddClickAction() override;

 signals:
  void selectSetChanged();

 private:
  void showMode();
  void pushIconSelectionToTable();

  std::unique_ptr<Ui::ZTMUImageListInspectionCtr> ui_;
  ZTMUImageListViewControl *imageListControl_ = nullptr;
  ZTMUIMenuButtonModel *iconModel_ = nullptr;
  ZTMUImageListInspectionDelegate *delegate_ = nullptr;
  ZTMUIMenuButtonArray iconArray_;
  ZTIndexSet iconTableSelectSet_;
  bool isFrame_ = false;
};

}  // namespace scenedesk
