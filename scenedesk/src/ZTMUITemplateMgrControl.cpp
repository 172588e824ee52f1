/*
 * Runs the panel that lists a package's templates by category and lets them be chosen, added,
 * copied, renamed, reordered and deleted. selectCategoryIndex_ and selectIndexSet_ hold the state;
 * the combo box and the table are refilled from them, and a user's selection comes back through
 * takeSelectionFromTable. An edit changes the package or category first, then reloadTempLateObject
 * builds new rows, the selection is set again and the undo manager is told of the change.
 * isTemplateCreateApp() switches between an authoring mode and a chooser, which puts an extra
 * "All" category at index 0 and so shifts the package's categories by one.
 */
#include "ZTMUITemplateMgrControl.h"

#include "HNSetStringWindowCtr.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUITableRow.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplatePackage.h"
#include "ui_ZTMUITemplateMgrControl.h"

#include <QAbstractListModel>
#include <QDataStream>
#include <QFileDialog>
#include <QHeaderView>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace scenedesk {

using scenebase::ZTMenuTemplate;
using scenebase::ZTMenuTemplateCategory;
using scenebase::ZTMenuTemplatePackage;

// Tags drags made by mimeDataForRows; canDropRows and acceptDrop refuse data that lacks this
// format, so text or files dragged over the list are not taken.
const QString ZTMUITemplateMgrControl::kRowMimeType =
    QStringLiteral("application/x-discwright-template-rows");

namespace {

// A null name becomes a null QString, so callers can pass a name() result straight in.
QString fromUtf8(const char *text) {
  return text ? QString::fromUtf8(text) : QString();
}

// Gives index sets one form, ascending and without duplicates: {3, 1, 3} becomes {1, 3}. Other
// methods rely on this when they take first() as the lowest row and compare two sets with !=.
ZTIndexSet normalised(ZTIndexSet set) {
  // Sorting has to come first, since std::unique drops only neighbouring duplicates.
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  return set;
}

QString stringForKey(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

QImage fallbackThumbnail() {
  return QImage(QStringLiteral(":/scenedesk/images/d3.png"));
}

// The picture above the name, fitted to the row.
class TemplateRow : public ZTMUITableRow {
 public:
  using ZTMUITableRow::ZTMUITableRow;

 protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    ZTMUITableRow::initStyleOption(option, index);
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->decorationAlignment = Qt::AlignCenter;
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    // Eight pixels are left free on each side, and the width stays at least 20 in a very narrow
    // list. With a row 216 wide the picture gets 200, and 200 * 113 / 200 = 113 high, unless
    // kRowHeight - 30 is smaller; those 30 pixels are left for the name. Multiplying before
    // dividing matters, as 113 / 200 alone is 0 in integers.
    const int width = std::max(20, option->rect.width() - 16);
    option->decorationSize =
        QSize(width, std::min(width * 113 / 200, ZTMUITemplateMgrControl::kRowHeight - 30));
  }
};

}  // namespace

// The rows of the template list. Drops are taken between rows only.
class ZTMUITemplateListModel : public QAbstractListModel {
 public:
  // The manager is also the QObject parent, so it deletes the model and manager_ stays valid for
  // as long as the model is in use.
  explicit ZTMUITemplateListModel(ZTMUITemplateMgrControl *manager)
      : QAbstractListModel(manager), manager_(manager) {}

  // Swaps in a whole new list instead of reporting single inserts and removals. A reset drops the
  // view's selection, which is why reloadTempLateObject pushes it back afterwards.
  void reset(const HNTemplateObjectList &rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  int rowCount(const QModelIndex &parent = QModelIndex()) const override {
    // A flat list: rows have no children, so a valid parent must report 0.
    return parent.isValid() ? 0 : int(rows_.size());
  }
  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const HNTemplateObjectPtr &row = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row->name();
    if (role == Qt::DecorationRole) return row->thumbnail();
    return {};
  }
  // The invalid index stands for the space around the rows. It alone accepts drops, and only in
  // authoring mode; a row never carries ItemIsDropEnabled, so nothing can be dropped onto it.
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    const bool authoring = manager_->isTemplateCreateApp();
    if (!index.isValid()) return authoring ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (authoring) flags |= Qt::ItemIsDragEnabled;
    return flags;
  }
  QStringList mimeTypes() const override { return {ZTMUITemplateMgrControl::kRowMimeType}; }
  // After a move the view asks the model to remove the dragged rows. removeRows is not overridden,
  // so that request does nothing, and the move made in acceptDrop is not followed by a deletion.
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QMimeData *mimeData(const QModelIndexList &indexes) const override {
    ZTIndexSet rows;
    for (const QModelIndex &index : indexes) rows.append(index.row());
    return manager_->mimeDataForRows(normalised(rows));
  }
  bool canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                       const QModelIndex &parent) const override {
    return manager_->canDropRows(data, dropRow(row, parent), parent.isValid());
  }
  bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                    const QModelIndex &parent) override {
    // Checked again here so that a drop obeys the same conditions as the hover feedback, whatever
    // path led to it.
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    return manager_->acceptDrop(data, dropRow(row, parent));
  }

 private:
  // A drop below the last row comes as row -1 without a parent.
  int dropRow(int row, const QModelIndex &parent) const {
    // With five rows, a drop in the empty area below them arrives as -1 and becomes 5, the
    // position after the last row. A -1 with a parent means a drop onto a row; it stays -1 and is
    // refused.
    return row < 0 && !parent.isValid() ? rowCount() : row;
  }

  ZTMUITemplateMgrControl *manager_;
  HNTemplateObjectList rows_;
};

