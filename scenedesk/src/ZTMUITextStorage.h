#pragma once

#include "RPObject.h"
#include "ZTMenuRichText.h"
#include "ZTMenuTextInfo.h"

#include <QSizeF>
#include <QTextDocument>

#include <memory>

namespace scenedesk {

// Text storages are QTextDocuments laid out as the composer lays text out: on a
// 72-dpi device (a point is a pixel and fractional sizes stay), with no margin
// and unstyled text at 12 points. Bytes pass only through Scenebase's codec.
using ZTMUITextStoragePtr = std::unique_ptr<QTextDocument>;

// A new storage holding the rich text; parent may be null.
ZTMUITextStoragePtr textStorageWithRichText(const scenebase::ZTMenuRichText &text, QObject *parent = nullptr);
// None when the rich text is null, has no bytes or its bytes do not decode.
ZTMUITextStoragePtr textStorageWithTextInfo(const scenebase::ZTMenuTextInfo *info, QObject *parent = nullptr);
// Sets up an existing document the same way (used for documents made elsewhere).
void prepareTextStorage(QTextDocument &document);
// A copy of the storage's characters and formats.
ZTMUITextStoragePtr copyTextStorage(const QTextDocument &storage);

scenebase::ZTMenuRichText richTextOfStorage(const QTextDocument &storage);
// A new rich text holding the storage's bytes.
RPPtr<scenebase::ZTMenuTextInfo> textInfoWithTextStorage(const QTextDocument &storage);

// The text's size on one line: its widest line and its height.
QSizeF textStorageSize(const QTextDocument &storage);
// The height the text needs at the storage's current layout width.
double textStorageHeight(const QTextDocument &storage);

// Every paragraph centred.
void centreTextStorage(QTextDocument &storage);
// Replaces all characters; the attributes at the start carry over.
void replaceTextStorageCharacters(QTextDocument &storage, const QString &text);

}  // namespace scenedesk
