/*
 * Runs an outside tool through fork and execve and drains its two output pipes together, so that
 * neither fills up while the other is read. start() keeps the parent's pipe ends; DRReadPipes
 * reads the output ends, either directly or on the thread of a DRPipeWatcher. A mutex over the pid
 * and the reaped flag lets one thread call terminate() while another blocks in waitForExit(). The
 * watcher only borrows the descriptors, so finish() must return before closeOutputs() is called.
 */
#include "DRChildProcess.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Resetting the caller's variable makes a second close do nothing, rather than hit a descriptor
// that has since reused the number.
void closeFd(int &fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Exit code 3 gives 3; death by SIGTERM (15) gives 143.
int decodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

DRChildProcess::DRChildProcess(std::string program, std::vector<std::string> args,
                               std::vector<std::string> environment)
    : program_(std::move(program)), args_(std::move(args)), env_(std::move(environment)) {}

DRChildProcess::~DRChildProcess() {
  // A tool still running when its owner goes is stopped and reaped, never left a zombie.
  if (started() && !hasExited()) {
    terminate();
    waitForExit();
  }
  closeStdin();
  closeOutputs();
}

bool DRChildProcess::start(std::string *error) {
  // pid_ is kept after reaping, so an object launches one tool at most; after a failed start it is
  // still -1 and start() may be tried again.
  if (started()) {
    if (error) *error = "already started";
    return false;
  }
  int inPipe[2], outPipe[2], errPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    ::close(inPipe[0]);
    ::close(inPipe[1]);
    return false;
  }
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) ::close(fd);
    return false;
  }

  // Where the child reports a failed exec: closed by a successful one.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
    return false;
  }

  // Built before the fork, because allocating memory is not async-signal-safe. The pointers borrow
  // the members' strings.
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program_.c_str()));
  for (auto &a : args_) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char *> envp;
  for (auto &e : env_) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);
  sigset_t none;
  sigemptyset(&none);
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec. The tool dies with
    // this process, even a killed one, so no writer outlives the program.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; the changed parent
    // pid reveals it.
    if (::getppid() != parent) ::_exit(127);
    // The tool starts with no blocked signals and default dispositions,
    // whatever its parent changed for itself.
    struct sigaction dfl;
    // Ignored signals and the blocked mask survive execve, so both are reset by hand.
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) ::sigaction(sig, &dfl, nullptr);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::dup2(inPipe[0], 0) < 0 || ::dup2(outPipe[1], 1) < 0 || ::dup2(errPipe[1], 2) < 0) ::_exit(127);
    ::execve(program_.c_str(), argv.data(), envp.data());
    const int failure = errno;
    [[maybe_unused]] ssize_t n = ::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  const int forkError = pid < 0 ? errno : 0;
  ::close(report[1]);
  int rc = forkError;
  // The read blocks until exec is decided. End of file means exec closed the pipe and the tool
  // runs; a whole int is the child's errno, such as ENOENT for a missing program, and that child
  // is reaped here because pid_ was never set.
  if (pid > 0) {
    int failure = 0;
    ssize_t n;
    while ((n = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (n == ssize_t(sizeof failure)) {
      rc = failure;
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  ::close(report[0]);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) {
    if (error) *error = std::string("cannot start ") + program_ + ": " + std::strerror(rc);
    for (int fd : {inPipe[1], outPipe[0], errPipe[0]}) ::close(fd);
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  pid_ = pid;
  in_ = inPipe[1];
  out_ = outPipe[0];
  err_ = errPipe[0];
  return true;
}

void DRChildProcess::closeStdin() {
  closeFd(in_);
}

void DRChildProcess::closeOutputs() {
  closeFd(out_);
  closeFd(err_);
}

int DRChildProcess::waitForExit() {
  if (!started()) return -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reaped_) return decodeStatus(status_);
  }
  // Wait without reaping, so that terminate() can still tell a zombie (safe to
  // signal) from a reaped pid (never signalled).
  siginfo_t info;
  // The mutex is not held during this wait, otherwise terminate() would block until the tool
  // ended.
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Two waiters can both get here; the second reuses the stored status. Reaping and setting the
  // flag under one lock keeps kill() from falling between them.
  if (!reaped_) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    reaped_ = true;
  }
  return decodeStatus(status_);
}

// True only after waitForExit() has reaped the tool; one that ended unnoticed still counts as
// running.
bool DRChildProcess::hasExited() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reaped_;
}

void DRChildProcess::terminate() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pid_ > 0 && !reaped_) ::kill(pid_, SIGTERM);
}

void DRReadPipes(int outFd, int errFd, const DRChunkCallback &callback, int wakeFd) {
  int fds[2] = {outFd, errFd};
  bool waking = false;
  char buf[8192];
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd p[3];
    // Live pipes are packed to the front, and streamOf maps back. Once output has ended, p[0] is
    // the error pipe and streamOf[0] is 2.
    int n = 0;
    int streamOf[3];
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0) continue;
      p[n] = {fds[i], POLLIN, 0};
      streamOf[n++] = i + 1;
    }
    const int wakeIndex = (!waking && wakeFd >= 0) ? n : -1;
    if (wakeIndex >= 0) p[n++] = {wakeFd, POLLIN, 0};
    const int rc = ::poll(p, static_cast<nfds_t>(n), waking ? 0 : -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (rc == 0) return;  // woken and nothing more is waiting
    // The wake byte is never consumed, so later rounds leave wakeFd out and poll with no timeout.
    if (wakeIndex >= 0 && p[wakeIndex].revents) waking = true;
    for (int i = 0; i < n; ++i) {
      if (i == wakeIndex || !p[i].revents) continue;
      const int stream = streamOf[i];
      const ssize_t got = ::read(fds[stream - 1], buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      // End of file or an error retires this stream only; the descriptor stays open for its owner.
      if (got <= 0) {
        fds[stream - 1] = -1;
        continue;
      }
      callback(stream, buf, static_cast<size_t>(got));
    }
  }
}

struct DRPipeWatcher::State {
  int wake[2] = {-1, -1};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread thread;
};

DRPipeWatcher::DRPipeWatcher(int outFd, int errFd, DRChunkCallback callback)
    : state_(std::make_unique<State>()) {
  // Without a wake pipe the reader stops only when both pipes end, and finish() waits for that.
  if (::pipe2(state_->wake, O_CLOEXEC) != 0) state_->wake[0] = state_->wake[1] = -1;
  State *s = state_.get();
  s->thread = std::thread([s, outFd, errFd, cb = std::move(callback)] {
    DRReadPipes(outFd, errFd, cb, s->wake[0]);
    std::lock_guard<std::mutex> lock(s->mutex);
    s->done = true;
    s->ended.notify_all();
  });
}

DRPipeWatcher::~DRPipeWatcher() {
  finish(0);
  for (int fd : state_->wake)
    if (fd >= 0) ::close(fd);
}

void DRPipeWatcher::finish(int graceMs) {
  // Already joined, so the destructor may follow an explicit finish().
  if (!state_->thread.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->ended.wait_for(lock, std::chrono::milliseconds(graceMs), [this] { return state_->done; });
  }
  // A grandchild may still hold the pipes open; read what is there and stop.
  if (state_->wake[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] ssize_t w = ::write(state_->wake[1], &c, 1);
  }
  state_->thread.join();
}

// execve installs this list as the whole environment, so the tool inherits no PATH or other
// variable.
std::vector<std::string> DRToolEnvironment() {
  return {"LC_ALL=C.UTF-8"};
}