ZTMUITemplateMgrControl::ZTMUITemplateMgrControl(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ZTMUITemplateMgrControl>()) {
  ui_->setupUi(this);
  model_ = new ZTMUITemplateListModel(this);
  GYTableView *table = ui_->tableView;
  table->setModel(model_);
  table->setItemDelegate(new TemplateRow(table));
  table->setTableDelegate(this);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->setMinimumSectionSize(1);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(kRowHeight);
  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would be to the old one.
  connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ZTMUITemplateMgrControl::takeSelectionFromTable);
  // activated fires for the user's choices only, not for setCurrentIndex, so updating the box from
  // code does not come back here. It also fires when the current entry is chosen again, which
  // resets the row selection.
  connect(ui_->categoryComboBox, &QComboBox::activated, this,
          [this](int index) { setSelectCategoryIndex(index); });
  connect(ui_->addCategoryButton, &QToolButton::clicked, this, &ZTMUITemplateMgrControl::clickAddCategory);
  connect(ui_->deleteCategoryButton, &QToolButton::clicked, this,
          &ZTMUITemplateMgrControl::clickDeleteCategory);
  connect(ui_->renameCategoryButton, &QToolButton::clicked, this,
          &ZTMUITemplateMgrControl::clickSettingCcategoryName);
  connect(ui_->addTemplateButton, &QToolButton::clicked, this, &ZTMUITemplateMgrControl::clickAddTemplate);
  connect(ui_->copyTemplateButton, &QToolButton::clicked, this, &ZTMUITemplateMgrControl::clickCopyTemplate);
  connect(ui_->updateThumbnailButton, &QToolButton::clicked, this,
          &ZTMUITemplateMgrControl::clickUpdateThumbnail);

  // viewDidLoad
  table->setHasDeleteButton(true);
  table->setButtonSpaceSize(QSizeF(8, 8));
  // The mode is read once here for the drag setup and the hidden controls, while the other methods
  // ask for it on each call.
  if (isTemplateCreateApp()) {
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::MoveAction);
    // Table views overwrite cells on a drop by default. With this off, a drop lands between rows,
    // the only place the model accepts one.
    table->setDragDropOverwriteMode(false);
  } else {
    // Inside the application the manager is a chooser: the authoring controls stay hidden.
    for (QWidget *control :
         {static_cast<QWidget *>(ui_->addCategoryButton), static_cast<QWidget *>(ui_->deleteCategoryButton),
          static_cast<QWidget *>(ui_->renameCategoryButton), static_cast<QWidget *>(ui_->templateBar)})
      control->hide();
    ui_->layout->setContentsMargins(0, 2, 0, 0);
  }
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTMUITemplateMgrControl::languageDidChange);
  // The texts and the enabled states are set once by hand, as no package or language signal has
  // arrived yet. updateControls copes with a null package_.
  showControlTexts();
  updateControls();
}

// Defined here rather than in the class, because destroying the unique_ptr needs the complete Ui
// type from the generated header.
ZTMUITemplateMgrControl::~ZTMUITemplateMgrControl() = default;

ZTMUITemplateMgrControl *ZTMUITemplateMgrControl::templateMgrControl(QWidget *parent) {
  return new ZTMUITemplateMgrControl(parent);
}

GYTableView *ZTMUITemplateMgrControl::tableView() const {
  return ui_->tableView;
}

QAbstractItemModel *ZTMUITemplateMgrControl::listModel() const {
  return model_;
}

QComboBox *ZTMUITemplateMgrControl::categoryChooser() const {
  return ui_->categoryComboBox;
}

bool ZTMUITemplateMgrControl::isTemplateCreateApp() const {
  return ZTMUBaseFunction::shareObject()->isTemplateCreateApp();
}

// Package and categories --------------------------------------------------

void ZTMUITemplateMgrControl::setPackage(ZTMenuTemplatePackage *package) {
  setPackageValueObject(package);
}

// Also serves as a plain refresh: given the package already set, it keeps the chosen category and
// only rebuilds rows and names. The category edits below call it in that way. Another package
// starts again at index 0.
void ZTMUITemplateMgrControl::setPackageValueObject(ZTMenuTemplatePackage *package) {
  if (package != package_) {
    package_ = package;
    // All follows the package it was made from; another package refills it.
    if (allCategory_) refillAllCategory();
    // The combo box still lists the previous package's names at this point. setCategoryNameList at
    // the end replaces them and sets the current entry from selectCategoryIndex_ again.
    setSelectCategoryIndex(0);
  } else {
    reloadTempLateObject();
  }
  setCategoryNameList(createCateCategoryNameList());
}

// Makes the "All" category on first use and returns null as long as no package has been set. Later
// calls return the same object without refilling it, so whoever changes the package's pages must
// refill it or update it as well.
ZTMenuTemplateCategory *ZTMUITemplateMgrControl::allCategory() {
  if (!allCategory_ && package_) {
    allCategory_ = rpMake<ZTMenuTemplateCategory>("All");
    refillAllCategory();
  }
  return allCategory_.get();
}

