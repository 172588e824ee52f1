#pragma once

#include <ostream>
#include <string>
#include <vector>

// The media subcommands of the developer probe; each prints plain key=value
// lines and answers the exit status.
//   graph --in FILE [--crop X,Y,H,W] [--rotate DEG,W,H] [--flip h|v] [--eq B,C,S]
//         [--overlay X,Y,H,W,F,PATH] [--subtitle PATH,SI] [--deinterlace]
//         [--scale-to WxH] --frame N [--at X,Y]...
//   agraph --in FILE [--volume 100,G] [--fade T,LEN,START] [--window START,LEN]
// Filters are applied in the order given; --scale-to runs last, keeping the
// picture's shape. Times are ticks.
int RPCodecsProbeGraph(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int RPCodecsProbeAudioGraph(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
