/*
 * Shows a video's chapter marks in an editable table and adds, deletes or clears marks. The
 * context holds the list on display: Add and Delete first copy it into the working list when it
 * has marks, change that copy and hand it back, and the table model reloads on the context's
 * change signal. Typed times skip this path, since the model writes them straight into the mark. A
 * new mark is derived from the last one, a second later, with a carry into minutes and hours.
 */
#include "RPChaptersViewItem.h"

#include "RPUIConventions.h"
#include "ZTInternationalizationMgr.h"
#include "ui_RPChaptersViewItem.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>

namespace clipdesk {

// The context's chapter list as rows: hours, minutes, seconds and title.
// Reset whenever the context gets a new list; a typed time goes through the
// mark's setter, and a refused one shows the stored value again.
class RPChapterTableModel : public QAbstractTableModel {
 public:
  enum Column { Hours = 0, Minutes = 1, Seconds = 2, Title = 3 };

  RPChapterTableModel(QObject *parent) : QAbstractTableModel(parent) {}

  // The old connection goes first, so a context that was replaced can no longer reset the table. A
  // null context leaves the table empty.
  void setContext(RPVideoEditorContext *context) {
    QObject::disconnect(observation_);
    context_ = context;
    if (context_)
      observation_ =
          connect(context_, &RPVideoEditorContext::chapterArrChanged, this, &RPChapterTableModel::reload);
    reload();
  }
  void reload() {
    beginResetModel();
    // The rows are the model's own copy of the list. They are replaced between the begin and end
    // calls and nowhere else, as views require of a reset.
    rows_ = context_ ? context_->chapterArr() : RPVideoEditorContext::ChapterList{};
    endResetModel();
  }

  int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 4; }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
    const chapterModel *mark = rows_[size_t(index.row())].get();
    if (role == Qt::TextAlignmentRole && index.column() != Title) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
      case Hours:
        return mark->timeHStr();
      case Minutes:
        return mark->timeMStr();
      case Seconds:
        return mark->timeStr();
      default:
        return mark->titleStr();
    }
  }

  bool setData(const QModelIndex &index, const QVariant &value, int role) override {
    if (role != Qt::EditRole || !index.isValid() || size_t(index.row()) >= rows_.size()) return false;
    chapterModel *mark = rows_[size_t(index.row())].get();
    const int64_t v = RPLeadingInteger(value.toString());
    if (index.column() == Seconds)
      mark->setTime(v);
    else if (index.column() == Minutes)
      mark->setTimeM(v);
    else if (index.column() == Hours)
      mark->setTimeH(v);
    else
      return false;
    // The row shows what the mark kept.
    emit dataChanged(this->index(index.row(), Hours), this->index(index.row(), Seconds));
    // True is returned even when the mark refused the value; the signal above makes the view read
    // the stored time again.
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex &index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The title only shows; nothing writes it back.
    if (index.column() != Title) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char *const names[] = {"HH", "MM", "SS"};
    if (section >= 0 && section < 3) return QString::fromLatin1(names[section]);
    if (section == Title) return RPLocalizedString("Edit_Chapter").trimmed();
    return {};
  }

  // headerData() looks the title up on request, so announcing a change is enough to show it in a
  // new language.
  void retitle() { emit headerDataChanged(Qt::Horizontal, 0, 3); }

 private:
  QPointer<RPVideoEditorContext> context_;
  QMetaObject::Connection observation_;
  RPVideoEditorContext::ChapterList rows_;
};

namespace {

// Time cells take digits only.
class DigitsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
      // The line edit is the validator's parent, so the validator goes when the cell's editor
      // does. Up to five digits pass, and so does an empty cell.
      line->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), line));
      line->setAlignment(Qt::AlignCenter);
    }
    return editor;
  }
};

}  // namespace

RPChaptersViewItem::RPChaptersViewItem() = default;
RPChaptersViewItem::~RPChaptersViewItem() = default;

std::unique_ptr<RPChaptersViewItem> RPChaptersViewItem::sharedInstance() {
  return std::make_unique<RPChaptersViewItem>();
}

QTableView *RPChaptersViewItem::tabView() const {
  return ui_ ? ui_->tabView : nullptr;
}

void RPChaptersViewItem::setRepresentedObject(QObject *object) {
  vob_ = qobject_cast<RPVideoEditorContext *>(object);
  if (vob_) {
    const auto list = vob_->chapterArr();
    if (!list.empty())
      chaptersMutabeArr_ = list;
    else
      vob_->setChapterArr({});
  }
  // Before the view is loaded there is no model yet; viewDidLoad() then binds vob_ itself.
  if (tableModel_) tableModel_->setContext(vob_);
}

QWidget *RPChaptersViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPChaptersViewItem>();
  ui_->setupUi(widget);
  return widget;
}

