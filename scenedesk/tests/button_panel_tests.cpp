// The buttons panel's types, styles, selection and messages, inside the
// application, over a package made in code.
#define QTEST_QPA_MOUSE_HANDLING

#include "buttons_test_support.h"
#include "guisupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

using namespace buttontest;

namespace {

using ButtonPanel = ButtonPanelFixture;

// Checks each index twice: through the static mapping functions, then through the panel's setters
// for a title button (type 0) and a navigation button (type 1).
TEST_F(ButtonPanel, StylePopUpsMapTheirIndexesToStyles) {
  // Row {1, 3, 4} reads: index 1 gives style 3 on a title button and style 4 on a navigation
  // button. Index 5 lies past the mapped ones and gets the same pair as index 0, 0 and 2.
  const struct {
    qint64 index;
    int title, navigation;
  } cases[] = {{0, 0, 2}, {1, 3, 4}, {2, 1, 1}, {5, 0, 2}};
  for (const auto &c : cases) {
    EXPECT_EQ(ZTMUIButtonListViewControl::buttonStyleWithTitleStyleIndex(c.index), c.title) << c.index;
    EXPECT_EQ(ZTMUIButtonListViewControl::buttonStyleWithMenuStyleIndex(c.index), c.navigation) << c.index;
    // The type has to be set before the index. An index set for the other kind of button is only
    // stored and leaves buttonStyle() alone, as the end of EachStyleShowsItsViews shows.
    panel->setButtonType(0);
    panel->setTitleButtonStyleIndex(c.index);
    EXPECT_EQ(panel->buttonStyle(), c.title) << c.index;
    panel->setButtonType(1);
    panel->setMenuButtonStyleIndex(c.index);
    // The navigation setter applies its style again one turn later. Running that step here keeps
    // it from landing in the next row, after the type has gone back to 0.
    QApplication::processEvents();
    EXPECT_EQ(panel->buttonStyle(), c.navigation) << c.index;
  }

  // The title pop-up follows the style: index 0 stored, style 3 reads 1.
  panel->setButtonType(0);
  panel->setTitleButtonStyleIndex(0);
  panel->setButtonStyle(3);
  EXPECT_EQ(panel->titleButtonStyleIndex(), 1);
  auto *popUp = control<QComboBox>("titleStylePopUp");
  EXPECT_TRUE(popUp->isVisible());
  // Only the pop-up that belongs to the current type is shown, here type 0.
  EXPECT_FALSE(control<QComboBox>("menuStylePopUp")->isVisible());
  EXPECT_EQ(popUp->currentText(), QStringLiteral("Frame and label"));

  // A user's choice in the pop-up: one step down is "Label".
  popUp->setFocus();
  // Down moves the pop-up from index 1 to index 2, and index 2 maps to title style 1 in the table
  // above.
  QTest::keyClick(popUp, Qt::Key_Down);
  EXPECT_EQ(panel->buttonStyle(), 1);
  EXPECT_EQ(popUp->currentText(), QStringLiteral("Label"));
}

TEST_F(ButtonPanel, EachStyleShowsItsViews) {
  // In these rows the separator line shows exactly when a frame view and a text view are both
  // shown. Style 1 depends on the type: 0/1 shows the title text view, 1/1 the other one. Style 3
  // shows the title text view on type 2 as well as on type 0.
  const struct {
    int type, style;
    bool frame, text, titleText, line;
  } cases[] = {
      {0, 0, true, false, false, false}, {0, 1, false, false, true, false}, {0, 3, true, false, true, true},
      {1, 1, false, true, false, false}, {1, 2, true, false, false, false}, {1, 4, true, true, false, true},
      {3, 0, true, false, false, false}, {2, 3, true, false, true, true},
  };
  for (const auto &c : cases) {
    // Type first, then style: a change of type can replace the style with the one from the stored
    // index, so the reverse order could test a different style from the row's.
    panel->setButtonType(c.type);
    panel->setButtonStyle(c.style);
    const std::string at = std::to_string(c.type) + "/" + std::to_string(c.style);
    // isVisibleTo(panel) looks at the views only up to the panel, so the result does not depend on
    // whether the window itself is shown.
    EXPECT_EQ(panel->baseFrameView()->isVisibleTo(panel), c.frame) << at;
    EXPECT_EQ(panel->baseTextView()->isVisibleTo(panel), c.text) << at;
    EXPECT_EQ(panel->baseTextViewForTitle()->isVisibleTo(panel), c.titleText) << at;
    EXPECT_EQ(panel->spaceLineView()->isVisibleTo(panel), c.line) << at;
  }

  // A title button turned into the previous button takes the stored navigation index.
  panel->setButtonType(0);
  panel->setTitleButtonStyleIndex(0);
  panel->setMenuButtonStyleIndex(1);
  // Storing navigation index 1 leaves the title button at style 0. It takes effect with the switch
  // to type 1, where index 1 means style 4: frame, text and line together.
  EXPECT_EQ(panel->buttonStyle(), 0);
  panel->setButtonType(1);
  EXPECT_EQ(panel->buttonStyle(), 4);
  EXPECT_TRUE(panel->baseFrameView()->isVisibleTo(panel));
  EXPECT_TRUE(panel->baseTextView()->isVisibleTo(panel));
  EXPECT_TRUE(panel->spaceLineView()->isVisibleTo(panel));
  EXPECT_FALSE(panel->baseTextViewForTitle()->isVisibleTo(panel));
  EXPECT_TRUE(control<QWidget>("showButtonsBox")->isVisible());
  EXPECT_EQ(chooser()->tableView()->accessibleName(), QStringLiteral("Icon"));
}

TEST_F(ButtonPanel, ARowClickReportsItsResourceOnlyWhenAsked) {
  ASSERT_EQ(panel->buttonType(), 0);
  ASSERT_EQ(panel->buttonStyle(), 0);
  panel->setNeedSend(false);
  clickChooserRow(1);
  // With sending off the click still moves the selection; only the message is held back.
  EXPECT_EQ(chooser()->selectSet(), ZTIndexSet{1});
  EXPECT_TRUE(delegate.messages.empty());

  panel->setNeedSend(true);
  clickChooserRow(0);
  ASSERT_EQ(delegate.messages.size(), 1u);
  const Message frame = delegate.messages[0];
  EXPECT_EQ(frame.kind, "select");
  EXPECT_EQ(frame.id, std::string(frameMgr()->itemIDWithIndex(0)));
  // Style 0 shows a frame and no text, so the message carries no label.
  EXPECT_FALSE(frame.hasText);
  EXPECT_EQ(frame.style, 0);
  EXPECT_EQ(frame.type, 0);
  EXPECT_STREQ(panel->selectResourceID(), frameMgr()->itemIDWithIndex(0));

  // The play button with icons and labels: the set's ID, a label, type 1.
  panel->setButtonType(2);
  panel->setButtonStyle(4);
  // Lets any deferred steps of the type and style change run before the record is cleared, so that
  // the one message counted below comes from the click.
  QApplication::processEvents();
  delegate.messages.clear();
  clickChooserRow(1);
  ASSERT_EQ(delegate.messages.size(), 1u);
  const Message set = delegate.messages[0];
  EXPECT_EQ(set.kind, "select");
  EXPECT_EQ(set.id, std::string(setMgr()->itemIDWithIndex(1)));
  EXPECT_TRUE(set.hasText);
  EXPECT_EQ(set.style, 4);
  // The panel stands at type 2, yet a selection is reported as type 1. The show message of the
  // play box, in ShowBoxesTypesAndSelectionByID, does carry 2.
  EXPECT_EQ(set.type, 1);
}

TEST_F(ButtonPanel, AddSendsANewLabelInTheNavigationInspectorsColour) {
  // The two inspectors get different colours so that a message reveals which one supplied its
  // label. Red is expected throughout, although style 1 on a title button shows the other
  // inspector's view.
  panel->textInspectionCtr()->setTextColor(QColor(200, 0, 0));
  panel->textInspectionCtrForTitle()->setTextColor(QColor(0, 150, 0));
  panel->setTitleButtonStyleIndex(2);  // label only, on a title button
  ASSERT_EQ(panel->buttonStyle(), 1);
  // The pop-up reported the label style with a label of its own.
  ASSERT_EQ(delegate.messages.size(), 1u);
  EXPECT_EQ(delegate.messages[0].kind, "select");
  // Style 1 has no frame, so there is no resource ID to send.
  EXPECT_FALSE(delegate.messages[0].id);
  EXPECT_EQ(delegate.messages[0].textColor, QColor(200, 0, 0));
  delegate.messages.clear();

  auto *add = control("addButton");
  ASSERT_TRUE(add->isVisible());
  ASSERT_TRUE(add->isEnabled());
  EXPECT_FALSE(add->accessibleName().isEmpty());
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(delegate.messages.size(), 1u);
  const Message m = delegate.messages[0];
  EXPECT_EQ(m.kind, "add");
  EXPECT_FALSE(m.id);
  EXPECT_TRUE(m.hasText);
  EXPECT_EQ(m.textColor, QColor(200, 0, 0));
  EXPECT_EQ(m.style, 1);
  EXPECT_EQ(m.type, 0);

  // Without a chooser selection nothing is added.
  delegate.messages.clear();
  chooser()->setSelectSet({});
  EXPECT_FALSE(add->isEnabled());
  // The direct call bypasses the disabled button, so the handler has to check for an empty
  // selection itself.
  panel->clickAddBtneButton();
  EXPECT_TRUE(delegate.messages.empty());
}

TEST_F(ButtonPanel, ShowBoxesTypesAndSelectionByID) {
  navigation(2);
  auto *play = control<QCheckBox>("showPlayCheck");
  ASSERT_TRUE(play->isVisible());
  EXPECT_TRUE(play->isChecked());
  QTest::mouseClick(play, Qt::LeftButton);
  ASSERT_EQ(delegate.messages.size(), 1u);
  Message m = delegate.messages[0];
  EXPECT_EQ(m.kind, "show");
  EXPECT_FALSE(m.id);
  EXPECT_FALSE(m.hasText);
  // The message combines the panel's style 2 with the box's own button, type 2, although
  // navigation() put the panel on type 1.
  EXPECT_EQ(m.style, 2);
  EXPECT_FALSE(m.show);
  EXPECT_EQ(m.type, 2);
  // The box shows the delegate's flag once the delegate says it changed.
  delegate.play = false;
  // The recording delegate only notes the show message and does not change its flag, so the test
  // sets the flag by hand. The panel reads it again on this call.
  panel->delegateShowButtonsChanged();
  EXPECT_FALSE(play->isChecked());
  // Ticking it again sends the chosen set.
  delegate.messages.clear();
  QTest::mouseClick(play, Qt::LeftButton);
  ASSERT_EQ(delegate.messages.size(), 1u);
  // Unticking sent no ID; ticking sends the set in row 0, the chosen one.
  EXPECT_EQ(delegate.messages[0].id, std::string(setMgr()->itemIDWithIndex(0)));
  EXPECT_TRUE(delegate.messages[0].show);
  panel->setDisablePlay(true);
  EXPECT_FALSE(play->isEnabled());

  // The navigation pop-up: the style at once and once more a turn later.
  delegate.messages.clear();
  panel->setMenuButtonStyleIndex(1);
  EXPECT_EQ(panel->buttonStyle(), 4);
  ASSERT_EQ(delegate.messages.size(), 1u);
  EXPECT_EQ(delegate.messages[0].kind, "menuStyle");
  EXPECT_EQ(delegate.messages[0].id, std::string(setMgr()->itemIDWithIndex(0)));
  EXPECT_TRUE(delegate.messages[0].hasText);
  // The repeated step runs here and must leave style 4 in place. The number of messages is not
  // checked after it.
  QApplication::processEvents();
  EXPECT_EQ(panel->buttonStyle(), 4);

  // The type radios: title, then navigation, each reported once.
  delegate.messages.clear();
  auto clickRadio = [&](const char *name) {
    auto *radio = control<QRadioButton>(name);
    // Clicks near the left edge, on the indicator. A radio button ignores clicks beyond its
    // indicator and label, and in a wide widget the centre can lie there.
    QTest::mouseClick(radio, Qt::LeftButton, {}, {10, radio->height() / 2});
  };
  clickRadio("titleRadio");
  EXPECT_EQ(panel->buttonType(), 0);
  EXPECT_FALSE(control<QWidget>("showButtonsBox")->isVisible());
  clickRadio("menuRadio");
  EXPECT_EQ(panel->buttonType(), 1);
  // Gives late steps a chance to change the type or send more, so the count of two below covers
  // them too.
  QApplication::processEvents();
  EXPECT_EQ(panel->buttonType(), 1);
  ASSERT_EQ(delegate.messages.size(), 2u);
  EXPECT_EQ(delegate.messages[0].kind, "type");
  EXPECT_EQ(delegate.messages[0].type, 0);
  EXPECT_EQ(delegate.messages[1].type, 1);
  // Navigation index 1 survived the detour through the title type and gives style 4 again.
  EXPECT_EQ(panel->buttonStyle(), 4);

  // Selecting by ID: an unknown one changes nothing, a known one selects its
  // row a turn later and is not reported back.
  delegate.messages.clear();
  ASSERT_EQ(chooser()->selectSet(), ZTIndexSet{0});
  panel->setSelectResourceID("mbtn_unknown");
  panel->setSelectResourceID(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(chooser()->selectSet(), ZTIndexSet{0});
  const std::string second = setMgr()->itemIDWithIndex(1);
  panel->setSelectResourceID(second.c_str());
  EXPECT_EQ(chooser()->selectSet(), ZTIndexSet{0});
  ASSERT_TRUE(waitFor([&] { return chooser()->selectSet() == ZTIndexSet{1}; }));
  EXPECT_EQ(panel->selectResourceID(), second);
  // Sending has to be on after the silent selection, or later row clicks would go unreported.
  EXPECT_TRUE(panel->needSend());
  EXPECT_TRUE(delegate.messages.empty());
}

}  // namespace
