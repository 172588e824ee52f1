#pragma once

#include "ZTMUIImageObject.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTMUClipArtListViewControl;
}

namespace scenebase {
class ZTMenuIconResourceMgr;
}

class QFileDialog;

namespace scenedesk {

class ZTMUImageListViewControl;

// The editor controller's side of the clip-art panel; IDs belong to the model.
class ZTMUIArtclipLisDelegate {
 public:
  virtual ~ZTMUIArtclipLisDelegate() = default;
  // The selected art-clip elements take this clip's picture.
  virtual void ZTMUIArtclipLisDelegateSelectArtclip(const char *artclipID) = 0;
  // A new art-clip element with this clip.
  virtual void ZTMUIArtclipLisDelegateAddArtclip(const char *artclipID) = 0;
};

// Tab 3 of the editor's right panel: the package's art clips, importing and
// deleting them, and inserting the selected one into the template. Rows are
// the manager's indexes: a clip whose picture does not decode keeps an empty row.
class ZTMUClipArtListViewControl : public QWidget {
  Q_OBJECT

 public:
  explicit ZTMUClipArtListViewControl(QWidget *parent = nullptr);
  ~ZTMUClipArtListViewControl() override;
  static ZTMUClipArtListViewControl *clipArtListViewControl(QWidget *parent = nullptr);

  scenebase::ZTMenuIconResourceMgr *artclipManager() const { return artclipManager_; }
  void setArtclipManager(scenebase::ZTMenuIconResourceMgr *manager);
  ZTMUIArtclipLisDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUIArtclipLisDelegate *delegate) { delegate_ = delegate; }

  const QList<QImage> &iconArray() const { return iconArray_; }
  const ZTIndexSet &selectSet() const { return selectSet_; }
  void setSelectSet(const ZTIndexSet &set);

  void reloadIconImageArray();
  void clickAddClipSource();
  void clickDeleteClipSource();
  void clickAddArtclip();
  // Stores one picture as a new art clip named "default"; false when it cannot be encoded.
  bool addIcon(const QImage &image);

  ZTMUImageListViewControl *tableView() const { return list_; }
  QFileDialog *openPanel() const { return openPanel_; }

 signals:
  void selectSetChanged(const ZTIndexSet &set);

 private:
  // The first selected row when it names a clip the panel may act on.
  int firstSelectedRow() const;
  bool canDeleteAtRow(int row) const;
  void updateButtons();
  void languageDidChange();

  std::unique_ptr<Ui::ZTMUClipArtListViewControl> ui_;
  ZTMUImageListViewControl *list_ = nullptr;
  scenebase::ZTMenuIconResourceMgr *artclipManager_ = nullptr;
  ZTMUIArtclipLisDelegate *delegate_ = nullptr;
  QList<QImage> iconArray_;
  ZTIndexSet selectSet_;
  QFileDialog *openPanel_ = nullptr;
};

}  // namespace scenedesk
