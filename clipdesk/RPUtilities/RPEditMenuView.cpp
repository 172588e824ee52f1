/*
 * Keeps a row of tab buttons in step with one selected index. Adding a button or choosing an index
 * lays out the whole row again; a click does the same and then tells the delegate. Buttons and
 * names are appended together, so one index serves both lists. A language change looks the titles
 * up again from the names and leaves the frames alone.
 */
#include "RPEditMenuView.h"

#include "RPMatrixButtonCell.h"
#include "RPUIConventions.h"
#include "ZTInternationalizationMgr.h"

#include <QFontMetricsF>

#include <algorithm>

namespace clipdesk {

RPEditMenuViewDelegate::~RPEditMenuViewDelegate() = default;

std::vector<RPEditMenuButtonFrame> RPEditMenuLayout(double barWidth, double barHeight, int count,
                                                    int64_t selectIndex) {
  std::vector<RPEditMenuButtonFrame> frames;
  if (count <= 0) return frames;
  // In a bar 574 wide with 7 buttons the share is 82, so buttons are 84 wide and start 83 apart,
  // each overlapping the next by one. The last starts at 498 and is cut to 76.
  int32_t w = int32_t(RPTruncToInt64(barWidth / count + 2));
  const int32_t h = int32_t(RPTruncToInt64(barHeight - 5));
  const int32_t step = int32_t(RPTruncToInt64(barWidth / count + 1));
  for (int i = 0; i < count; ++i) {
    const int32_t x = int32_t(int64_t(step) * i);
    // The last buttons are cut at the right edge, and stay that narrow.
    if (double(x) + w >= barWidth) w = int32_t(RPTruncToInt64(barWidth - x));
    frames.push_back({x, 0, w, i == selectIndex ? h + 2 : h});
  }
  return frames;
}

// A long title (German "Wasserzeichen" in 82 px) gets a smaller font rather
// than being cut at both ends.
static void fitTitle(RPMatrixButtonCell *button, const QFont &base) {
  // Starting from the base font each time lets a title that became shorter grow back.
  QFont font = base;
  const double room = button->frame().width() - 6;
  // Shrinks by half points until the title fits or the size is down to 7. A font sized in pixels
  // reports -1 points and so stays as it is.
  while (font.pointSizeF() > 7 && QFontMetricsF(font).horizontalAdvance(button->text()) > room)
    font.setPointSizeF(font.pointSizeF() - 0.5);
  button->setFont(font);
}

RPEditMenuView::RPEditMenuView(QWidget *parent) : QWidget(parent) {
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &RPEditMenuView::languageDidChanged);
}

RPEditMenuView::~RPEditMenuView() = default;

// "Crop" gives "Edit_Crop"; a name outside the list, even an empty one, gives "Edit_Volume".
QString RPEditMenuView::getLanguageWith(const QString &name) {
  static const char *const known[] = {"Trim",    "Crop",     "Rotate", "Watermark",
                                      "Effects", "Subtitle", "Chapter"};
  for (const char *tab : known)
    if (name == QLatin1String(tab)) return QStringLiteral("Edit_") + name;
  return QStringLiteral("Edit_Volume");
}

// An index outside the row gives null, which btnFrame and btnTitle turn into an empty result.
RPMatrixButtonCell *RPEditMenuView::button(int index) const {
  return index >= 0 && index < buttonCount() ? btnArr_[size_t(index)] : nullptr;
}

QRect RPEditMenuView::btnFrame(int index) const {
  const RPMatrixButtonCell *b = button(index);
  return b ? b->frame() : QRect();
}

QString RPEditMenuView::btnTitle(int index) const {
  const RPMatrixButtonCell *b = button(index);
  return b ? b->text() : QString();
}

void RPEditMenuView::addItemWith(const QString &name) {
  // A momentary button: the bar alone sets its state.
  auto *button = new RPMatrixButtonCell(this);
  const QString title = ZTInternationalizationMgr::sharedObject()->stringForKey(getLanguageWith(name));
  button->setText(title);
  button->setAccessibleName(title);
  // The name is kept, not the title, because the title must be looked up again in another
  // language.
  btnNameArr_.append(name);
  btnArr_.push_back(button);
  connect(button, &RPMatrixButtonCell::clicked, this, [this, button] { itemSelect(button); });
  button->show();
  updateBtnView();
}

// The index is not checked: one outside the row leaves every button off.
void RPEditMenuView::selectIndex(int64_t index) {
  selectIndex_ = index;
  updateBtnView();
}

void RPEditMenuView::itemSelect(RPMatrixButtonCell *sender) {
  const auto it = std::find(btnArr_.begin(), btnArr_.end(), sender);
  if (it == btnArr_.end()) return;
  const int64_t index = it - btnArr_.begin();
  selectIndex(index);
  // The selection is already updated here, so a delegate that asks for selectedIndex() gets the
  // new one. A deleted delegate, or one without the interface, is passed over.
  if (auto *d = dynamic_cast<RPEditMenuViewDelegate *>(delegate_.data())) d->editMenuViewSelectIndex(index);
}

// Uses the same step as the layout, so index 2 of 7 in a 574 wide bar gives 166. The minimum of
// one avoids dividing by zero in an empty bar.
int32_t RPEditMenuView::getOrigXWith(int64_t index) const {
  const int n = std::max(buttonCount(), 1);
  return int32_t(RPTruncToInt64(double(RPTruncToInt64(double(width()) / n + 1)) * double(index)));
}

void RPEditMenuView::updateBtnView() {
  const auto frames = RPEditMenuLayout(width(), height(), buttonCount(), selectIndex_);
  for (int i = 0; i < buttonCount(); ++i) {
    const RPEditMenuButtonFrame &f = frames[size_t(i)];
    RPMatrixButtonCell *button = btnArr_[size_t(i)];
    button->setState(i == selectIndex_ ? 1 : 0);
    // In a bar 32 high a normal button is 27 high and starts at y 5, the selected one 29 high at y
    // 3. The frame must be set before fitTitle, which measures it.
    button->setFrame(RPRectToWidget(QRectF(f.x, f.y, f.width, f.height), height()).toRect());
    fitTitle(button, font());
  }
}

void RPEditMenuView::languageDidChanged() {
  refreshTitleLanguage();
}

void RPEditMenuView::refreshTitleLanguage() {
  auto *manager = ZTInternationalizationMgr::sharedObject();
  for (int i = 0; i < buttonCount(); ++i) {
    const QString title = manager->stringForKey(getLanguageWith(btnNameArr_[i]));
    btnArr_[size_t(i)]->setText(title);
    btnArr_[size_t(i)]->setAccessibleName(title);
    fitTitle(btnArr_[size_t(i)], font());
  }
}

}  // namespace clipdesk
