#pragma once

#include "ZTMUITextStorage.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTMUTextInspectionCtr;
}

namespace scenedesk {

class ZTMUIColorWell;

// The font, size and colour of the texts selected on the canvas. Its own
// default text ("Text") holds the formatting shown and given to new texts;
// every change is applied to the default text and to each selected storage,
// which write themselves back into the model.
class ZTMUTextInspectionCtr : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString fontName READ fontName WRITE setFontName NOTIFY defaultTextStorageChanged)
  Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY defaultTextStorageChanged)
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY defaultTextStorageChanged)

 public:
  using TextStorageList = QList<QPointer<QTextDocument>>;

  explicit ZTMUTextInspectionCtr(QWidget *parent = nullptr);
  ~ZTMUTextInspectionCtr() override;
  static ZTMUTextInspectionCtr *textInspectionCtr(QWidget *parent = nullptr);

  // The families offered, built anew on each read: every family of the
  // system but those isOfferedFontName refuses.
  static QStringList fontNameArray();
  // False for names starting with "." and for "Baghdad".
  static bool isOfferedFontName(const QString &family);

  // Of the default text's first character. The family is the one the format
  // names, whether or not this system has it.
  QString fontName() const;
  void setFontName(const QString &name);
  // Points; 0 without a size.
  double fontSize() const;
  void setFontSize(double size);
  // Black without a colour.
  QColor textColor() const;
  void setTextColor(const QColor &color);
  QString textString() const;

  QTextDocument *defaultTextStorage();
  // The first character's formatting over the whole default text.
  void setDefaultTextStorage(const QTextDocument *storage);
  // A new storage with the default text and its formatting.
  ZTMUITextStoragePtr crteateATextStorage();

  const TextStorageList &selectTextArray() const { return selectTextArray_; }
  void setSelectTextArray(const TextStorageList &storages);

  // The first character's format with one property replaced, over the whole
  // storage; an empty storage is left alone.
  static void changeTextStorage(QTextDocument *storage, int property, const QVariant &value);

  QWidget *fontControl() const;
  QWidget *sizeControl() const;
  ZTMUIColorWell *colorControl() const;

 signals:
  void defaultTextStorageChanged();

 private:
  void apply(int property, const QVariant &value);
  void refreshControls();
  void relabel();
  QTextCharFormat firstFormat() const;

  std::unique_ptr<Ui::ZTMUTextInspectionCtr> ui_;
  mutable ZTMUITextStoragePtr defaultTextStorage_;
  TextStorageList selectTextArray_;
};

}  // namespace scenedesk
