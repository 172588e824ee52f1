/*
 * Lets the user pick a subtitle file or one of the source's embedded streams for a subtitle item.
 * Both pop-ups are rebuilt from the item, and a choice goes back to it by position: first is none,
 * and in the file pop-up the last entry opens a file dialog. The dialog runs without blocking, so
 * its answer arrives later in fileChosen(), which either adds the file to the pop-up or posts a
 * notice.
 */
#include "RPSubTitleViewItem.h"

#include "RPVideoEditInfo.h"
#include "ui_RPSubTitleViewItem.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalBlocker>

namespace clipdesk {

RPSubTitleViewItem::RPSubTitleViewItem() = default;

// Both windows are children of the view's window, which can outlive this panel, so they are
// deleted here. The guarded pointers are null if a window has already closed and deleted itself.
RPSubTitleViewItem::~RPSubTitleViewItem() {
  delete fileDialog_.data();
  delete noticeBox_.data();
}

std::unique_ptr<RPSubTitleViewItem> RPSubTitleViewItem::sharedInstance() {
  return std::make_unique<RPSubTitleViewItem>();
}

QComboBox *RPSubTitleViewItem::subtitleBtn() const {
  return ui_ ? ui_->subtitleBtn : nullptr;
}
QComboBox *RPSubTitleViewItem::embeddedSubtitleBtn() const {
  return ui_ ? ui_->embeddedSubtitleBtn : nullptr;
}

void RPSubTitleViewItem::setRepresentedObject(QObject *object) {
  subtitle_ = qobject_cast<RPVideoSettingsSubtitle *>(object);
  subTitleSet();
  EmbeddedSubTitleSet();
}

QWidget *RPSubTitleViewItem::loadView() {
  auto *widget = new QWidget;
  ui_ = std::make_unique<Ui::RPSubTitleViewItem>();
  ui_->setupUi(widget);
  return widget;
}

void RPSubTitleViewItem::viewDidLoad() {
  RPBaseItem::viewDidLoad();
  // activated() comes again when the same item is chosen again.
  connect(ui_->subtitleBtn, &QComboBox::activated, this, &RPSubTitleViewItem::SubtitleBtnAction);
  connect(ui_->embeddedSubtitleBtn, &QComboBox::activated, this,
          &RPSubTitleViewItem::EmbeddedSubtitleBtnAction);
}

void RPSubTitleViewItem::languageDidChanged() {
  subTitleSet();
  EmbeddedSubTitleSet();
}

// Rebuilds the pop-up as none, the files, then Other. With two files these are entries 1 and 2 and
// Other is entry 3, the layout that SubtitleBtnAction() relies on.
void RPSubTitleViewItem::subTitleSet() {
  if (!ui_) return;
  QComboBox *box = ui_->subtitleBtn;
  const QSignalBlocker blocker(box);
  box->clear();
  box->addItem(RPLocalizedString("Edit_NoSub"));
  int selected = 0;
  if (subtitle_) {
    const QStringList files = subtitle_->subTitleArr().value_or(QStringList());
    const QString current = subtitle_->subTitlePath();
    for (int i = 0; i < files.size(); ++i) {
      box->addItem(files[i]);
      // Shifted by one for the none entry. If the current path is not in the list, selected stays
      // 0 and none is shown.
      if (files[i] == current) selected = i + 1;
    }
  }
  box->addItem(RPLocalizedString("Edit_Other"));
  box->setCurrentIndex(selected);
  box->setEnabled(subtitle_);
}

void RPSubTitleViewItem::EmbeddedSubTitleSet() {
  if (!ui_) return;
  QComboBox *box = ui_->embeddedSubtitleBtn;
  const QSignalBlocker blocker(box);
  box->clear();
  box->addItem(RPLocalizedString("Edit_NoSub"));
  if (subtitle_) box->addItems(subtitle_->embeddedSubtitleArr().value_or(QStringList()));
  box->setCurrentIndex(0);
  box->setEnabled(subtitle_);
}

// The item receives the localized none label in place of a path when the first entry is chosen.
// The last position is tested before the general case, or the text of Other would be passed on as
// a file path.
void RPSubTitleViewItem::SubtitleBtnAction(int index) {
  if (!subtitle_ || !ui_) return;
  QComboBox *box = ui_->subtitleBtn;
  if (index == 0)
    subtitle_->setSubTitlePathWith(RPLocalizedString("Edit_NoSub"));
  else if (index == box->count() - 1)
    selectSubtitleFile();
  else if (index > 0)
    subtitle_->setSubTitlePathWith(box->itemText(index));
}

// Stream numbers passed to the item start at 1, because position 0 is the none entry. Choosing
// none goes through the same subtitle path call as in the file pop-up.
void RPSubTitleViewItem::EmbeddedSubtitleBtnAction(int index) {
  if (!subtitle_) return;
  if (index != 0)
    subtitle_->setEmbeddedSubTitleIdx(index);
  else
    subtitle_->setSubTitlePathWith(RPLocalizedString("Edit_NoSub"));
}

void RPSubTitleViewItem::selectSubtitleFile() {
  // One dialog at a time: fileDialog_ stays set until the open one has been deleted.
  if (!ui_ || fileDialog_) return;
  QStringList patterns;
  for (const QString &type : RPVideoEditInfo::productInfo()->subtitleSupportFormatArr())
    patterns << QStringLiteral("*.%1").arg(type);
  // Where the current subtitle file is, else beside the source video.
  QString folder = QDir::homePath();
  for (const QString &path :
       {subtitle_ ? subtitle_->subTitlePath() : QString(), subtitle_ ? subtitle_->sourePath() : QString()}) {
    const QFileInfo info(path);
    // The absolute path test skips values that are not file locations, such as the none label. If
    // neither path has an existing folder, the home folder stays.
    if (!path.isEmpty() && info.isAbsolute() && info.dir().exists()) {
      folder = info.absolutePath();
      break;
    }
  }
  auto *dialog =
      new QFileDialog(view()->window(), QString(), folder,
                      QStringLiteral("%1 (%2)").arg(RPLocalizedString("Edit_Subtitle"), patterns.join(u' ')));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setWindowModality(Qt::WindowModal);
  fileDialog_ = dialog;
  // The dialog can still be read here, since delete on close is carried out later from the event
  // loop. With this panel as context, the answer is dropped if the panel is gone by then.
  connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
    const QStringList files = dialog->selectedFiles();
    fileChosen(result == QDialog::Accepted && !files.isEmpty() ? files.constFirst() : QString());
  });
  dialog->open();
  // Sent after fileDialog_ is set, so a receiver can fetch the dialog through fileDialog().
  emit fileDialogOpened();
}

