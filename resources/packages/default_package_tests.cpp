// The built default package: its archive, its content and the layout rules
// every shipped template keeps.
#include "ZTMenuPackageMgr.h"
#include "ZTMenuRichText.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCollage.h"
#include "ZTMenuTextInfo.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace scenebase;

namespace {

// The 0.01 tolerance absorbs float rounding at the canvas edge: a right edge of 852.005 still lies
// inside a canvas 852 wide, one of 852.1 does not. A rectangle without width or height fails
// wherever it lies.
bool inside(ZTMenuRect r, ZTMenuSize canvas) {
  const float e = 0.01f;
  return r.x >= -e && r.y >= -e && r.width > 0 && r.height > 0 && r.x + r.width <= canvas.width + e &&
         r.y + r.height <= canvas.height + e;
}

// Overlap of a positive area; rectangles that only touch do not meet.
bool overlap(ZTMenuRect a, ZTMenuRect b) {
  // Length of the shared span, negative when there is a gap. A navigation button from y 10 to 50
  // and a title button from 60 to 210 give min(50, 210) - max(10, 60) = -10, so they do not meet.
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.01f && h > 0.01f;
}

// Half of an even number is whole, so 60 gives 30 and passes, while 61 gives 30.5 and fails. Since
// the halves are compared, y itself may be just under 0.02 off.
bool evenLine(float y) {
  return std::fabs(y / 2 - std::round(y / 2)) < 0.01f;
}

// The pointers are borrowed from the package in category order; nothing here deletes them.
std::vector<ZTMenuTemplate *> templatesOf(ZTMenuTemplatePackage *p) {
  std::vector<ZTMenuTemplate *> out;
  for (int c = 0; c < p->numberOfCategoryList(); ++c)
    for (int t = 0; t < p->categoryAtIndex(c)->numberOfTemplateList(); ++t)
      out.push_back(p->categoryAtIndex(c)->templateAtIndex(t));
  return out;
}

}  // namespace

TEST(DefaultPackage, IsAFlatArchiveOfThePackageFiles) {
  const auto listing = dwtest::run({"/usr/bin/unzip", "-Z1", DW_DEFAULT_PACKAGE});
  ASSERT_EQ(listing.exitCode, 0) << listing.err;
  // A multiset ignores the order of the entries but keeps duplicates, so a file packed twice fails
  // the comparison.
  std::multiset<std::string> names;
  for (size_t pos = 0, next; pos < listing.out.size(); pos = next + 1) {
    next = listing.out.find('\n', pos);
    // A last line without a line break runs to the end of the output. Then pos becomes size + 1,
    // which ends the loop.
    if (next == std::string::npos) next = listing.out.size();
    if (next > pos) names.insert(listing.out.substr(pos, next - pos));
  }
  const auto &files = ZTMenuTemplatePackage::packageFileNames();
  EXPECT_EQ(names, std::multiset<std::string>(files.begin(), files.end()));
}

