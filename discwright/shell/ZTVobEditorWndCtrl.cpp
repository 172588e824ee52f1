/*
 * Shows one title in a top-level window and answers the video editor's callbacks about it.
 * Choosing a title stores it together with its video and marks editing as open; the context and
 * cover callbacks then act on that stored pair. Apply-to-all walks the whole title set instead,
 * and a new snapshot becomes the title's icon before its entry in the set is refreshed. The end of
 * an edit is only reported to the delegate; closing the window is a separate call.
 */
#include "ZTVobEditorWndCtrl.h"

#include "ZTSnapshotDirManager.h"
#include "ui_ZTVobEditorWndCtrl.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace discwright {

namespace {

// Asks the controller before the window closes by its close button.
class CloseWatcher : public QObject {
 public:
  CloseWatcher(ZTVobEditorWndCtrl *ctrl, QObject *parent) : QObject(parent), ctrl_(ctrl) {}
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Close && !ctrl_->windowShouldClose(static_cast<QWidget *>(watched)))
      event->ignore();
    return false;
  }

 private:
  // Not owned. The watcher is a child of the window, which the controller's destructor deletes, so
  // this pointer stays valid for the watcher's whole life.
  ZTVobEditorWndCtrl *ctrl_;
};

}  // namespace

ZTVobEditorWndCtrl::ZTVobEditorWndCtrl(QObject *parent) : QObject(parent) {}

ZTVobEditorWndCtrl::~ZTVobEditorWndCtrl() {
  // The window has no parent widget to delete it. If it was destroyed elsewhere, the QPointer is
  // already null.
  if (window_) delete window_.data();
}

QWidget *ZTVobEditorWndCtrl::window() {
  // Built on first use, and built again with a fresh ui_ if the earlier window was destroyed.
  if (!window_) {
    auto *window = new QWidget(nullptr, Qt::Window);
    ui_ = std::make_unique<Ui::ZTVobEditorWndCtrl>();
    ui_->setupUi(window);
    window->installEventFilter(new CloseWatcher(this, window));
    window_ = window;
  }
  return window_;
}

void ZTVobEditorWndCtrl::setTitleMode(ZTDVDTitle *title) {
  titleMode_ = RPPtr<ZTDVDTitle>(title);
  media_ = title ? title->vob() : nullptr;
  if (media_ && media_->demuxerSource()) media_->seekTo(0);
  // Rearms the close handling, which closeWindow() or the close button ends again.
  editorClosed_ = false;
  window()->show();
}

void ZTVobEditorWndCtrl::showWindow() {
  QWidget *w = window();
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    // The frame includes the title bar: 800x600 on a free area of 1920x1040 at the origin lands at
    // (560, 220).
    QRect frame = w->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    w->move(frame.topLeft());
  }
  w->show();
  w->raise();
  w->activateWindow();
}

void ZTVobEditorWndCtrl::editorWindowDidClose() {
  editorClosed_ = true;
}

void ZTVobEditorWndCtrl::closeWindow() {
  editorWindowDidClose();
  if (window_) window_->close();
}

bool ZTVobEditorWndCtrl::windowShouldClose(QWidget *) {
  if (!editorClosed_) editorWindowDidClose();
  return true;
}

void ZTVobEditorWndCtrl::languageDidChanged() {}

int32_t ZTVobEditorWndCtrl::getIndexWith(const ZTDVDTitle *object, const ZTDVDTitleset::TitleList &array) {
  // Matches by identity, not by name. The result 0 means either the first entry or no match.
  for (size_t i = 0; i < array.size(); ++i)
    if (array[i].get() == object) return int32_t(i);
  return 0;
}

void ZTVobEditorWndCtrl::updateTitleModeThumbnail() {
  if (!titleSet_ || !titleMode_) return;
  const auto &titles = titleSet_->titles();
  // A title that left the list has no button; another title's must not take its cover.
  for (size_t i = 0; i < titles.size(); ++i) {
    if (titles[i].get() == titleMode_.get()) {
      titleSet_->updateTitleImageWith(int(i));
      return;
    }
  }
}

void ZTVobEditorWndCtrl::contextDidChanged(const RPPtr<clipdesk::RPVideoEditorContext> &context, QObject *) {
  if (media_) media_->setVideoContext(context);
  if (delegate_) delegate_->VobEditorWndClose();
}

void ZTVobEditorWndCtrl::editWindowWillClose(QObject *) {
  if (delegate_) delegate_->VobEditorWndClose();
}

void ZTVobEditorWndCtrl::applyToAll(
    void (clipdesk::RPVideoEditorContext::*copy)(clipdesk::RPVideoEditorContext *),
    clipdesk::RPVideoEditorContext *context) {
  if (!titleSet_ || !context) return;
  const int edited = getIndexWith(titleMode_.get(), titleSet_->titles());
  // The count is read again at every step.
  for (int i = 0; i < titleSet_->countOfTitles(); ++i) {
    if (i == edited) continue;
    RPPtr<ZTDVDVob> vob = titleSet_->objectInTitlesAtIndex(i)->vob();
    RPPtr<clipdesk::RPVideoEditorContext> target = vob ? vob->context() : nullptr;
    // Titles without a video or context are skipped, and so is one sharing the source context,
    // which would copy onto itself.
    if (target && target.get() != context) (target.get()->*copy)(context);
  }
}

void ZTVobEditorWndCtrl::effectItemAplayToAllAction(clipdesk::RPVideoEditorContext *context, QObject *) {
  applyToAll(&clipdesk::RPVideoEditorContext::copyEffectFrom, context);
}

void ZTVobEditorWndCtrl::waterMarkItemAplayToAllAction(clipdesk::RPVideoEditorContext *context, QObject *) {
  applyToAll(&clipdesk::RPVideoEditorContext::copyWaterMarkFrom, context);
}

QString ZTVobEditorWndCtrl::snapshotFileName(const QString &titleName) {
  QString name;
  for (QChar c : titleName)
    name += (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f) ? QLatin1Char('_') : c;
  int dots = 0;
  while (dots < name.size() && name[dots] == QLatin1Char('.')) ++dots;
  // Only leading dots change, one underscore each: "../x" is ".._x" after the loop and "___x"
  // here.
  name.replace(0, dots, QString(dots, QLatin1Char('_')));
  return name.isEmpty() ? QStringLiteral("Title") : name;
}

QString ZTVobEditorWndCtrl::capturePathObject(QObject *) {
  const QString name = titleMode_ ? titleMode_->name() : QString();
  // The two-argument arg() fills both places in one pass, so a "%1" inside a title's name stays
  // literal. Titles with equal names share one path.
  return QStringLiteral("%1/%2.png").arg(ZTSnapshotDirManager::snapshotDirPath(), snapshotFileName(name));
}

void ZTVobEditorWndCtrl::thumbImgDidChanged(const QString &path, QObject *) {
  if (!titleMode_) return;
  // An unreadable file leaves no cover.
  titleMode_->setIcon(QImage(path));
  updateTitleModeThumbnail();
}

}  // namespace discwright
