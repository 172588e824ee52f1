// editor FILE [--context CTX] [--out CTX] [--seconds S]: the video editor in a
// window, opened as the title editor window opens it, with a host that prints
// each message it receives and writes the context after Save or Cancel.
#include "probe.h"
#include "probe_support.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPCropView.h"
#include "RPDemuxerSource.h"
#include "RPEditMenuView.h"
#include "RPSliderEdt.h"
#include "RPVideoEditorContext.h"
#include "RPVideoEditorViewControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Flushed at once, so a script reading a pipe can follow while the window is still open.
void print(const QString &line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Screen coordinates, so the printed rectangle can be used without knowing where the window
// stands.
QString rectText(const QWidget *w) {
  const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
  return QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Window and delegate in one: it shows the editor's view and prints each callback by name.
// contextDidChanged and editWindowWillClose go on to finish(), which stores the context and ends
// the event loop; the others only print.
class Host : public QWidget, public clipdesk::RPVideoEditorViewControlDelegate {
 public:
  explicit Host(QString out) : out_(std::move(out)) {}
  // Borrowed pointer, set by probeEditor and cleared before the editor goes out of scope there.
  clipdesk::RPVideoEditorViewControl *editor = nullptr;
  // The exit code of the command; becomes 1 when the context can't be written.
  int result = 0;

  void contextDidChanged(const RPPtr<clipdesk::RPVideoEditorContext> &context,
                         clipdesk::RPVideoEditorViewControl *) override {
    print(QStringLiteral("contextDidChanged"));
    finish(context.get());
  }
  void effectItemAplayToAllAction(clipdesk::RPVideoEditorContext *,
                                  clipdesk::RPVideoEditorViewControl *) override {
    print(QStringLiteral("effectItemAplayToAllAction"));
  }
  void waterMarkItemAplayToAllAction(clipdesk::RPVideoEditorContext *,
                                     clipdesk::RPVideoEditorViewControl *) override {
    print(QStringLiteral("waterMarkItemAplayToAllAction"));
  }
  void thumbImgDidChanged(const QString &path, clipdesk::RPVideoEditorViewControl *) override {
    print(QStringLiteral("thumbImgDidChanged %1").arg(path));
  }
  void editWindowWillClose(clipdesk::RPVideoEditorViewControl *sender) override {
    print(QStringLiteral("editWindowWillClose"));
    finish(sender->editContext().get());
  }

 protected:
  // Tells the editor first, while it is still set, then lets the window close and ends the loop.
  // This handler doesn't write the context itself.
  void closeEvent(QCloseEvent *event) override {
    if (editor) editor->windowDidClose();
    QWidget::closeEvent(event);
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }

 private:
  // Without --out or with a null context nothing is written, and that is no error. A failed write
  // sets result but still ends the loop, so the command can't hang.
  void finish(clipdesk::RPVideoEditorContext *context) {
    if (!out_.isEmpty() && context && !KeyedArchiver::archiveRootObjectToFile(context, out_)) {
      print(QStringLiteral("cannot write %1").arg(out_));
      result = 1;
    }
    // The zero timer puts off quitting until the loop runs again, after the editor's callback has
    // returned.
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }
  QString out_;
};

}  // namespace

int probeEditor(const std::vector<std::string> &args) {
  if (args.empty())
    return probeFail(QStringLiteral("usage: editor FILE [--context CTX] [--out CTX] [--seconds S]"));
  const std::string file = args[0];
  QString contextPath, out;
  // 0 sets no time limit: the window then stays until it is closed or the editor finishes.
  double seconds = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string &a = args[i];
    // An option given as the last word has no value and falls into the unknown argument branch.
    if ((a == "--context" || a == "--out" || a == "--seconds") && i + 1 < args.size()) {
      const QString value = QString::fromStdString(args[++i]);
      if (a == "--context") contextPath = value;
      if (a == "--out") out = value;
      if (a == "--seconds") seconds = value.toDouble();
    } else {
      return probeFail(QStringLiteral("unknown argument %1").arg(QString::fromStdString(a)));
    }
  }
  // Plain locals are enough here: they are declared before the application and so outlive it.
  int argc = 1;
  char name[] = "discwright-probe";
  char *argv[] = {name, nullptr};
  QApplication app(argc, argv);
  // Needed before a context is read or written as an archive.
  clipdesk::RPVideoEditRegisterArchiveClasses();

  auto source = rpMake<RPDemuxerSource>(file.c_str());
  if (source->openIOSource(true) < 0)
    return probeFail(QStringLiteral("cannot open %1").arg(QString::fromStdString(file)));
  RPPtr<clipdesk::RPVideoEditorContext> context;
  // Without --context the editor starts from a newly made context.
  if (contextPath.isEmpty()) {
    context = rpMake<clipdesk::RPVideoEditorContext>();
  } else {
    QString error;
    context =
        KeyedUnarchiver::unarchiveObjectOfClassWithFile<clipdesk::RPVideoEditorContext>(contextPath, &error);
    if (!context) return probeFail(QStringLiteral("cannot read the context %1: %2").arg(contextPath, error));
  }

  // Declared after the application, so it is destroyed first; a widget mustn't outlive its
  // QApplication.
  Host host(out);
  host.setWindowTitle(QStringLiteral("discwright-probe editor"));
  {
    // The inner block ends the editor's life before that of the host, its delegate.
    auto editor = clipdesk::RPVideoEditorViewControl::videoEditorViewCtrl();
    host.editor = editor.get();
    // Set before the source is handed over, so callbacks sent during the set-up already reach the
    // host.
    editor->setDelegate(&host);
    editor->setNeedShowApplyToAll(false);
    QWidget *view = editor->view();
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // With no margins and a fixed size, the view fills the window exactly and can't be stretched.
    host.setFixedSize(view->size());
    // Back to the start, so the editor doesn't begin where opening left the source.
    source->sourceSeek(0);
    editor->setSoureItem(source.get(), context);
    editor->setupFilterTab();
    host.show();
    // The 200 ms give the window time to be shown and laid out, as the rectangles are only right
    // after that. Capturing editor by reference works because exec() runs inside this block.
    QTimer::singleShot(200, &host, [&host, &editor] {
      print(QStringLiteral("ready editor %1").arg(rectText(editor->view())));
      print(QStringLiteral("slider %1").arg(rectText(editor->playerTrackSlider())));
      print(QStringLiteral("crop %1").arg(rectText(editor->cropView())));
      // Button frames are relative to the menu view, so their corners are mapped to the screen, as
      // rectText does for whole widgets.
      for (int i = 0; i < editor->menuView()->buttonCount(); ++i)
        print(QStringLiteral("tab %1 x=%2 y=%3 w=%4 h=%5")
                  .arg(i)
                  .arg(editor->menuView()->mapToGlobal(editor->menuView()->btnFrame(i).topLeft()).x())
                  .arg(editor->menuView()->mapToGlobal(editor->menuView()->btnFrame(i).topLeft()).y())
                  .arg(editor->menuView()->btnFrame(i).width())
                  .arg(editor->menuView()->btnFrame(i).height()));
      for (const char *button : {"playButton", "stopButton", "captureButton", "cancelButton", "saveButton"})
        print(QStringLiteral("%1 %2").arg(QString::fromLatin1(button), rectText(editor->button(button))));
      (void)host;
    });
    // Goes through close(), so the same closeEvent runs as when the user shuts the window; 1.5
    // seconds become 1500 ms.
    if (seconds > 0) QTimer::singleShot(int(seconds * 1000), &host, [&host] { host.close(); });
    app.exec();
    // Cleared while the editor still exists, so a later close event finds null and skips it.
    host.editor = nullptr;
  }
  return host.result;
}
