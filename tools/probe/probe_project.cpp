/*
 * Creates, prints and edits project files from the command line. projectNew fills the shared
 * manager's current project with titles and menu pages made from a package template, and saves it
 * through the manager. projectDump and projectSet instead read a project into an object of their
 * own with readProject, so the manager's current project plays no part; projectSet writes its
 * object back to the same path. The three commands create a ProbeGuiApp once the argument count or
 * options have been checked, and before a package or project is loaded. Wrong usage returns 2,
 * other failures 1.
 */
#include "RPFileCheck.h"
#include "probe.h"
#include "probe_support.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPTemporaryFolder.h"
#include "RPTimebase.h"
#include "ZTDVDVideoMgr.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplatePackage.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace discwright;
using namespace scenebase;

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: discwright-probe project new --package PKG --template INDEX --add FILE... [--pal] [--43] "
      "--save P.oztproject\n"
      "       discwright-probe project dump P.oztproject\n"
      "       discwright-probe project set P.oztproject KEY VALUE\n");
  return 2;
}

// Treats the categories as one continuous list. With categories of 3 and 4 templates, index 5 is
// not below 3, becomes 2, and picks the third template of the second category. An index past the
// end gives null. The index must not be negative, because a negative one would pass the first
// comparison; projectNew checks that before calling.
ZTMenuTemplate *templateAt(ZTMenuTemplatePackage *package, int index) {
  for (int c = 0; c < package->numberOfCategoryList(); ++c) {
    ZTMenuTemplateCategory *category = package->categoryAtIndex(c);
    if (index < category->numberOfTemplateList()) return category->templateAtIndex(index);
    index -= category->numberOfTemplateList();
  }
  return nullptr;
}

bool parseInt(const std::string &text, int64_t &value) {
  // strtoll reports overflow through errno and does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  char *end = nullptr;
  // Base 0 takes the base from the prefix: "0x10" is 16 and "010" is 8.
  const long long v = std::strtoll(text.c_str(), &end, 0);
  // Refuses overflow, text without digits (the empty string too) and trailing characters such as
  // "12a". value is left unchanged then.
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  value = v;
  return true;
}

// The read is bounded by the unarchiver's own size limit, so a larger file is refused before
// decoding. Both steps report through error, and a null result means one of them failed.
RPPtr<ZTDVDVideo> readProject(const std::string &path, QString &error) {
  QByteArray bytes;
  if (!RPReadRegularFile(QString::fromStdString(path), KeyedUnarchiver::maxArchiveSize, bytes, &error))
    return nullptr;
  return ZTDVDVideoMgr::projectWithData(bytes, &error);
}

// A missing button wins over the flag, so "hidden" means that the button exists but is switched
// off.
const char *shown(ZTMenuButton *button, bool show) {
  if (!button) return "none";
  return show ? "shown" : "hidden";
}

