// convert and author: a project file through the title and menu converters
// and the authoring run, driven the way the burn run drives them.
#include "probe.h"
#include "probe_support.h"

#include "RPFormatDescriptionMgr.h"
#include "ZTDVDFormat.h"
#include "ZTDVDMenuConvert.h"
#include "ZTDVDResources.h"
#include "ZTDVDVideoMgr.h"
#include "ZTtitleConvert.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

using namespace discwright;

// The disc commands' image build (FOLDER IMAGE NAME LOG); prints its message codes.
int probeBuildIsoImage(const QStringList &args);

namespace {

// Prints the converter's reports (they come on task threads) and waits for
// the one end code of a run.
class ConvertPrinter : public ZTtitleConvertDelegate {
 public:
  void convertProcessAtPercent(ZTtitleConvert *, float percent) override {
    std::lock_guard lock(m_);
    const int whole = int(percent * 100.0f);
    if (whole / 10 == last_ / 10) return;  // every ten percent is enough
    last_ = whole;
    std::printf("progress=%d\n", whole);
    std::fflush(stdout);
  }
  void convertEnd(ZTtitleConvert *, int endCode) override {
    std::lock_guard lock(m_);
    std::printf("end code=%d\n", endCode);
    std::fflush(stdout);
    code_ = endCode;
    ++ends_;
    cv_.notify_all();
  }
  bool waitFor(double seconds) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return ends_ > 0; });
  }
  int code() {
    std::lock_guard lock(m_);
    return code_;
  }
  void reset() {
    std::lock_guard lock(m_);
    ends_ = 0;
    code_ = -1;
    last_ = -100;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int ends_ = 0;
  int code_ = -1;
  int last_ = -100;
};

// One converter run on a thread of its own, as the burn run starts it on a
// global queue; stopped after stopAfter seconds when that is not negative.
int runConverter(ZTtitleConvert &converter, ConvertPrinter &printer, double stopAfter) {
  printer.reset();
  std::thread worker([&] { converter.startConvert(); });
  if (stopAfter >= 0 && !printer.waitFor(stopAfter)) converter.stopConvert();
  worker.join();
  for (const QString &path : converter.outFilePaths())
    std::printf("%s=%s\n", QFileInfo(path).isFile() ? "output" : "missing", path.toUtf8().constData());
  if (printer.code() != 0 && !converter.lastError().isEmpty())
    std::printf("error=%s\n", converter.lastError().toUtf8().constData());
  std::fflush(stdout);
  return printer.code();
}

struct Options {
  std::string project, out, iso;
  bool titles = true, menus = true;
  double stopAfter = -1;
  int units = 0;  // conversions at once; 0 from the cores
};

bool parse(const std::vector<std::string> &args, Options &o, bool author) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (!author && a == "--titles") {
      o.menus = false;
    } else if (!author && a == "--menus") {
      o.titles = false;
    } else if (!author && a == "--stop-after" && i + 1 < args.size()) {
      try {
        o.stopAfter = std::stod(args[++i]);
      } catch (...) {
        return false;
      }
    } else if (a == "--units" && i + 1 < args.size()) {
      try {
        o.units = std::stoi(args[++i]);
      } catch (...) {
        return false;
      }
    } else if (author && a == "--out" && i + 1 < args.size()) {
      o.out = args[++i];
    } else if (author && a == "--iso" && i + 1 < args.size()) {
      o.iso = args[++i];
    } else if (a.rfind("--", 0) != 0 && o.project.empty()) {
      o.project = a;
    } else {
      return false;
    }
  }
  return !o.project.empty() && (!author || !o.out.empty()) && (o.titles || o.menus);
}

struct Loaded {
  RPPtr<RPFormatDescriptionMgr> presets;
  RPFormatDescription *format = nullptr;
  ZTDVDVideo *video = nullptr;
};

int load(const std::string &project, Loaded &l) {
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  if (!mgr.openProjectFile(QString::fromStdString(project)))
    return probeFail(mgr.lastError().isEmpty() ? QStringLiteral("the project holds no title")
                                               : mgr.lastError());
  l.video = mgr.dvdVideo();
  QString why;
  if (!l.video->checkForDisc(&why)) return probeFail(why);
  const QString presetPath = ZTDVDResources::dvdFormatPath();
  l.presets = RPFormatDescriptionMgr::readFromFile(presetPath.toUtf8().constData());
  if (l.presets) l.format = dvdFormatFor(*l.presets, *l.video);
  if (!l.format) return probeFail(QStringLiteral("no DVD preset in %1").arg(presetPath));
  return 0;
}

