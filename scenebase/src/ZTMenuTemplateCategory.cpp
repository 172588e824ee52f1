/*
 * Keeps an ordered list of template pages under a name, and saves and loads it through the base
 * class's keyed encoding. Adding, inserting, moving and replacing a page go through takeIn, which
 * gives it this category's package ID and, in the application outside decoding, marks it as
 * user-made and redraws its thumbnail. Merging another category sets only the package ID. The list
 * shares ownership of its pages, so a raw page pointer handed out stays valid only while some
 * owner remains.
 */
#include "ZTMenuTemplateCategory.h"

#include "ZTMenuTemplateBaseFunction.h"

#include <algorithm>
#include <cstring>

namespace scenebase {

const char *const ZTMenuCustomName = "User Custom";

namespace {

bool applicationMode() {
  return !ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp();
}

std::string numbered(const char *format, const char *base, int n) {
  char buf[ZTMenuTextFieldMax + 32];
  std::snprintf(buf, sizeof buf, format, base, n);
  return ZTMenuLimitText(buf);
}

}  // namespace

ZTMenuTemplateCategory::ZTMenuTemplateCategory(const char *name) : name_(ZTMenuLimitText(name)) {}
ZTMenuTemplateCategory::~ZTMenuTemplateCategory() = default;

void ZTMenuTemplateCategory::encode() const {
  ZTMenuTemplateObject::encode();
  if (!name_.empty()) encodeStringForKey(name_, "name");
  encodeArrayForKey("templateList", int(templates_.size()),
                    [&](int i, const char *key) { encodeObjectForKey(templates_[size_t(i)].get(), key); });
}

void ZTMenuTemplateCategory::decode() {
  ZTMenuTemplateObject::decode();
  if (auto n = decodeStringForKey("name")) name_ = ZTMenuLimitText(n->c_str());
  decodeArrayForKey("templateList", [&](int, const char *key) {
    auto page = rpMake<ZTMenuTemplate>();
    // Set first so that the page has its package ID while its fields are read. A page that fails
    // to decode is not added.
    page->setPackageID(packageID());
    if (decodeObjectForKey(page.get(), key)) addTemplate(page.get());
  });
}

void ZTMenuTemplateCategory::setName(const char *name) {
  if (name) name_ = ZTMenuLimitText(name);
}

ZTMenuTemplate *ZTMenuTemplateCategory::templateAtIndex(int index) const {
  if (index < 0 || size_t(index) >= templates_.size()) return nullptr;
  return templates_[size_t(index)].get();
}

ZTMenuTemplate *ZTMenuTemplateCategory::templateByName(const char *name) const {
  if (!name) return nullptr;
  for (const auto &t : templates_) {
    if (t->name() && std::strcmp(t->name(), name) == 0) return t.get();
  }
  return nullptr;
}

std::string ZTMenuTemplateCategory::nextCustomName() const {
  int n = 1;
  std::string candidate = numbered("%s_%d", "Custom", n);
  // Walks in list order and stops at the first named page that breaks the sequence: Custom_1,
  // Custom_2, Lunch gives Custom_3.
  for (const auto &t : templates_) {
    if (!t->name()) continue;
    if (candidate != t->name()) break;
    candidate = numbered("%s_%d", "Custom", ++n);
  }
  return candidate;
}

// The user's own pages become user-made and get a new thumbnail. The page gets
// this category's package ID before its thumbnail is drawn, so the thumbnail is
// stored in the package the page now belongs to.
void ZTMenuTemplateCategory::takeIn(ZTMenuTemplate *page, bool rename) {
  page->setPackageID(packageID());
  // decode adds its pages through addTemplate, so without the decoding() test, loading would
  // rename them and overwrite their source type.
  if (applicationMode() && !decoding()) {
    if (rename) page->setName(nextCustomName().c_str());
    page->setSourceType(ZTMenuSourceTypeUser);
    page->updateThumbnail();
  }
}

void ZTMenuTemplateCategory::addTemplate(ZTMenuTemplate *page) {
  if (!page) return;
  RPPtr<ZTMenuTemplate> held(page);
  takeIn(page, true);
  templates_.push_back(held);
}

// The pages are shared, not copied, so the new package ID shows in both categories. Merging a
// category with itself is refused because push_back would invalidate the iterators of the running
// loop.
void ZTMenuTemplateCategory::addTemplateWithCategory(const ZTMenuTemplateCategory *other) {
  if (!other || other == this) return;
  for (const auto &t : other->templates_) {
    t->setPackageID(packageID());
    templates_.push_back(t);
  }
}

ZTMenuTemplate *ZTMenuTemplateCategory::addTemplateByName(const char *name) {
  std::string chosen = ZTMenuLimitText(name);
  // The suffix goes on the given name each time, so with Menu and Menu_1 taken the choice is
  // Menu_2, not Menu_1_1.
  for (int n = 1; templateByName(chosen.c_str()); ++n)
    chosen = numbered("%s_%d", ZTMenuLimitText(name).c_str(), n);
  auto page = rpMake<ZTMenuTemplate>();
  page->setName(chosen.c_str());
  addTemplate(page.get());
  return page.get();
}

void ZTMenuTemplateCategory::removeTemplateAtIndex(int index) {
  if (index < 0 || size_t(index) >= templates_.size()) return;
  templates_.erase(templates_.begin() + index);
}

void ZTMenuTemplateCategory::removeTemplate(ZTMenuTemplate *page) {
  const int index = indexOfTemplate(page);
  if (index >= 0) removeTemplateAtIndex(index);
}

void ZTMenuTemplateCategory::removeAllTemplate() {
  templates_.clear();
}

void ZTMenuTemplateCategory::insertTemplateAtIndex(ZTMenuTemplate *page, int index) {
  if (!page) return;
  RPPtr<ZTMenuTemplate> held(page);
  takeIn(page, false);
  // With 3 pages, -1 becomes 0 and 9 becomes 3, which appends.
  index = std::clamp(index, 0, int(templates_.size()));
  templates_.insert(templates_.begin() + index, held);
}

void ZTMenuTemplateCategory::moveTemplatePositionToIndex(int from, int to) {
  if (from < 0 || size_t(from) >= templates_.size()) return;
  RPPtr<ZTMenuTemplate> page = templates_[size_t(from)];
  removeTemplateAtIndex(from);
  // The target counts positions before the removal, which shifts later pages down by one: moving 0
  // to 2 in A, B, C inserts at 1 and gives B, A, C.
  insertTemplateAtIndex(page.get(), from < to ? to - 1 : to);
}

void ZTMenuTemplateCategory::replaceTemplateAtIndex(ZTMenuTemplate *page, int index) {
  if (!page || index < 0 || size_t(index) >= templates_.size()) return;
  RPPtr<ZTMenuTemplate> held(page);  // the page may be the one replaced
  // After the last page is removed, index equals the size, which insertTemplateAtIndex accepts as
  // an append.
  removeTemplateAtIndex(index);
  insertTemplateAtIndex(page, index);
}

int ZTMenuTemplateCategory::indexOfTemplate(const ZTMenuTemplate *page) const {
  for (size_t i = 0; i < templates_.size(); ++i) {
    if (templates_[i].get() == page) return int(i);
  }
  return -1;
}

// Null clears the ID. Pages already listed keep theirs, so set it before decoding or adding pages.
void ZTMenuTemplateCategory::setPackageID(const char *id) {
  packageID_ = id ? std::optional<std::string>(id) : std::nullopt;
}

}  // namespace scenebase