// Collects the lines first and prints them in one loop at the end, where they are converted to
// UTF-8. Parts that may be absent, such as the tip mode, a trim or the instance, print as none, so
// the output still shows that they were looked at.
void dump(ZTDVDVideo *video) {
  QStringList out;
  out << QStringLiteral("DVDName: %1").arg(video->DVDName());
  out << QStringLiteral("workSpacePath: %1").arg(video->workSpacePath());
  out << QStringLiteral("tvStandard: %1").arg(video->tvStandard());
  out << QStringLiteral("aspectRatio: %1").arg(video->aspectRatio());
  out << QStringLiteral("burnTo: %1").arg(video->burnTo());
  out << QStringLiteral("playBackMode: %1").arg(video->playBackMode());
  out << QStringLiteral("burnToDir: %1").arg(video->burnToDir());
  out << QStringLiteral("hidBurnToPath: %1 (stored %2)")
             .arg(int(video->hidBurnToPath()))
             .arg(int(video->storedHidBurnToPath()));
  if (ZTDiscTipMode *tip = video->tipMode())
    out << QStringLiteral("tipMode: level=%1 disc=%2 seconds=%3 bitRate=%4 tip=%5")
               .arg(tip->bitRateLevel())
               .arg(tip->dvdDisc())
               .arg(tip->soureTime())
               .arg(tip->usableBitRate())
               .arg(tip->tipStr());
  else
    out << QStringLiteral("tipMode: none bitRate=%1").arg(ZTDiscTipMode::usableBitRateOf(nullptr));
  ZTDVDTitleset *set = video->titleSet();
  out << QStringLiteral("hasMenu: %1").arg(int(set->hasMenu()));
  out << QStringLiteral("titles: %1").arg(set->countOfTitles());
  for (int i = 0; i < set->countOfTitles(); ++i) {
    ZTDVDTitle *title = set->objectInTitlesAtIndex(i);
    auto vob = title->vob();
    // Stays "none" unless the vob, its editor context and its cut model all exist.
    QString trim = QStringLiteral("none");
    if (vob && vob->editorContext())
      if (auto cut = vob->editorContext()->cutModel())
        trim = QStringLiteral("%1-%2").arg(cut->startTime()).arg(cut->endTime());
    // A title without a cover prints as 0x0, the size of a null QImage.
    const QImage cover = title->iconImg();
    out << QStringLiteral("title %1: name=%2 duration=%3 trim=%4 cover=%5x%6 path=%7")
               .arg(i)
               .arg(title->name())
               .arg(vob ? vob->duration() : -1)
               .arg(trim)
               .arg(cover.width())
               .arg(cover.height())
               .arg(title->path());
  }
  const auto &menus = set->menus();
  out << QStringLiteral("menus: %1").arg(menus.size());
  for (size_t p = 0; p < menus.size(); ++p) {
    ZTMenuInstance *page = menus[p].get();
    ZTMenuTemplate *temp = page->menuTemp();
    out << QStringLiteral("page %1: buttons=%2 prev=%3 play=%4 next=%5 aspect=%6 timeBase=%7/%8 audio=%9")
               .arg(p)
               .arg(temp->countOfButtonList())
               .arg(QString::fromLatin1(shown(temp->prevButton(), temp->prevBtnShow())))
               .arg(QString::fromLatin1(shown(temp->playButton(), temp->playBtnShow())))
               .arg(QString::fromLatin1(shown(temp->nextButton(), temp->nextBtnShow())))
               .arg(int(temp->aspect()))
               .arg(page->timeBaseNum())
               .arg(page->timeBaseDen())
               .arg(page->audioPath().isEmpty() ? QStringLiteral("none") : page->audioPath());
    for (int k = 0; k < temp->countOfButtonList(); ++k) {
      ZTMenuButton *button = temp->buttonAtIndex(k);
      // The label may be null, which prints as empty text.
      const char *label = button->labeString();
      out << QStringLiteral("  button %1: label=%2 thumbnail=%3")
                 .arg(k)
                 .arg(QString::fromUtf8(label ? label : ""))
                 .arg(button->thumbnailBytes().empty() ? QStringLiteral("no") : QStringLiteral("yes"));
    }
  }
  if (auto instance = set->instance())
    out << QStringLiteral("instance: buttons=%1 timeBase=%2/%3")
               .arg(instance->menuTemp()->countOfButtonList())
               .arg(instance->timeBaseNum())
               .arg(instance->timeBaseDen());
  else
    out << QStringLiteral("instance: none");
  for (const QString &l : out) std::printf("%s\n", l.toUtf8().constData());
}

// Checks the options and the template before it touches the project, then adds the titles, sets up
// the menus and saves last. A video that does not open therefore ends the command with no project
// written. --add takes the words up to the next one that starts with "--", and may be repeated.
int projectNew(const std::vector<std::string> &args) {
  std::string packageArg, templateArg, save;
  std::vector<std::string> files;
  bool pal = false, aspect43 = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Moves i on to the value, so the loop does not read it again as an option. It returns false
    // when the option is the last word, and otherwise takes the next word whatever it looks like.
    auto next = [&](std::string &into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--package") {
      if (!next(packageArg)) return usage();
    } else if (a == "--template") {
      if (!next(templateArg)) return usage();
    } else if (a == "--save") {
      if (!next(save)) return usage();
    } else if (a == "--pal") {
      pal = true;
    } else if (a == "--43") {
      aspect43 = true;
    } else if (a == "--add") {
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) files.push_back(args[++i]);
    } else {
      return usage();
    }
  }
  int64_t templateIndex = 0;
  // A missing --template leaves templateArg empty, which parseInt refuses, so this covers all
  // three required options. --add is not required; without it the project is saved with no titles
  // added.
  if (packageArg.empty() || save.empty() || !parseInt(templateArg, templateIndex)) return usage();
  ProbeGuiApp app;
  std::string error;
  ZTMenuTemplatePackage *package = probeOpenPackage(packageArg, error, "project-", false);
  if (!package) return probeFail(QString::fromStdString(error));
  // The range is checked on the 64-bit value before it is narrowed to int. Without that,
  // 4294967296 would turn into 0 and quietly select the first template.
  ZTMenuTemplate *reference =
      templateIndex >= 0 && templateIndex < (1 << 20) ? templateAt(package, int(templateIndex)) : nullptr;
  if (!reference) return probeFail(QStringLiteral("the package has no template %1").arg(templateIndex));

  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  // Changes the manager's current project in place, because saveProjectFile below is given just a
  // path and no project.
  ZTDVDVideo *video = mgr.dvdVideo();
  if (pal) video->setTvStandard(ZTDVDVideo::ZTTVStandardPAL);
  if (aspect43) video->setAspectRatio(ZTDVDVideo::ZTAspectRatio43);
  // As the menu step builds pages: the template takes the project's aspect
  // (frames stay in the reference space).
  auto temp = rpMake<ZTMenuTemplate>(*reference);
  // Set on the copy, so the template in the package keeps its own aspect.
  temp->setAspect(aspect43 ? DVDMenuAspect43 : DVDMenuAspect169);
  ZTDVDTitleset *set = video->titleSet();
  int64_t seconds = 0;
  for (const std::string &file : files) {
    // The absolute path is handed on, so the title does not depend on the directory the command
    // was run in.
    const QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
    auto title = ZTDVDTitle::initWith(path);
    if (!title) return probeFail(QStringLiteral("%1 does not open as a video").arg(path));
    // Adds up the durations for the tip mode: videos of 60 and 90 give a soureTime of 150.
    seconds += title->vob()->duration();
    set->addTitlesObject(title);
  }
  // Comes after the loop, so the title set already holds its titles when the menus are set up from
  // the template.
  set->setUpMenusWith(ZTMenuInstance::initWith(temp));
  video->tipMode()->setSoureTime(seconds);
  if (!mgr.saveProjectFile(QString::fromStdString(save))) return probeFail(mgr.lastError());
  std::printf("saved %s: %d titles, %zu pages\n", save.c_str(), set->countOfTitles(), set->menus().size());
  return 0;
}

