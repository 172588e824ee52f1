#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;

namespace Ui {
class ZTMenuBgCustomizeViewCtrl;
}

namespace scenedesk {

class ZTMUIImageCell;

// The custom-background sheet: a 16:9 and a 4:3 picture, the stretch mode and
// the pad colour, previewed as they will fill a page. It lies as an overlay over
// the background panel and is shown and hidden there; Apply hands the values to
// the panel's block, it never touches the model itself.
class ZTMenuBgCustomizeViewCtrl : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QImage image169 READ image169 WRITE setImage169 NOTIFY image169Changed)
  Q_PROPERTY(QImage image43 READ image43 WRITE setImage43 NOTIFY image43Changed)
  Q_PROPERTY(QColor padColor READ padColor WRITE setPadColor NOTIFY padColorChanged)
  Q_PROPERTY(int stretchMode READ stretchMode WRITE setStretchMode NOTIFY stretchModeChanged)
  Q_PROPERTY(bool stretchAny READ stretchAny WRITE setStretchAny NOTIFY stretchModeChanged)
  Q_PROPERTY(bool stretchShort READ stretchShort WRITE setStretchShort NOTIFY stretchModeChanged)
  Q_PROPERTY(bool stretchLong READ stretchLong WRITE setStretchLong NOTIFY stretchModeChanged)

 public:
  using AddBackgroundBlock = std::function<void(const QImage &image169, const QImage &image43,
                                                const QColor &padColor, int stretchMode)>;

  explicit ZTMenuBgCustomizeViewCtrl(QWidget *parent = nullptr);
  ~ZTMenuBgCustomizeViewCtrl() override;
  static ZTMenuBgCustomizeViewCtrl *bgCustomizeViewCtr(QWidget *parent = nullptr);

  QImage image169() const { return image169_; }
  void setImage169(const QImage &image);
  QImage image43() const { return image43_; }
  void setImage43(const QImage &image);
  QColor padColor() const { return padColor_; }
  void setPadColor(const QColor &color);
  int stretchMode() const { return stretchMode_; }
  void setStretchMode(int mode);
  // A group of radio buttons: setting any of them, to any value, picks its mode.
  bool stretchAny() const { return stretchMode_ == 0; }
  void setStretchAny(bool) { setStretchMode(0); }
  bool stretchShort() const { return stretchMode_ == 1; }
  void setStretchShort(bool) { setStretchMode(1); }
  bool stretchLong() const { return stretchMode_ == 2; }
  void setStretchLong(bool) { setStretchMode(2); }

  void setAddBackgroudBlock(AddBackgroundBlock block) { bgAddBlock_ = std::move(block); }
  void resetValue();

  void clickAdd169Button();
  void clickAdd43Button();
  void clickApplyButton();
  void clickCancelButton();

  ZTMUIImageCell *cell169() const;
  ZTMUIImageCell *cell43() const;
  // The open panel while it is open, else null.
  QFileDialog *openPanel() const { return openPanel_; }

 signals:
  void image169Changed();
  void image43Changed();
  void padColorChanged(const QColor &color);
  void stretchModeChanged(int mode);

 private:
  void pickImage(bool for169);
  void showStretchMode();
  void languageDidChange();

  std::unique_ptr<Ui::ZTMenuBgCustomizeViewCtrl> ui_;
  QImage image169_, image43_;
  QColor padColor_;
  int stretchMode_ = 0;
  AddBackgroundBlock bgAddBlock_;
  QFileDialog *openPanel_ = nullptr;
};

}  // namespace scenedesk