// Needs allCategory_ to exist already. It is emptied before the package check, so with no package
// it ends up empty rather than holding pages of the previous one.
void ZTMUITemplateMgrControl::refillAllCategory() {
  allCategory_->removeAllTemplate();
  if (!package_) return;
  allCategory_->setPackageID(package_->ID());
  // References only: adding them one by one would make them the user's own pages.
  for (int c = 0; c < package_->numberOfCategoryList(); ++c)
    allCategory_->addTemplateWithCategory(package_->categoryAtIndex(c));
}

// The order must match the index arithmetic in selectCategory: "All" first in the chooser, then
// the package's categories in their own order. The names are translated for display, so they can't
// be used to look a category up.
QStringList ZTMUITemplateMgrControl::createCateCategoryNameList() {
  QStringList names;
  if (!package_) return names;
  if (!isTemplateCreateApp()) names << languageWithString(fromUtf8(allCategory()->name()));
  for (int c = 0; c < package_->numberOfCategoryList(); ++c)
    names << languageWithString(fromUtf8(package_->categoryAtIndex(c)->name()));
  return names;
}

QStringList ZTMUITemplateMgrControl::categoryNameList() {
  // An empty list counts as not yet made, so a package without categories is simply asked again on
  // each call.
  if (categoryNameList_.isEmpty()) categoryNameList_ = createCateCategoryNameList();
  return categoryNameList_;
}

void ZTMUITemplateMgrControl::setCategoryNameList(const QStringList &list) {
  categoryNameList_ = list;
  {
    // clear() and addItems() move the current index through values nobody chose. The blocker keeps
    // these from reaching code connected to the box through categoryChooser().
    const QSignalBlocker blocker(ui_->categoryComboBox);
    ui_->categoryComboBox->clear();
    ui_->categoryComboBox->addItems(list);
    ui_->categoryComboBox->setCurrentIndex(selectCategoryIndex_ < list.size() ? int(selectCategoryIndex_)
                                                                              : -1);
  }
  emit categoryNameListChanged(categoryNameList_);
  updateControls();
}

// Turns the shown index into a category. In the chooser index 0 is "All" and index 3 is the
// package's category 2; in authoring mode index 3 is category 3. Without a package, or with an
// index outside the list, the result is null, so callers check it.
ZTMenuTemplateCategory *ZTMUITemplateMgrControl::selectCategory() const {
  if (!package_ || selectCategoryIndex_ < 0) return nullptr;
  qint64 index = selectCategoryIndex_;
  if (!isTemplateCreateApp()) {
    // The cast is needed because allCategory() may create the object on first use, while this
    // method is const.
    if (index == 0) return const_cast<ZTMUITemplateMgrControl *>(this)->allCategory();
    --index;
  }
  if (index >= package_->numberOfCategoryList()) return nullptr;
  return package_->categoryAtIndex(int(index));
}

// In the chooser only custom categories can go; "All" and the built-in ones stay.
bool ZTMUITemplateMgrControl::enableDeleteButton() const {
  if (isTemplateCreateApp()) return true;
  return package_ && package_->isCustomCategory(selectCategory());
}

// Stores the index before anything else, because selectCategory() and the listeners of the signal
// read it. An index without an entry is kept as it is, shows nothing in the box and leaves an
// empty list.
void ZTMUITemplateMgrControl::setSelectCategoryIndex(qint64 index) {
  selectCategoryIndex_ = index;
  {
    const QSignalBlocker blocker(ui_->categoryComboBox);
    ui_->categoryComboBox->setCurrentIndex(index >= 0 && index < ui_->categoryComboBox->count() ? int(index)
                                                                                                : -1);
  }
  emit selectCategoryIndexChanged(index);
  ZTMenuTemplateCategory *category = selectCategory();
  // Selects the first page, or nothing in an empty category. The signal sent from here goes out
  // before the rows are rebuilt, but selectTemplate() reads the category and not the rows, so
  // listeners already get the new page. The reload below then marks the row in the table.
  setSelectIndexSet(category && category->numberOfTemplateList() > 0 ? ZTIndexSet{0} : ZTIndexSet{});
  reloadTempLateObject();
  updateControls();
}

// Replaces the keyword inside the name and keeps the rest, so "Travel 2" becomes the translated
// word followed by " 2". The first match in table order wins and ends the search: in "Christmas
// Holiday" only "Holiday" is translated, as it stands earlier in the table. Case counts, and a
// name without a keyword comes back unchanged.
QString ZTMUITemplateMgrControl::languageWithString(const QString &name) {
  static const struct {
    const char *keyword;
    const char *key;
  } table[] = {
      {"Classic", "Menu_Classic"},
      {"Holiday", "Menu_Holiday"},
      {"Travel", "Menu_Travel"},
      {"Occasion", "Menu_Occasion"},
      {"All", "Menu_All"},
      {"Christmas", "Menu_Christmas"},
      {"Valentine's Day", "Menu_Valentine"},
      {"Mother's Day", "Menu_Mother"},
      {"Father's Day", "Menu_Father"},
      {"Thanksgiving", "Menu_Thanksgiving"},
      {"Easter", "Menu_Easter"},
      {"Halloween", "Menu_Halloween"},
      {"New Year", "Menu_NewYear"},
      {"Birthday", "Menu_Birthday"},
      {"Wedding", "Menu_Wedding"},
      {"Graduation", "Menu_Graduation"},
      {"Sports", "Menu_Sports"},
      {"Baby", "Menu_Baby"},
      {"A Celebration of Life", "Menu_Celebration"},
      {"Spring", "Menu_Spring"},
      {"Summer", "Menu_Summer"},
      {"Autumn", "Menu_Autumn"},
      {"Winter", "Menu_Winter"},
  };
  for (const auto &entry : table) {
    const QString keyword = QString::fromUtf8(entry.keyword);
    if (!name.contains(keyword, Qt::CaseSensitive)) continue;
    QString shown = name;
    return shown.replace(
        keyword, ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(entry.key)));
  }
  return name;
}

