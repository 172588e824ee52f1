#pragma once

#include <QByteArray>
#include <QString>

// Paths from outside (projects, media, pictures, archives) name regular files:
// a device would be read without end and a FIFO blocks for ever in open.
bool RPIsRegularFile(const QString &path, QString *why = nullptr);

// Reads a regular file whole, refusing one larger than maxBytes. It is opened
// non-blocking and checked on the descriptor, so nothing swapped in after a
// path check can hang the read.
bool RPReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *why = nullptr);

// An output path as the checks see it: absolute and cleaned, so "LINK/" is
// the link itself and not the folder it points to.
QString RPCleanAbsolutePath(const QString &path);

// What is at path itself, links not followed.
enum class RPPathKind { Missing, Regular, Directory, SymLink, Other };
RPPathKind RPPathKindOf(const QString &path);
