/*
 * Tests the menu page model: its elements, their texts, the stored form and the geometry between
 * aspects. The helpers build a page, write it to memory, read it back and compare it field by
 * field. Rich text is checked in the same way through its bytes and through QTextDocument. Other
 * tests damage stored data with fixed random seeds and expect reading to end without harm. The
 * program identifier is process-wide and decides between application and authoring behaviour, so
 * tests that change it restore it through a destructor.
 */
#include "RPStorage.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuRichText.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTextInfoTools.h"

#include "testsupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

using namespace scenebase;

namespace {

// Runs the body with the given program identifier and restores the default.
struct HostMode {
  // The identifier is shared by the whole process, so the object's scope bounds everything that
  // runs in the other mode.
  explicit HostMode(const char *id) { ZTMenuTemplateBaseFunction::setMainBundleID(id); }
  ~HostMode() { ZTMenuTemplateBaseFunction::setMainBundleID(ZTApplicationBundleID); }
};

ZTMenuRichText redLabel(const char *text) {
  ZTMenuRichText rich = ZTMenuRichText::plain(QString::fromUtf8(text));
  ZTMenuRichText::Run run;
  // The run spans the whole text, counted in QString units.
  run.length = int(rich.text().size());
  run.fontFamily = "DejaVu Sans";
  // A fraction on purpose of the plain field: fontSize() reads 24 for this text.
  run.pointSize = 24.5f;
  run.bold = true;
  run.color = ZTMenuRGBA{1, 0, 0, 1};
  rich.addRun(run);
  rich.setAlignment(ZTMenuRichText::AlignCenter);
  return rich;
}

RPPtr<ZTMenuTextInfo> infoOf(const ZTMenuRichText &rich) {
  auto info = rpMake<ZTMenuTextInfo>();
  // Setting the bytes also derives the string, font, size and colour.
  info->setTextData(rich.toBytes());
  return info;
}

RPBytes writePage(const ZTMenuTemplate &page) {
  RPStorageMemoryIO io;
  RPStorage storage(&io);
  // The cast is needed because writeToStorage is not const.
  const_cast<ZTMenuTemplate &>(page).writeToStorage(&storage, 0);
  // The content is taken only after endWrite, which completes the container.
  EXPECT_TRUE(storage.endWrite());
  return io.content();
}

RPPtr<ZTMenuTemplate> readPage(const RPBytes &bytes, bool *found = nullptr) {
  RPStorageMemoryIO io(bytes);
  RPStorage storage(&io);
  auto page = rpMake<ZTMenuTemplate>();
  // The page is returned even when nothing was found, so callers can look at what a failed read
  // leaves; found carries the result.
  const bool ok = page->readFromStorage(&storage, 0);
  if (found) *found = ok;
  return page;
}

void expectSameInfo(const ZTMenuTextInfo *a, const ZTMenuTextInfo *b) {
  // Both must be null or neither. A failing ASSERT leaves only this helper, and the calling test
  // runs on.
  ASSERT_EQ(a == nullptr, b == nullptr);
  if (!a) return;
  EXPECT_EQ(a->textBytes(), b->textBytes());
  EXPECT_STREQ(a->textString(), b->textString());
  EXPECT_STREQ(a->fontName(), b->fontName());
  EXPECT_EQ(a->fontSize(), b->fontSize());
  EXPECT_EQ(a->textColor(), b->textColor());
}

void expectSameButton(const ZTMenuButton *a, const ZTMenuButton *b) {
  ASSERT_EQ(a == nullptr, b == nullptr);
  if (!a) return;
  EXPECT_EQ(a->frame(), b->frame());
  EXPECT_STREQ(a->resourceID(), b->resourceID());
  EXPECT_EQ(a->buttonStyle(), b->buttonStyle());
  EXPECT_EQ(a->buttonType(), b->buttonType());
  EXPECT_EQ(a->target(), b->target());
  EXPECT_EQ(a->action(), b->action());
  EXPECT_EQ(a->targetIndex(), b->targetIndex());
  expectSameInfo(a->labe(), b->labe());
}

void expectSamePage(const ZTMenuTemplate &a, const ZTMenuTemplate &b) {
  EXPECT_STREQ(a.name(), b.name());
  // The ID is part of the comparison, so a copied page must first be given the ID of its source.
  EXPECT_STREQ(a.ID(), b.ID());
  EXPECT_STREQ(a.thumbnailID(), b.thumbnailID());
  EXPECT_EQ(a.sourceType(), b.sourceType());
  EXPECT_STREQ(a.backgroundID(), b.backgroundID());
  EXPECT_STREQ(a.packageID(), b.packageID());
  EXPECT_EQ(a.aspect(), b.aspect());
  EXPECT_EQ(a.useColorBg(), b.useColorBg());
  EXPECT_EQ(a.bgColor(), b.bgColor());
  EXPECT_EQ(a.prevBtnShow(), b.prevBtnShow());
  EXPECT_EQ(a.playBtnShow(), b.playBtnShow());
  EXPECT_EQ(a.nextBtnShow(), b.nextBtnShow());
  // The counts are asserted before the loop because an index out of range gives null, which the
  // loop would dereference.
  ASSERT_EQ(a.countOfArtclipsList(), b.countOfArtclipsList());
  for (int i = 0; i < a.countOfArtclipsList(); ++i) {
    EXPECT_EQ(a.artclipAtIndex(i)->frame(), b.artclipAtIndex(i)->frame());
    EXPECT_STREQ(a.artclipAtIndex(i)->resourceID(), b.artclipAtIndex(i)->resourceID());
  }
  ASSERT_EQ(a.countOfButtonList(), b.countOfButtonList());
  for (int i = 0; i < a.countOfButtonList(); ++i) expectSameButton(a.buttonAtIndex(i), b.buttonAtIndex(i));
  ASSERT_EQ(a.countOfTextList(), b.countOfTextList());
  for (int i = 0; i < a.countOfTextList(); ++i) {
    EXPECT_EQ(a.textAtIndex(i)->frame(), b.textAtIndex(i)->frame());
    expectSameInfo(a.textAtIndex(i)->textInfo(), b.textAtIndex(i)->textInfo());
  }
  expectSameButton(a.prevButton(), b.prevButton());
  expectSameButton(a.playButton(), b.playButton());
  expectSameButton(a.nextButton(), b.nextButton());
}

RPPtr<ZTMenuButton> button(ZTMenuRect frame, ZTMenuButtonType type = ZTMenuButtonTypeTitle) {
  auto b = rpMake<ZTMenuButton>();
  b->setFrame(frame);
  b->setButtonType(type);
  return b;
}

// A page holding every kind of element and every field set.
RPPtr<ZTMenuTemplate> fullPage() {
  auto page = rpMake<ZTMenuTemplate>();
  page->setName("Holiday");
  page->setThumbnailID("ic_1");
  page->setBackgroundID("bg_7");
  page->setPackageID("package42");
  page->setAspect(DVDMenuAspect43);
  page->setUseColorBg(true);
  page->setBgColor({0.25f, 0.5f, 0.75f, 1});
  // Play stays hidden, so a stored flag that ended up under the wrong one of these keys could show
  // as a difference.
  page->setPrevBtnShow(true);
  page->setNextBtnShow(true);
  auto clip = rpMake<ZTMenuArtClip>();
  clip->setFrame({10, 20, 30, 40});
  clip->setResourceID("ic_9");
  page->addArtclip(clip.get());
  for (int i = 0; i < 3; ++i) {
    auto b = button({float(100 * i), 100, 90, 60});
    b->setResourceID("btn_3");
    b->setButtonStyle(ZTMenuButtonStyleFrameLabel);
    // Target and index differ for each button, 7 to 9 and 0 to 2, so a changed order is noticed.
    b->setTarget(7 + i);
    b->setAction(2);
    b->setTargetIndex(i);
    b->setLabeString(("Title " + std::to_string(i)).c_str());
    page->addButton(b.get());
  }
  auto text = rpMake<ZTMenuText>();
  text->setFrame({200, 400, 400, 50});
  // The temporary info lives only to the end of this statement, so the text must keep what it
  // needs within the call.
  text->setTextInfo(infoOf(redLabel("My holiday")).get());
  page->addText(text.get());
  for (auto type : {ZTMenuButtonTypePrevious, ZTMenuButtonTypePlay, ZTMenuButtonTypeNext}) {
    auto b = button({float(600 + 60 * type), 20, 40, 40}, type);
    b->setButtonStyle(ZTMenuButtonStyleIcon);
    b->setResourceID("mbtn_1");
    // The button's type decides which of the three navigation slots it takes.
    page->setIconButton(b.get());
  }
  return page;
}

void expectRect(ZTMenuRect r, float x, float y, float w, float h) {
  // Expected values are written with at most five decimals, so they are compared within 0.0001.
  EXPECT_NEAR(r.x, x, 1e-4);
  EXPECT_NEAR(r.y, y, 1e-4);
  EXPECT_NEAR(r.width, w, 1e-4);
  EXPECT_NEAR(r.height, h, 1e-4);
}

}  // namespace