// Missing bytes, empty bytes and bytes that give no image all lead to the fallback picture, so a
// row always goes through the same path.
QImage ZTMUITemplateMgrControl::thumbnailWithData(const std::optional<std::vector<uint8_t>> &bytes) {
  QImage thumbnail;
  if (bytes && !bytes->empty()) thumbnail = scenebase::imageWithBytes(*bytes);
  return thumbnail.isNull() ? fallbackThumbnail() : thumbnail;
}

// Rows and selection ------------------------------------------------------

void ZTMUITemplateMgrControl::reloadTempLateObject() {
  HNTemplateObjectList rows;
  if (ZTMenuTemplateCategory *category = selectCategory()) {
    for (int t = 0; t < category->numberOfTemplateList(); ++t) {
      ZTMenuTemplate *page = category->templateAtIndex(t);
      auto row = HNTemplateObject::templateObject();
      row->setTm(page);
      row->setThumbnail(thumbnailWithData(page->thumbnailImageData()));
      row->setName(page->name() ? languageWithString(fromUtf8(page->name())) : QStringLiteral("no name"));
      rows.append(row);
    }
  }
  templateObjectList_ = rows;
  {
    // Keeps the selection lost in the reset from being reported as the user's choice, which would
    // overwrite selectIndexSet_.
    const QSignalBlocker blocker(ui_->tableView->selectionModel());
    model_->reset(templateObjectList_);
  }
  // The button belongs to a row that may have moved or gone.
  ui_->tableView->deleteButton()->hide();
  pushSelectionToTable();
  emit templateObjectListChanged();
  updateControls();
}

// The one way in for selections from code and from the table. The table is updated only if the set
// differs, but the signal is sent in either case, so a listener must expect the same set twice.
void ZTMUITemplateMgrControl::setSelectIndexSet(const ZTIndexSet &set) {
  const ZTIndexSet sorted = normalised(set);
  if (sorted != selectIndexSet_) {
    selectIndexSet_ = sorted;
    pushSelectionToTable();
    if (!selectIndexSet_.isEmpty() && selectIndexSet_.first() < model_->rowCount())
      ui_->tableView->scrollTo(model_->index(selectIndexSet_.first(), 0));
  }
  updateControls();
  emit selectIndexSetChanged(selectIndexSet_);
}

void ZTMUITemplateMgrControl::pushSelectionToTable() {
  QItemSelectionModel *selection = ui_->tableView->selectionModel();
  // select() emits selectionChanged at once. Without the flag takeSelectionFromTable would take
  // that as a click and announce it, and would lose rows that the model does not have yet.
  pushingSelection_ = true;
  QItemSelection rows;
  for (int row : selectIndexSet_) {
    // The set may be ahead of the model, for example when setSelectCategoryIndex sets it before
    // the reload. Such rows are skipped here but stay in selectIndexSet_.
    if (row < 0 || row >= model_->rowCount()) continue;
    rows.select(model_->index(row, 0), model_->index(row, 0));
  }
  selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  pushingSelection_ = false;
  ui_->tableView->viewport()->update();
}

void ZTMUITemplateMgrControl::takeSelectionFromTable() {
  if (pushingSelection_) return;
  ZTIndexSet rows;
  for (const QModelIndex &index : ui_->tableView->selectionModel()->selectedRows()) rows.append(index.row());
  // Clicking the chosen row again still tells the observer, like the list does.
  setSelectIndexSet(rows);
}

// With several rows selected this is the page of the lowest one, as the set is kept sorted.
ZTMenuTemplate *ZTMUITemplateMgrControl::selectTemplate() const {
  ZTMenuTemplateCategory *category = selectCategory();
  if (!category || selectIndexSet_.isEmpty()) return nullptr;
  return category->templateAtIndex(selectIndexSet_.first());
}

// Brings the panel up to date after pages were changed elsewhere. The chooser refills "All" and
// the names each time; authoring mode renews the names only if their number differs from the
// package's. Rows are rebuilt only when "All" or a custom category is shown.
void ZTMUITemplateMgrControl::reloadCustomTemplate() {
  if (!package_) return;
  if (!isTemplateCreateApp()) {
    // Called for its side effect: refillAllCategory uses allCategory_ without a check, so it has
    // to exist first.
    allCategory();
    refillAllCategory();
    setCategoryNameList(createCateCategoryNameList());
  } else if (categoryNameList().size() != package_->numberOfCategoryList()) {
    setCategoryNameList(createCateCategoryNameList());
  }
  ZTMenuTemplateCategory *category = selectCategory();
  if (category && (category == allCategory_.get() || package_->isCustomCategory(category))) {
    const ZTIndexSet remembered = selectIndexSet_;
    reloadTempLateObject();
    // The rows are new; the selection is the same. Setting it again without an
    // announcement keeps the editor from reopening its template.
    selectIndexSet_ = remembered;
    pushSelectionToTable();
  }
}

