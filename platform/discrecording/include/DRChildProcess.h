#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// An outside tool run from an argument vector with three new pipes as its
// standard streams. The process is reaped exactly once, and terminate() never
// signals a reaped pid (it may belong to another process by then).
class DRChildProcess {
 public:
  DRChildProcess(std::string program, std::vector<std::string> args, std::vector<std::string> environment);
  ~DRChildProcess();
  DRChildProcess(const DRChildProcess &) = delete;
  DRChildProcess &operator=(const DRChildProcess &) = delete;

  // Launches the tool; false with a reason when it cannot be started.
  bool start(std::string *error = nullptr);
  bool started() const { return pid_ > 0; }

  int stdoutFd() const { return out_; }
  int stderrFd() const { return err_; }
  void closeStdin();
  void closeOutputs();

  // Blocks until the tool ends; the exit status, or 128 + the signal number.
  int waitForExit();
  bool hasExited() const;
  // Asks a running tool to stop (SIGTERM); does nothing once it has been reaped.
  void terminate();

  const std::string &program() const { return program_; }
  const std::vector<std::string> &arguments() const { return args_; }

 private:
  std::string program_;
  std::vector<std::string> args_;
  std::vector<std::string> env_;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  int status_ = -1;
  bool reaped_ = false;
  mutable std::mutex mutex_;
};

// Reads two pipes at once until both end, handing each chunk to the callback
// with its stream number (1 output, 2 error). When wakeFd becomes readable the
// data already waiting is still read, then the function returns.
using DRChunkCallback = std::function<void(int stream, const char *data, size_t size)>;
void DRReadPipes(int outFd, int errFd, const DRChunkCallback &callback, int wakeFd = -1);

// Watches the two output pipes of a process on its own thread; finish() waits
// for the pipes to end (at most graceMs after the tool itself ended), then stops.
class DRPipeWatcher {
 public:
  DRPipeWatcher(int outFd, int errFd, DRChunkCallback callback);
  ~DRPipeWatcher();
  DRPipeWatcher(const DRPipeWatcher &) = delete;
  DRPipeWatcher &operator=(const DRPipeWatcher &) = delete;
  void finish(int graceMs = 2000);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The environment every burning tool gets: nothing but the locale.
std::vector<std::string> DRToolEnvironment();