int projectDump(const std::vector<std::string> &args) {
  if (args.size() != 1) return usage();
  ProbeGuiApp app;
  QString error;
  auto video = readProject(args[0], error);
  if (!video) return probeFail(error);
  dump(video.get());
  return 0;
}

// Changes one field and writes the project back over the file it was read from. A bad key or value
// returns before the write, so the file stays as it was.
int projectSet(const std::vector<std::string> &args) {
  if (args.size() != 3) return usage();
  ProbeGuiApp app;
  QString error;
  auto video = readProject(args[0], error);
  if (!video) return probeFail(error);
  const std::string &key = args[1];
  const QString text = QString::fromStdString(args[2]);
  int64_t number = 0;
  // Parsed up front but tested after the text keys, so a DVDName of "2024" or "abc" is accepted
  // alike.
  const bool isNumber = parseInt(args[2], number);
  if (key == "DVDName") {
    video->setDVDName(text);
  } else if (key == "workSpacePath") {
    video->setWorkSpacePath(text);
  } else if (key == "burnToDir") {
    video->setBurnToDir(text);
  } else if (!isNumber) {
    // The branches below all take a number, so this test has to stay above them. An unknown key
    // with a text value also ends here, with the integer message rather than the unknown key one.
    return probeFail(
        QStringLiteral("%1 needs an integer, not \"%2\"").arg(QString::fromStdString(key), text));
  } else if (key == "tvStandard") {
    video->setTvStandard(number);
  } else if (key == "aspectRatio") {
    video->setAspectRatio(number);
  } else if (key == "burnTo") {
    video->setBurnTo(number);
  } else if (key == "playBackMode") {
    video->setPlayBackMode(number);
  } else if (key == "hidBurnToPath") {
    // Any number other than 0 turns the flag on, -1 included.
    video->setHidBurnToPath(number != 0);
  } else if (key == "bitRateLevel" || key == "dvdDisc" || key == "soureTime") {
    // A project can come without a tip mode, so one is created before its field is set.
    if (!video->tipMode()) video->setTipMode(rpMake<ZTDiscTipMode>());
    ZTDiscTipMode *tip = video->tipMode();
    if (key == "bitRateLevel") tip->setBitRateLevel(number);
    if (key == "dvdDisc") tip->setDvdDisc(number);
    if (key == "soureTime") tip->setSoureTime(number);
  } else {
    return probeFail(QStringLiteral("unknown key %1").arg(QString::fromStdString(key)));
  }
  if (!KeyedArchiver::archiveRootObjectToFile(video.get(), QString::fromStdString(args[0])))
    return probeFail(QStringLiteral("cannot write %1").arg(QString::fromStdString(args[0])));
  return 0;
}

}  // namespace

int probeProject(const std::vector<std::string> &args) {
  if (args.empty()) return usage();
  // The iterator arithmetic needs at least one argument, which the check above ensures.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "new") return projectNew(rest);
  if (args[0] == "dump") return projectDump(rest);
  if (args[0] == "set") return projectSet(rest);
  return usage();
}
