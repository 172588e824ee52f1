#pragma once

#include <string>
#include <vector>

// One subcommand of discwright-probe: gets its own arguments (without the
// subcommand name) and returns the process's exit code.
using ProbeCommand = int (*)(const std::vector<std::string> &args);

int probeStorageDump(const std::vector<std::string> &args);
int probeArchiveDump(const std::vector<std::string> &args);
int probeTemplateDump(const std::vector<std::string> &args);
int probePackage(const std::vector<std::string> &args);
int probeGraph(const std::vector<std::string> &args);
int probeAudioGraph(const std::vector<std::string> &args);
// Edit context: run --in FILE [--ctx CONTEXT_FILE] --frames N [--at X,Y]... [--md5];
// without --ctx the source's own frames.
int probeRun(const std::vector<std::string> &args);

// The application's core services.
int probeEstimate(const std::vector<std::string> &args);
int probeCountry(const std::vector<std::string> &args);
int probeText(const std::vector<std::string> &args);
int probeCompose(const std::vector<std::string> &args);

// Disc library: drives, media INDEX, watch --seconds N, iso FOLDER IMAGE NAME LOG,
// burn IMAGE DEVICE LOG, erase DEVICE. Each prints the message codes it receives.
int probeDrives(const std::vector<std::string> &args);
int probeMedia(const std::vector<std::string> &args);
int probeWatch(const std::vector<std::string> &args);
int probeIso(const std::vector<std::string> &args);
int probeBurn(const std::vector<std::string> &args);
int probeErase(const std::vector<std::string> &args);

// Player: play FILE [--seconds S] [--seek SEC] [--snapshot FILE.png], offscreen;
// prints didPlaying, progress positions and didStop.
int probePlay(const std::vector<std::string> &args);

// Converter: transcode IN OUT [--preset N] [--start S] [--time S] [--bitrate BPS]
// [--stop-after SECONDS] [--presets FILE]; prints progress, the end code and the output.
int probeTranscode(const std::vector<std::string> &args);
// vbv FILE...: one line per file with the video buffer verdict.
int probeVbv(const std::vector<std::string> &args);

// Project files: new (titles on a package's template), dump (settings, titles,
// pages with their buttons), set KEY VALUE (the disc settings).
int probeProject(const std::vector<std::string> &args);

// Engine: convert P.oztproject [--titles|--menus] [--stop-after SECONDS] converts
// into the project's work space, printing each end code and output; author
// P.oztproject --out DIR converts and authors the DVD-Video folder, printing
// the stages and end codes.
int probeConvert(const std::vector<std::string> &args);
int probeAuthor(const std::vector<std::string> &args);

// Video editor widgets: widget slider|tabbar|trim [--lang NAME] [--grab FILE.png]
// [--seconds S] shows one in a window and prints its delegate messages and
// model changes; --grab writes the window's picture and ends.
int probeWidget(const std::vector<std::string> &args);
int probeEditor(const std::vector<std::string> &args);