// Looks the page up by ID in the category at index 0, which in the chooser is "All", and selects
// its row. The switch to index 0 happens before the search, so it stays even if nothing is found
// and null is returned. A null ID changes nothing. selectTempIDSetting_ is true while the signals
// caused by this go out.
ZTMenuTemplate *ZTMUITemplateMgrControl::setCurSelectTemplateWithID(const char *templateID) {
  selectTempIDSetting_ = true;
  ZTMenuTemplate *found = nullptr;
  if (templateID) {
    if (selectCategoryIndex_ != 0) setSelectCategoryIndex(0);
    for (int row = 0; row < rowCount(); ++row) {
      ZTMenuTemplate *page = templateObjectList_[row]->tm();
      if (page && std::strcmp(page->ID(), templateID) == 0) {
        setSelectIndexSet({row});
        found = page;
        break;
      }
    }
  }
  selectTempIDSetting_ = false;
  return found;
}

void ZTMUITemplateMgrControl::replaceTemplate(ZTMenuTemplate *oldTemplate, ZTMenuTemplate *newTemplate) {
  if (!package_ || !oldTemplate || !newTemplate) return;
  // Holds the old page while the categories let go of it, so the pointer stays usable to the end
  // of the method.
  const RPPtr<ZTMenuTemplate> keep(oldTemplate);
  ZTMenuTemplateCategory *category = selectCategory();
  if (category) {
    const int index = category->indexOfTemplate(oldTemplate);
    if (index >= 0) {
      category->replaceTemplateAtIndex(newTemplate, index);
      ignoreIndexsetChange_ = true;
      const ZTIndexSet rows = selectIndexSet_;
      reloadTempLateObject();
      // setSelectIndexSet always emits, so listeners hear of the new page even though the row
      // number is the same. ignoreIndexsetChange_ is still true at that moment. A selection of
      // several rows shrinks to its first.
      setSelectIndexSet(rows.isEmpty() ? ZTIndexSet{} : ZTIndexSet{rows.first()});
      ignoreIndexsetChange_ = false;
      return;
    }
  }
  // Reached when the shown category does not contain the page. None of its rows are on screen
  // then, so nothing is reloaded.
  for (int c = 0; c < package_->numberOfCategoryList(); ++c) {
    ZTMenuTemplateCategory *other = package_->categoryAtIndex(c);
    const int index = other->indexOfTemplate(oldTemplate);
    if (index >= 0) {
      other->replaceTemplateAtIndex(newTemplate, index);
      return;
    }
  }
}

// Category and row names are translated when they are built, so both lists have to be made again,
// not just redrawn.
void ZTMUITemplateMgrControl::languageDidChange() {
  showControlTexts();
  setCategoryNameList(createCateCategoryNameList());
  reloadTempLateObject();
}

void ZTMUITemplateMgrControl::showControlTexts() {
  // A null text leaves the label the button got from the form; the tooltip is set for every entry.
  const struct {
    QToolButton *button;
    const char *text;
    const char *toolTip;
  } buttons[] = {{ui_->addCategoryButton, nullptr, "TemplateMgr_AddCategory"},
                 {ui_->deleteCategoryButton, nullptr, "TemplateMgr_DeleteCategory"},
                 {ui_->renameCategoryButton, "TemplateMgr_Rename", "TemplateMgr_RenameCategory"},
                 {ui_->addTemplateButton, "TemplateMgr_Add", "TemplateMgr_AddTemplate"},
                 {ui_->copyTemplateButton, "Menu_Copy", "TemplateMgr_CopyTemplate"},
                 {ui_->updateThumbnailButton, "TemplateMgr_Update", "TemplateMgr_UpdateThumbnail"}};
  for (const auto &b : buttons) {
    if (b.text) b.button->setText(stringForKey(b.text));
    b.button->setToolTip(stringForKey(b.toolTip));
    // "+" and "−" say nothing to a screen reader.
    b.button->setAccessibleName(b.button->toolTip());
  }
}

// Derives all enabled states from the current state, so it can be called at any time and in any
// order. Methods that change the package, category or selection end up here.
void ZTMUITemplateMgrControl::updateControls() {
  const bool hasCategory = selectCategory() != nullptr;
  ui_->addCategoryButton->setEnabled(package_ != nullptr);
  ui_->deleteCategoryButton->setEnabled(hasCategory && enableDeleteButton());
  ui_->renameCategoryButton->setEnabled(hasCategory);
  ui_->addTemplateButton->setEnabled(hasCategory);
  ui_->copyTemplateButton->setEnabled(hasCategory && selectTemplate() != nullptr);
  ui_->updateThumbnailButton->setEnabled(delegate_ != nullptr || hasCategory);
}

// Editing -----------------------------------------------------------------

