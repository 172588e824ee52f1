#pragma once

#include "RPBaseItem.h"
#include "RPVideoEditorContext.h"

#include <QPointer>

#include <memory>

class QTableView;

namespace Ui {
class RPChaptersViewItem;
}

namespace clipdesk {

class RPChapterTableModel;

// The Chapters tab: the context's chapter marks as a table (hours, minutes,
// seconds, title), times edited in place, and Add, Delete and Reset. Every
// change hands the context a new list; the table follows the context.
class DW_EXPORT RPChaptersViewItem : public RPBaseItem {
  Q_OBJECT

 public:
  RPChaptersViewItem();
  ~RPChaptersViewItem() override;

  static std::unique_ptr<RPChaptersViewItem> sharedInstance();

  // The edit context (not owned). An empty context list becomes a new empty
  // list; otherwise it is the working list's start.
  void setRepresentedObject(QObject *object) override;
  RPVideoEditorContext *vob() const { return vob_; }

  void addAction();
  void deleteAction();
  void resetAction();
  // The title of the next mark: "Chapter " and the working count + 1.
  QString chapterStr() const;
  // The next mark after the working list's last one, or none.
  RPPtr<chapterModel> chapterTimeMpdel() const;

  void languageDidChanged() override;
  int resetTextWidth() const { return resetTextWidth_; }
  QTableView *tabView() const;

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void takeContextList();
  void giveContextList();

  std::unique_ptr<Ui::RPChaptersViewItem> ui_;
  QPointer<RPVideoEditorContext> vob_;
  RPVideoEditorContext::ChapterList chaptersMutabeArr_;
  RPChapterTableModel *tableModel_ = nullptr;  // owned by the view
  int resetTextWidth_ = 0;
};

}  // namespace clipdesk