// Runs the title stage, then the menu stage, as the burn run does; the menu
// stage only after the titles ended with 0. Answers the last end code.
int convertStages(Loaded &l, const Options &o, RPPtr<ZTtitleConvert> &titles, RPPtr<ZTtitleConvert> &menus) {
  ConvertPrinter printer;
  titles = ZTtitleConvert::initWith(l.video);
  menus = ZTtitleConvert::initWith(l.video);
  titles->setDelegate(&printer);
  menus->setDelegate(&printer);
  int code = 0;
  if (o.titles) {
    std::printf("stage titles\n");
    titles->setFormat(l.format);
    titles->setMaxParallelUnits(o.units);
    titles->prepareConvertWith(l.video->titleSet()->titles());
    code = runConverter(*titles, printer, o.stopAfter);
  }
  if (code == 0 && o.menus && !l.video->titleSet()->menus().empty()) {
    std::printf("stage menus\n");
    menus->setFormat(l.format);
    menus->prepareConvertWith(l.video->titleSet()->menus());
    code = runConverter(*menus, printer, o.stopAfter);
  }
  titles->setDelegate(nullptr);
  menus->setDelegate(nullptr);
  return code;
}

class AuthorPrinter : public ZTDVDMenuConvertDelegate {
 public:
  explicit AuthorPrinter(QEventLoop &loop) : loop_(loop) {}
  void menuConvertProcessAtPercent(ZTDVDMenuConvert *, float percent) override {
    std::printf("progress=%d\n", int(percent * 100.0f));
  }
  void menuConvertEnd(ZTDVDMenuConvert *, int endCode) override {
    std::printf("end code=%d\n", endCode);
    code = endCode;
    loop_.quit();
  }
  int code = -1;

 private:
  QEventLoop &loop_;
};

}  // namespace

int probeConvert(const std::vector<std::string> &args) {
  Options o;
  if (!parse(args, o, false)) {
    std::fprintf(stderr, "usage: convert P.oztproject [--titles|--menus] [--stop-after SECONDS]\n");
    return 2;
  }
  ProbeGuiApp app;
  Loaded l;
  if (int r = load(o.project, l)) return r;
  RPPtr<ZTtitleConvert> titles, menus;
  return convertStages(l, o, titles, menus) == 0 ? 0 : 1;
}

int probeAuthor(const std::vector<std::string> &args) {
  Options o;
  if (!parse(args, o, true)) {
    std::fprintf(stderr, "usage: author P.oztproject --out DIR [--iso FILE]\n");
    return 2;
  }
  ProbeGuiApp app;
  Loaded l;
  if (int r = load(o.project, l)) return r;
  RPPtr<ZTtitleConvert> titles, menus;
  if (convertStages(l, o, titles, menus) != 0) return 1;

  std::printf("stage author\n");
  std::fflush(stdout);
  QEventLoop loop;
  AuthorPrinter printer(loop);
  auto run = rpMake<ZTDVDMenuConvert>();
  run->setDelegate(&printer);
  run->setFolderPath(QFileInfo(QString::fromStdString(o.out)).absoluteFilePath());
  run->setDvdVideo(l.video);
  run->setMenuPathArr(menus->outFilePaths());
  run->setTitlePathArr(titles->outFilePaths());
  // The run blocks its thread and reports on the main thread's loop.
  std::thread worker([&] { run->startMakeMenuBtn(); });
  loop.exec();
  worker.join();
  QCoreApplication::processEvents();
  std::printf("folder=%s\n", run->folderPath().toUtf8().constData());
  std::printf("log=%s\n", run->logPath().toUtf8().constData());
  std::fflush(stdout);
  if (printer.code != 0) return 1;
  if (o.iso.empty()) return 0;
  // The image of the folder, as the burn run builds it, named after the disc.
  std::printf("stage iso\n");
  std::fflush(stdout);
  return probeBuildIsoImage({run->folderPath(), QFileInfo(QString::fromStdString(o.iso)).absoluteFilePath(),
                             l.video->DVDName(), run->logPath()});
}