QMessageBox *ZTMUITemplateMgrControl::alert() const {
  // Searches from the window and not from this widget, because showAlert makes the window the
  // parent of its boxes.
  for (QMessageBox *box : window()->findChildren<QMessageBox *>(QStringLiteral("templateMgrAlert")))
    if (box->isVisible()) return box;
  return nullptr;
}

// Does not block: open() returns at once, so the caller carries on while the box is still shown,
// and the box deletes itself when closed. titled only decides whether the window title is filled;
// the main text is the same either way.
void ZTMUITemplateMgrControl::showAlert(const QString &informative, bool titled) {
  // The manager's alerts read "Warning" in every language, as their refusal texts do not change either.
  const QString warning = QStringLiteral("Warning");
  auto *box =
      new QMessageBox(QMessageBox::Warning, titled ? warning : QString(), warning, QMessageBox::Ok, window());
  box->setObjectName(QStringLiteral("templateMgrAlert"));
  box->setInformativeText(informative);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
}

void ZTMUITemplateMgrControl::clickAddCategory() {
  if (!package_) return;
  HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
  // The sheet is shared by all the name prompts here, so each one must set its text and title
  // before showing it.
  sheet->setStringValue(QString());
  sheet->setTitle(stringForKey("TemplateMgr_CategoryName"));
  // The answer comes after this method has returned. The QPointer turns null if the panel is
  // destroyed in the meantime, and the callback then does nothing.
  const QPointer<ZTMUITemplateMgrControl> self(this);
  sheet->beginSheetModalForWindow(window(), [self, sheet](bool cancelled) {
    if (self && !cancelled) self->newCategoryWithName(sheet->stringValue());
  });
}

// Returns true only if a category was added; an empty or existing name raises an alert. The check
// is against the stored names, not the translated ones that the box shows.
bool ZTMUITemplateMgrControl::newCategoryWithName(const QString &name) {
  if (!package_) return false;
  if (name.isEmpty()) {
    showAlert(QStringLiteral("名字不能为空"), true);
    return false;
  }
  const QByteArray utf8 = name.toUtf8();
  if (package_->categoryByName(utf8.constData())) {
    showAlert(QStringLiteral("已经存在相同的名字了!"), true);
    return false;
  }
  package_->addCateGoryByName(utf8.constData());
  const QStringList names = createCateCategoryNameList();
  // The box needs the new names first, as setSelectCategoryIndex shows no entry for an index
  // beyond the box's count.
  setCategoryNameList(names);
  // The new category is expected at the end. In the chooser, three categories plus "All" plus the
  // new one give five names, so index 4 is chosen, which selectCategory maps to the package's
  // category 3.
  setSelectCategoryIndex(names.size() - 1);
  setPackageValueObject(package_);
  ZTMUIUndoManager::shareObject()->setChange(true);
  return true;
}

void ZTMUITemplateMgrControl::clickDeleteCategory() {
  if (!package_) return;
  // The last category is never removed, so there is always one left to show.
  if (package_->numberOfCategoryList() == 1) {
    showAlert(QStringLiteral("必须 至少保留一个类别!"), true);
    return;
  }
  ZTMenuTemplateCategory *category = selectCategory();
  if (category && category != allCategory_.get()) package_->removeCateGory(category);
  const QStringList names = createCateCategoryNameList();
  setCategoryNameList(names);
  // The index stays where it is, so the next category moves into the place of the removed one. If
  // the last was removed the index is pulled back: with three names and index 2, two names remain
  // and index 1 is chosen.
  setSelectCategoryIndex(selectCategoryIndex_ < names.size() ? selectCategoryIndex_ : names.size() - 1);
  setPackageValueObject(package_);
  ZTMUIUndoManager::shareObject()->setChange(true);
}

void ZTMUITemplateMgrControl::clickSettingCcategoryName() {
  ZTMenuTemplateCategory *category = selectCategory();
  if (!category) return;
  HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
  sheet->setStringValue(fromUtf8(category->name()));
  sheet->setTitle(stringForKey("TemplateMgr_CategoryName"));
  const QPointer<ZTMUITemplateMgrControl> self(this);
  sheet->beginSheetModalForWindow(window(), [self, sheet](bool cancelled) {
    if (self && !cancelled) self->changeCategoryNameWithString(sheet->stringValue());
  });
}

// Returns true only if the name changed. Finding the category itself under the new name means the
// user confirmed the old one: no alert, and no change is recorded.
bool ZTMUITemplateMgrControl::changeCategoryNameWithString(const QString &name) {
  ZTMenuTemplateCategory *category = selectCategory();
  if (!category) return false;
  if (name.isEmpty()) {
    showAlert(QStringLiteral("名字不能为空"), true);
    return false;
  }
  const QByteArray utf8 = name.toUtf8();
  if (ZTMenuTemplateCategory *same = package_->categoryByName(utf8.constData())) {
    if (same != category) showAlert(QStringLiteral("已经存在相同的名字了!"), true);
    return false;
  }
  category->setName(utf8.constData());
  setPackageValueObject(package_);
  ZTMUIUndoManager::shareObject()->setChange(true);
  return true;
}

