#pragma once

#include "RPBaseItem.h"
#include "RPVideoSettingsSubtitle.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include <memory>

class QComboBox;

namespace Ui {
class RPSubTitleViewItem;
}

namespace clipdesk {

// The Subtitle tab: a pop-up of subtitle files (none, the files chosen so far,
// Other…) and a pop-up of the source's own subtitle streams. Other… asks for
// a file in a window-modal dialog; a file the context cannot draw is refused
// with a window-modal notice.
class DW_EXPORT RPSubTitleViewItem : public RPBaseItem {
  Q_OBJECT

 public:
  RPSubTitleViewItem();
  ~RPSubTitleViewItem() override;

  static std::unique_ptr<RPSubTitleViewItem> sharedInstance();

  // The subtitle item (not owned); rebuilds both pop-ups once loaded.
  void setRepresentedObject(QObject *object) override;
  RPVideoSettingsSubtitle *subtitle() const { return subtitle_; }

  QComboBox *subtitleBtn() const;
  QComboBox *embeddedSubtitleBtn() const;

  void SubtitleBtnAction(int index);
  void EmbeddedSubtitleBtnAction(int index);
  // Opens the file dialog; its answer arrives through fileChosen().
  void selectSubtitleFile();
  // The dialog's answer: a path, or an empty one when it was cancelled.
  void fileChosen(const QString &path);
  void noticeString(const QString &text);

  // The open file dialog and notice, while they are shown.
  QFileDialog *fileDialog() const { return fileDialog_; }
  QMessageBox *noticeBox() const { return noticeBox_; }

  void languageDidChanged() override;

 signals:
  // Sent when a dialog or notice has been opened.
  void fileDialogOpened();
  void noticeOpened();

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void subTitleSet();
  void EmbeddedSubTitleSet();

  std::unique_ptr<Ui::RPSubTitleViewItem> ui_;
  QPointer<RPVideoSettingsSubtitle> subtitle_;
  QPointer<QFileDialog> fileDialog_;
  QPointer<QMessageBox> noticeBox_;
};

}  // namespace clipdesk
