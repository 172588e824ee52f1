/*
 * Keeps the place, opacity and source of a picture overlay and turns them into one overlay
 * parameter for the watermark graph. A setter stores under valueLock() and lets the lock go; those
 * whose value should redraw the overlay then report code 16, so that a delegate can rebuild and
 * ask filterArr() for the new state. filterArr() passes on a path and numbers without opening the
 * picture, while waterMarkImg() reads the file itself for display. Decoding and init() write the
 * fields directly, so neither signals nor reports.
 */
#include "RPVideoSettingWartMark.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPFileCheck.h"
#include "RPOverlayParameter.h"
#include "RPVideoSettingMath.h"

#include <QBuffer>
#include <QImageReader>

namespace clipdesk {

using Lock = std::lock_guard<std::mutex>;

namespace {
// Far beyond any watermark picture; a larger file is not read at all.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// Gives a null image for an empty path, for a file RPReadRegularFile() refuses, and for content
// that no image format plugin can decode. Callers test isNull() and need no other error path.
QImage readPicture(const QString &path) {
  // Regular files only: a FIFO or a device under a picture's name never hangs the editor.
  QByteArray bytes;
  if (path.isEmpty() || !RPReadRegularFile(path, kMaxPictureBytes, bytes)) return {};
  // The buffer refers to bytes without copying them, so bytes must outlive the reader.
  // QImageReader opens the buffer for reading by itself.
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);  // the text mark is TIFF under a .png name
  return reader.read();
}
}  // namespace

RPVideoSettingWartMark::RPVideoSettingWartMark() = default;
RPVideoSettingWartMark::~RPVideoSettingWartMark() = default;

// The kind stays at RPWaterMarkKindNone, so a fresh item yields no filter until
// setImageWaterMark() picks a kind and the matching path is set.
RPPtr<RPVideoSettingWartMark> RPVideoSettingWartMark::init() {
  auto item = rpMake<RPVideoSettingWartMark>();
  item->imagex_ = 100;
  item->imagey_ = 200;
  item->imageWidth_ = 138;
  item->imageHeight_ = 30;
  item->transparency_ = 50;
  item->textString_ = QStringLiteral("Sample Text");
  return item;
}

RPPtr<RPVideoSettingsItem> RPVideoSettingWartMark::newPlainItem() const {
  return init();
}

// An item of another class fails the cast and leaves this one as it was.
void RPVideoSettingWartMark::copySettingsFrom(const RPVideoSettingsItem &source) {
  if (auto *other = dynamic_cast<const RPVideoSettingWartMark *>(&source)) copyMarkVob(*other);
}

// The return value is copied before the lock is released, so a caller never shares a field with a
// setter. The mutex is not recursive: code that already holds valueLock() must read the field
// itself, as filterArr() and encodeWithCoder() do.
#define DW_MARK_GETTER(type, name, field)     \
  type RPVideoSettingWartMark::name() const { \
    Lock l(valueLock());                      \
    return field;                             \
  }
DW_MARK_GETTER(bool, enableWaterMark, enableWaterMark_)
DW_MARK_GETTER(int64_t, imagex, imagex_)
DW_MARK_GETTER(int64_t, imagey, imagey_)
DW_MARK_GETTER(int64_t, imageWidth, imageWidth_)
DW_MARK_GETTER(int64_t, imageHeight, imageHeight_)
DW_MARK_GETTER(int64_t, transparency, transparency_)
DW_MARK_GETTER(QString, imagePath, imagePath_)
DW_MARK_GETTER(QString, textImagePath, textImagePath_)
DW_MARK_GETTER(QString, textString, textString_)
DW_MARK_GETTER(int64_t, imageWaterMark, imageWaterMark_)
#undef DW_MARK_GETTER

#define DW_MARK_PLAIN(name, type, field)      \
  void RPVideoSettingWartMark::name(type v) { \
    Lock l(valueLock());                      \
    field = v;                                \
  }
DW_MARK_PLAIN(setImagex, int64_t, imagex_)
DW_MARK_PLAIN(setImagey, int64_t, imagey_)
DW_MARK_PLAIN(setImageWidth, int64_t, imageWidth_)
DW_MARK_PLAIN(setImageHeight, int64_t, imageHeight_)
DW_MARK_PLAIN(setTextString, const QString &, textString_)
#undef DW_MARK_PLAIN

void RPVideoSettingWartMark::setEnableWaterMark(bool on) {
  {
    // The inner block ends the lock before the signal goes out. A directly connected slot may call
    // a getter, which would otherwise block on the mutex its own thread holds.
    Lock l(valueLock());
    enableWaterMark_ = on;
  }
  // No code is reported here, as filterArr() goes by the kind and the path and does not look at
  // this flag.
  emit enableWaterMarkChanged();
}

void RPVideoSettingWartMark::setImageWaterMark(int64_t kind) {
  {
    Lock l(valueLock());
    imageWaterMark_ = kind;
  }
  emit imageWaterMarkChanged();
  // Must run after the lock is gone: a delegate that rebuilds at once comes back into filterArr(),
  // which takes the same mutex.
  reportChange(true, RPVideoSettingType::WaterMark);
}

void RPVideoSettingWartMark::setImagePath(const QString &path) {
  {
    Lock l(valueLock());
    imagePath_ = path;
  }
  emit imagePathChanged();
  reportChange(true, RPVideoSettingType::WaterMark);
}

