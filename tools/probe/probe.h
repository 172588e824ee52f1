#pragma once

#include <QStringList>

// A command handler: args are the words after the command name; the result
// is the process's exit status.
struct ProbeCommand {
  const char *name;
  const char *usage;
  int (*run)(const QStringList &args);
};

// Commands of the disc library: drives, media, watch, iso, burn, erase.
extern const ProbeCommand kDiscfireCommands[];
extern const int kDiscfireCommandCount;

// Prints one line to standard output at once, so a script sees it as it comes.
void probePrint(const QString &line);
