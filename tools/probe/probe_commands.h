#pragma once

#include <QStringList>

#include <cstdio>

// One subcommand group of discwright-probe. Each command gets the arguments
// after its name, prints plain lines to standard output and answers the exit
// code (0 done, 1 a failure of the request, 2 a usage error).
struct ProbeCommand {
  const char *name;
  const char *usage;
  int (*run)(const QStringList &args);
};

// The commands of the application's core services.
extern const ProbeCommand kCoreCommands[];
extern const int kCoreCommandCount;

// Prints one line to standard output.
void probePrint(const QString &line);
