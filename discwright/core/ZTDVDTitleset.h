#pragma once

#include "KeyedArchivable.h"
#include "ZTDVDTitle.h"
#include "ZTMenuInstance.h"

#include <QObject>

#include <vector>

namespace discwright {

// The disc's titles in play order and its menu pages. The chosen template is
// cut into pages whose title buttons show consecutive titles; every change of
// the titles refills the pages so that each title keeps exactly one button.
class ZTDVDTitleset : public QObject, public KeyedArchivable {
  Q_OBJECT

 public:
  using TitleList = std::vector<RPPtr<ZTDVDTitle>>;
  using MenuList = std::vector<RPPtr<ZTMenuInstance>>;

  // The bare object that decoding starts from (hasMenu NO).
  ZTDVDTitleset();
  ~ZTDVDTitleset() override;
  // A title set as the program makes it: hasMenu YES.
  static RPPtr<ZTDVDTitleset> newTitleset();

  // Paging.
  void setUpMenusWith(const RPPtr<ZTMenuInstance> &instance);
  void setUpMenusAreadySet(const RPPtr<ZTMenuInstance> &instance);
  int updateTemp(MenuList &pages, scenebase::ZTMenuTemplate *reference);
  void addTemp(MenuList &pages, scenebase::ZTMenuTemplate *reference, int first);
  static void removeNeedlessTitleBtn(scenebase::ZTMenuTemplate *temp, int index);
  static void deleteUnNecessaryBtn(const MenuList &pages);
  static void deleteLastMenuNextBtn(const MenuList &pages);
  static void deleteFirstMenuLastBtn(const MenuList &pages);
  void updateMenuBehindIndex(int page);
  int getStartTitleIndex(int page) const;
  scenebase::ZTMenuButton *getMenuBtnWith(int title) const;
  void updateTitleImageWith(int title);
  bool hasSetUpMenu() const { return !menus_.empty(); }
  const MenuList &menus() const { return menus_; }
  void setMenus(const MenuList &menus) { menus_ = menus; }
  bool hasMenu() const { return hasMenu_; }
  bool menuNeedRefresh() const { return menuNeedRefresh_; }
  RPPtr<ZTMenuInstance> instance() const { return instance_; }

  // Titles.
  const TitleList &titles() const { return titles_; }
  int countOfTitles() const { return int(titles_.size()); }
  ZTDVDTitle *objectInTitlesAtIndex(int index) const;
  void addTitlesObject(const RPPtr<ZTDVDTitle> &title);
  void insertObject(const RPPtr<ZTDVDTitle> &title, int index);
  // Indexes ascending; each title goes to its index in the grown list.
  void insertTitles(const TitleList &titles, const std::vector<int> &indexes);
  void removeObjectFromTitlesAtIndex(int index);
  void removeTitlesAtIndexes(const std::vector<int> &indexes);
  void removeTitlesObject(const ZTDVDTitle *title);
  // Moves the title at `from` so that it ends at `to` (both clamped), with
  // one refill of the pages.
  void moveObjectInTitles(int from, int to);
  void setTitles(const TitleList &titles);

  // False for a title set whose archive did not read.
  bool isUsable() const { return usable_; }
  const char *archiveClassName() const override { return "ZTDVDTitleset"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  // Told after the list changed and the pages were refilled, on the thread
  // that changed it (the main thread). Several titles changed at once are told
  // one by one, in an order that replays the change on a copy of the list.
  void titlesInserted(int first, int last);
  void titlesRemoved(int first, int last);
  void titleMoved(int from, int to);
  // setTitles replaced the whole list.
  void titlesReplaced();

 private:
  void titlesChanged();
  void fillButton(scenebase::ZTMenuButton *button, int title);
  // The cutting loop from title `first` on, appending closed pages.
  void cutPages(MenuList &pages, scenebase::ZTMenuTemplate *reference, int first);
  // Title buttons of the reference; a template without any is treated as one
  // with a single button position, made from nothing.
  static int referenceButtons(const scenebase::ZTMenuTemplate *reference);

  TitleList titles_;
  RPPtr<ZTMenuInstance> instance_;
  bool hasMenu_ = false;
  bool menuNeedRefresh_ = false;
  MenuList menus_;
  bool usable_ = true;
};

}  // namespace discwright
