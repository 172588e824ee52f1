#pragma once

#include <QWidget>

#include <cstdint>

class QAbstractButton;

namespace dwcommon {

class ZTEditMenuViewDelegate {
 public:
  virtual ~ZTEditMenuViewDelegate() = default;
  virtual void editMenuViewSelectIndex(int64_t index) = 0;
};

// A strip of up to eight tab buttons, tagged 0 to 7 by their dynamic property
// "tag". The chosen one is checked and 2 px taller than the others. Buttons
// come from the interface file: awakeFromNib() takes the button height and
// connects them, and runs by itself on first show when the owner has not
// called it after setupUi.
class ZTEditMenuView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonCount = 8;

  explicit ZTEditMenuView(QWidget *parent = nullptr);

  void awakeFromNib();

  int64_t btnHeight() const { return btnHeight_; }
  // Not owned; the delegate must outlive the view or be cleared.
  ZTEditMenuViewDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTEditMenuViewDelegate *delegate) { delegate_ = delegate; }

  // The child button with that tag, or none.
  QAbstractButton *buttonWithTag(int tag) const;

  void selectIndex(int64_t index);
  void itemSelect(QAbstractButton *sender);

 protected:
  bool event(QEvent *event) override;

 private:
  void btnStateSetWith(QAbstractButton *chosen);

  int64_t btnHeight_ = 0;
  ZTEditMenuViewDelegate *delegate_ = nullptr;
  bool awoken_ = false;
};

}  // namespace dwcommon
