#pragma once

#include "dw_export.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace clipdesk {

class RPMatrixButtonCell;

// Told which tab the user clicked.
class DW_EXPORT RPEditMenuViewDelegate {
 public:
  virtual ~RPEditMenuViewDelegate();
  virtual void editMenuViewSelectIndex(int64_t index) = 0;
};

// The frame of button i of n in a bar W x H, in y-up coordinates: the layout
// rule of the tab bar as a pure function. `width` carries the narrowed width
// from one button to the next (start with a negative value).
struct DW_EXPORT RPEditMenuButtonFrame {
  int32_t x, y, width, height;
};
DW_EXPORT std::vector<RPEditMenuButtonFrame> RPEditMenuLayout(double barWidth, double barHeight, int count,
                                                              int64_t selectIndex);

// The row of tab buttons over the editor's settings panels: one button per
// panel, the selected one white and 2 points taller, labelled in the interface
// language. It tells its delegate which index the user clicked; choosing an
// index in code tells nobody. Buttons are laid out when added or chosen, not
// on a resize.
class DW_EXPORT RPEditMenuView : public QWidget {
  Q_OBJECT

 public:
  explicit RPEditMenuView(QWidget *parent = nullptr);
  ~RPEditMenuView() override;

  // Appends a button titled with the text of the name's key.
  void addItemWith(const QString &name);
  void selectIndex(int64_t index);
  int64_t selectedIndex() const { return selectIndex_; }
  int32_t getOrigXWith(int64_t index) const;

  // The receiver of editMenuViewSelectIndex(), not owned: a QObject that also
  // derives from RPEditMenuViewDelegate.
  void setDelegate(QObject *delegate) { delegate_ = delegate; }
  QObject *delegate() const { return delegate_; }

  int buttonCount() const { return int(btnArr_.size()); }
  RPMatrixButtonCell *button(int index) const;
  // A button's frame in the bar (y down) and its title.
  QRect btnFrame(int index) const;
  QString btnTitle(int index) const;
  QStringList btnNameArr() const { return btnNameArr_; }

  // The localisation key of a tab's name.
  static QString getLanguageWith(const QString &name);

  void languageDidChanged();
  void refreshTitleLanguage();

 private:
  void itemSelect(RPMatrixButtonCell *sender);
  void updateBtnView();

  std::vector<RPMatrixButtonCell *> btnArr_;
  QStringList btnNameArr_;
  int64_t selectIndex_ = 0;
  QPointer<QObject> delegate_;
};

}  // namespace clipdesk
