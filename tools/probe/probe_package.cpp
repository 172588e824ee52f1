/*
 * Serves the package subcommand: lists the manager's packages, installs or exports an archive, or
 * prints one package as a text tree. probePackage picks the action from the first argument
 * together with the exact argument count, so a stray extra word ends in the usage text. The work
 * goes through the shared package manager, which hands out the package pointers; nothing here
 * frees them. packageTreeText builds the tree as one string, with managerText and resText filling
 * in the resource lists. Exit codes are 0 for success, 1 for a failed action and 2 for wrong
 * usage.
 */
#include "probe.h"
#include "probe_scenebase.h"

#include "ZTMenuPackageMgr.h"

#include <cstdio>
#include <cstring>

using namespace scenebase;

namespace {

// A null item gives an empty string, so resText can join the parts without testing them and an
// absent picture leaves out its key too. Key mask with offset 4096 and length 200 gives " mask
// 4096+200"; the leading space is the separator.
std::string storageText(const char *key, const ZTMenuStorageItem *s) {
  if (!s) return std::string();
  std::string out;
  appendf(out, " %s %lld+%lld", key, s->offset(), s->length());
  return out;
}

std::string resText(const ZTMenuResObject *item) {
  std::string out;
  appendf(out, "ID %s name %s thumbnailID %s sourceType %d", quoted(item->ID()).c_str(),
          quoted(item->name()).c_str(), quoted(item->thumbnailID()).c_str(), item->sourceType());
  // The casts are separate tests, not an else chain: an item that matches none of them keeps just
  // the common fields above, and a matching one adds its own.
  if (const auto *icon = dynamic_cast<const ZTMenuIconItem *>(item))
    out += storageText("picture", icon->storageItem());
  if (const auto *bg = dynamic_cast<const ZTMenuBgItem *>(item)) {
    out += storageText("picture43", bg->storageItem43()) + storageText("picture169", bg->storageItem169());
    appendf(out, " stretchMode %d padColor %s", bg->stretchMode(), colorText(bg->padColor()).c_str());
  }
  if (const auto *b = dynamic_cast<const ZTMenuButtonItem *>(item)) {
    out += storageText("frame", b->storageFrameIcon()) + storageText("mask", b->storageMaskIcon()) +
           storageText("sample", b->storageSampleThumbnail()) +
           storageText("previous", b->storagePreviousIcon()) + storageText("play", b->storagePlayIcon()) +
           storageText("next", b->storageNextIcon());
    appendf(out, " insertFrame %s", rectText(b->insertFrame()).c_str());
  }
  return out;
}

void managerText(std::string &out, const char *key, const ZTMenuResourceMgr *mgr) {
  appendf(out, "manager %s items %d\n", key, mgr->numberOfItemList());
  for (int i = 0; i < mgr->numberOfItemList(); ++i)
    appendf(out, "  item %d %s\n", i, resText(mgr->itemAtIndex(i)).c_str());
}

// Reports an unknown name on stderr itself, so callers just return 1 on null.
ZTMenuTemplatePackage *packageNamed(const std::string &name) {
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  ZTMenuTemplatePackage *package = mgr->packageByName(name.c_str());
  if (!package) std::fprintf(stderr, "error: no package named %s\n", name.c_str());
  return package;
}

int usage() {
  std::fprintf(stderr,
               "usage: discwright-probe package list\n"
               "       discwright-probe package install ARCHIVE [--replace]\n"
               "       discwright-probe package export NAME ARCHIVE\n"
               "       discwright-probe package dump NAME\n");
  return 2;
}

}  // namespace

std::string packageTreeText(ZTMenuTemplatePackage &package) {
  std::string out;
  appendf(out, "package %s ID %s\n", quoted(package.name()).c_str(), quoted(package.ID()).c_str());
  for (int c = 0; c < package.numberOfCategoryList(); ++c) {
    const ZTMenuTemplateCategory *category = package.categoryAtIndex(c);
    appendf(out, "category %d %s pages %d\n", c, quoted(category->name()).c_str(),
            category->numberOfTemplateList());
    for (int t = 0; t < category->numberOfTemplateList(); ++t) {
      const ZTMenuTemplate *page = category->templateAtIndex(t);
      appendf(out, "  template %d %s elements %d texts %d buttons %d artclips %d\n", t,
              quoted(page->name()).c_str(),
              page->countOfTextList() + page->countOfButtonList() + page->countOfArtclipsList(),
              page->countOfTextList(), page->countOfButtonList(), page->countOfArtclipsList());
      // Added straight to the string rather than through appendf, which keeps at most 4095 bytes
      // per call; a page with many elements can be longer.
      out += templateText(*page, "    ");
    }
  }
  managerText(out, "artclipResManger", package.artclipResManger());
  managerText(out, "backgroundResdManger", package.backgroundResManger());
  managerText(out, "frameButtonResManger", package.frameButtonResManger());
  managerText(out, "thumbnaiResMgr", package.thumbnaiResMgr());
  managerText(out, "prevButtonResManger", package.prevButtonResManger());
  managerText(out, "playButtonResManger", package.playButtonResManger());
  managerText(out, "nextButtonResManger", package.nextButtonResManger());
  managerText(out, "menuButtonResManager", package.menuButtonResManager());
  return out;
}

int probePackage(const std::vector<std::string> &args) {
  if (args.empty()) return usage();
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  const std::string &verb = args[0];
  if (verb == "list" && args.size() == 1) {
    for (int i = 0; i < mgr->numberOfPackageList(); ++i) {
      ZTMenuTemplatePackage *p = mgr->packageAtIndex(i);
      // Templates are counted per category, so the total is added up here: categories of 3 and 4
      // pages print as templates 7.
      int pages = 0;
      for (int c = 0; c < p->numberOfCategoryList(); ++c)
        pages += p->categoryAtIndex(c)->numberOfTemplateList();
      std::printf("%s\tcategories %d\ttemplates %d\t%s\n", p->name(), p->numberOfCategoryList(), pages,
                  p->folderPath());
    }
    return 0;
  }
  if (verb == "install" && (args.size() == 2 || (args.size() == 3 && args[2] == "--replace"))) {
    // The test above lets a third argument through only if it is --replace, so the count alone
    // gives the flag: two arguments pass false, three pass true.
    ZTMenuTemplatePackage *p = mgr->loadPackageFile(args[1].c_str(), args.size() == 3);
    if (!p) {
      std::fprintf(stderr, "error: %s\n", mgr->lastError().c_str());
      return 1;
    }
    std::printf("installed %s in %s\n", p->name(), p->folderPath());
    return 0;
  }
  if (verb == "export" && args.size() == 3) {
    ZTMenuTemplatePackage *p = packageNamed(args[1]);
    if (!p) return 1;
    if (!ZTMenuPackageMgr::savePackageToFile(p, args[2].c_str())) {
      std::fprintf(stderr, "error: cannot write the archive %s\n", args[2].c_str());
      return 1;
    }
    return 0;
  }
  if (verb == "dump" && args.size() == 2) {
    ZTMenuTemplatePackage *p = packageNamed(args[1]);
    if (!p) return 1;
    // Written with fputs because the tree is data: a percent sign in a name must not be read as a
    // printf format.
    std::fputs(packageTreeText(*p).c_str(), stdout);
    return 0;
  }
  return usage();
}
