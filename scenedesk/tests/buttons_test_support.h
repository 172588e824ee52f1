#pragma once

// Helpers of the buttons-panel tests: a package with frames and icon sets made
// in code, a delegate that records every message, and a panel on a window.
#include "GYTableView.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUIButtonListViewControl.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuButtonResourceMgr.h"
#include "panel_test_support.h"

#include <QTableView>

#include <optional>

// A pixel colour within 3 of the expected one on every channel.
#define EXPECT_COLOR(actual, expected)                                                \
  EXPECT_TRUE(paneltest::sameColor(actual, expected))                                 \
      << "got " << QColor(actual).name(QColor::HexArgb).toStdString() << " expected " \
      << QColor(expected).name(QColor::HexArgb).toStdString()

namespace buttontest {

using namespace scenedesk;
using namespace paneltest;

// One icon set: a colour per picture, none for a missing one.
struct IconSet {
  std::optional<QColor> prev, play, next;
};

inline std::vector<char> tiffOf(const std::optional<QColor> &color) {
  return color ? tiff(solid(40, 40, *color)) : std::vector<char>();
}

// A package whose frames (160x120, one colour each) and icon sets are shipped
// with it (source type 0), written and opened again from disk.
inline RPPtr<ZTMenuTemplatePackage> makeButtonPackage(const std::string &name,
                                                      const std::vector<QColor> &frames,
                                                      const std::vector<IconSet> &sets) {
  const std::string folder = (dwtest::makeTempDir("packages") / name).string();
  std::filesystem::create_directories(folder);
  {
    auto package = rpMake<ZTMenuTemplatePackage>(folder.c_str());
    for (const QColor &color : frames) {
      const auto bytes = tiff(solid(160, 120, color));
      package->frameButtonResManger()->addButtonItem(bytes.data(), long(bytes.size()), nullptr, 0, nullptr, 0,
                                                     {20, 15, 120, 90}, "shipped");
    }
    for (const IconSet &set : sets) {
      const auto prev = tiffOf(set.prev), play = tiffOf(set.play), next = tiffOf(set.next);
      auto data = [](const std::vector<char> &b) { return b.empty() ? nullptr : b.data(); };
      package->menuButtonResManager()->addMenuButtonItem(data(prev), long(prev.size()), data(play),
                                                         long(play.size()), data(next), long(next.size()),
                                                         "shipped");
    }
    for (auto *manager : {package->frameButtonResManger(), package->menuButtonResManager()})
      for (int i = 0; i < manager->numberOfItemList(); ++i)
        manager->itemAtIndex(i)->setSourceType(scenebase::ZTMenuSourceTypeShipped);
    EXPECT_TRUE(package->saveData());
  }
  return rpMake<ZTMenuTemplatePackage>(folder.c_str());
}

// One message to the delegate, as the editor controller would receive it.
struct Message {
  std::string kind;  // "add", "select", "show", "type", "menuStyle"
  std::optional<std::string> id;
  bool hasText = false;
  QColor textColor;
  int style = -1, type = -1;
  bool show = false;
};

struct RecordingDelegate : ZTMUIButtonLisDelegate {
  std::vector<Message> messages;
  bool previous = true, play = true, next = true;

  static Message make(const char *kind, const char *id, const ZTMUITextStoragePtr &text, int style,
                      int type) {
    Message m;
    m.kind = kind;
    if (id) m.id = id;
    if (text) {
      m.hasText = true;
      m.textColor = QTextCursor(text.get()).charFormat().foreground().color();
      if (!text->isEmpty()) {
        QTextCursor c(text.get());
        c.movePosition(QTextCursor::NextCharacter);
        m.textColor = c.charFormat().foreground().color();
      }
    }
    m.style = style;
    m.type = type;
    return m;
  }
  void ZTMUIButtonLisDelegateAddButton(const char *id, ZTMUITextStoragePtr text, int style,
                                       int type) override {
    messages.push_back(make("add", id, text, style, type));
  }
  void ZTMUIButtonLisDelegateSelectButton(const char *id, ZTMUITextStoragePtr text, int style,
                                          int type) override {
    messages.push_back(make("select", id, text, style, type));
  }
  void ZTMUIButtonLisChangeShowMenuButton(const char *id, ZTMUITextStoragePtr text, int style, bool show,
                                          int type) override {
    Message m = make("show", id, text, style, type);
    m.show = show;
    messages.push_back(m);
  }
  void ZTMUIButtonListChangeType(int type) override {
    messages.push_back(make("type", nullptr, nullptr, -1, type));
  }
  void ZTMUIButtonListChangeMenuButtonStyle(const char *id, ZTMUITextStoragePtr text, int style) override {
    messages.push_back(make("menuStyle", id, text, style, -1));
  }
  bool showPreviousButton() const override { return previous; }
  bool showPlayButton() const override { return play; }
  bool showNextButton() const override { return next; }
  void setShowPreviousButton(bool show) override { previous = show; }
  void setShowPlayButton(bool show) override { play = show; }
  void setShowNextButton(bool show) override { next = show; }
};

// The panel on a window over a package of two red and green frames and two
// icon sets (red, green, blue; and a play-only set in yellow).
class ButtonPanelFixture : public testing::Test {
 protected:
  QWidget window;
  ZTMUIButtonListViewControl *panel = nullptr;
  RPPtr<ZTMenuTemplatePackage> package;
  RecordingDelegate delegate;

  virtual std::vector<QColor> frames() { return {Qt::red, Qt::green}; }
  virtual std::vector<IconSet> sets() {
    return {{Qt::red, Qt::green, Qt::blue}, {std::nullopt, Qt::yellow, std::nullopt}};
  }

  void SetUp() override {
    undo()->setChange(false);
    package =
        makeButtonPackage(testing::UnitTest::GetInstance()->current_test_info()->name(), frames(), sets());
    window.resize(260, 900);
    panel = ZTMUIButtonListViewControl::buttonListViewControl(&window);
    panel->setGeometry(window.rect());
    panel->setDelegate(&delegate);
    panel->setPackage(package.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    // Deferred steps of the case run before the panel goes.
    QApplication::processEvents();
    undo()->setChange(false);
  }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  scenebase::ZTMenuButtonResourceMgr *frameMgr() { return package->frameButtonResManger(); }
  scenebase::ZTMenuButtonResourceMgr *setMgr() { return package->menuButtonResManager(); }
  ZTMUImageListInspectionCtr *chooser() { return panel->imageListInspectionCtr(); }
  template <typename T = QPushButton>
  T *control(const char *name) {
    auto *widget = panel->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Clicks a row of whichever list the chooser shows.
  void clickChooserRow(int row) {
    if (chooser()->iconArray()) {
      QTableView *table = chooser()->tableView();
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                        table->visualRect(table->model()->index(row, 0)).center());
    } else {
      GYTableView *table = chooser()->imageListControl()->tableView();
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, {30, table->rowViewportPosition(row) + 40});
    }
  }
  // A navigation button of the given style with row 0 chosen and nothing recorded.
  void navigation(int style) {
    panel->setButtonType(1);
    panel->setButtonStyle(style);
    QApplication::processEvents();
    delegate.messages.clear();
  }
};

}  // namespace buttontest
