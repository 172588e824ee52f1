/*
 * Builds, copies, measures and edits text documents that share one 72-dpi layout device and have
 * no margin. New storages are prepared first and then filled from a rich text; copying and
 * conversion to bytes go through that same rich text form. The measuring and editing functions
 * work on a document the caller already holds.
 */
#include "ZTMUITextStorage.h"

#include "ZTMUITextChangeCounter.h"
#include "ZTMenuTemplateCollage.h"
#include "ZTMenuTextInfoTools.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>

namespace scenedesk {

long long s_changeColor = 0;

namespace {

// 72 dots per inch: a point is a pixel. Documents only read its metrics.
QPaintDevice *textPaintDevice() {
  // Built once and kept until exit, because each document's layout holds on to the pointer.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre times 0.0254 is 72.009, which Qt rounds to 72 dpi.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return &device;
}

}  // namespace

void prepareTextStorage(QTextDocument &document) {
  document.documentLayout()->setPaintDevice(textPaintDevice());
  document.setDocumentMargin(0);
}

ZTMUITextStoragePtr textStorageWithRichText(const scenebase::ZTMenuRichText &text, QObject *parent) {
  auto document = std::make_unique<QTextDocument>(parent);
  prepareTextStorage(*document);
  scenebase::layoutTextDocument(*document, text);
  return document;
}

ZTMUITextStoragePtr textStorageWithTextInfo(const scenebase::ZTMenuTextInfo *info, QObject *parent) {
  const std::optional<scenebase::ZTMenuRichText> text = scenebase::textStorageForTextInfo(info);
  if (!text) return nullptr;
  return textStorageWithRichText(*text, parent);
}

ZTMUITextStoragePtr copyTextStorage(const QTextDocument &storage) {
  return textStorageWithRichText(richTextOfStorage(storage));
}

scenebase::ZTMenuRichText richTextOfStorage(const QTextDocument &storage) {
  return scenebase::ZTMenuRichText::fromDocument(storage);
}

RPPtr<scenebase::ZTMenuTextInfo> textInfoWithTextStorage(const QTextDocument &storage) {
  auto info = rpMake<scenebase::ZTMenuTextInfo>();
  info->setTextData(richTextOfStorage(storage).toBytes());
  return info;
}

QSizeF textStorageSize(const QTextDocument &storage) {
  // Measured unwrapped; the layout width a shown editor set comes back after.
  auto &document = const_cast<QTextDocument &>(storage);
  const qreal width = document.textWidth();
  // A negative width means no wrapping, so such a document is measured as it stands, without a new
  // layout.
  if (width >= 0) document.setTextWidth(-1);
  const QSizeF size(document.idealWidth(), document.size().height());
  if (width >= 0) document.setTextWidth(width);
  return size;
}

double textStorageHeight(const QTextDocument &storage) {
  return storage.size().height();
}

void centreTextStorage(QTextDocument &storage) {
  QTextCursor cursor(&storage);
  cursor.select(QTextCursor::Document);
  QTextBlockFormat format;
  // Merging sets the alignment alone; indents and spacing of each paragraph stay.
  format.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(format);
}

void replaceTextStorageCharacters(QTextDocument &storage, const QString &text) {
  QTextCursor cursor(&storage);
  // The count includes the closing paragraph mark, so an empty document has 1 and "Abc" has 4.
  // Position 1 gives the first character's format, which has to be read before the insertion
  // removes that character.
  cursor.setPosition(storage.characterCount() > 1 ? 1 : 0);
  const QTextCharFormat format = cursor.charFormat();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text, format);
}

}  // namespace scenedesk