// The model and its context are set before the base call, because that call runs
// languageDidChanged(), which retitles the model's header. The working list is cleared here; Add
// and Delete fetch the context's marks again before they change anything.
void RPChaptersViewItem::viewDidLoad() {
  chaptersMutabeArr_.clear();
  tableModel_ = new RPChapterTableModel(ui_->tabView);
  ui_->tabView->setModel(tableModel_);
  ui_->tabView->setItemDelegate(new DigitsDelegate(ui_->tabView));
  ui_->tabView->verticalHeader()->hide();
  ui_->tabView->horizontalHeader()->setStretchLastSection(true);
  for (int column = 0; column < 3; ++column) ui_->tabView->setColumnWidth(column, 48);
  tableModel_->setContext(vob_);
  RPBaseItem::viewDidLoad();
  connect(ui_->addButton, &QPushButton::clicked, this, &RPChaptersViewItem::addAction);
  connect(ui_->deleteButton, &QPushButton::clicked, this, &RPChaptersViewItem::deleteAction);
  connect(ui_->resetButton, &QPushButton::clicked, this, &RPChaptersViewItem::resetAction);
}

void RPChaptersViewItem::takeContextList() {
  if (!vob_) return;
  const auto list = vob_->chapterArr();
  if (!list.empty()) chaptersMutabeArr_ = list;
}

void RPChaptersViewItem::giveContextList() {
  if (vob_) vob_->setChapterArr(chaptersMutabeArr_);
}

QString RPChaptersViewItem::chapterStr() const {
  return RPLocalizedString("Edit_Chapter") + QString::number(chaptersMutabeArr_.size() + 1);
}

// Copies the last mark's time, then moves it on by one second, carrying 59 into the next unit:
// 0:01:59 becomes 0:02:00 and 0:59:59 becomes 1:00:00. The duration is set first, as the mark
// measures its time against it. An empty pointer means that no mark can follow.
RPPtr<chapterModel> RPChaptersViewItem::chapterTimeMpdel() const {
  auto mark = rpMake<chapterModel>();
  mark->setDurationSeconds(vob_ ? vob_->durationSeconds() : 0);
  if (chaptersMutabeArr_.empty()) {
    mark->setTime(1);
    mark->setTimeM(0);
    mark->setTimeH(0);
    mark->setTitleStr(chapterStr());
    return mark;
  }
  const chapterModel &last = *chaptersMutabeArr_.back();
  mark->setTime(last.time());
  mark->setTimeM(last.timeM());
  mark->setTimeH(last.timeH());
  // If the last mark already lies past the duration, nothing is added after it.
  if (mark->timeGreaterThanDuration()) return {};
  mark->setTitleStr(chapterStr());
  if (last.time() + 1 < 60) {
    mark->setTime(last.time() + 1);
  } else {
    mark->setTime(0);
    if (last.timeM() + 1 < 60) {
      mark->setTimeM(last.timeM() + 1);
    } else {
      mark->setTimeM(0);
      mark->setTimeH(last.timeH() + 1);
    }
  }
  // On the title's last second the carry is refused after the lower part
  // went to 0, which would put the new mark before the last one.
  const auto total = [](const chapterModel &m) { return m.time() + 60 * m.timeM() + 3600 * m.timeH(); };
  // With the last mark at 0:01:59 and minute 2 refused, the seconds have gone to 0 and the new
  // mark stands at 0:01:00: 60 is less than 119, so no mark is returned.
  if (total(*mark) < total(last)) return {};
  return mark;
}

void RPChaptersViewItem::addAction() {
  takeContextList();
  if (RPPtr<chapterModel> mark = chapterTimeMpdel()) {
    chaptersMutabeArr_.push_back(mark);
    giveContextList();
  }
  if (ui_ && vob_) {
    const int last = int(vob_->chapterArr().size()) - 1;
    // The index is taken after the list was handed over, so that it refers to the last row of the
    // reset model.
    if (last >= 0) ui_->tabView->scrollTo(tableModel_->index(last, 0));
  }
}

// Removes the last mark, whichever row is selected.
void RPChaptersViewItem::deleteAction() {
  takeContextList();
  if (!chaptersMutabeArr_.empty()) chaptersMutabeArr_.pop_back();
  giveContextList();
}

void RPChaptersViewItem::resetAction() {
  chaptersMutabeArr_.clear();
  if (vob_) vob_->setChapterArr({});
}

void RPChaptersViewItem::languageDidChanged() {
  // The width is worked out even without a widget, so resetTextWidth() has its value once this has
  // run.
  resetTextWidth_ = lizationMgr()->language() == ZTLanguageGerman ? 89 : 79;
  if (!ui_) return;
  ui_->resetButton->setFixedWidth(resetTextWidth_);
  if (tableModel_) tableModel_->retitle();
}

}  // namespace clipdesk