void ZTMUITemplateMgrControl::clickAddTemplate() {
  if (!selectCategory()) return;
  HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
  sheet->setStringValue(QString());
  sheet->setTitle(stringForKey("TemplateMgr_TemplateName"));
  const QPointer<ZTMUITemplateMgrControl> self(this);
  sheet->beginSheetModalForWindow(window(), [self, sheet](bool cancelled) {
    if (!self || cancelled) return;
    const QString name = sheet->stringValue();
    if (name.isEmpty()) {
      self->showAlert(QStringLiteral("名字不能为空"), false);
      return;
    }
    // Looked up again rather than captured, since the chosen category may have changed or gone
    // while the sheet was open.
    ZTMenuTemplateCategory *category = self->selectCategory();
    if (!category) return;
    category->addTemplateByName(name.toUtf8().constData());
    self->reloadTempLateObject();
    self->setSelectIndexSet({self->rowCount() - 1});
    ZTMUIUndoManager::shareObject()->setChange(true);
  });
}

// Finds a name that no page of the chosen category has. If "Menu" and "Menu 2" exist, a copy of
// "Menu" becomes "Menu 3". The number is always added to the source name, so a copy of "Menu 2"
// becomes "Menu 2 2". The loop ends because each try is a new name and the category holds a finite
// number of pages.
QString ZTMUITemplateMgrControl::standNewTemplateName(const QString &sourceName) const {
  ZTMenuTemplateCategory *category = selectCategory();
  auto taken = [category](const QString &candidate) {
    if (!category) return false;
    for (int t = 0; t < category->numberOfTemplateList(); ++t)
      if (fromUtf8(category->templateAtIndex(t)->name()) == candidate) return true;
    return false;
  };
  QString candidate = sourceName;
  for (long n = 2; taken(candidate); ++n) candidate = sourceName + QStringLiteral(" %1").arg(n);
  return candidate;
}

void ZTMUITemplateMgrControl::clickCopyTemplate() {
  ZTMenuTemplateCategory *category = selectCategory();
  ZTMenuTemplate *source = selectTemplate();
  if (!category || !source) return;
  auto copy = rpMake<ZTMenuTemplate>(*source);
  copy->setName(standNewTemplateName(fromUtf8(source->name())).toUtf8().constData());
  category->addTemplate(copy.get());
  reloadTempLateObject();
  // The copy was added at the end of the category, so its row is the last one. The reload must
  // come first, as rowCount() would otherwise still give the old number.
  setSelectIndexSet({rowCount() - 1});
  ZTMUIUndoManager::shareObject()->setChange(true);
}

void ZTMUITemplateMgrControl::clickUpdateThumbnail() {
  if (delegate_) delegate_->ZTMUITemplateMgrDelegate_updateThumbnail();
}

// Returns at once; the package is opened only when the dialog reports a chosen file, so cancelling
// changes nothing.
void ZTMUITemplateMgrControl::clickLoadPackage() {
  auto *dialog = new QFileDialog(window());
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("Packages (*.package)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  const QPointer<ZTMUITemplateMgrControl> self(this);
  connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &file) {
    if (self) self->openPackageWithPath(file);
  });
  dialog->open();
}

void ZTMUITemplateMgrControl::undo() {
  ZTMUIUndoManager::shareObject()->undo();
}

void ZTMUITemplateMgrControl::redo() {
  ZTMUIUndoManager::shareObject()->redo();
}

// Does not check the row in authoring mode, where it answers true for any number. Callers must
// test the range themselves, as tableViewCanDeleteAtRow does.
bool ZTMUITemplateMgrControl::canDeleteAtIndex(int row) const {
  if (isTemplateCreateApp()) return true;
  ZTMenuTemplateCategory *category = selectCategory();
  ZTMenuTemplate *page = category ? category->templateAtIndex(row) : nullptr;
  return page && page->sourceType() == scenebase::ZTMenuSourceTypeUser;
}

// Removes the page from the category and, in the chooser, from its counterpart list too, then
// moves the selection to a neighbour. Permission is not checked here but by the callers, through
// canDeleteAtIndex.
void ZTMUITemplateMgrControl::deleteTemplateAtRow(int row) {
  ZTMenuTemplateCategory *category = selectCategory();
  if (!category || row < 0 || row >= category->numberOfTemplateList()) return;
  const ZTIndexSet copied = selectIndexSet_;
  // The page is still needed below to find it in the other list, after the category has let go of
  // it.
  const RPPtr<ZTMenuTemplate> page(category->templateAtIndex(row));
  category->removeTemplateAtIndex(row);
  bool removedCustom = false;
  if (!isTemplateCreateApp()) {
    // The page leaves both lists, or the save keeps it in its category, or All keeps showing it.
    if (category == allCategory_.get()) {
      for (int c = 0; c < package_->numberOfCategoryList(); ++c) {
        ZTMenuTemplateCategory *home = package_->categoryAtIndex(c);
        if (home->indexOfTemplate(page.get()) < 0) continue;
        home->removeTemplate(page.get());
        // A custom category that loses its last page disappears with it. The break below then
        // leaves the loop before the shortened category list is read again.
        if (home->numberOfTemplateList() == 0 && package_->isCustomCategory(home)) {
          package_->removeCateGory(home);
          removedCustom = true;
        }
        break;
      }
    } else if (allCategory_) {
      allCategory_->removeTemplate(page.get());
    }
  }
  reloadTempLateObject();
  if (rowCount() == 0) {
    setSelectIndexSet({});
    // The same rule for the case where the custom category itself is shown. Its index is no longer
    // valid afterwards, so the panel returns to index 0.
    if (package_->isCustomCategory(category)) {
      package_->removeCateGory(category);
      setCategoryNameList(createCateCategoryNameList());
      setSelectCategoryIndex(0);
    }
  } else if (!copied.isEmpty()) {
    // Keeps the selection on the same page where possible. With row 4 selected, deleting row 2
    // gives 3, as the page moved up, and deleting row 6 changes nothing. Deleting row 4 itself
    // selects row 3; deleting a selected row 0 selects the new row 0.
    const int first = copied.first();
    if (first == row)
      setSelectIndexSet({std::max(0, row - 1)});
    else if (first > row)
      setSelectIndexSet({first - 1});
    else
      setSelectIndexSet(copied);
  }
  if (removedCustom) setCategoryNameList(createCateCategoryNameList());
  // The chooser writes the package straight away, whereas authoring mode only records that
  // something changed.
  if (!isTemplateCreateApp()) package_->saveData();
  ZTMUIUndoManager::shareObject()->setChange(true);
}

