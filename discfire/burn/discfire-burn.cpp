// discfire-burn: burns an image to a drive or to a stdio: pseudo-drive through
// xorriso, with the argument shape and the texts the burner watches:
//   discfire-burn burn -device DEVICE IMAGE
// It waits for a medium, refuses an unwritable one with "Media is not
// writable" on standard error, prints "Opening session" when it starts
// writing, relays the writer's progress, and exits with the writer's status.
// A disc that arrives only after the burner stopped waiting for the session
// (10 s after the start, or the CLOCK_MONOTONIC nanoseconds in
// DISCFIRE_NO_DISC_DEADLINE) opens the session a second time.
#include "DRChildProcess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char *kXorriso = "/usr/bin/xorriso";
constexpr int64_t kNoDiscWaitNs = 10'000'000'000;

int64_t monotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// When the burner gives up waiting for the session to open.
int64_t noDiscDeadline(int64_t start) {
  if (const char *text = std::getenv("DISCFIRE_NO_DISC_DEADLINE")) {
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno == 0 && end != text && *end == '\0' && value > 0) return value;
  }
  return start + kNoDiscWaitNs;
}

void say(int fd, const std::string &text) {
  const char *p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::string absolute(const std::string &path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// A stdio: pseudo-drive holds a disc while its file exists; a real drive is
// asked for its status. A device that cannot be asked is left to the writer,
// which reports it.
bool mediumPresent(const std::string &device) {
  if (device.rfind("stdio:", 0) == 0) return ::access(device.c_str() + 6, F_OK) == 0;
  struct stat st;
  if (::stat(device.c_str(), &st) != 0) return true;
  const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
  ::close(fd);
  return status < 0 || status == CDS_DISC_OK;
}

struct RunResult {
  int code = -1;
  std::string output;
  bool signalled = false;
};

// Runs xorriso; with relay, its error-class lines go to standard error and the
// rest (progress, notes) to standard output. A termination request stops it.
RunResult runXorriso(const std::vector<std::string> &args, int signalFd, bool relay) {
  RunResult result;
  DRChildProcess tool(kXorriso, args, DRToolEnvironment());
  std::string error;
  if (!tool.start(&error)) {
    say(2, error + "\n");
    return result;
  }
  tool.closeStdin();
  std::string pending[3];
  auto emit = [&](const std::string &line) {
    if (!relay) return;
    const bool bad =
        line.find(": FAILURE :") != std::string::npos || line.find(": SORRY :") != std::string::npos ||
        line.find(": FATAL :") != std::string::npos || line.find(": MISHAP :") != std::string::npos;
    say(bad ? 2 : 1, line + "\n");
  };
  auto onChunk = [&](int stream, const char *data, size_t size) {
    result.output.append(data, size);
    std::string &buf = pending[stream];
    buf.append(data, size);
    size_t at;
    while ((at = buf.find_first_of("\r\n")) != std::string::npos) {
      if (at > 0) emit(buf.substr(0, at));
      buf.erase(0, at + 1);
    }
  };
  DRReadPipes(tool.stdoutFd(), tool.stderrFd(), onChunk, signalFd);
  if (!tool.hasExited()) {
    pollfd p = {signalFd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      result.signalled = true;
      tool.terminate();
    }
    DRReadPipes(tool.stdoutFd(), tool.stderrFd(), onChunk);
  }
  for (int s = 1; s <= 2; ++s)
    if (!pending[s].empty()) emit(pending[s]);
  result.code = tool.waitForExit();
  return result;
}

bool writable(const std::string &toc) {
  auto line = [&](const char *key) {
    const size_t at = toc.find(key);
    if (at == std::string::npos) return std::string();
    return toc.substr(at, toc.find('\n', at) - at);
  };
  const std::string current = line("Media current:");
  const std::string status = line("Media status :");
  if (status.empty()) return true;  // nothing known; the writer decides
  if (status.find("is blank") != std::string::npos || status.find("is appendable") != std::string::npos)
    return true;
  for (const char *kind : {"overwriteable", "DVD+RW", "DVD-RAM", "BD-RE", "DVD-RW restricted"})
    if (current.find(kind) != std::string::npos) return true;
  return false;
}
}  // namespace

int main(int argc, char **argv) {
  if (argc != 5 || std::strcmp(argv[1], "burn") != 0 || std::strcmp(argv[2], "-device") != 0 || !*argv[3] ||
      !*argv[4]) {
    say(2, "usage: discfire-burn burn -device DEVICE IMAGE\n");
    return 1;
  }
  const std::string device = argv[3];
  const std::string image = absolute(argv[4]);

  // Termination requests arrive on a descriptor, so every wait can watch for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopSignals, sig);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);

  const int64_t deadline = noDiscDeadline(monotonicNs());
  struct stat st;
  if (::stat(image.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    say(2, "Image not found: " + image + "\n");
    return 1;
  }
  // The writer takes any other path for a pseudo-drive and creates a file
  // there; a drive is a block device or a stdio: file.
  const bool pseudo = device.rfind("stdio:", 0) == 0;
  struct stat dev;
  if (!pseudo && (::stat(device.c_str(), &dev) != 0 || !S_ISBLK(dev.st_mode))) {
    say(2, "No such drive: " + device + "\n");
    return 1;
  }
  const auto sameFileAsImage = [&] {
    struct stat now;
    const std::string target = pseudo ? absolute(device.substr(6)) : device;
    if (::stat(target.c_str(), &now) == 0) return now.st_dev == st.st_dev && now.st_ino == st.st_ino;
    return target == image;
  };

  bool waited = false;
  while (!mediumPresent(device)) {
    if (!waited) say(1, "Waiting for a disc in " + device + "\n");
    waited = true;
    pollfd p = {signalFd, POLLIN, 0};
    if (::poll(&p, 1, 500) > 0) return 143;
  }
  // Only a disc that came after the burner's wait was reported as missing.
  const bool late = waited && monotonicNs() >= deadline;

  if (sameFileAsImage()) {
    say(2, "The image cannot be burnt onto itself: " + image + "\n");
    return 1;
  }

  const RunResult toc = runXorriso({"-outdev", device, "-toc"}, signalFd, false);
  if (toc.signalled) return 143;
  if (toc.code != 0) {
    // No drive to write to: its own words, and its status.
    say(2, toc.output);
    return toc.code < 0 ? 1 : toc.code;
  }
  if (!writable(toc.output)) {
    say(2, "Media is not writable\n");
    return 1;
  }

  // The pseudo-drive file as it is before the write: one deleted or replaced
  // meanwhile holds nothing of the burn (the writer would even make a new one).
  const std::string removed = "The disc was removed during the burn\n";
  int held = -1;
  struct stat before;
  if (pseudo) {
    held = ::open(device.c_str() + 6, O_PATH | O_CLOEXEC);  // a handle only: no reader of a FIFO
    if (held < 0 || ::fstat(held, &before) != 0) {
      say(2, removed);
      return 1;
    }
  }

  say(1, "Opening session\n");
  // A disc that came after the burner reported none opens its session once
  // more, so the caller learns that the burn goes on after all.
  if (late) say(1, "Opening session\n");

  const RunResult burn =
      runXorriso({"-as", "cdrecord", "-v", "dev=" + device, "-dao", image}, signalFd, true);
  if (burn.signalled) return 143;
  if (burn.code != 0) return burn.code < 0 ? 1 : burn.code;
  bool gone = false;
  if (pseudo) {
    struct stat after, now;
    gone = ::fstat(held, &after) != 0 || after.st_nlink == 0 || ::stat(device.c_str() + 6, &now) != 0 ||
           now.st_dev != before.st_dev || now.st_ino != before.st_ino;
    ::close(held);
  } else {
    gone = !mediumPresent(device);  // a disc taken out
  }
  if (gone) {
    say(2, removed);
    return 1;
  }
  return 0;
}