TEST(DefaultPackage, InstallsWithFourCategoriesOfGoodTemplates) {
  if (dwtest::runInFreshProcess()) return;  // about the manager's first use
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  ASSERT_TRUE(mgr->isEmptyContent());
  ZTMenuTemplatePackage *p = mgr->loadPackageFile(DW_DEFAULT_PACKAGE, true);
  ASSERT_NE(p, nullptr) << mgr->lastError();
  EXPECT_STREQ(p->name(), "DiscwrightSource");
  EXPECT_FALSE(mgr->isEmptyContent());
  for (const char *name : {"Classic", "Holiday", "Travel", "Occasion"}) {
    ZTMenuTemplateCategory *c = p->categoryByName(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_GE(c->numberOfTemplateList(), 3) << name;
  }
  // The last item of the frame list is not counted, and the loop below stops before it too; six
  // others must remain.
  EXPECT_GE(p->frameButtonResManger()->numberOfItemList() - 1, 6);
  EXPECT_GE(p->artclipResManger()->numberOfItemList(), 8);
  EXPECT_GE(p->menuButtonResManager()->numberOfItemList(), 3);
  for (int i = 0; i + 1 < p->frameButtonResManger()->numberOfItemList(); ++i) {
    const char *id = p->frameButtonResManger()->itemIDWithIndex(i);
    EXPECT_TRUE(p->frameButtonResManger()->maskIconDataWithID(id)) << id;
    EXPECT_TRUE(p->frameButtonResManger()->thumbnailDataWithID(id)) << id;
    EXPECT_GT(p->frameButtonResManger()->insertFrameWithID(id).width, 0) << id;
  }

  const auto pages = templatesOf(p);
  ASSERT_GE(pages.size(), 12u);
  for (ZTMenuTemplate *page : pages) {
    SCOPED_TRACE(page->name() ? page->name() : "unnamed");
    EXPECT_EQ(page->sourceType(), ZTMenuSourceTypeShipped);
    EXPECT_EQ(page->packageID(), std::string(p->ID()));
    EXPECT_GE(page->countOfButtonList(), 1);
    EXPECT_FALSE(page->buttonsElementCross());
    ASSERT_NE(page->thumbnailID(), nullptr);
    EXPECT_EQ(imageWithBytes(*page->thumbnailImageData()).size(), QSize(200, 113));
    EXPECT_GE(page->countOfTextList(), 1);
    // setAspect changes the page held by the package, so its own aspect is remembered here and put
    // back after both have been tried.
    const DVDMenuAspect own = page->aspect();
    for (DVDMenuAspect a : {DVDMenuAspect43, DVDMenuAspect169}) {
      page->setAspect(a);
      const ZTMenuSize canvas = page->templateSize();
      ASSERT_TRUE(page->backgroundImageData());
      std::vector<const ZTMenuElement *> elements;
      for (int i = 0; i < page->countOfButtonList(); ++i) elements.push_back(page->buttonAtIndex(i));
      for (int i = 0; i < page->countOfTextList(); ++i) elements.push_back(page->textAtIndex(i));
      for (int i = 0; i < page->countOfArtclipsList(); ++i) elements.push_back(page->artclipAtIndex(i));
      for (const ZTMenuButton *nav : {page->prevButton(), page->playButton(), page->nextButton()}) {
        // A missing navigation button ends the whole test here, since the checks below would use
        // the null pointer. A failed EXPECT lets the remaining pages run.
        ASSERT_NE(nav, nullptr);
        elements.push_back(nav);
        EXPECT_TRUE(page->imageDataWithElement(nav, true));
      }
      for (const ZTMenuElement *e : elements) EXPECT_TRUE(inside(page->elementDisplayFrame(e), canvas)) << a;
      for (const ZTMenuElement *e : elements) {
        // Just buttons are converted to hotspots; text and clip art may start on an odd line.
        if (e->type() != ZTMenuElementTypeButton) continue;
        for (ZTDVDSYSType s : {0, 1}) {
          const ZTMenuRect hot = ZTMenuTemplate::convertRectToHotspot(page->elementDisplayFrame(e), a, s);
          EXPECT_TRUE(evenLine(hot.y)) << hot.y << " aspect " << a << " system " << s;
        }
      }
      // Navigation buttons keep clear of every title button, and off the rows
      // of every label, which a long title name may fill from side to side.
      for (int i = 0; i < page->countOfButtonList(); ++i) {
        const ZTMenuButton *title = page->buttonAtIndex(i);
        const ZTMenuRect frame = page->elementDisplayFrame(title);
        ASSERT_NE(title->labe(), nullptr);
        const auto text = ZTMenuRichText::fromBytes(title->labe()->textBytes());
        ASSERT_TRUE(text);
        const ZTMenuRect label = buttonLabelFramet(QImage(), *text, frame);
        // Widened to the full canvas, the label can be missed by a navigation button through its
        // height alone. Being left or right of the text does not help.
        const ZTMenuRect labelRow{0, label.y, canvas.width, label.height};
        for (const ZTMenuButton *nav : {page->prevButton(), page->playButton(), page->nextButton()}) {
          const ZTMenuRect n = page->elementDisplayFrame(nav);
          EXPECT_FALSE(overlap(n, frame))
              << "aspect " << a << ": navigation " << nav->buttonType() << " on title button " << i;
          EXPECT_FALSE(overlap(n, labelRow))
              << "aspect " << a << ": navigation " << nav->buttonType() << " at y " << n.y << "-"
              << n.y + n.height << " in the label row of title " << i << " at y " << label.y << "-"
              << label.y + label.height;
        }
      }
      const QImage image = imageWithBytes(*page->templateImageDataWithAspect(a));
      ASSERT_EQ(image.size(), QSize(int(canvas.width), int(canvas.height)));
      // Opaque pixels in two opposite corners show that the background reaches the full width and
      // height in this aspect.
      for (QPoint c : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
        EXPECT_EQ(image.pixelColor(c).alpha(), 255);
    }
    page->setAspect(own);
  }
}