// The list's messages -----------------------------------------------------

bool ZTMUITemplateMgrControl::tableViewCanDeleteAtRow(GYTableView *, int row) {
  if (row < 0 || row >= rowCount()) return false;
  return canDeleteAtIndex(row);
}

// Checks the row again before deleting, because the list may have changed since the button was
// shown. The result is true whether or not a page was deleted.
bool ZTMUITemplateMgrControl::tableViewDeleteButtonClickAtRow(GYTableView *table, int row) {
  if (tableViewCanDeleteAtRow(table, row)) deleteTemplateAtRow(row);
  return true;
}

void ZTMUITemplateMgrControl::tableViewDoubleClickforRow(GYTableView *, int row) {
  ZTMenuTemplateCategory *category = selectCategory();
  if (!category || row < 0 || row >= category->numberOfTemplateList()) return;
  ZTMenuTemplate *page = category->templateAtIndex(row);
  // In the chooser only the user's own pages can be renamed, the same limit that canDeleteAtIndex
  // sets for deleting.
  if (!isTemplateCreateApp() && page->sourceType() != scenebase::ZTMenuSourceTypeUser) return;
  HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
  sheet->setStringValue(fromUtf8(page->name()));
  sheet->setTitle(stringForKey("TemplateMgr_TemplateName"));
  const QPointer<ZTMUITemplateMgrControl> self(this);
  // Keeps the page alive while the sheet is open, so the rename reaches the page that was
  // double-clicked even if the list has changed by then.
  const RPPtr<ZTMenuTemplate> held(page);
  sheet->beginSheetModalForWindow(window(), [self, sheet, held](bool cancelled) {
    if (!self || cancelled) return;
    const QString name = sheet->stringValue();
    if (name.isEmpty()) {
      self->showAlert(QStringLiteral("名字不能为空"), false);
      return;
    }
    held->setName(name.toUtf8().constData());
    self->reloadTempLateObject();
    ZTMUIUndoManager::shareObject()->setChange(true);
  });
}

// Deletes one page per key press, the lowest selected row, even if several are selected. The range
// is tested first, as canDeleteAtIndex does not do so in authoring mode.
bool ZTMUITemplateMgrControl::tableViewDeleteKeyDown(GYTableView *) {
  if (!selectIndexSet_.isEmpty() && selectIndexSet_.first() < rowCount() &&
      canDeleteAtIndex(selectIndexSet_.first()))
    deleteTemplateAtRow(selectIndexSet_.first());
  return true;
}

// Row drag and drop -------------------------------------------------------

QMimeData *ZTMUITemplateMgrControl::mimeDataForRows(const ZTIndexSet &rows) const {
  if (!isTemplateCreateApp() || rows.isEmpty()) return nullptr;
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << rows;
  auto *data = new QMimeData;
  data->setData(kRowMimeType, bytes);
  return data;
}

bool ZTMUITemplateMgrControl::canDropRows(const QMimeData *data, int row, bool ontoRow) const {
  return isTemplateCreateApp() && !ontoRow && row >= 0 && data && data->hasFormat(kRowMimeType);
}

// Moves the first dragged row only, within the chosen category. Data of another format gives
// false; unreadable or out-of-range rows are ignored and still give true.
bool ZTMUITemplateMgrControl::acceptDrop(const QMimeData *data, int row) {
  if (!data || !data->hasFormat(kRowMimeType)) return false;
  ZTIndexSet rows;
  QDataStream stream(data->data(kRowMimeType));
  stream >> rows;
  ZTMenuTemplateCategory *category = selectCategory();
  if (stream.status() != QDataStream::Ok || rows.isEmpty() || !category || row < 0) return true;
  const int from = rows.first();
  if (from < 0 || from >= category->numberOfTemplateList()) return true;
  // A position before which the page is inserted, counted while it is still in its old place. It
  // may equal the number of pages, meaning the end.
  const int to = std::min(row, category->numberOfTemplateList());
  category->moveTemplatePositionToIndex(from, to);
  ignoreIndexsetChange_ = true;
  reloadTempLateObject();
  // The moved template's own row: one up when it went down the list.
  setSelectIndexSet({from < to ? to - 1 : to});
  ignoreIndexsetChange_ = false;
  return true;
}

}  // namespace scenedesk
