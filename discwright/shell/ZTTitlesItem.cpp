/*
 * Shows one title as a tile: paintEvent() draws the selection and the cover, while resizeEvent()
 * lays the name and the buttons out around the same coverRect(). setModel() binds the tile to a
 * title, whose iconChanged signal leads to refresh() and a repaint. The track view fills the tile
 * and reports the pointer, which shows or hides the play button; clicks on the buttons go out
 * through callbacks that receive the current title.
 */
#include "ZTTitlesItem.h"

#include "ZTInternationalizationMgr.h"
#include "ui_ZTTitlesItem.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace discwright {

namespace {
constexpr int kBorderWidth = 3;
constexpr int kNameHeight = 28;
constexpr int kMargin = 6;
}  // namespace

ZTTitlesItem::ZTTitlesItem(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::ZTTitlesItem>()) {
  ui_->setupUi(this);
  ui_->trackView->setDelegate(this);
  // The track view spans the whole tile, so it must lie beneath the buttons or it would take their
  // clicks.
  ui_->trackView->lower();
  ui_->playBtn->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  ui_->editBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  // The name and the cover leave clicks and drags to the grid behind them.
  ui_->nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(ui_->editBtn, &QToolButton::clicked, this, [this] { editAction(ui_->editBtn); });
  connect(ui_->playBtn, &QToolButton::clicked, this, [this] { videoConttrlAction(ui_->playBtn); });
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTTitlesItem::languageDidChanged);
  languageDidChanged();
  setHidPlayBtn(true);
}

ZTTitlesItem::~ZTTitlesItem() = default;

void ZTTitlesItem::setModel(RPPtr<ZTDVDTitle> model) {
  // Without this the previous title would go on refreshing a tile that no longer shows it.
  if (iconConnection_) disconnect(iconConnection_);
  model_ = std::move(model);
  // iconChanged may come from a cover load on a pool thread.
  if (model_)
    iconConnection_ = connect(
        model_.get(), &ZTDVDTitle::iconChanged, this, [this] { refresh(); }, Qt::QueuedConnection);
  refresh();
}

bool ZTTitlesItem::hidPlayBtn() const {
  // isHidden() reports the button's own flag, so the answer is right even while the tile itself is
  // not on screen.
  return ui_->playBtn->isHidden();
}

void ZTTitlesItem::setHidPlayBtn(bool hidden) {
  ui_->playBtn->setHidden(hidden);
}

void ZTTitlesItem::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void ZTTitlesItem::editAction(QObject *) {
  if (editActionCallBack_ && model_) editActionCallBack_(model_.get());
}

void ZTTitlesItem::videoConttrlAction(QObject *) {
  // Hidden before the callback runs, and even when none is set; the next mouse enter brings it
  // back.
  setHidPlayBtn(true);
  if (playActionCallBack_ && model_) playActionCallBack_(model_.get());
}

void ZTTitlesItem::languageDidChanged() {
  auto *mgr = ZTInternationalizationMgr::sharedObject();
  ui_->editBtn->setAccessibleName(mgr->stringForKey(QStringLiteral("Menu_Edit")));
  ui_->editBtn->setToolTip(ui_->editBtn->accessibleName());
  ui_->playBtn->setAccessibleName(mgr->stringForKey(QStringLiteral("TitlePreviewCtrl_Play")));
  ui_->playBtn->setToolTip(ui_->playBtn->accessibleName());
}

void ZTTitlesItem::trackViewMouseEnter(ZTTrackView *) {
  setHidPlayBtn(false);
}

void ZTTitlesItem::trackViewMouseExited(ZTTrackView *) {
  setHidPlayBtn(true);
}

QWidget *ZTTitlesItem::editButton() const {
  return ui_->editBtn;
}

QWidget *ZTTitlesItem::playButton() const {
  return ui_->playBtn;
}

ZTTrackView *ZTTitlesItem::trackView() const {
  return ui_->trackView;
}

void ZTTitlesItem::refresh() {
  ui_->nameLabel->setText(model_ ? model_->name() : QString());
  ui_->nameLabel->setToolTip(ui_->nameLabel->text());
  update();
}

QRect ZTTitlesItem::coverRect() const {
  // A tile of 200 by 180 gives a cover of 188 by 140 at (6, 6), leaving 28 px for the name and 6
  // px beneath it.
  return QRect(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin - kNameHeight);
}

void ZTTitlesItem::resizeEvent(QResizeEvent *) {
  const QRect cover = coverRect();
  ui_->trackView->setGeometry(rect());
  // QRect::bottom() is the last row inside the cover, hence the + 1. The 30 px taken off the width
  // keep the name clear of the edit button.
  ui_->nameLabel->setGeometry(kMargin, cover.bottom() + 1, width() - 2 * kMargin - 30, kNameHeight);
  ui_->editBtn->setGeometry(width() - kMargin - 26, cover.bottom() + 3, 24, 24);
  ui_->playBtn->setGeometry(cover.center().x() - 20, cover.center().y() - 20, 40, 40);
}

void ZTTitlesItem::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (selected_) {
    painter.fillRect(rect(), kSelectionColor);
    QPen pen(kSelectionColor, kBorderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on its path, so an inset of half kBorderWidth keeps the whole stroke
    // inside the tile; change the two together.
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
  }
  const QRect cover = coverRect();
  // This dark ground fills the bars beside a cover of another shape, and the whole area while
  // there is no image.
  painter.fillRect(cover, QColor(40, 40, 40));
  // icon() starts a background load when the cover is missing; iconChanged follows.
  const QImage image = model_ ? model_->icon() : QImage();
  if (!image.isNull()) {
    // The largest size that fits without distortion: 720 by 576 in a 188 by 140 cover becomes 175
    // by 140.
    QSize size = image.size().scaled(cover.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(cover.center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
  }
}

}  // namespace discwright
