#pragma once

#include "GYTableView.h"
#include "HNTemplateObject.h"
#include "RPObject.h"
#include "ZTMUIImageObject.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class ZTMUITemplateMgrControl;
}

namespace scenebase {
class ZTMenuTemplateCategory;
class ZTMenuTemplatePackage;
}  // namespace scenebase

class QAbstractItemModel;
class QComboBox;
class QFileDialog;
class QMessageBox;

namespace scenedesk {

class ZTMUITemplateListModel;

// The editor controller's side of the template manager.
class ZTMUITemplateMgrDelegate {
 public:
  virtual ~ZTMUITemplateMgrDelegate() = default;
  // Save the edited template and the package (the manager's update-thumbnail button).
  virtual void ZTMUITemplateMgrDelegate_updateThumbnail() = 0;
};

// The editor's list of menu templates: a category chooser above a list of
// template pictures with their display names. Inside the application a
// synthetic "All" category comes first and only the user's own templates can
// be renamed or deleted (a deletion saves the package); inside the authoring
// tool categories and templates are edited freely and rows reorder by drag and
// drop. Changes go straight into the package's model objects.
//
// The selection is the manager's own state (`selectIndexSet`), announced on
// every set; `selectTempIDSetting` and `ignoreIndexsetChange` tell an observer
// that the manager made the change itself.
class ZTMUITemplateMgrControl : public QWidget, public GYTableViewDelegate {
  Q_OBJECT
  Q_PROPERTY(QStringList categoryNameList READ categoryNameList NOTIFY categoryNameListChanged)
  Q_PROPERTY(qint64 selectCategoryIndex READ selectCategoryIndex WRITE setSelectCategoryIndex NOTIFY
                 selectCategoryIndexChanged)
  Q_PROPERTY(bool enableDeleteButton READ enableDeleteButton NOTIFY selectCategoryIndexChanged)

 public:
  // The private type of a row drag.
  static const QString kRowMimeType;
  static constexpr int kRowHeight = 120;

  explicit ZTMUITemplateMgrControl(QWidget *parent = nullptr);
  ~ZTMUITemplateMgrControl() override;
  static ZTMUITemplateMgrControl *templateMgrControl(QWidget *parent = nullptr);

  scenebase::ZTMenuTemplatePackage *package() const { return package_; }
  // A new package: category 0 is chosen and so its first template, reported
  // like a user's choice. The same package again only refreshes the lists.
  void setPackage(scenebase::ZTMenuTemplatePackage *package);
  void setPackageValueObject(scenebase::ZTMenuTemplatePackage *package);
  // The synthetic all-templates category of the application; null without a package.
  scenebase::ZTMenuTemplateCategory *allCategory();

  QStringList categoryNameList();
  void setCategoryNameList(const QStringList &list);
  QStringList createCateCategoryNameList();
  qint64 selectCategoryIndex() const { return selectCategoryIndex_; }
  void setSelectCategoryIndex(qint64 index);
  const ZTIndexSet &selectIndexSet() const { return selectIndexSet_; }
  // Stores the set, scrolls to its first row and announces it, changed or not.
  void setSelectIndexSet(const ZTIndexSet &set);
  const HNTemplateObjectList &templateObjectList() const { return templateObjectList_; }

  bool selectTempIDSetting() const { return selectTempIDSetting_; }
  bool ignoreIndexsetChange() const { return ignoreIndexsetChange_; }
  ZTMUITemplateMgrDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUITemplateMgrDelegate *delegate) { delegate_ = delegate; }

  bool enableDeleteButton() const;
  scenebase::ZTMenuTemplate *selectTemplate() const;
  scenebase::ZTMenuTemplateCategory *selectCategory() const;
  bool isTemplateCreateApp() const;
  // The display name: the first keyword found is replaced by its localised text.
  static QString languageWithString(const QString &name);
  // The row picture of these thumbnail bytes; the stand-in "d3" when they are
  // missing or do not decode.
  static QImage thumbnailWithData(const std::optional<std::vector<uint8_t>> &bytes);

  void reloadTempLateObject();
  void reloadCustomTemplate();
  // Selects the row of the template with this ID under category row 0.
  scenebase::ZTMenuTemplate *setCurSelectTemplateWithID(const char *templateID);
  void replaceTemplate(scenebase::ZTMenuTemplate *oldTemplate, scenebase::ZTMenuTemplate *newTemplate);

  // Editing actions.
  void clickAddCategory();
  void clickDeleteCategory();
  void clickSettingCcategoryName();
  void clickAddTemplate();
  void clickCopyTemplate();
  void clickUpdateThumbnail();
  void clickLoadPackage();
  void undo();
  void redo();
  bool newCategoryWithName(const QString &name);
  bool changeCategoryNameWithString(const QString &name);
  void deleteTemplateAtRow(int row);
  bool canDeleteAtIndex(int row) const;
  QString standNewTemplateName(const QString &sourceName) const;
  // Loading a package from here is not offered; the host installs packages.
  void openPackageWithPath(const QString &) {}

  // Row drag and drop, through the list's model.
  QMimeData *mimeDataForRows(const ZTIndexSet &rows) const;
  bool canDropRows(const QMimeData *data, int row, bool ontoRow) const;
  bool acceptDrop(const QMimeData *data, int row);

  GYTableView *tableView() const;
  QComboBox *categoryChooser() const;
  QAbstractItemModel *listModel() const;
  // The alert on show, null when none.
  QMessageBox *alert() const;

  // GYTableViewDelegate
  bool tableViewCanDeleteAtRow(GYTableView *table, int row) override;
  bool tableViewDeleteButtonClickAtRow(GYTableView *table, int row) override;
  void tableViewDoubleClickforRow(GYTableView *table, int row) override;
  bool tableViewDeleteKeyDown(GYTableView *table) override;

 signals:
  void selectIndexSetChanged(const ZTIndexSet &set);
  void categoryNameListChanged(const QStringList &list);
  void selectCategoryIndexChanged(qint64 index);
  void templateObjectListChanged();

 private:
  void refillAllCategory();
  void showAlert(const QString &informative, bool titled);
  void languageDidChange();
  // The buttons' texts and tooltips in the interface language.
  void showControlTexts();
  void pushSelectionToTable();
  void takeSelectionFromTable();
  void updateControls();
  int rowCount() const { return int(templateObjectList_.size()); }

  std::unique_ptr<Ui::ZTMUITemplateMgrControl> ui_;
  ZTMUITemplateListModel *model_ = nullptr;
  scenebase::ZTMenuTemplatePackage *package_ = nullptr;
  RPPtr<scenebase::ZTMenuTemplateCategory> allCategory_;
  QStringList categoryNameList_;
  qint64 selectCategoryIndex_ = 0;
  ZTIndexSet selectIndexSet_;
  HNTemplateObjectList templateObjectList_;
  bool selectTempIDSetting_ = false;
  bool ignoreIndexsetChange_ = false;
  bool pushingSelection_ = false;
  ZTMUITemplateMgrDelegate *delegate_ = nullptr;
};

}  // namespace scenedesk