void RPSubTitleViewItem::fileChosen(const QString &path) {
  if (!subtitle_ || !ui_) return;
  QComboBox *box = ui_->subtitleBtn;
  // Cancelling counts as choosing none. The pop-up still stands on Other at this point, so it has
  // to be moved as well.
  if (path.isEmpty()) {
    {
      const QSignalBlocker blocker(box);
      box->setCurrentIndex(0);
    }
    subtitle_->setSubTitlePathWith(RPLocalizedString("Edit_NoSub"));
    return;
  }
  if (subtitle_->setSubTitlePathWith(path)) {
    const QSignalBlocker blocker(box);
    // Position 1 is right after none, which keeps Other last. The path also goes into the item's
    // list so that the next rebuild still offers it.
    box->insertItem(1, path);
    subtitle_->addSubTitleArrObject(path);
    box->setCurrentIndex(1);
  } else {
    {
      const QSignalBlocker blocker(box);
      box->setCurrentIndex(0);
    }
    noticeString(RPVideoEditInfo::productInfo()->NoticeSubtitleAddErr());
  }
}

void RPSubTitleViewItem::noticeString(const QString &text) {
  if (!ui_) return;
  // Posted, as the notice comes from inside the dialog's answer.
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        // The text is captured by value because the call runs after noticeString() has returned. A
        // notice that is still open is replaced, not stacked.
        if (!ui_) return;
        delete noticeBox_.data();
        auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, view()->window());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        noticeBox_ = box;
        box->open();
        emit noticeOpened();
      },
      Qt::QueuedConnection);
}

}  // namespace clipdesk
