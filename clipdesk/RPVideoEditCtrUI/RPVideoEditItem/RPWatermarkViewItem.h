#pragma once

#include "RPBaseItem.h"
#include "RPVideoSettingWartMark.h"

#include <QColor>
#include <QFont>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QColorDialog;
class QFileDialog;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace Ui {
class RPWatermarkViewItem;
}

namespace clipdesk {

// The Watermark panel: no watermark, a text (with its font and colour) or a
// picture file, its opacity, and apply-to-all. A text watermark is rendered
// into a picture file that the item then points to; the file is named after
// its content, so titles with different texts keep their own pictures.
class DW_EXPORT RPWatermarkViewItem : public RPBaseItem {
  Q_OBJECT
  Q_PROPERTY(qint64 selectIndex READ selectIndex NOTIFY selectIndexChanged)
  Q_PROPERTY(bool showText READ showText NOTIFY selectIndexChanged)
  Q_PROPERTY(bool showImage READ showImage NOTIFY selectIndexChanged)

 public:
  RPWatermarkViewItem();
  ~RPWatermarkViewItem() override;

  // A new panel on every call, owned by the caller.
  static std::unique_ptr<RPWatermarkViewItem> sharedInstance();

  // The watermark settings to edit (not owned); empties the text field.
  void setRepresentedObject(QObject *object) override;
  RPVideoSettingWartMark *waterMarkVob() const { return waterMarkVob_; }
  void setApplyToAllCallBack(std::function<void()> callBack) { applyToAllCallBack_ = std::move(callBack); }

  int64_t selectIndex() const { return selectIndex_; }
  bool showText() const { return selectIndex_ == RPWaterMarkKindText; }
  bool showImage() const { return selectIndex_ == RPWaterMarkKindImage; }
  QFont textFont() const { return textFont_; }
  QColor fontColor() const { return fontColor_; }

  void languageDidChanged() override;
  void updataView();

  // The radios, the text field's end of editing, the buttons.
  void noneSelectAction();
  void textSelectAction();
  void imageAction();
  void textInputEndAction();
  void imageSelectAction();
  void textAction();
  void colorAction();
  void aplayToAll();
  // What the shared font and colour panels deliver to the panel that opened
  // them last.
  void changeFont(const QFont &font);
  void changeColor();

  // The rendered text picture for TIFF bytes: "waterMarkImg-<hash>.png" in
  // the application's folder of Application Support (the private temporary
  // folder when the system names none).
  static QString waterImagePath(const QByteArray &tiff);
  static QString waterImageFolder();

  // The process's one font and colour panels, made on first use while a panel
  // lives (null otherwise) and gone with the last panel; and the colour
  // panel's current colour, kept for the process (white at first).
  static QFontDialog *sharedFontPanel();
  static QColorDialog *sharedColorPanel();
  static QColor sharedColor();
  static void setSharedColor(const QColor &color);

  // Parts of the interface, for the editor's layout and for tests.
  QRadioButton *noneBtn() const;
  QRadioButton *textBtn() const;
  QRadioButton *imgBtn() const;
  QLineEdit *stringField() const;
  QPushButton *fontButton() const;
  QPushButton *colorButton() const;
  QPushButton *imageFileButton() const;
  QSlider *transparencySlider() const;
  QLabel *transparencyLabel() const;
  QPushButton *applyButton() const;

 signals:
  void selectIndexChanged();

 protected:
  QWidget *loadView() override;
  void viewDidLoad() override;

 private:
  void setSelectIndex(int64_t index);
  void showRadios(int64_t index);
  void waterMarkWith(const QString &text);
  void showTransparency();

  std::unique_ptr<Ui::RPWatermarkViewItem> ui_;
  QPointer<RPVideoSettingWartMark> waterMarkVob_;
  QMetaObject::Connection transparencyObservation_;
  std::function<void()> applyToAllCallBack_;
  QFont textFont_;
  QColor fontColor_;
  int64_t selectIndex_ = 0;
};

}  // namespace clipdesk
