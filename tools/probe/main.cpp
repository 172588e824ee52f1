/*
 * Entry point of the probe tool: the first argument picks a subcommand from a table, and its
 * function gets the remaining arguments. The function's return value becomes the exit code of the
 * process. Without a subcommand, or with one that is not in the table, the usage lines are printed
 * and the exit code is 2.
 */
#include "probe.h"

#include <cstdio>
#include <cstring>

namespace {

// One row of the dispatch table. The function is a plain pointer, so the table needs no set-up
// code and a command keeps no state here.
struct Subcommand {
  // Compared exactly and with case: "iso" is not found by "ISO" or "iso-image".
  const char *name;
  // Printed as it stands after two spaces, so the text has to repeat the subcommand's name itself.
  // Later lines bring their own line break and indentation.
  const char *usage;
  ProbeCommand run;
};

// The order here is the order of the help text, and the first row with a matching name is the one
// that runs. A new subcommand needs a row here and a declaration in probe.h. Adjacent string
// pieces are joined without a separator, so a piece broken in the middle of a sentence has to end
// with its own space, as in "--all " before "DIR".
const Subcommand kSubcommands[] = {
    {"storage-dump", "storage-dump FILE   print the section tree of a keyed storage file", probeStorageDump},
    {"archive-dump", "archive-dump FILE   print a keyed archive as a tree", probeArchiveDump},
    {"template-dump", "template-dump FILE  print a stored page (ZTMenuTemplate_0) as readable lines",
     probeTemplateDump},
    {"package", "package list|install ARCHIVE [--replace]|export NAME ARCHIVE|dump NAME", probePackage},
    {"compose",
     "compose PACKAGE_OR_ARCHIVE --template ID|INDEX --aspect 169|43 [--thumbnail] --out FILE.png | --all "
     "DIR",
     probeCompose},
    {"graph",
     "graph --in FILE [--crop X,Y,H,W] [--rotate DEG,W,H] [--flip h|v] [--eq B,C,S] [--overlay "
     "X,Y,H,W,F,PATH]\n"
     "        [--subtitle PATH,SI] [--deinterlace] [--scale-to WxH] --frame N [--at X,Y]...\n"
     "                      run frame N through a video filter graph; print size, configured=0|1 and Y "
     "values",
     probeGraph},
    {"agraph",
     "agraph --in FILE [--volume 100,G] [--fade T,LEN,START] [--window START,LEN]\n"
     "                      run the sound through an audio filter graph; print the format and the RMS ratio",
     probeAudioGraph},
    {"run",
     "run --in FILE [--ctx CONTEXT_FILE] --frames N [--at X,Y]... [--md5]\n"
     "                      run frames through a stored edit context; print each size and Y values",
     probeRun},
    {"estimate", "estimate LEVEL DISC SECONDS   print the disc estimate's bit rate, size, text and level",
     probeEstimate},
    {"country", "country NAME|INDEX   print a row of the TV-standard table", probeCountry},
    {"text", "text LANGUAGE KEY   print the text of a localisation key (LANGUAGE: code or name)", probeText},
    {"drives", "drives   list the optical drives", probeDrives},
    {"media", "media INDEX   the medium in a drive", probeMedia},
    {"watch", "watch --seconds N   print the first drive's media messages", probeWatch},
    {"iso", "iso FOLDER IMAGE NAME LOG   build an ISO image from a DVD-Video folder", probeIso},
    {"burn", "burn IMAGE DEVICE LOG [--no-disc-wait MS]   burn an image", probeBurn},
    {"erase", "erase DEVICE   quick-erase a medium", probeErase},
    {"play",
     "play FILE|P.oztproject[:title N|:menu N] [--seconds S] [--seek SEC] [--snapshot FILE.png]\n"
     "                      play offscreen, print the events",
     probePlay},
    {"transcode",
     "transcode IN OUT [--preset N] [--start S] [--time S] [--bitrate BPS] [--stop-after SECONDS]\n"
     "        [--presets FILE]   convert a file to DVD video; print progress, the end code and the output",
     probeTranscode},
    {"vbv", "vbv FILE...   check the MPEG-2 video of each file against the video buffer model", probeVbv},
    {"project",
     "project new --package PKG --template INDEX --add FILE... [--pal] [--43] --save P.oztproject\n"
     "        | dump P.oztproject | set P.oztproject KEY VALUE   make, print or change a project file",
     probeProject},
    {"convert",
     "convert P.oztproject [--titles|--menus] [--units N] [--stop-after SECONDS]   convert the titles and "
     "menu pages\n"
     "        into the work space; print the end codes and outputs",
     probeConvert},
    {"author",
     "author P.oztproject --out DIR [--iso FILE] [--units N]   convert and author a DVD-Video folder (and "
     "its image); print stages and end codes",
     probeAuthor},
    {"editor",
     "editor FILE [--context CTX] [--out CTX] [--seconds S]   the video editor in a window; print the host\n"
     "        messages; --out: the context after Save or Cancel",
     probeEditor},
    {"widget",
     "widget slider|tabbar|trim|crop|panels|watermark [--frame PICTURE] [--lang NAME] [--grab FILE.png]\n"
     "        [--seconds S]   a video editor widget in a window; print its delegate messages and model\n"
     "        changes (crop, panels: the crop overlay over PICTURE, and the edit panels; watermark: the\n"
     "        watermark overlay over PICTURE and the Watermark panel; these print change codes; --grab:\n"
     "        write its picture and end)",
     probeWidget},
};

// Writes to stderr, so a script that captures standard output does not take the help for results.
// Returning the code lets main() end with it in one statement.
int usage() {
  std::fprintf(stderr, "usage: discwright-probe SUBCOMMAND [ARGS]\n");
  for (const auto &c : kSubcommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  // argv[0] is the program itself, so fewer than two entries means no subcommand was given.
  if (argc < 2) return usage();
  for (const auto &c : kSubcommands) {
    // The copy starts behind the subcommand: "discwright-probe vbv a b" passes {a, b}, and a bare
    // "discwright-probe drives" passes an empty list. Checking the number of arguments is
    // therefore left to the subcommand.
    if (std::strcmp(argv[1], c.name) == 0) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  // Reached when no name matched; the unknown word itself is not echoed, just the list of valid
  // ones.
  return usage();
}