void RPVideoSettingWartMark::setTextImagePath(const QString &path) {
  {
    Lock l(valueLock());
    textImagePath_ = path;
  }
  emit textImagePathChanged();
  reportChange(true, RPVideoSettingType::WaterMark);
}

void RPVideoSettingWartMark::setTransparency(int64_t percent) {
  {
    Lock l(valueLock());
    transparency_ = percent;
  }
  emit transparencyChanged();
  reportChange(true, RPVideoSettingType::WaterMark);
}

// Stores the four numbers under one lock, so filterArr() cannot pick up half of an old rectangle
// and half of a new one, and reports once instead of four times.
void RPVideoSettingWartMark::imageFrameChange(const QRectF &rect) {
  // Converting a double outside the int64_t range is undefined in C++, so NaN becomes 0 and values
  // from 9.2e18 on, just below 2^63, go to the limits. In range the fraction is dropped: 12.9
  // gives 12 and -3.7 gives -3.
  auto cut = [](double v) -> int64_t {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
  };
  {
    Lock l(valueLock());
    imagex_ = cut(rect.x());
    imagey_ = cut(rect.y());
    imageWidth_ = cut(rect.width());
    imageHeight_ = cut(rect.height());
  }
  reportChange(true, RPVideoSettingType::WaterMark);
}

QImage RPVideoSettingWartMark::waterMarkImg() const {
  QString image, text;
  int64_t kind;
  {
    // Takes a consistent set of paths and kind, then lets go before the disk is read, so a slow
    // file does not hold up setters or filterArr().
    Lock l(valueLock());
    image = imagePath_;
    text = textImagePath_;
    kind = imageWaterMark_;
  }
  // A user picture that cannot be read falls back to the text picture. Other kinds, None included,
  // go straight to the text picture.
  if (kind == RPWaterMarkKindImage) {
    QImage picture = readPicture(image);
    if (!picture.isNull()) return picture;
  }
  return readPicture(text);
}

// Goes through the setters, so with a delegate set the opacity, the two paths and the kind each
// report, four reports in all. The rectangle comes first because its setters are silent: the first
// report already finds it in place. The kind follows both paths, so its report sees the final
// files.
void RPVideoSettingWartMark::copyMarkVob(const RPVideoSettingWartMark &other) {
  setImagex(other.imagex());
  setImagey(other.imagey());
  setImageWidth(other.imageWidth());
  setImageHeight(other.imageHeight());
  setTransparency(other.transparency());
  setImagePath(other.imagePath());
  setTextImagePath(other.textImagePath());
  setTextString(other.textString());
  setImageWaterMark(other.imageWaterMark());
  setEnableWaterMark(other.enableWaterMark());
}

std::vector<RPFilterParameter *> RPVideoSettingWartMark::filterArr() {
  Lock l(valueLock());
  if (imageWaterMark_ == RPWaterMarkKindNone) return {};
  // Any kind other than None and Image uses the text picture. The reference points into the item,
  // which is why the lock is held to the end.
  const QString &path = imageWaterMark_ == RPWaterMarkKindImage ? imagePath_ : textImagePath_;
  if (path.isEmpty()) return {};
  const QByteArray utf8 = path.toUtf8();
  // Percent to fraction: 50 gives 0.5. Nothing clamps the value, so 150 would give 1.5.
  const float factor = float(double(float(transparency_)) * 0.01);
  const int x = RPLow32(imagex_), y = RPLow32(imagey_), h = RPLow32(imageHeight_), w = RPLow32(imageWidth_);
  // The parameter is made once and then updated in place, so the item hands out the same pointer
  // on later calls and keeps ownership. Height goes before width in both calls.
  if (!overPara_)
    overPara_ = rpMake<RPOverlayParameter>(x, y, h, w, factor, utf8.constData());
  else
    overPara_->updateParameter(x, y, h, w, factor, utf8.constData());
  return {overPara_.get()};
}

// Reads the fields directly, since the getters would lock again. The key strings are the archive
// format and must stay equal to those in initWithCoder().
void RPVideoSettingWartMark::encodeWithCoder(KeyedArchiver &coder) const {
  Lock l(valueLock());
  coder.encodeInt32(imagex_, "imagex");
  coder.encodeInt32(imagey_, "imagey");
  coder.encodeInt32(imageWidth_, "imageWidth");
  coder.encodeInt32(imageHeight_, "imageHeight");
  coder.encodeInt32(transparency_, "transparency");
  coder.encodeString(imagePath_, "imagePath");
  coder.encodeString(textString_, "textString");
  coder.encodeInt32(imageWaterMark_, "imageWaterMark");
  coder.encodeBool(enableWaterMark_, "enableWaterMark");
  coder.encodeString(textImagePath_, "textImagePath");
}

void RPVideoSettingWartMark::initWithCoder(KeyedUnarchiver &coder) {
  Lock l(valueLock());
  imagex_ = coder.decodeInt32ForKey("imagex");
  imagey_ = coder.decodeInt32ForKey("imagey");
  imageWidth_ = coder.decodeInt32ForKey("imageWidth");
  imageHeight_ = coder.decodeInt32ForKey("imageHeight");
  transparency_ = coder.decodeInt32ForKey("transparency");
  imagePath_ = coder.decodeStringForKey("imagePath");
  textImagePath_ = coder.decodeStringForKey("textImagePath");
  imageWaterMark_ = coder.decodeInt32ForKey("imageWaterMark");
  textString_ = coder.decodeStringForKey("textString");
  // "enableWaterMark" is not read back: the editor sets it on every use.
}

}  // namespace clipdesk
