// Media subcommands: filter graphs over real files (graph, agraph).
#include "probe.h"

#include "RPCodecsProbe.h"

#include <iostream>

int probeGraph(const std::vector<std::string> &args) {
  return RPCodecsProbeGraph(args, std::cout, std::cerr);
}

int probeAudioGraph(const std::vector<std::string> &args) {
  return RPCodecsProbeAudioGraph(args, std::cout, std::cerr);
}
