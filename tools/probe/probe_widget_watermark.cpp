// widget watermark --frame PICTURE: the watermark overlay over a picture and
// the Watermark panel below it, both on one real watermark item whose change
// codes are printed with the geometry the item then holds.
#include "probe_widget_watermark.h"

#include "probe_widget_panels.h"

#include "RPFileCheck.h"
#include "RPUIConventions.h"
#include "RPVideoSettingWartMark.h"
#include "RPWaterMarkView.h"
#include "RPWatermarkViewItem.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void print(const QString &line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString rectText(const QRect &r) {
  return QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Owns the watermark item and its panel and listens to the item. The overlay is only borrowed, as
// it belongs to the window's widgets, so the holder must be destroyed while the window still
// exists.
class Holder : public QObject, public clipdesk::RPVideoSettingsItemDelegate {
 public:
  // Prints the item's current geometry whatever the type of change, so a line always shows the
  // state after the code was raised. It accepts the change in every case by returning true.
  bool videoNeedUpdateGraph(bool, clipdesk::RPVideoSettingType type) override {
    print(QStringLiteral("change %1 x=%2 y=%3 w=%4 h=%5")
              .arg(int(type))
              .arg(item->imagex())
              .arg(item->imagey())
              .arg(item->imageWidth())
              .arg(item->imageHeight()));
    return true;
  }
  // Detaches the overlay and drops the panel while item is still alive. Members are destroyed only
  // after this body, so neither is left observing an item that is gone.
  ~Holder() override {
    if (overlay) overlay->waterRemoveObserver();
    panel.reset();
  }
  RPPtr<clipdesk::RPVideoSettingWartMark> item = clipdesk::RPVideoSettingWartMark::init();
  std::unique_ptr<clipdesk::RPWatermarkViewItem> panel;
  clipdesk::RPWaterMarkView *overlay = nullptr;
};

}  // namespace

std::unique_ptr<QObject> setupWatermarkProbe(QWidget &window, const QString &framePath, QString *error,
                                             std::function<void()> *ready) {
  QByteArray bytes;
  QString why;
  // The limit is 64 MiB, 67'108'864 bytes. A failure here carries the reader's reason, while bytes
  // that do not decode get their own message below.
  if (!RPReadRegularFile(framePath, 64 * 1024 * 1024, bytes, &why)) {
    *error = QStringLiteral("cannot read %1: %2").arg(framePath, why);
    return nullptr;
  }
  // The buffer works on bytes in place and the reader on the buffer, so both must stay alive until
  // read() has returned the image.
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // The format comes from the data itself, so a picture with a misleading file extension still
  // loads.
  reader.setDecideFormatFromContent(true);
  const QImage frame = reader.read();
  if (frame.isNull()) {
    *error = QStringLiteral("%1 is not a picture").arg(framePath);
    return nullptr;
  }
  auto holder = std::make_unique<Holder>();
  // Connected before the item is set up, so changes it reports during the setup are printed as
  // well, ahead of the ready line.
  holder->item->setDelegate(holder.get());

  constexpr int kAreaW = 640, kAreaH = 360;
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *area = new QLabel;
  area->setFixedSize(kAreaW, kAreaH);
  area->setStyleSheet(QStringLiteral("background: black"));
  double scale = 1;
  const QRectF fit = probeFitRect(QSizeF(frame.size()), QSizeF(kAreaW, kAreaH), scale);
  auto *picture = new QLabel(area);
  picture->setGeometry(fit.toRect());
  picture->setPixmap(
      QPixmap::fromImage(frame).scaled(fit.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  auto *overlay = new clipdesk::RPWaterMarkView(area);
  // The same rectangle as the picture label, so overlay coordinates count from the picture's
  // corner and not from the black area's.
  overlay->setGeometry(fit.toRect());
  overlay->setPixRatio(1);
  overlay->setCropScal(scale);
  overlay->raise();
  holder->overlay = overlay;
  layout->addWidget(area);

  // As the editor builds its Watermark tab: a text mark, the overlay bound,
  // the panel loaded, then the tab's selection shows the mark.
  holder->item->setImageWaterMark(clipdesk::RPWaterMarkKindText);
  overlay->setMarkVob(holder->item.get());
  holder->panel = clipdesk::RPWatermarkViewItem::sharedInstance();
  holder->panel->setRepresentedObject(holder->item.get());
  layout->addWidget(holder->panel->view());
  holder->panel->viewWillAppear();
  holder->item->setEnableWaterMark(true);
  // The panel's height is taken from its view, so the window fits the 360 of the picture area plus
  // whatever the panel needs.
  window.resize(kAreaW, kAreaH + holder->panel->view()->height());

  *ready = [h = holder.get()] {
    // Read when ready is called, so it shows the mark where the item has placed it by then. The
    // frame is converted to widget coordinates with the overlay's height before it is mapped to
    // the screen. The captured holder is a plain pointer, so ready must not be called once the
    // returned object is gone.
    const QRectF box = clipdesk::RPRectToWidget(h->overlay->waterMarkView().frame, h->overlay->height());
    print(QStringLiteral("ready watermark %1")
              .arg(rectText(QRect(h->overlay->mapToGlobal(QPoint(0, 0)), h->overlay->size()))));
    print(QStringLiteral("box %1").arg(
        rectText(QRect(h->overlay->mapToGlobal(box.topLeft().toPoint()), box.size().toSize()))));
    print(QStringLiteral("label transparency %1").arg(h->panel->transparencyLabel()->text()));
  };
  return holder;
}