TEST(MenuElements, NewButtonDefaultsAndLabels) {
  auto b = rpMake<ZTMenuButton>();
  EXPECT_EQ(b->buttonStyle(), 0);
  EXPECT_EQ(b->buttonType(), 0);
  EXPECT_EQ(b->target(), 1);
  // These are the values of a new button. One read from storage without a target gets 0 instead of
  // 1.
  EXPECT_EQ(b->action(), 5);
  EXPECT_EQ(b->targetIndex(), 0);
  EXPECT_EQ(b->labe(), nullptr);
  EXPECT_EQ(b->labeString(), nullptr);
  // Starts at -1 to show that the length is written even when there is no data.
  long long length = -1;
  EXPECT_EQ(b->thumbnailData(&length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(b->type(), ZTMenuElementTypeButton);
  EXPECT_EQ(rpMake<ZTMenuText>()->type(), ZTMenuElementTypeText);
  EXPECT_EQ(rpMake<ZTMenuArtClip>()->type(), ZTMenuElementTypeArtClip);

  // A button without a label gets one made here. No style was stored, so the font stays unset and
  // the size 0.
  b->setLabeString("Plain");
  ASSERT_NE(b->labe(), nullptr);
  EXPECT_STREQ(b->labe()->textString(), "Plain");
  EXPECT_EQ(b->labe()->fontName(), nullptr);
  EXPECT_EQ(b->labe()->fontSize(), 0);
  EXPECT_STREQ(b->labeString(), "Plain");

  // A red 24 pt label stays red and 24 pt, and keeps its centring.
  b->setLabe(infoOf(redLabel("Old")).get());
  EXPECT_STREQ(b->labeString(), "Old");
  // The new text goes into the existing rich text, so the run and the paragraph alignment survive
  // and the plain fields are derived from them again.
  b->setLabeString("Brand new");
  EXPECT_STREQ(b->labeString(), "Brand new");
  EXPECT_STREQ(b->labe()->textString(), "Brand new");
  EXPECT_EQ(b->labe()->fontSize(), 24);
  EXPECT_STREQ(b->labe()->fontName(), "DejaVu Sans");
  EXPECT_EQ(b->labe()->textColor(), (ZTMenuRGBA{1, 0, 0, 1}));
  auto rich = textStorageForTextInfo(b->labe());
  ASSERT_TRUE(rich);
  EXPECT_EQ(rich->alignments(), std::vector{ZTMenuRichText::AlignCenter});
  EXPECT_TRUE(rich->firstRun()->bold);

  // The cache is dropped only by setLabe and setLabeString.
  b->labe()->setTextData(ZTMenuRichText::plain("Changed").toBytes());
  EXPECT_STREQ(b->labeString(), "Brand new");

  // A length of zero means no data, even with a valid pointer.
  b->setThumbnailData("abc", 0);
  EXPECT_EQ(b->thumbnailData(nullptr), nullptr);
  b->setThumbnailData("abc", 3);
  // The copy has its own label and its own thumbnail bytes, so changing one button must not reach
  // the other.
  auto copy = rpMake<ZTMenuButton>(*b);
  EXPECT_NE(copy->labe(), b->labe());
  EXPECT_NE(copy->thumbnailData(nullptr), b->thumbnailData(nullptr));
  EXPECT_EQ(copy->thumbnailBytes(), b->thumbnailBytes());
  copy->setLabeString("Copy");
  // The source label still has the text set directly on it above, not the one given to the copy.
  EXPECT_STREQ(b->labe()->textString(), "Changed");
}

TEST(MenuElements, TextInfoFields) {
  auto info = rpMake<ZTMenuTextInfo>();
  // The setter treats an empty string as unset, unlike reading from storage, where an empty string
  // is kept.
  info->setTextString("");
  EXPECT_EQ(info->textString(), nullptr);
  info->setTextData("x", 0);
  EXPECT_FALSE(info->hasTextData());

  // A stored info keeps what was stored, even when its data says otherwise.
  info->setTextData(redLabel("Data").toBytes());
  info->setTextString("Stored");
  info->setFontSize(9);
  RPStorageMemoryIO out;
  {
    RPStorage storage(&out);
    info->writeToStorage(&storage, 0);
    ASSERT_TRUE(storage.endWrite());
  }
  RPStorageMemoryIO in(out.content());
  RPStorage storage(&in);
  auto back = rpMake<ZTMenuTextInfo>();
  ASSERT_TRUE(back->readFromStorage(&storage, 0));
  EXPECT_STREQ(back->textString(), "Stored");
  EXPECT_EQ(back->fontSize(), 9);
  EXPECT_EQ(back->textBytes(), info->textBytes());

  // Without text data the stored style builds the new text.
  auto bare = rpMake<ZTMenuTextInfo>();
  bare->setFontName("DejaVu Serif");
  bare->setFontSize(18);
  bare->setTextColor({0, 0, 1, 1});
  // There are no bytes yet, so a run is built from the three stored fields. Storing the new bytes
  // then derives the fields again, and they must come out unchanged.
  ZTMenuTextInfoTools::setTextInfoString(bare.get(), "Hello");
  EXPECT_STREQ(bare->textString(), "Hello");
  EXPECT_STREQ(bare->fontName(), "DejaVu Serif");
  EXPECT_EQ(bare->fontSize(), 18);
  EXPECT_EQ(bare->textColor(), (ZTMenuRGBA{0, 0, 1, 1}));
}

// A stored empty text or font name is an empty value, not a missing one; a
// zero-length value or none at all reads as unset.
TEST(MenuElements, StoredEmptyStringsReadBackEmpty) {
  struct Case {
    const char *name;
    int length;  // bytes stored for each key; -1 stores no key
    const char *expected;
  } cases[] = {{"empty string", 1, ""}, {"zero bytes", 0, nullptr}, {"no key", -1, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RPStorageMemoryIO out;
    {
      RPStorage storage(&out);
      // The section must carry the name and index that readFromStorage looks up.
      storage.startSection("ZTMenuTextInfo_0");
      if (c.length >= 0) {
        // A length of 1 stores just the terminating zero of the literal, which is how an empty
        // string looks in storage. A length of 0 stores the key with no bytes at all.
        storage.writeBytesForKey("textString", "", c.length);
        storage.writeBytesForKey("fontName", "", c.length);
      }
      // Four bytes, lowest first, make 12. Reading this back shows that the section was found in
      // each case.
      storage.writeBytesForKey("fontSize", "\x0c\0\0\0", 4);
      storage.endSection("ZTMenuTextInfo_0");
      ASSERT_TRUE(storage.endWrite());
    }
    RPStorageMemoryIO in(out.content());
    RPStorage storage(&in);
    auto info = rpMake<ZTMenuTextInfo>();
    ASSERT_TRUE(info->readFromStorage(&storage, 0));
    EXPECT_EQ(info->fontSize(), 12);
    EXPECT_EQ(info->textString() == nullptr, c.expected == nullptr);
    EXPECT_EQ(info->fontName() == nullptr, c.expected == nullptr);
    if (c.expected) {
      EXPECT_STREQ(info->textString(), c.expected);
      EXPECT_STREQ(info->fontName(), c.expected);
    }
  }
}

TEST(RichText, RoundTripsThroughBytesAndDocuments) {
  ZTMenuRichText rich = ZTMenuRichText::plain(QString::fromUtf8("Été\nsecond line"));
  ZTMenuRichText::Run a;
  // The positions count characters, not UTF-8 bytes: "Été" takes 0 to 2, the line break 3, and
  // "second" 4 to 9.
  a.length = 3;
  a.fontFamily = "DejaVu Sans";
  a.fontStyle = "Bold";
  a.pointSize = 30;
  a.color = ZTMenuRGBA{0, 1, 0, 1};
  rich.addRun(a);
  ZTMenuRichText::Run b;
  b.start = 4;
  b.length = 6;
  b.italic = true;
  b.underline = true;
  b.pointSize = 12;
  rich.addRun(b);
  ZTMenuRichText::Run overlapping;
  // Positions 5 and 6 already belong to the run over "second", so this run is refused and the
  // count stays at two.
  overlapping.start = 5;
  overlapping.length = 2;
  rich.addRun(overlapping);
  EXPECT_EQ(rich.runs().size(), 2u);
  // One alignment for each of the two paragraphs.
  rich.setAlignments({ZTMenuRichText::AlignCenter, ZTMenuRichText::AlignRight});

  const auto back = ZTMenuRichText::fromBytes(rich.toBytes());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, rich);

  QTextDocument document;
  rich.toDocument(document);
  EXPECT_EQ(document.documentMargin(), 0);
  EXPECT_EQ(document.blockCount(), 2);
  EXPECT_EQ(document.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  // The trip through a document must lose nothing either: runs, font style and both alignments
  // have to match.
  EXPECT_EQ(ZTMenuRichText::fromDocument(document), rich);

  // An empty text keeps the attributes that new characters take.
  ZTMenuRichText empty = redLabel("x");
  empty.replaceText(QString());
  ASSERT_NE(empty.firstRun(), nullptr);
  // The run left behind by the empty text grows to cover the four new characters and keeps its
  // red.
  empty.replaceText("Back");
  EXPECT_EQ(empty.firstRun()->length, 4);
  EXPECT_EQ(empty.firstRun()->color, (ZTMenuRGBA{1, 0, 0, 1}));
}

TEST(RichText, DamagedBytesGiveNoText) {
  const ZTBytes good = redLabel("Some label text").toBytes();
  // Every truncation and every single-byte change parses or fails cleanly.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(ZTMenuRichText::fromBytes(good.data(), n)) << n;
  }
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    ZTBytes bad = good;
    // The value is between 1 and 255 and never 0, so the byte really changes. The result is not
    // checked, as a changed byte may still give a readable text.
    bad[rng() % bad.size()] ^= uint8_t(1 + rng() % 255);
    (void)ZTMenuRichText::fromBytes(bad);
  }
  const ZTBytes hostile = {'Z', 'T', 'R', 'T', 1, 0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(ZTMenuRichText::fromBytes(hostile));
  auto info = rpMake<ZTMenuTextInfo>();
  // The bytes are kept, but since they do not parse, the plain fields are cleared.
  info->setTextData(reinterpret_cast<const char *>(hostile.data()), (long long)hostile.size());
  EXPECT_EQ(info->textString(), nullptr);
  EXPECT_FALSE(ZTMenuTextInfoTools::stringWithTextInfo(info.get()));
}

TEST(MenuTemplate, NewPageAndCopy) {
  auto page = rpMake<ZTMenuTemplate>();
  EXPECT_EQ(page->aspect(), DVDMenuAspect169);
  EXPECT_EQ(page->bgColor(), (ZTMenuRGBA{1, 1, 0, 1}));
  EXPECT_FALSE(page->useColorBg());
  EXPECT_FALSE(page->prevBtnShow() || page->playBtnShow() || page->nextBtnShow());
  EXPECT_EQ(page->prevButton(), nullptr);
  // Finding the prefix at position 0 means that the ID starts with it.
  EXPECT_EQ(std::string(page->ID()).rfind("tm_", 0), 0u);
  EXPECT_EQ(page->sourceType(), ZTMenuSourceTypeUser);
  // Title buttons have no navigation slot, so asking for one by that type gives null.
  EXPECT_EQ(page->menuButtonWithType(ZTMenuButtonTypeTitle), nullptr);
  EXPECT_EQ(page->getNewButtonElementFrame({50, 50}), ZTMenuRect{});

  auto full = fullPage();
  auto copy = rpMake<ZTMenuTemplate>(*full);
  // A copy gets an ID of its own. It is made equal on the next line only so that the full
  // comparison can pass.
  EXPECT_STRNE(copy->ID(), full->ID());
  copy->setID(full->ID());
  expectSamePage(*copy, *full);
  // Elements are copied and not shared, so the label changed below must stay unchanged in the
  // source.
  EXPECT_NE(copy->buttonAtIndex(0), full->buttonAtIndex(0));
  copy->buttonAtIndex(0)->setLabeString("Changed");
  EXPECT_STREQ(full->buttonAtIndex(0)->labeString(), "Title 0");
  EXPECT_STREQ(copy->thumbnailID(), full->thumbnailID());  // shared in application mode
  EXPECT_EQ(copy->menuButtonWithType(ZTMenuButtonTypePlay)->buttonType(), ZTMenuButtonTypePlay);
}

TEST(MenuTemplate, WritesAndReadsEveryField) {
  auto page = fullPage();
  bool found = false;
  auto back = readPage(writePage(*page), &found);
  ASSERT_TRUE(found);
  expectSamePage(*back, *page);

  // The same through a file.
  const auto dir = dwtest::makeTempDir("page");
  const std::string path = (dir / "temp.data").string();
  {
    RPStorageFileIO io(path.c_str(), true);
    RPStorage storage(&io);
    page->writeToStorage(&storage, 0);
    ASSERT_TRUE(storage.endWrite());
  }
  RPStorageFileIO io(path.c_str(), false);
  RPStorage storage(&io);
  auto fromFile = rpMake<ZTMenuTemplate>();
  ASSERT_TRUE(fromFile->readFromStorage(&storage, 0));
  expectSamePage(*fromFile, *page);

  // A storage without the page.
  RPStorageMemoryIO emptyIO;
  {
    RPStorage s(&emptyIO);
    // Finishing without a section still makes a complete container, just one with no page in it.
    ASSERT_TRUE(s.endWrite());
  }
  auto none = readPage(emptyIO.content(), &found);
  EXPECT_FALSE(found);
  // A failed read must not leave the page marked as decoding.
  EXPECT_FALSE(none->decoding());
}

TEST(MenuTemplate, MissingKeysAndHostModes) {
  // No "aspect": 4:3; a button without "target": 0.
  RPStorageMemoryIO io;
  {
    RPStorage s(&io);
    s.startSection("ZTMenuTemplate_0");
    // An empty section nested in the page is enough to count as a button, so each of its values is
    // read as missing.
    s.startSection("buttonList_0");
    s.endSection("buttonList_0");
    s.endSection("ZTMenuTemplate_0");
    ASSERT_TRUE(s.endWrite());
  }
  auto page = readPage(io.content());
  EXPECT_EQ(page->aspect(), DVDMenuAspect43);
  ASSERT_EQ(page->countOfButtonList(), 1);
  EXPECT_EQ(page->buttonAtIndex(0)->target(), 0);
  // A page without a stored source type counts as shipped.
  EXPECT_EQ(page->sourceType(), ZTMenuSourceTypeShipped);

  auto user = fullPage();
  ASSERT_EQ(user->sourceType(), ZTMenuSourceTypeUser);
  auto app = readPage(writePage(*user));
  EXPECT_STREQ(app->packageID(), "package42");
  EXPECT_EQ(app->sourceType(), ZTMenuSourceTypeUser);
  {
    // Both the writing and the reading below happen in authoring mode, where the package ID is not
    // carried over.
    HostMode authoring(ZTTemplateToolBundleID);
    auto tool = readPage(writePage(*user));
    EXPECT_EQ(tool->packageID(), nullptr);
    EXPECT_EQ(tool->sourceType(), ZTMenuSourceTypeUser);  // the stored one
    // A new page takes its source type from the mode, while one that was read keeps the stored
    // type.
    EXPECT_EQ(rpMake<ZTMenuTemplate>()->sourceType(), ZTMenuSourceTypeShipped);
  }
}

TEST(MenuTemplate, ListsAndNavigationButtons) {
  auto page = rpMake<ZTMenuTemplate>();
  // These pointers own nothing. Entries of removed buttons dangle, so only those still in the page
  // may be used.
  std::vector<ZTMenuButton *> held;
  for (int i = 0; i < 5; ++i) {
    auto b = button({float(i), 0, 1, 1});
    page->addButton(b.get());
    held.push_back(b.get());
  }
  // The arguments are a start and a count, and a count of zero removes nothing.
  page->removeButtonWithRange(1, 0);
  EXPECT_EQ(page->countOfButtonList(), 5);
  page->removeButtonWithRange(1, 2);  // A..E -> A, D, E
  ASSERT_EQ(page->countOfButtonList(), 3);
  EXPECT_EQ(page->buttonAtIndex(0), held[0]);
  EXPECT_EQ(page->buttonAtIndex(1), held[3]);
  EXPECT_EQ(page->buttonAtIndex(2), held[4]);
  // The range covers -5 and -4, which lie wholly before the list, so nothing goes.
  page->removeButtonWithRange(-5, 2);
  EXPECT_EQ(page->countOfButtonList(), 3);
  // Start plus count would overflow an int here. Only the one button from index 2 to the end is
  // removed.
  page->removeButtonWithRange(2, INT32_MAX);  // returns at once
  EXPECT_EQ(page->countOfButtonList(), 2);

  // Out of range: none, and removals do nothing.
  EXPECT_EQ(page->buttonAtIndex(-1), nullptr);
  EXPECT_EQ(page->buttonAtIndex(2), nullptr);
  EXPECT_EQ(page->textAtIndex(0), nullptr);
  EXPECT_EQ(page->artclipAtIndex(5), nullptr);
  page->removeButtonAtIndex(7);
  page->removeTextAtIndex(-3);
  EXPECT_EQ(page->countOfButtonList(), 2);
  page->addButton(nullptr);
  EXPECT_EQ(page->countOfButtonList(), 2);

  auto stranger = button({});
  // An unknown button gives 0, the same as the first one, so 0 alone does not prove that a button
  // is in the list.
  EXPECT_EQ(page->indexOfButtonList(stranger.get()), 0);
  EXPECT_EQ(page->indexOfButtonList(held[3]), 1);
  // Removing an unknown button must not take away the first one.
  page->removeButton(stranger.get());
  EXPECT_EQ(page->countOfButtonList(), 2);

  // The held button set again stays alive (ASan catches a use after free).
  ZTMenuButton *prev = new ZTMenuButton;
  prev->setButtonType(ZTMenuButtonTypePrevious);
  page->setPrevButton(prev);
  // From here the page holds the only reference, so a setter that let go of the old button before
  // taking the new one would free it.
  prev->release();
  page->setPrevButton(page->prevButton());
  page->setIconButton(page->prevButton());
  EXPECT_EQ(page->prevButton()->buttonType(), ZTMenuButtonTypePrevious);
  // Setting the same button twice more has neither lost nor leaked a reference.
  EXPECT_EQ(page->prevButton()->retainCount(), 1);
  page->setIconButton(stranger.get());  // a title button has no slot
  EXPECT_EQ(page->prevButton(), prev);
}

TEST(AspectGeometry, TheFactorTables) {
  auto page = rpMake<ZTMenuTemplate>();
  auto b = button({852, 480, 100, 100});
  auto text = rpMake<ZTMenuText>();
  text->setFrame({852, 480, 100, 100});
  page->setAspect(DVDMenuAspect43);
  // Positions scale by axis, 852 to 768 and 480 to 576. A button's width and height both take the
  // horizontal factor, 100 * 768 / 852 = 90.14, so it keeps its shape. A text keeps its size.
  expectRect(page->elementDisplayFrame(b.get()), 768, 576, 90.14084f, 90.14084f);
  expectRect(page->elementDisplayFrame(text.get()), 768, 576, 100, 100);
  EXPECT_EQ(page->templateSize(), (ZTMenuSize{768, 576}));

  // The inverse on both aspects.
  for (auto aspect : {DVDMenuAspect43, DVDMenuAspect169}) {
    page->setAspect(aspect);
    for (ZTMenuElement *e :
         {static_cast<ZTMenuElement *>(b.get()), static_cast<ZTMenuElement *>(text.get())}) {
      // What is set as the display frame must be read back as the same frame, for a button and a
      // text alike.
      page->setElementDisplayframe(e, {123, 45, 67, 89});
      expectRect(page->elementDisplayFrame(e), 123, 45, 67, 89);
    }
  }

  page->setAspect(DVDMenuAspect169);
  // A plain rectangle scales by axis in its size too: the width becomes 200 * 768 / 852 = 180.28
  // and the height 100 * 1.2 = 120.
  expectRect(page->convertRectForAspect({100, 100, 200, 100}, DVDMenuAspect43), 90.14084f, 120, 180.28169f,
             120);
  expectRect(page->convertRectForAspect({100, 100, 200, 100}, DVDMenuAspect169), 100, 100, 200, 100);
  page->setAspect(DVDMenuAspect43);
  // The way back uses the inverse factors: 10 * 852 / 768 = 11.09375 and 12 / 1.2 = 10.
  expectRect(page->convertRectForAspect({768, 576, 10, 12}, DVDMenuAspect169), 852, 480, 11.09375f, 10);

  struct Case {
    ZTMenuRect in;
    DVDMenuAspect aspect;
    ZTDVDSYSType system;
    ZTMenuRect out;
  };
  // Hotspots live on a frame 720 wide and 480 high for system 0, or 576 high for system 1. So 426
  // of 852 becomes 360, and 240 of 480 becomes 288 on system 1.
  const Case cases[] = {
      {{426, 240, 100, 50}, DVDMenuAspect169, 0, {360, 240, 84.50704f, 50}},
      {{426, 240, 100, 50}, DVDMenuAspect169, 1, {360, 288, 84.50704f, 60}},
      {{768, 576, 96, 120}, DVDMenuAspect43, 0, {720, 480, 90, 100}},
      {{768, 576, 96, 120}, DVDMenuAspect43, 1, {720, 576, 90, 120}},
  };
  for (const auto &c : cases) {
    expectRect(ZTMenuTemplate::convertRectToHotspot(c.in, c.aspect, c.system), c.out.x, c.out.y, c.out.width,
               c.out.height);
  }
  // The rate is canvas size over hotspot frame size, so coordinates are divided by it: 576 / 480 =
  // 1.2.
  EXPECT_NEAR(hotspotRate(DVDMenuAspect43, 0).x, 768.0f / 720, 1e-6);
  EXPECT_NEAR(hotspotRate(DVDMenuAspect43, 0).y, 1.2f, 1e-6);
  EXPECT_NEAR(hotspotRate(DVDMenuAspect43, 1).y, 1.0f, 1e-6);
}

TEST(AspectGeometry, ResetFramesMovesOriginsOnly) {
  auto page = fullPage();  // 4:3
  const ZTMenuRect before = page->buttonAtIndex(1)->frame();
  // The page already has this aspect, so nothing moves.
  page->resetFrameByNewAspect(DVDMenuAspect43);
  EXPECT_EQ(page->buttonAtIndex(1)->frame(), before);
  page->resetFrameByNewAspect(DVDMenuAspect169);
  const ZTMenuRect after = page->buttonAtIndex(1)->frame();
  EXPECT_FLOAT_EQ(after.x, before.x * ZTAspectFactorTo169X);
  EXPECT_FLOAT_EQ(after.y, before.y * ZTAspectFactorTo169Y);
  EXPECT_EQ(after.width, before.width);
  // The page keeps its old aspect after the frames have moved; changing it is a separate step.
  EXPECT_EQ(page->aspect(), DVDMenuAspect43);
  // Navigation buttons move as well; 20 is the y that fullPage gives them.
  EXPECT_FLOAT_EQ(page->nextButton()->frame().y, 20 * ZTAspectFactorTo169Y);
}

TEST(AspectGeometry, Crossing) {
  auto page = rpMake<ZTMenuTemplate>();
  struct Case {
    ZTMenuRect a, b;
    bool cross;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}, false},  // identical
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true},   {{5, 5, 10, 10}, {0, 0, 10, 10}, true},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, false},  // touching
      {{0, 0, 10, 10}, {0, 5, 10, 10}, false},   // same x
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true},      // inside
      {{0, 0, 10, 10}, {20, 20, 5, 5}, false},
  };
  // Edges that merely touch do not count as crossing.
  for (const auto &c : cases) EXPECT_EQ(page->frameCross(c.a, c.b), c.cross);

  auto a = button({0, 0, 100, 50});
  auto b = button({200, 0, 100, 50});
  page->addButton(a.get());
  page->addButton(b.get());
  EXPECT_FALSE(page->buttonsElementCross());
  auto next = button({500, 100, 50, 50}, ZTMenuButtonTypeNext);
  page->setNextButton(next.get());
  EXPECT_FALSE(page->buttonElementCrossByNewFrame(a.get(), {510, 110, 50, 50}));  // hidden
  page->setNextBtnShow(true);
  EXPECT_TRUE(page->buttonElementCrossByNewFrame(a.get(), {510, 110, 50, 50}));
  // The second button spans x 200 to 300, so a frame starting at 250 runs into it.
  EXPECT_TRUE(page->buttonElementCrossByNewFrame(a.get(), {250, 10, 100, 50}));
  // The new frame overlaps only the button's current place, which is left out of the check.
  EXPECT_FALSE(page->buttonElementCrossByNewFrame(a.get(), {10, 10, 50, 20}));  // only itself
  page->setPlayBtnShow(true);                                                   // shown but absent: skipped
  EXPECT_FALSE(page->buttonsElementCross());
  // This spans x 520 to 620 and y 120 to 170, over the next button's 500 to 550 and 100 to 150.
  b->setFrame({520, 120, 100, 50});
  EXPECT_TRUE(page->buttonsElementCross());
}

