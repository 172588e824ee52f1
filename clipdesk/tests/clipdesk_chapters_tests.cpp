#include "RPChaptersViewItem.h"
#include "RPTimebase.h"
#include "RPVideoEditorContext.h"
#include "clipdesk_ui_support.h"
#include "clipdesk_wait.h"

#include "guisupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace clipdesk;

namespace {

// A title of that many seconds with marks at the given times, and its panel.
struct ChaptersPanel {
  explicit ChaptersPanel(int64_t seconds, std::initializer_list<int64_t> marks = {}) {
    auto cut = rpMake<RPVideoSettingsCut>();
    cut->setTotalTime(seconds * RPTimebase);
    context->setCutModel(cut);
    RPVideoEditorContext::ChapterList list;
    for (int64_t t : marks) {
      auto m = rpMake<chapterModel>();
      m->setDurationSeconds(seconds);
      m->setTime(t % 60);
      m->setTimeM(t % 3600 / 60);
      m->setTimeH(t / 3600);
      m->setTitleStr(QStringLiteral("from the file"));
      list.push_back(m);
    }
    context->setChapterArr(list);
    panel = RPChaptersViewItem::sharedInstance();
    panel->setRepresentedObject(context.get());
    panel->view()->show();
  }
  QPushButton *button(const char *name) const {
    return panel->view()->findChild<QPushButton *>(QString::fromLatin1(name));
  }
  void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
  // The rows as a user reads them: "HH:MM:SS title".
  QStringList rows() const {
    QStringList out;
    QAbstractItemModel *m = panel->tabView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
      out << QStringLiteral("%1:%2:%3 %4")
                 .arg(m->index(r, 0).data().toString(), m->index(r, 1).data().toString(),
                      m->index(r, 2).data().toString(), m->index(r, 3).data().toString());
    return out;
  }
  // Types into a cell as a user does: the cell's editor, then Return.
  void type(int row, int column, const QString &text) const {
    QTableView *table = panel->tabView();
    const QModelIndex index = table->model()->index(row, column);
    table->setCurrentIndex(index);
    table->edit(index);
    // Earlier editors linger until deleted later; the open one is shown.
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : table->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits on its next turn.
    QPointer<QLineEdit> open = editor;
    EXPECT_TRUE(cliptest::waitUntil([open] { return !open || !open->isVisible(); }));
  }
  RPPtr<RPVideoEditorContext> context = rpMake<RPVideoEditorContext>();
  std::unique_ptr<RPChaptersViewItem> panel;
};

}  // namespace

TEST(ChaptersPanel, AddAfterTheLastMark) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  const struct {
    int64_t seconds;
    std::initializer_list<int64_t> marks;
    int adds;
    const char *last;  // the last row after the adds
    int rows;
  } cases[] = {
      {3600, {}, 1, "00:00:01 Chapter 1", 1},
      {3600, {59}, 1, "00:01:00 Chapter 2", 2},
      {7200, {30, 3599}, 1, "01:00:00 Chapter 3", 3},
      {3600, {10}, 2, "00:00:12 Chapter 3", 3},
      // on the title's last second: the extra second is refused
      {118, {118}, 1, "00:01:58 Chapter 2", 2},
      // and a carry would go back to 00:01:00: no mark at all
      {119, {119}, 1, "00:01:59 from the file", 1},
  };
  for (const auto &c : cases) {
    ChaptersPanel p(c.seconds, c.marks);
    for (int i = 0; i < c.adds; ++i) p.click("addButton");
    const QStringList rows = p.rows();
    SCOPED_TRACE(c.last);
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows.constLast(), QString::fromUtf8(c.last));
    EXPECT_EQ(int(p.context->chapterArr().size()), c.rows);
  }
}

TEST(ChaptersPanel, DeleteResetAndTheContextsList) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  ChaptersPanel p(600, {30, 90});
  p.click("deleteButton");
  EXPECT_EQ(p.rows(), QStringList{"00:00:30 from the file"});
  p.click("deleteButton");
  p.click("deleteButton");
  EXPECT_EQ(p.rows(), QStringList{});
  EXPECT_TRUE(p.context->chapterArr().empty());
  p.click("addButton");
  p.click("addButton");
  p.click("resetButton");
  EXPECT_EQ(p.rows(), QStringList{});
  p.click("addButton");
  EXPECT_EQ(p.rows(), QStringList{"00:00:01 Chapter 1"});
  // The table follows every new list the context gets.
  ChaptersPanel other(600, {5});
  p.context->setChapterArr(other.context->chapterArr());
  EXPECT_EQ(p.rows(), QStringList{"00:00:05 from the file"});
  // A context without marks gets an empty list.
  ChaptersPanel none(600);
  EXPECT_TRUE(none.context->chapterArr().empty());
}

TEST(ChaptersPanel, TypedTimes) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  ChaptersPanel p(3600, {10});
  p.type(0, 2, QStringLiteral("75"));
  EXPECT_EQ(p.context->chapterArr()[0]->time(), 75);
  EXPECT_EQ(p.rows(), QStringList{"00:00:75 from the file"});
  // Past the end snaps back; letters never get in.
  p.type(0, 0, QStringLiteral("2"));
  EXPECT_EQ(p.rows(), QStringList{"00:00:75 from the file"});
  p.type(0, 1, QStringLiteral("3x0"));
  EXPECT_EQ(p.context->chapterArr()[0]->timeM(), 30);
  EXPECT_EQ(p.rows(), QStringList{"00:30:75 from the file"});
  // The title only shows.
  const QModelIndex title = p.panel->tabView()->model()->index(0, 3);
  EXPECT_FALSE(title.flags() & Qt::ItemIsEditable);
  const QImage shot = dwtest::saveScreenshot(p.panel->view(), QStringLiteral("chapters_panel"));
  EXPECT_EQ(shot.size(), p.panel->view()->size());
  EXPECT_EQ(p.panel->resetTextWidth(), 79);
  cliptest::LanguageGuard::use(QStringLiteral("Deutsch"));
  EXPECT_EQ(p.button("resetButton")->width(), 89);
  EXPECT_EQ(p.panel->tabView()->model()->headerData(3, Qt::Horizontal).toString(), "Kapitel");
}
