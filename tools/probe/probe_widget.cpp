// widget slider|tabbar|trim|crop|panels|watermark [--frame PICTURE] [--lang NAME]
// [--grab FILE.png] [--seconds S]: one of the video editor's widgets in a
// window of its own, its delegate messages and model changes printed as lines.
#include "probe.h"
#include "probe_support.h"
#include "probe_widget_panels.h"
#include "probe_widget_watermark.h"

#include "RPCutViewItem.h"
#include "RPEditMenuView.h"
#include "RPSliderEdt.h"
#include "RPUserDefaults.h"
#include "RPVideoSettingsCut.h"
#include "ZTInternationalizationMgr.h"
#include "ZTNotificationCenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Flushes after the line because stdout is block buffered on a pipe, where a program reading along
// would otherwise get the events late.
void print(const QString &line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString rectText(const QRect &r) {
  return QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Gives screen coordinates, so the printed rectangles can be used directly to place the mouse,
// wherever the window ended up.
QRect globalRect(const QWidget *w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Prints the slider's state at each mouse message. The values are read back from the slider rather
// than taken from the message, so a line shows what the slider holds at that moment. The pointer
// is borrowed; the slider is a child of the window.
class SliderListener : public QObject, public clipdesk::RPSliderEdtDelegate {
 public:
  explicit SliderListener(clipdesk::RPSliderEdt *slider) : slider_(slider) {}
  void hnSliderMouseDown(QObject *) override { report("down"); }
  void hnSliderMouseDrag(QObject *) override { report("drag"); }
  void hnSliderMouseUp(QObject *) override { report("up"); }

 private:
  void report(const char *what) {
    print(QStringLiteral("slider %1 type=%2 knob=%3 start=%4 end=%5")
              .arg(QLatin1String(what))
              .arg(slider_->getDragType())
              .arg(slider_->getKnobValue())
              .arg(slider_->getCutStartValue())
              .arg(slider_->getCutEndValue()));
  }
  clipdesk::RPSliderEdt *slider_;
};

class TabListener : public QObject, public clipdesk::RPEditMenuViewDelegate {
 public:
  void editMenuViewSelectIndex(int64_t index) override { print(QStringLiteral("select %1").arg(index)); }
};

// The language by display name or by code.
std::optional<QString> languageName(const QString &name) {
  auto *manager = discwright::ZTInternationalizationMgr::sharedObject();
  for (const char *code : {"en", "ja", "zh-Hans", "fr", "de", "it", "es", "pt-BR"}) {
    // Either spelling leads to the display name, since that is the form handed to setLanguage:
    // "fr" and the name the manager gives for "fr" return the same string. A language outside this
    // list ends in nullopt.
    const QString display = manager->languageWithCode(QString::fromLatin1(code));
    if (name == QLatin1String(code) || name == display) return display;
  }
  return std::nullopt;
}

}  // namespace

// Checks the arguments, switches the language if asked, builds one widget with its listener, then
// runs the event loop until a grab, the time limit or the closing of the window ends it. Each
// branch that builds a widget supplies ready, which the poll timer calls once the window is
// exposed.
int probeWidget(const std::vector<std::string> &args) {
  if (args.empty())
    return probeFail(
        QStringLiteral("usage: widget slider|tabbar|trim|crop|panels|watermark [--frame PICTURE] [--lang "
                       "NAME] [--grab FILE.png]"));
  const QString kind = QString::fromStdString(args[0]);
  QString lang, grab, framePath;
  double seconds = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string &a = args[i];
    // An option that stands last has no value and falls to the else branch, so it is reported as
    // an unknown argument.
    if ((a == "--lang" || a == "--grab" || a == "--seconds" || a == "--frame") && i + 1 < args.size()) {
      const QString value = QString::fromStdString(args[++i]);
      if (a == "--lang") lang = value;
      if (a == "--grab") grab = value;
      // Text that is not a number converts to 0, which later means no time limit.
      if (a == "--seconds") seconds = value.toDouble();
      if (a == "--frame") framePath = value;
    } else {
      return probeFail(QStringLiteral("unknown argument %1").arg(QString::fromStdString(a)));
    }
  }
  const bool editPanels = kind == u"crop" || kind == u"panels";
  const bool watermark = kind == u"watermark";
  // The kind and the need for a picture are checked before QApplication exists, so a mistyped
  // command ends without needing a display.
  if (kind != u"slider" && kind != u"tabbar" && kind != u"trim" && !editPanels && !watermark)
    return probeFail(
        QStringLiteral("unknown widget %1 (slider, tabbar, trim, crop, panels or watermark)").arg(kind));
  if ((editPanels || watermark) && framePath.isEmpty())
    return probeFail(QStringLiteral("%1 needs --frame PICTURE").arg(kind));

  // QApplication keeps references to argc and argv, so they are locals declared before it and live
  // longer than it does.
  int argc = 1;
  char name[] = "discwright-probe";
  char *argv[] = {name, nullptr};
  QApplication app(argc, argv);
  // --lang holds for this run only: the stored language comes back at the end.
  struct StoredLanguage {
    const QString key = QString::fromLatin1(dwcommon::ZTUserLanguageKey);
    // Read when the struct is built, before setLanguage below can replace the stored value.
    const QVariant saved = RPUserDefaultsValue(key);
    bool changed = false;
    // Being a destructor, this also runs on the early returns further down, such as an unreadable
    // picture. A key that had no value before is removed again instead of being stored as an empty
    // one.
    ~StoredLanguage() {
      if (!changed) return;
      if (saved.isValid())
        RPUserDefaultsSetValue(key, saved);
      else
        RPUserDefaultsRemove(key);
    }
  } stored;
  if (!lang.isEmpty()) {
    const auto display = languageName(lang);
    if (!display) return probeFail(QStringLiteral("unknown language %1").arg(lang));
    // Set before the language changes, so that the old value is put back on whatever path the
    // function leaves by.
    stored.changed = true;
    discwright::ZTInternationalizationMgr::sharedObject()->setLanguage(*display);
    // Posted after the new language is in place and before the widgets below are created.
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  }

  QWidget window;
  window.setWindowTitle(QStringLiteral("discwright-probe widget %1").arg(kind));
  // The owners from here on are declared after window and so are destroyed before it, while the
  // widgets they point to still exist.
  std::unique_ptr<QObject> listener;
  std::unique_ptr<clipdesk::RPCutViewItem> trimPanel;
  clipdesk::RPVideoSettingsCut cut;
  std::function<void()> ready;
  std::unique_ptr<QObject> editPanelsOwner;

  if (editPanels) {
    const QImage frame(framePath);
    if (frame.isNull() || frame.width() < 1 || frame.height() < 1)
      return probeFail(QStringLiteral("cannot read the picture %1").arg(framePath));
    editPanelsOwner = probeBuildEditPanels(window, kind, frame, ready);
  } else if (watermark) {
    QString error;
    editPanelsOwner = setupWatermarkProbe(window, framePath, &error, &ready);
    if (!editPanelsOwner) return probeFail(error);
  } else if (kind == u"slider") {
    window.resize(300, 60);
    auto *slider = new clipdesk::RPSliderEdt(&window);
    slider->setGeometry(40, 15, 220, 30);
    slider->setMaxValue(1000);
    slider->setCutEndValue(1000);
    // Held by its own type until setDelegate has its pointer, because a plain QObject pointer does
    // not convert to the delegate interface. Moving it to listener then keeps it alive beyond this
    // branch.
    auto sliderListener = std::make_unique<SliderListener>(slider);
    slider->setDelegate(sliderListener.get());
    listener = std::move(sliderListener);
    // Captures the pointer by value, as the local variable is gone by the time the timer calls
    // ready.
    ready = [slider] { print(QStringLiteral("ready slider %1").arg(rectText(globalRect(slider)))); };
  } else if (kind == u"tabbar") {
    window.resize(640, 30);
    auto *bar = new clipdesk::RPEditMenuView(&window);
    bar->setGeometry(0, 0, 640, 30);
    auto tabListener = std::make_unique<TabListener>();
    bar->setDelegate(tabListener.get());
    listener = std::move(tabListener);
    for (const char *tab :
         {"Trim", "Crop", "Rotate", "Watermark", "Effects", "Subtitle", "Chapter", "Volume"})
      bar->addItemWith(QString::fromLatin1(tab));
    bar->selectIndex(0);
    ready = [bar] {
      print(QStringLiteral("ready tabbar %1").arg(rectText(globalRect(bar))));
      for (int i = 0; i < bar->buttonCount(); ++i)
        print(
            QStringLiteral("button %1 %2 title=%3").arg(i).arg(rectText(bar->btnFrame(i)), bar->btnTitle(i)));
    };
  } else {
    // The LL suffix matters: 3600 times 1'000'000 is 3'600'000'000, more than a 32-bit int can
    // hold.
    cut.setTotalTime(3600LL * 1'000'000);
    cut.setEndTime(3600LL * 1'000'000);
    // Connected after the times are set, so the initial values print no start or end line and the
    // lines that appear come from later changes.
    QObject::connect(&cut, &clipdesk::RPVideoSettingsCut::startTimeChanged,
                     [](qint64 t) { print(QStringLiteral("start %1").arg(t)); });
    QObject::connect(&cut, &clipdesk::RPVideoSettingsCut::endTimeChanged,
                     [](qint64 t) { print(QStringLiteral("end %1").arg(t)); });
    trimPanel = clipdesk::RPCutViewItem::sharedInstance();
    trimPanel->setRepresentedObject(&cut);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(trimPanel->view());
    window.resize(trimPanel->view()->size());
    trimPanel->viewWillAppear();
    ready = [panel = trimPanel.get()] {
      print(QStringLiteral("ready trim %1").arg(rectText(globalRect(panel->view()))));
      const std::pair<const char *, QWidget *> fields[] = {
          {"startHH", panel->startHHTF()}, {"startMM", panel->startMMTF()}, {"startSS", panel->startSSTF()},
          {"endHH", panel->endHHTF()},     {"endMM", panel->endMMTF()},     {"endSS", panel->endSSTF()}};
      for (const auto &[name, field] : fields)
        print(QStringLiteral("field %1 %2").arg(QLatin1String(name), rectText(globalRect(field))));
    };
  }

  window.move(100, 100);
  window.show();
  // Reports once the window is on the screen, then grabs or keeps running.
  auto *poll = new QTimer(&app);
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [&] {
    // Before the window is exposed its position may not be settled, and the rectangles that ready
    // prints could be wrong. The handle is tested first because it is null until the native window
    // exists.
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) return;
    // Stopped before reporting, so ready runs once. Without --grab the program then stays open for
    // interaction.
    poll->stop();
    ready();
    if (!grab.isEmpty()) {
      const QImage image = window.grab().toImage();
      if (!image.save(grab)) {
        print(QStringLiteral("error: cannot write %1").arg(grab));
        app.exit(1);
        return;
      }
      print(QStringLiteral("grab %1 %2x%3").arg(grab).arg(image.width()).arg(image.height()));
      app.exit(0);
    }
  });
  poll->start();
  // Turns seconds into whole milliseconds, so 2.5 becomes 2500. The clock starts here, before the
  // event loop, and not at the ready line.
  if (seconds > 0) QTimer::singleShot(int(seconds * 1000), &app, [&] { app.exit(0); });
  const int code = app.exec();
  // Pairs with the viewWillAppear call of the trim branch; the other kinds leave trimPanel null.
  if (trimPanel) trimPanel->viewWillDisappear();
  return code;
}
