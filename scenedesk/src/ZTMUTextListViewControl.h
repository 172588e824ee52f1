#pragma once

#include "ZTMUTextInspCtr.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ZTMUTextListViewControl;
}

class QPushButton;
class QTextDocument;

namespace scenedesk {

// The editor controller's side of the text panel.
class ZTMUTextListDelegate {
 public:
  virtual ~ZTMUTextListDelegate() = default;
  // A new text with the inspector's formatting; the storage is the caller's.
  virtual void ZTMUTextListDelegateAddText(QTextDocument *text) = 0;
};

// Tab 2 of the editor's right panel: the add button and the text inspector.
class ZTMUTextListViewControl : public QWidget {
  Q_OBJECT

 public:
  explicit ZTMUTextListViewControl(QWidget *parent = nullptr);
  ~ZTMUTextListViewControl() override;
  static ZTMUTextListViewControl *textListViewControl(QWidget *parent = nullptr);

  ZTMUTextInspectionCtr *textInspectionCtr();
  ZTMUTextListDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUTextListDelegate *delegate) { delegate_ = delegate; }

  const ZTMUTextInspectionCtr::TextStorageList &selectTextArray();
  void setSelectTextArray(const ZTMUTextInspectionCtr::TextStorageList &storages);

  void clickAddText();
  QPushButton *addTextButton() const;

 private:
  void relabel();

  std::unique_ptr<Ui::ZTMUTextListViewControl> ui_;
  ZTMUTextInspectionCtr *textInspectionCtr_ = nullptr;
  ZTMUTextListDelegate *delegate_ = nullptr;
};

}  // namespace scenedesk
