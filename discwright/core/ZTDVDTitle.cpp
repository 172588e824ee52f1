/*
 * Holds one title of a project: its path, name, source video and cover picture. A title comes
 * either from a media file through initWith or from a saved project through initWithCoder, and
 * usable_ is set only when that succeeded. The accessors take lock_ and return copies, because a
 * cover may be loaded on a pool thread by icon and stored through setIconImg.
 */
#include "ZTDVDTitle.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "ZTCoverPicture.h"
#include "ZTProjectRead.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

namespace discwright {

namespace {

QByteArray tiffOf(const QImage &image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // An image that cannot be written gives empty bytes, which callers treat like having no image.
  if (!image.save(&buffer, "TIFF")) return {};
  return bytes;
}

QImage imageOfTIFF(const QByteArray &bytes) {
  if (bytes.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "TIFF");
  // The size is asked for before the pixels are decoded, so an oversized picture is refused
  // without allocating memory for it.
  const QSize size = reader.size();
  // A cover is small; a stored picture that claims more is not one.
  if (!size.isValid() || size.width() > 4096 || size.height() > 4096) return {};
  return reader.read();
}

}  // namespace

ZTDVDTitle::ZTDVDTitle() = default;

ZTDVDTitle::~ZTDVDTitle() = default;

RPPtr<ZTDVDTitle> ZTDVDTitle::initWith(const QString &path) {
  auto title = rpMake<ZTDVDTitle>();
  title->path_ = path;
  title->name_ = QFileInfo(path).fileName();
  auto vob = ZTDVDVob::initWith(path);
  // Without a source video there is no title; callers must expect null.
  if (!vob) return nullptr;
  title->vobs_ = {vob};
  title->iconImg_ = ZTCoverPicture::getCoverPicture(QSizeF(coverWidth, coverWidth), path);
  title->usable_ = true;
  return title;
}

QString ZTDVDTitle::path() const {
  std::lock_guard guard(lock_);
  return path_;
}

QString ZTDVDTitle::name() const {
  std::lock_guard guard(lock_);
  return name_;
}

void ZTDVDTitle::setName(const QString &name) {
  std::lock_guard guard(lock_);
  name_ = name;
}

ZTDVDTitle::VobList ZTDVDTitle::vobs() const {
  std::lock_guard guard(lock_);
  return vobs_;
}

void ZTDVDTitle::setVobs(const VobList &vobs) {
  std::lock_guard guard(lock_);
  vobs_ = vobs;
}

RPPtr<ZTDVDVob> ZTDVDTitle::vob() const {
  std::lock_guard guard(lock_);
  return vobs_.empty() ? nullptr : vobs_.front();
}

QImage ZTDVDTitle::iconImg() const {
  std::lock_guard guard(lock_);
  return iconImg_;
}

void ZTDVDTitle::setIconImg(const QImage &image) {
  {
    std::lock_guard guard(lock_);
    iconImg_ = image;
  }
  // Emitted after the lock is released, since a directly connected slot may call an accessor that
  // takes it.
  emit iconChanged();
}

// Returns at once: the stored picture, or a null one while a load is under way. iconChanged tells
// when to ask again. loading_ is tested and set under one lock, so two callers cannot both start a
// load; it stays set, so a load that finds no cover is not repeated here.
QImage ZTDVDTitle::icon() {
  QString path;
  {
    std::lock_guard guard(lock_);
    if (!iconImg_.isNull() || loading_) return iconImg_;
    loading_ = true;
    path = path_;
  }
  RPPtr<ZTDVDTitle> self(this);  // the load keeps the title alive
  QThreadPool::globalInstance()->start([self, path] {
    const QImage cover = ZTCoverPicture::getCoverPicture(QSizeF(coverWidth, coverWidth), path);
    if (!cover.isNull()) self->setIconImg(cover);
  });
  return {};
}

// Empty while the cover is still loading.
QByteArray ZTDVDTitle::iconTIFFData() {
  return tiffOf(icon());
}

void ZTDVDTitle::encodeWithCoder(KeyedArchiver &coder) const {
  std::lock_guard guard(lock_);
  coder.encodeString(path_, "path");
  coder.encodeString(name_, "name");
  coder.encodeObjectArray(vobs_, "vobs");
  // Reads iconImg_ directly, as icon would take the lock again and could start a load. Without a
  // picture the key is left out.
  const QByteArray icon = tiffOf(iconImg_);
  if (!icon.isEmpty()) coder.encodeData(icon, "iconImg");
}

// Takes no lock, so it must finish before other threads can reach the title. Each early return
// leaves usable_ unset, with path and name already filled in.
void ZTDVDTitle::initWithCoder(KeyedUnarchiver &coder) {
  path_ = coder.decodeStringForKey("path");
  name_ = coder.decodeStringForKey("name");
  auto vobs = coder.decodeObjectArrayForKey<ZTDVDVob>("vobs");
  iconImg_ = imageOfTIFF(coder.decodeDataForKey("iconImg"));
  if (!vobs || vobs->empty()) {
    ZTProjectReadErrors::add(QStringLiteral("title \"%1\" has no source video").arg(name_));
    return;
  }
  // One source video per title; a reference to a shared one is kept as such.
  vobs_ = {vobs->front()};
  if (!vobs_.front()->isUsable()) return;  // the source video said why
  if (!ZTIsLocalMediaPath(path_)) {
    ZTProjectReadErrors::add(QStringLiteral("title path \"%1\" is not a local file").arg(path_));
    return;
  }
  usable_ = true;
}

}  // namespace discwright
