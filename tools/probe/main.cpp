#include "probe.h"

#include <QCoreApplication>

#include <cstdio>

void probePrint(const QString &line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

namespace {
struct CommandTable {
  const ProbeCommand *commands;
  int count;
};

int usage() {
  std::fprintf(stderr, "usage: discwright-probe COMMAND ...\n");
  for (const CommandTable &table : {CommandTable{kDiscfireCommands, kDiscfireCommandCount}})
    for (int i = 0; i < table.count; ++i)
      std::fprintf(stderr, "  %s %s\n", table.commands[i].name, table.commands[i].usage);
  return 2;
}
}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  const QString name = args.takeFirst();
  for (const CommandTable &table : {CommandTable{kDiscfireCommands, kDiscfireCommandCount}})
    for (int i = 0; i < table.count; ++i)
      if (name == QLatin1String(table.commands[i].name)) return table.commands[i].run(args);
  return usage();
}
