#include "probe_commands.h"

#include <QCoreApplication>

#include <cstring>
#include <span>

namespace {

// Every command group, in the order the usage text lists them.
const std::span<const ProbeCommand> kGroups[] = {
    {kCoreCommands, static_cast<size_t>(kCoreCommandCount)},
};

int usage() {
  std::fprintf(stderr, "usage: discwright-probe COMMAND [ARGS]\n");
  for (const auto &group : kGroups)
    for (const ProbeCommand &command : group) std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
  return 2;
}

}  // namespace

void probePrint(const QString &line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fputc('\n', stdout);
}

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return usage();
  for (const auto &group : kGroups)
    for (const ProbeCommand &command : group)
      if (args.first() == QLatin1StringView(command.name)) return command.run(args.mid(1));
  return usage();
}
