/*
 * Keeps menu pages in step with a list of titles: read in page order, the title buttons stand for
 * consecutive titles, so a title's button is found by adding up button counts. setUpMenusWith cuts
 * fresh pages from a template, while adding, inserting, removing and moving titles go through
 * titlesChanged, which refills the existing pages and then lets the caller tell observers. New
 * pages start as copies of the reference template and lose the buttons they have no title for.
 * Decoding rebuilds the same state and marks the set usable only as its last step.
 */
#include "ZTDVDTitleset.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "ZTProjectRead.h"

#include <algorithm>

namespace discwright {

using scenebase::ZTMenuButton;
using scenebase::ZTMenuTemplate;

namespace {

// One copy per page, because pages are filled and trimmed in place while the reference must keep
// its full set of buttons for the next page.
RPPtr<ZTMenuTemplate> copyOf(const ZTMenuTemplate *temp) {
  return rpMake<ZTMenuTemplate>(*temp);
}

}  // namespace

ZTDVDTitleset::ZTDVDTitleset() = default;

ZTDVDTitleset::~ZTDVDTitleset() = default;

RPPtr<ZTDVDTitleset> ZTDVDTitleset::newTitleset() {
  auto set = rpMake<ZTDVDTitleset>();
  set->hasMenu_ = true;
  return set;
}

int ZTDVDTitleset::referenceButtons(const ZTMenuTemplate *reference) {
  return reference ? reference->countOfButtonList() : 0;
}

// A null button or a title index outside the list changes nothing, so callers pass the result of
// buttonAtIndex() on unchecked.
void ZTDVDTitleset::fillButton(ZTMenuButton *button, int title) {
  if (!button || title < 0 || title >= countOfTitles()) return;
  ZTDVDTitle *t = titles_[size_t(title)].get();
  const QByteArray tiff = t->iconTIFFData();
  button->setThumbnailData(tiff.constData(), tiff.size());
  button->setLabeString(t->name().toUtf8().constData());
}

// Cuts the tail of a page: with 6 buttons and index 2 it removes 4 buttons starting at 2. An index
// at or past the count leaves the page alone.
void ZTDVDTitleset::removeNeedlessTitleBtn(ZTMenuTemplate *temp, int index) {
  if (!temp) return;
  const int count = temp->countOfButtonList();
  if (index < count) temp->removeButtonWithRange(index, count - index);
}

// Deals the titles from `first` on to copies of the reference. With 8 titles and 6 buttons, titles
// 0 to 5 close the first page, titles 6 and 7 go on a second copy, and its buttons 2 to 5 are
// removed.
void ZTDVDTitleset::cutPages(MenuList &pages, ZTMenuTemplate *reference, int first) {
  const int n = countOfTitles();
  if (!reference || first >= n) return;
  const int b = referenceButtons(reference);
  if (b == 0) {
    // No title buttons to spread: one page, which shows no titles.
    if (pages.empty()) pages.push_back(ZTMenuInstance::initWith(copyOf(reference)));
    return;
  }
  RPPtr<ZTMenuTemplate> page = copyOf(reference);
  int i = 0;
  for (int t = first; t < n; ++t) {
    fillButton(page->buttonAtIndex(i), t);
    ++i;
    // This test has to come before the page-full test. With 6 titles and 6 buttons, i is 6 at the
    // last title; closing the page first would append another page that has no title.
    if (t == n - 1) break;
    if (i == b) {
      pages.push_back(ZTMenuInstance::initWith(page));
      page = copyOf(reference);
      i = 0;
    }
  }
  removeNeedlessTitleBtn(page.get(), i);
  pages.push_back(ZTMenuInstance::initWith(page));
}

// Discards the present pages and cuts new ones, remembering the instance for later refills. A null
// instance or an empty title list leaves no pages.
void ZTDVDTitleset::setUpMenusWith(const RPPtr<ZTMenuInstance> &instance) {
  menuNeedRefresh_ = false;
  instance_ = instance;
  MenuList pages;
  if (instance && !titles_.empty()) cutPages(pages, instance->menuTemp(), 0);
  menus_ = std::move(pages);
  deleteUnNecessaryBtn(menus_);
}

// Refills the pages that exist instead of cutting them anew, so they stay the same objects. Only
// the button count at the end may grow or shrink, and further pages are appended when titles are
// left over. The instance is used as the reference but not stored.
void ZTDVDTitleset::setUpMenusAreadySet(const RPPtr<ZTMenuInstance> &instance) {
  menuNeedRefresh_ = false;
  if (titles_.empty()) {
    menus_.clear();
    return;
  }
  // Copies the list of pointers, not the pages: the edits below reach the page objects themselves,
  // while menus_ takes the new length only at the end.
  MenuList pages = menus_;
  ZTMenuTemplate *reference = instance ? instance->menuTemp() : nullptr;
  if (referenceButtons(reference) == 0) {
    // Without title buttons the single page stays the single page.
    if (pages.size() > 1) pages.resize(1);
    if (pages.empty()) cutPages(pages, reference, 0);
  } else {
    const int placed = updateTemp(pages, reference);
    if (placed < countOfTitles()) addTemp(pages, reference, placed);
  }
  menus_ = std::move(pages);
  deleteUnNecessaryBtn(menus_);
}

// Deals the titles over the existing pages and returns how many found a button. With 6 buttons in
// the reference, pages of 6 and 2 and 15 titles, the second page grows to 6, 12 is returned, and
// addTemp makes a page for titles 12 to 14. The list must hold at least one title, which the
// caller has checked.
int ZTDVDTitleset::updateTemp(MenuList &pages, ZTMenuTemplate *reference) {
  const int n = countOfTitles();
  const int b = referenceButtons(reference);
  int placed = 0;
  size_t i = 0;
  while (i < pages.size()) {
    ZTMenuTemplate *page = pages[i]->menuTemp();
    const int e = page ? page->countOfButtonList() : 0;
    ++i;
    // i is already one past the current page, so the equality means the last page. Only that one
    // is topped up to the reference's count; the pages before it keep the number of buttons they
    // have.
    const int capacity = i == pages.size() ? b : e;
    for (int k = 0; k < capacity && page; ++k) {
      const int t = placed + k;
      if (k < e) {
        fillButton(page->buttonAtIndex(k), t);
      } else if (ZTMenuButton *model = reference->buttonAtIndex(k)) {
        // The last page was trimmed when it was cut, so a missing button is copied from the same
        // position of the reference.
        auto button = rpMake<ZTMenuButton>(*model);
        fillButton(button.get(), t);
        page->addButton(button.get());
      }
      // The titles end on this page: its remaining buttons and all later pages go. Shrinking from
      // 8 titles to 5 stops at k = 4 on the first page and leaves one page with 5 buttons.
      if (t == n - 1) {
        removeNeedlessTitleBtn(page, k + 1);
        placed = t + 1;
        pages.resize(i);
        return placed;
      }
    }
    placed += std::max(capacity, 0);
    if (placed >= n) {
      pages.resize(i);
      return placed;
    }
  }
  return placed;
}

void ZTDVDTitleset::addTemp(MenuList &pages, ZTMenuTemplate *reference, int first) {
  cutPages(pages, reference, first);
}

void ZTDVDTitleset::deleteLastMenuNextBtn(const MenuList &pages) {
  if (pages.empty()) return;
  ZTMenuTemplate *last = pages.back()->menuTemp();
  if (last && last->nextButton()) last->setNextBtnShow(false);
}

// The next button is shown again here because a page that used to be the only one had it hidden as
// the last page.
void ZTDVDTitleset::deleteFirstMenuLastBtn(const MenuList &pages) {
  if (pages.empty()) return;
  ZTMenuTemplate *first = pages.front()->menuTemp();
  if (!first) return;
  if (first->prevButton()) first->setPrevBtnShow(false);
  if (pages.size() >= 2 && first->nextButton()) first->setNextBtnShow(true);
}

// Sets the navigation buttons by page position after each paging run, since a page that was last
// may now have successors. A single page ends up with both hidden; pages in the middle show both.
// Buttons the template does not have are skipped.
void ZTDVDTitleset::deleteUnNecessaryBtn(const MenuList &pages) {
  deleteLastMenuNextBtn(pages);
  for (size_t i = 1; i + 1 < pages.size(); ++i) {
    ZTMenuTemplate *page = pages[i]->menuTemp();
    if (!page) continue;
    if (page->nextButton()) page->setNextBtnShow(true);
    if (page->prevButton()) page->setPrevBtnShow(true);
  }
  deleteFirstMenuLastBtn(pages);
}

// Refills only the pages after page `a`, for a page whose number of buttons has changed. It trims
// or drops pages when the titles run out but adds none.
void ZTDVDTitleset::updateMenuBehindIndex(int a) {
  if (a < 0) return;
  int s = getStartTitleIndex(a);
  const int n = countOfTitles();
  for (size_t i = size_t(a) + 1; i < menus_.size(); ++i) {
    ZTMenuTemplate *page = menus_[i]->menuTemp();
    const int count = page ? page->countOfButtonList() : 0;
    for (int k = 0; k < count; ++k) {
      if (s + k >= n) {
        removeNeedlessTitleBtn(page, k);
        // With k at 0 the page got no title and is dropped too; otherwise it stays as the last
        // one. Pages of 6, 6 and 6 with 12 titles lose the third page.
        menus_.resize(k == 0 ? i : i + 1);
        return;
      }
      fillButton(page->buttonAtIndex(k), s + k);
    }
    s += count;
  }
}

// Counts the buttons up to and including page `a`, so the result is the first title after that
// page: pages of 6 and 2 give 6 for page 0. A negative page gives 0.
int ZTDVDTitleset::getStartTitleIndex(int a) const {
  int s = 0;
  for (int i = 0; i <= a && i < int(menus_.size()); ++i)
    if (ZTMenuTemplate *page = menus_[size_t(i)]->menuTemp()) s += page->countOfButtonList();
  return s;
}

// Walks the pages with a running button count: for pages of 6 and 2, title 7 is button 1 of the
// second page. A later change of the titles can remove that button, so look it up again rather
// than keeping the pointer.
ZTMenuButton *ZTDVDTitleset::getMenuBtnWith(int title) const {
  if (title < 0) return nullptr;
  int s = 0;
  for (const auto &menu : menus_) {
    ZTMenuTemplate *page = menu->menuTemp();
    const int count = page ? page->countOfButtonList() : 0;
    if (title < s + count) return page->buttonAtIndex(title - s);
    s += count;
  }
  return nullptr;
}

void ZTDVDTitleset::updateTitleImageWith(int title) {
  ZTMenuButton *button = getMenuBtnWith(title);
  if (!button || title >= countOfTitles()) return;
  const QByteArray tiff = titles_[size_t(title)]->iconTIFFData();
  // Unlike fillButton, a title without a cover leaves the thumbnail that is on the button.
  if (tiff.isEmpty()) return;
  button->setThumbnailData(tiff.constData(), tiff.size());
}

ZTDVDTitle *ZTDVDTitleset::objectInTitlesAtIndex(int index) const {
  return index >= 0 && index < countOfTitles() ? titles_[size_t(index)].get() : nullptr;
}

// The flag is set last because setUpMenusAreadySet clears it. Without a chosen instance the pages
// are left as they are.
void ZTDVDTitleset::titlesChanged() {
  if (instance_) setUpMenusAreadySet(instance_);
  menuNeedRefresh_ = true;
}

void ZTDVDTitleset::addTitlesObject(const RPPtr<ZTDVDTitle> &title) {
  if (!title) return;
  titles_.push_back(title);
  titlesChanged();
  emit titlesInserted(countOfTitles() - 1, countOfTitles() - 1);
}

void ZTDVDTitleset::insertObject(const RPPtr<ZTDVDTitle> &title, int index) {
  if (!title) return;
  index = std::clamp(index, 0, countOfTitles());
  titles_.insert(titles_.begin() + index, title);
  titlesChanged();
  emit titlesInserted(index, index);
}

// Inserting in the given order makes ascending indexes mean positions in the grown list: X at 1
// and Y at 3 turn A B C into A X B Y C. Pairs stop at the shorter of the two lists, null titles
// are skipped, and the pages are refilled once for the whole batch.
void ZTDVDTitleset::insertTitles(const TitleList &titles, const std::vector<int> &indexes) {
  std::vector<int> placed;
  for (size_t i = 0; i < titles.size() && i < indexes.size(); ++i) {
    if (!titles[i]) continue;
    const int index = std::clamp(indexes[i], 0, countOfTitles());
    titles_.insert(titles_.begin() + index, titles[i]);
    placed.push_back(index);
  }
  titlesChanged();
  for (int index : placed) emit titlesInserted(index, index);
}

void ZTDVDTitleset::removeObjectFromTitlesAtIndex(int index) {
  if (index < 0 || index >= countOfTitles()) return;
  titles_.erase(titles_.begin() + index);
  titlesChanged();
  emit titlesRemoved(index, index);
}

// Erases from the highest index down, so that the lower ones still point at the intended titles.
void ZTDVDTitleset::removeTitlesAtIndexes(const std::vector<int> &indexes) {
  std::vector<int> sorted = indexes;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  // A repeated index would otherwise erase the title that moved into the freed place.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<int> removed;
  for (int index : sorted)
    if (index >= 0 && index < countOfTitles()) {
      titles_.erase(titles_.begin() + index);
      removed.push_back(index);
    }
  titlesChanged();
  for (int index : removed) emit titlesRemoved(index, index);
}

void ZTDVDTitleset::removeTitlesObject(const ZTDVDTitle *title) {
  std::vector<int> removed;  // from the last to the first, so each index holds when told
  for (int i = countOfTitles() - 1; i >= 0; --i)
    if (titles_[size_t(i)].get() == title) {
      titles_.erase(titles_.begin() + i);
      removed.push_back(i);
    }
  titlesChanged();
  for (int index : removed) emit titlesRemoved(index, index);
}

// `to` counts in the list after the removal: moving 0 to 2 in A B C D gives B C A D. A `from`
// outside the list changes nothing.
void ZTDVDTitleset::moveObjectInTitles(int from, int to) {
  if (from < 0 || from >= countOfTitles()) return;
  to = std::clamp(to, 0, countOfTitles() - 1);
  RPPtr<ZTDVDTitle> title = titles_[size_t(from)];
  titles_.erase(titles_.begin() + from);
  titles_.insert(titles_.begin() + to, title);
  titlesChanged();
  emit titleMoved(from, to);
}

// Swaps the list only; the pages keep their buttons until a paging method runs.
void ZTDVDTitleset::setTitles(const TitleList &titles) {
  titles_ = titles;
  emit titlesReplaced();
}

void ZTDVDTitleset::encodeWithCoder(KeyedArchiver &coder) const {
  coder.encodeObjectArray(titles_, "titles");
  coder.encodeObjectArray(menus_, "menus");
  coder.encodeBool(hasMenu_, "hasMenu");
  coder.encodeObject(instance_.get(), "instance");
}

// Checks the whole archive in local lists before touching titles_ and menus_. Each early return
// leaves usable_ false, which is how the caller learns that the read failed.
void ZTDVDTitleset::initWithCoder(KeyedUnarchiver &coder) {
  usable_ = false;
  const auto stored = coder.decodeArrayForKey("titles");
  if (!stored) {
    ZTProjectReadErrors::add(QStringLiteral("the title set has no list of titles"));
    return;
  }
  if (stored->size() > size_t(ZTMaxDiscTitles)) {
    ZTProjectReadErrors::add(QStringLiteral("the project holds %1 titles; a DVD holds at most %2")
                                 .arg(stored->size())
                                 .arg(ZTMaxDiscTitles));
    return;
  }
  // An entry of another class would move every later title onto an earlier button.
  std::vector<RPPtr<ZTDVDTitle>> titles;
  for (size_t i = 0; i < stored->size(); ++i) {
    auto title = (*stored)[i].toObjectOf<ZTDVDTitle>();
    if (!title) {
      ZTProjectReadErrors::add(QStringLiteral("title %1 of the project is not a title").arg(i + 1));
      return;
    }
    titles.push_back(std::move(title));
  }
  // Every title keeps one button across the pages, so a title that cannot be
  // reopened fails the project instead of shifting every later title.
  for (const auto &title : titles)
    if (!title->isUsable()) return;
  const auto storedMenus = coder.decodeArrayForKey("menus");
  if (storedMenus && storedMenus->size() > size_t(ZTMaxProjectTitles)) {
    ZTProjectReadErrors::add(QStringLiteral("the project holds too many menu pages"));
    return;
  }
  // Pages take the titles in page order: a page left out would shift them.
  std::optional<std::vector<RPPtr<ZTMenuInstance>>> menus;
  // A missing list and an empty one are kept apart: without the key, menus_ is left as it was and
  // the set can still be usable.
  if (storedMenus) {
    menus.emplace();
    for (size_t i = 0; i < storedMenus->size(); ++i) {
      auto page = (*storedMenus)[i].toObjectOf<ZTMenuInstance>();
      if (!page) {
        ZTProjectReadErrors::add(QStringLiteral("menu page %1 of the project is not a menu page").arg(i + 1));
        return;
      }
      menus->push_back(std::move(page));
    }
  }
  if (menus)
    for (const auto &page : *menus)
      if (!page->isUsable()) return;
  titles_ = std::move(titles);
  if (menus) menus_ = std::move(*menus);
  hasMenu_ = coder.decodeBoolForKey("hasMenu");
  instance_ = coder.decodeObjectOfClassForKey<ZTMenuInstance>("instance");
  // An unreadable instance costs only the chosen template, not the project: the stored pages
  // remain, and later title changes leave them alone until a new instance is set.
  if (instance_ && !instance_->isUsable()) instance_ = nullptr;
  menuNeedRefresh_ = true;
  // Covers and names are written onto the stored pages again from the decoded titles, with s as
  // the first title of the page at hand.
  int s = 0;
  for (const auto &menu : menus_) {
    ZTMenuTemplate *page = menu->menuTemp();
    const int count = page->countOfButtonList();
    // A file with more buttons than titles leaves the extra buttons as stored.
    for (int k = 0; k < count && s + k < countOfTitles(); ++k) fillButton(page->buttonAtIndex(k), s + k);
    s += count;
  }
  usable_ = true;
}

}  // namespace discwright
