// The crop overlay and the edit panels for `widget crop|panels --frame PICTURE`.
#include "probe_widget_panels.h"

#include "RPChaptersViewItem.h"
#include "RPCropView.h"
#include "RPCropViewItem.h"
#include "RPEffectsViewItem.h"
#include "RPRotateViewItem.h"
#include "RPSubTitleViewItem.h"
#include "RPTimebase.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingsSubtitle.h"
#include "RPVideoSettingsVolume.h"
#include "RPVolumeViewItem.h"
#include "ZTInternationalizationMgr.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace {

using namespace clipdesk;

void print(const QString &line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString rectText(const QRect &r) {
  return QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// An edit context that prints the codes its items report, with the crop
// rectangle for crop changes.
class PrintingContext : public RPVideoEditorContext {
 public:
  // Prints the code first and then passes the call on, so the base class still does its own work
  // and decides the result. The rectangle is added only for crop changes, and only once crop has
  // been set.
  bool videoNeedUpdateGraph(bool video, RPVideoSettingType type) override {
    QString line = QStringLiteral("change video=%1 code=%2").arg(video ? 1 : 0).arg(int(type));
    if (type == RPVideoSettingType::Crop && crop)
      line += QStringLiteral(" crop=%1,%2,%3,%4")
                  .arg(crop->frameLeft())
                  .arg(crop->frameTop())
                  .arg(crop->frameWidth())
                  .arg(crop->frameHeight());
    print(line);
    return RPVideoEditorContext::videoNeedUpdateGraph(video, type);
  }
  // Borrowed from EditPanels, which holds both this context and the crop item.
  RPVideoSettingCrop *crop = nullptr;
};

// Keeps the context, its items and the panels alive for as long as the caller holds the result.
// Members are destroyed in reverse order, so panels must stay last: the panels then go before the
// items they show, and the context goes after both.
class EditPanels : public QObject {
 public:
  RPPtr<PrintingContext> context = rpMake<PrintingContext>();
  RPPtr<RPVideoSettingCrop> crop;
  RPPtr<RPVideoSettingEffect> effect = RPVideoSettingEffect::init();
  RPPtr<RPVideoSettingRatota> rotate = RPVideoSettingRatota::init();
  RPPtr<RPVideoSettingsVolume> volume = RPVideoSettingsVolume::init();
  RPPtr<RPVideoSettingsSubtitle> subtitle = RPVideoSettingsSubtitle::init();
  std::vector<std::unique_ptr<RPBaseItem>> panels;
};

}  // namespace

QRectF probeFitRect(QSizeF picture, QSizeF view, double &scale) {
  const float r = float(picture.height() / picture.width()), R = float(view.height() / view.width());
  if (r >= R) {
    scale = float(view.height() / picture.height());
    return QRectF((view.width() - view.height() / r) * 0.5, 0, view.height() / r, view.height());
  }
  scale = float(view.width() / picture.width());
  return QRectF(0, (view.height() - view.width() * r) * 0.5, view.width(), view.width() * r);
}

std::unique_ptr<QObject> probeBuildEditPanels(QWidget &window, const QString &kind, const QImage &frame,
                                              std::function<void()> &ready) {
  auto owner = std::make_unique<EditPanels>();
  EditPanels &e = *owner;
  e.crop = RPVideoSettingCrop::initWith(frame.width(), frame.height());
  // Set before the items join the context, so a crop change reported from then on can print its
  // rectangle.
  e.context->crop = e.crop.get();
  auto cut = rpMake<RPVideoSettingsCut>();
  cut->setTotalTime(120 * RPTimebase);
  cut->setEndTime(120 * RPTimebase);
  e.context->setCutModel(cut);
  // The same 120 units of RPTimebase as the cut above, so the volume item and the cut agree on the
  // length.
  e.volume->setDurationTicks(120 * RPTimebase);
  for (const RPPtr<RPVideoSettingsItem> &item :
       std::vector<RPPtr<RPVideoSettingsItem>>{e.crop, e.effect, e.rotate, e.volume, e.subtitle})
    e.context->addSettingItem(item);
  // Switched on after the item has been added, when it already belongs to the context.
  e.crop->setEnableCrop(true);

  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *player = new QLabel;
  player->setFixedSize(640, 360);
  player->setStyleSheet(QStringLiteral("QLabel { background: black }"));
  layout->addWidget(player);
  double scale = 1;
  // Also fills scale, the factor from picture pixels to screen pixels, which the overlay needs
  // below to relate its rectangle to the crop item.
  const QRectF picture = probeFitRect(QSizeF(frame.size()), QSizeF(640, 360), scale);
  player->setPixmap(QPixmap::fromImage(
      frame.scaled(picture.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  player->setAlignment(Qt::AlignCenter);
  auto *overlay = new RPCropView(player);
  // The overlay covers the fitted picture and not the whole 640x360 label, so its coordinates
  // start at the picture's edge and leave the black bars out.
  overlay->setGeometry(picture.toRect());
  overlay->setCropScal(scale);
  overlay->setCropVob(e.crop.get());
  overlay->raise();

  QTabWidget *tabs = nullptr;
  if (kind == u"panels") {
    tabs = new QTabWidget;
    layout->addWidget(tabs);
    // Gives the panel its item before its view goes onto a tab. The push into e.panels comes last
    // because the move empties the local pointer, and it keeps the panel alive while the tab shows
    // its view.
    auto add = [&](std::unique_ptr<RPBaseItem> panel, QObject *item, const char *key) {
      panel->setRepresentedObject(item);
      tabs->addTab(panel->view(), discwright::ZTInternationalizationMgr::sharedObject()
                                      ->stringForKey(QString::fromLatin1(key))
                                      .trimmed());
      e.panels.push_back(std::move(panel));
    };
    add(RPCropViewItem::sharedInstance(), e.crop.get(), "Edit_Crop");
    add(RPRotateViewItem::sharedInstance(), e.rotate.get(), "Edit_Rotate");
    add(RPEffectsViewItem::sharedInstance(), e.effect.get(), "Edit_Effects");
    add(RPSubTitleViewItem::sharedInstance(), e.subtitle.get(), "Edit_Subtitle");
    // The chapter panel works on the whole edit context, unlike its neighbours, which get a single
    // setting item.
    add(RPChaptersViewItem::sharedInstance(), e.context.get(), "Edit_Chapter");
    add(RPVolumeViewItem::sharedInstance(), e.volume.get(), "Edit_Volume");
  }
  // Without tabs the window is as high as the player, 360; with them it is 720, half of it for the
  // panels.
  window.resize(640, tabs ? 360 + 360 : 360);

  // Captures by value because it runs after this function has returned. The geometry is read at
  // the call and not here, since the window has not been shown or laid out yet.
  ready = [overlay, tabs, kind] {
    const QRect global(overlay->mapToGlobal(QPoint(0, 0)), overlay->size());
    print(QStringLiteral("ready %1 %2").arg(kind, rectText(global)));
    const QRectF r = overlay->cropRect();
    const std::pair<const char *, QRectF> handles[] = {{"top", RPCropView::getTopBound(r)},
                                                       {"bottom", RPCropView::getBottomBound(r)},
                                                       {"left", RPCropView::getLeftBound(r)},
                                                       {"right", RPCropView::getRightBound(r)}};
    // The vertical flip subtracts both the position and the handle's own height: in an overlay 360
    // high, a handle at y=340 with height 20 lands at 360 - 340 - 20 = 0, the top edge. Leaving
    // out the height would give the handle's bottom edge.
    for (const auto &[name, h] : handles) {
      // y-up overlay points to the screen.
      const QRect onScreen(
          overlay->mapToGlobal(QPoint(int(h.x()), int(overlay->height() - h.y() - h.height()))),
          h.size().toSize());
      print(QStringLiteral("handle %1 %2").arg(QLatin1String(name), rectText(onScreen)));
    }
    // tabs is null for the plain crop overlay, which therefore prints no tab lines.
    if (tabs)
      for (int i = 0; i < tabs->count(); ++i) print(QStringLiteral("tab %1 %2").arg(i).arg(tabs->tabText(i)));
  };
  return owner;
}
