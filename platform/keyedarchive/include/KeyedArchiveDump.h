#pragma once

#include <QByteArray>

#include <cstdio>
#include <string>

// Prints a keyed archive as an indented tree of class names, keys and values,
// in stored key order; needs no registered classes. False with a reason when
// the bytes are not a keyed archive.
bool KeyedArchiveDump(const QByteArray &bytes, std::string &out, std::string &error);

// The probe's "archive-dump FILE": the tree on out and exit code 0, or one
// error line on err and exit code 1.
int KeyedArchiveDumpCommand(const char *path, std::FILE *out, std::FILE *err);