// The container's header: magic and version (8), body length (8), CRC-32 (4).
RPBytes resealed(RPBytes content) {
  // The checksum covers only what follows the 20 header bytes and is stored lowest byte first at
  // offsets 16 to 19.
  const size_t body = 20;
  const uint32_t crc = uint32_t(crc32(0, content.data() + body, uInt(content.size() - body)));
  for (int i = 0; i < 4; ++i) content[16 + size_t(i)] = uint8_t(crc >> (8 * i));
  return content;
}

TEST(MenuTemplate, DamagedPagesReadWithoutHarm) {
  const RPBytes good = writePage(*fullPage());
  ASSERT_GT(good.size(), 40u);
  // Shows that the helper computes the same checksum as the writer. Otherwise damaged pages could
  // be turned away at the checksum and never reach the page reader.
  ASSERT_EQ(resealed(good), good);
  std::mt19937 rng(11);
  // Cuts the page at each fifth length, from nothing at all upwards.
  for (size_t n = 0; n < good.size(); n += 5) (void)readPage(RPBytes(good.begin(), good.begin() + long(n)));
  // Damage behind a matching checksum, so the page reader sees it.
  for (int i = 0; i < 3000; ++i) {
    RPBytes bad = good;
    // Changes one to four bytes, depending on i, and only behind the header, so that the new
    // checksum matches the damaged body.
    for (int k = 0; k < 1 + i % 4; ++k) bad[20 + rng() % (bad.size() - 20)] ^= uint8_t(1 + rng() % 255);
    auto page = readPage(resealed(bad));
    // Labels and geometry are worked out from the values just read, so using them shows whether
    // damaged ones do harm later on.
    for (int b = 0; b < page->countOfButtonList(); ++b) (void)page->buttonAtIndex(b)->labeString();
    (void)page->buttonsElementCross();
  }
}

// Without any package nothing can be stored: the authoring tool's page loses
// its thumbnail ID, the application's keeps it.
TEST(ZTMenuTemplate, AThumbnailWithoutAPackageIsClearedOnlyInAuthoringMode) {
  // The package list is shared by the process, so this test needs a run in which no package has
  // been made yet.
  ASSERT_EQ(ZTMenuPackageMgr::shareObject()->numberOfPackageList(), 0);
  auto page = rpMake<ZTMenuTemplate>();
  page->setUseColorBg(true);
  page->setThumbnailID("ic_old");
  page->updateThumbnail();
  EXPECT_STREQ(page->thumbnailID(), "ic_old");
  // The destructor restores application mode however the test ends.
  struct Authoring {
    Authoring() { ZTMenuTemplateBaseFunction::setMainBundleID(ZTTemplateToolBundleID); }
    ~Authoring() { ZTMenuTemplateBaseFunction::setMainBundleID(ZTApplicationBundleID); }
  } authoring;
  page->updateThumbnail();
  EXPECT_EQ(page->thumbnailID(), nullptr);
}
