/*
 * Runs mkisofs and the discfire-burn helper as child processes and turns their output and exit
 * codes into delegate messages. Both jobs take the same path: the caller's thread starts the time
 * estimate, a block on the serial queue runs the tool, and the block then ends the estimate and
 * posts the result. The estimate and its timer are touched only by functions passed to onMain,
 * while the mutex covers the error text, the burn tool and the creation of the queue. The delegate
 * must be set before a job starts to receive its messages, since a message without a receiver is
 * dropped.
 */
#include "ZTBurn.h"
#include "DiscfireLog.h"

#include "DRChildProcess.h"
#include "RPFileCheck.h"
#include "RPUserDefaults.h"
#include "ZTBurnLogTool.h"
#include "ZTOutputScanner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <cerrno>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern char **environ;

namespace discfire {

ZTBurnDelegate::~ZTBurnDelegate() = default;

const char *const mailToAdress = "support@discwright.invalid";

namespace {
constexpr auto kOpeningWait = std::chrono::milliseconds(10000);
// The moment the burn tool's disc wait counts as long, on CLOCK_MONOTONIC (the
// steady clock) in nanoseconds.
constexpr const char *kNoDiscDeadlineVariable = "DISCFIRE_NO_DISC_DEADLINE";
constexpr qsizetype kVolumeIdMaxBytes = 32;

void consoleLine(const char *text) {
  qCInfo(lcDiscfire, "%s", text);
}

// Resolves against the current directory at the time of the call. The result starts with a slash,
// so a tool cannot take an image named like an option for one.
QString absolutePath(const QString &path) {
  return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// The deadline travels as a plain nanosecond count, which the child can compare with its own
// reading because the monotonic clock is shared by all processes on the machine. A deadline 5 s
// after the clock's zero becomes 5000000000.
std::unique_ptr<DRChildProcess> burnTask(const QString &image, const QString &device,
                                         std::chrono::steady_clock::time_point deadline) {
  std::vector<std::string> env = DRToolEnvironment();
  env.push_back(
      std::string(kNoDiscDeadlineVariable) + "=" +
      std::to_string(
          std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count()));
  return std::make_unique<DRChildProcess>(
      ZTBurn::burnToolPath().toStdString(),
      std::vector<std::string>{"burn", "-device", device.toStdString(),
                               QFile::encodeName(absolutePath(image)).toStdString()},
      std::move(env));
}

// Adds up regular files in bytes. An error on one file skips that file, and an error while walking
// ends the walk with the total so far, so an unreadable or missing folder gives 0. The figure only
// feeds the estimate, so a partial sum does not stop the job.
double folderSize(const QString &folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  double total = 0;
  fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (it->is_regular_file(e2)) {
      const auto size = it->file_size(e2);
      if (!e2) total += static_cast<double>(size);
    }
  }
  return total;
}

// Looks up the binary that holds this very function, which finds the library's folder wherever it
// is installed, independent of the program that loaded it.
QString libraryDir() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&libraryDir), &info) && info.dli_fname)
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
  return QString();
}
}  // namespace

struct ZTBurn::Private {
  // Atomic because the main thread, the queue and the output watcher read it while another thread
  // may set it.
  std::atomic<ZTBurnDelegate *> delegate{nullptr};
  std::atomic<int64_t> noSessionWaitMs{kOpeningWait.count()};
  std::mutex mutex;  // guards errMsg, burnTask and the queue's creation
  QString errMsg;
  // Shared with the running block: endBurnTiming and the destructor can terminate the tool through
  // this pointer while the block waits on its own copy. It stays set after the run, until the next
  // burn replaces it.
  std::shared_ptr<DRChildProcess> burnTask;
  std::unique_ptr<ZTSerialQueue> queue;
  // The estimate lives on the main thread; every change is queued there in call order.
  std::unique_ptr<QObject> mainContext;
  ZTBurnEstimate estimate;
  bool running = false;
  std::unique_ptr<QTimer> burnTimer;

  // Queues even when called on the main thread, so functions run in the order they were passed in.
  // Destroying mainContext discards those still waiting. Without an application the function runs
  // at once on the calling thread.
  void onMain(std::function<void()> fn) {
    if (mainContext)
      QMetaObject::invokeMethod(mainContext.get(), std::move(fn), Qt::QueuedConnection);
    else
      fn();
  }
};

// The context object is moved to the application's thread, so queued functions run there even if
// the burner was created on another thread.
ZTBurn::ZTBurn() : d_(std::make_unique<Private>()) {
  if (QCoreApplication *app = QCoreApplication::instance()) {
    d_->mainContext = std::make_unique<QObject>();
    d_->mainContext->moveToThread(app->thread());
  }
}

// The order matters. Terminating the burn tool first keeps the join from waiting for a whole burn,
// and mainContext goes last because blocks still finishing on the queue pass functions to it.
ZTBurn::~ZTBurn() {
  {
    std::lock_guard<std::mutex> lock(d_->mutex);
    if (d_->burnTask) d_->burnTask->terminate();
  }
  std::unique_ptr<ZTSerialQueue> queue;
  {
    std::lock_guard<std::mutex> lock(d_->mutex);
    // Moved out under the lock but joined without it, because the remaining blocks lock the same
    // mutex and would otherwise never finish.
    queue = std::move(d_->queue);
  }
  queue.reset();  // runs what is queued, then joins
  d_->burnTimer.reset();
  d_->mainContext.reset();
}

// Creates the queue on first use; the lock keeps two callers from creating two. The reference is
// valid until the burner is destroyed.
ZTSerialQueue &ZTBurn::burnQueue() {
  std::lock_guard<std::mutex> lock(d_->mutex);
  if (!d_->queue) d_->queue = std::make_unique<ZTSerialQueue>();
  return *d_->queue;
}

ZTBurnDelegate *ZTBurn::delegate() const {
  return d_->delegate.load();
}
void ZTBurn::setDelegate(ZTBurnDelegate *delegate) {
  d_->delegate.store(delegate);
}

QString ZTBurn::errMsg() const {
  std::lock_guard<std::mutex> lock(d_->mutex);
  return d_->errMsg;
}

QString ZTBurn::mkisofsPath() {
  return RPToolPath(QStringLiteral("mkisofs"), QStringLiteral("/usr/bin/mkisofs"));
}

QString ZTBurn::burnToolPath() {
  QString dir = libraryDir();
  if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
  return RPToolPath(QStringLiteral("discfire-burn"), dir + QStringLiteral("/discfire-burn"));
}

// Calls the delegate directly on the current thread. Callers that need the main thread, as for
// 1002, wrap this call in onMain.
void ZTBurn::postBurnMsg(int32_t code, int64_t param1) {
  if (ZTBurnDelegate *delegate = d_->delegate.load()) delegate->burnMsg(code, param1, this);
}

void ZTBurn::err(const QByteArray &data, const QString &WriteToFile, const QString &progress) {
  const QString text = QString::fromUtf8(data);
  // A lone newline or an empty output has at most one character and would only add a blank entry.
  if (text.size() > 1) ZTBurnLogTool::writeFile(WriteToFile, QStringLiteral("%1--%2").arg(progress, text));
}

// A start that arrives while an estimate runs changes nothing, so the running one keeps its size
// and the delegate gets no second burnStartObject.
void ZTBurn::startBurnTiming(double size) {
  d_->onMain([this, size] {
    if (d_->running) return;  // an estimate already runs
    d_->running = true;
    d_->estimate.start(size);
    if (d_->burnTimer) return;
    if (ZTBurnDelegate *delegate = d_->delegate.load()) delegate->burnStartObject(this);
    d_->burnTimer = std::make_unique<QTimer>();
    d_->burnTimer->setInterval(1000);
    // The timer is also the connection's context, so resetting it in endBurnTiming cuts the
    // callback off as well. Progress arrives about once a second, the first time one second after
    // the start.
    QObject::connect(d_->burnTimer.get(), &QTimer::timeout, d_->burnTimer.get(), [this] {
      const double p = d_->estimate.tick();
      if (ZTBurnDelegate *delegate = d_->delegate.load()) delegate->burnProgress(static_cast<float>(p), this);
    });
    d_->burnTimer->start();
  });
}

// Does two things at different times: the estimate is cleared later, on the main thread, while the
// burn tool is told to stop right away on the calling thread. Called during a burn, it therefore
// cancels it. After an ISO job it can only meet the tool of an earlier burn, which has ended
// because the queue is serial.
void ZTBurn::endBurnTiming() {
  d_->onMain([this] {
    d_->burnTimer.reset();
    d_->estimate.reset();
    d_->running = false;
  });
  std::lock_guard<std::mutex> lock(d_->mutex);
  if (d_->burnTask) d_->burnTask->terminate();  // no effect on a tool that has ended
}

namespace {
// mkisofs refuses a volume ID over 32 bytes; cut on a character boundary.
std::string volumeIdOf(const QString &name) {
  QByteArray bytes = name.toUtf8();
  if (bytes.size() > kVolumeIdMaxBytes) {
    // bytes[end] is the first byte to be dropped. If it continues a character, the cut moves back
    // to that character's lead byte. Eleven 3-byte characters make 33 bytes: bytes 32 and 31 are
    // continuations, byte 30 is a lead, so 30 bytes or ten whole characters remain.
    qsizetype end = kVolumeIdMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    bytes.truncate(end);
  }
  return bytes.toStdString();
}

// A new file beside the image, so the image appears under its name only
// whole, and nothing an existing name points to is written through.
QString makeTemporaryBeside(const QString &image) {
  const QFileInfo info(image);
  // O_EXCL fails on a name that already exists, even a link, and a new random suffix is tried.
  // Other errors, such as a missing folder, would only repeat, so they end the loop. For
  // /tmp/a.iso and the random value 0xbeef the name is /tmp/.a.iso.part-0000beef.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString path =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() +
        QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) break;
  }
  return QString();
}
}  // namespace

// The folder is measured and both paths are made absolute on the calling thread, so a later change
// of the current directory does not affect a queued job. The outcome comes as 1004 or 1003 on the
// queue's thread.
void ZTBurn::creatISO(const QString &folder, const QString &outFile, const QString &errPath,
                      const QString &volumeName) {
  startBurnTiming(folderSize(folder));
  const QString source = absolutePath(folder), image = RPCleanAbsolutePath(outFile);
  burnQueue().async([this, source, image, errPath, volumeName] {
    QByteArray errText;
    // Stays -1 on each path that never gets an exit code from the tool, so those count as failures
    // below.
    int code = -1;
    const RPPathKind existing = RPPathKindOf(image);
    const QString temporary = existing == RPPathKind::Missing || existing == RPPathKind::Regular
                                  ? makeTemporaryBeside(image)
                                  : QString();
    if (existing != RPPathKind::Missing && existing != RPPathKind::Regular) {
      errText = QStringLiteral("the image path is not a regular file: %1").arg(image).toUtf8();
    } else if (temporary.isEmpty()) {
      errText = QStringLiteral("cannot write beside %1").arg(image).toUtf8();
    } else {
      // "-udf", not "-UDF" (read as -U -D -F); the charset keeps a non-ASCII name;
      // "--" keeps a folder named like an option a folder.
      DRChildProcess tool(
          mkisofsPath().toStdString(),
          {"-udf", "-input-charset", "utf-8", "-volid", volumeIdOf(volumeName), "-dvd-video", "-o",
           QFile::encodeName(temporary).toStdString(), "--", QFile::encodeName(source).toStdString()},
          DRToolEnvironment());
      std::string startError;
      if (tool.start(&startError)) {
        // Both pipes are read before waiting for the exit, since a tool blocked on a full pipe
        // would never end. Only stderr is kept.
        DRReadPipes(tool.stdoutFd(), tool.stderrFd(), [&](int stream, const char *data, size_t size) {
          if (stream == 2) errText.append(data, static_cast<qsizetype>(size));
        });
        code = tool.waitForExit();
      } else {
        errText = QByteArray::fromStdString(startError);
      }
      // rename replaces a name, never what a link planted there meanwhile points to.
      if (code == 0 &&
          ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(image).constData()) != 0) {
        errText += QStringLiteral("\ncannot rename the image to %1").arg(image).toUtf8();
        code = -1;
      }
      // After a successful rename the temporary name is gone; on failure the partial image must
      // not stay behind.
      if (code != 0) ::unlink(QFile::encodeName(temporary).constData());
    }
    consoleLine(code == 0 ? "burn iso Task succeeded." : "burn iso Task failed.");
    endBurnTiming();
    postBurnMsg(code == 0 ? ZTBurnMsgISOSucceeded : ZTBurnMsgISOFailed, 0);
    // Logged after a success too, because mkisofs writes its ordinary progress to stderr.
    err(errText, errPath, QStringLiteral("creat ISO"));
  });
}

// The wait is counted from this call, so time spent before the launch uses it up.
std::unique_ptr<DRChildProcess> ZTBurn::getTaskWith(const QString &image, const QString &device) const {
  return burnTask(image, device, std::chrono::steady_clock::now() + noSessionWait());
}

// A negative wait becomes 0. A burn reads the value when its block starts, so a change does not
// reach one already running.
void ZTBurn::setNoSessionWait(std::chrono::milliseconds wait) {
  d_->noSessionWaitMs.store(std::max<int64_t>(0, wait.count()));
}

std::chrono::milliseconds ZTBurn::noSessionWait() const {
  return std::chrono::milliseconds(d_->noSessionWaitMs.load());
}

// Returns 0 as soon as the job is queued, which says nothing about the burn. The result is the
// parameter of 1002: 1 when the tool exits with 0, otherwise 0. An image that is not a file gives
// the estimate a size of 0.
int32_t ZTBurn::burnISOFile(const QString &image, int32_t fileSystem, const QString &device,
                            const QString &errPath) {
  (void)fileSystem;  // accepted for the caller's sake; the image decides its own file system
  const QFileInfo info(image);
  startBurnTiming(info.isFile() ? static_cast<double>(info.size()) : 0.0);
  burnQueue().async([this, image, device, errPath] {
    // Taken inside the block, so time spent queued behind another job does not count. The tool and
    // the wait below get this same moment.
    const auto deadline = std::chrono::steady_clock::now() + noSessionWait();
    std::shared_ptr<DRChildProcess> task = burnTask(image, device, deadline);
    {
      std::lock_guard<std::mutex> lock(d_->mutex);
      d_->burnTask = task;
    }
    std::mutex openingMutex;
    std::condition_variable openingCv;
    bool openingSeen = false;          // guarded by openingMutex
    bool firstSightingPending = true;  // touched by the watcher thread only
    ZTLineSearch opening({QByteArrayLiteral("Opening session"), QStringLiteral("正在打开会话").toUtf8()});
    ZTLineSearch unwritable({QByteArrayLiteral("Media is not writable")});
    ZTUtf8Chunks outText, errText;

    std::string startError;
    if (!task->start(&startError)) {
      // No tool, no run: the one end message still comes.
      ZTBurnLogTool::writeFile(errPath,
                               QStringLiteral("burn errMsg--%1").arg(QString::fromStdString(startError)));
      consoleLine(startError.c_str());
      endBurnTiming();
      d_->onMain([this] { postBurnMsg(ZTBurnMsgBurnEnd, 0); });
      return;
    }
    {
      // The callback uses the block's locals by reference. They are declared before the watcher
      // and so outlive it.
      DRPipeWatcher watcher(
          task->stdoutFd(), task->stderrFd(), [&](int stream, const char *data, size_t size) {
            if (stream == 1) {
              const QString text = outText.feed(data, size);
              if (text.size() > 1)
                ZTBurnLogTool::writeFile(errPath, QStringLiteral("burn msg--%1").arg(text));
              for (int n = opening.feed(data, size); n > 0; --n) {
                {
                  std::lock_guard<std::mutex> lock(openingMutex);
                  openingSeen = true;
                }
                openingCv.notify_all();
                // The first sighting only ends the wait below; later ones are reported as 1005.
                // Three sightings therefore post it twice.
                if (!firstSightingPending) postBurnMsg(ZTBurnMsgSessionOpened, 0);
                firstSightingPending = false;
              }
            } else {
              const QString text = errText.feed(data, size);
              if (text.size() > 1)
                ZTBurnLogTool::writeFile(errPath, QStringLiteral("burn errMsg--%1").arg(text));
              if (!text.isEmpty()) {
                std::lock_guard<std::mutex> lock(d_->mutex);
                // Each piece of stderr replaces the one before, so errMsg() gives the latest
                // piece, not the whole output.
                d_->errMsg = text;
              }
              for (int n = unwritable.feed(data, size); n > 0; --n) postBurnMsg(ZTBurnMsgMediaNotWritable, 0);
            }
          });
      // The wait ends early once the session opened: the answer is known.
      bool opened;
      {
        std::unique_lock<std::mutex> lock(openingMutex);
        // Yields whether the text was seen by the deadline. The tool's exit alone does not end the
        // wait: with the default 10 s, a tool that quits silently after 2 s still leads to 999 at
        // 10 s, then 1002.
        opened = openingCv.wait_until(lock, deadline, [&] { return openingSeen; });
      }
      if (!opened) postBurnMsg(ZTBurnMsgNoSession, 0);
      const int code = task->waitForExit();
      // The watcher reads from the tool's output descriptors, so it has to finish before they are
      // closed.
      watcher.finish();
      task->closeStdin();
      task->closeOutputs();
      // Queued ahead of the end message, so the timer is gone and no progress follows when the
      // delegate gets 1002.
      endBurnTiming();
      d_->onMain([this, code] { postBurnMsg(ZTBurnMsgBurnEnd, code == 0 ? 1 : 0); });
    }
  });
  return 0;
}

void ZTBurn::seterrMsgToUs() {
  const QString address =
      RPUserDefaultsValue(QStringLiteral("mailToAdress"), QString::fromLatin1(mailToAdress)).toString();
  // Encoding keeps line breaks, & and # in the error text from cutting the link short: a space
  // becomes %20 and a newline %0A.
  const QString url = QStringLiteral("mailto:%1?body=%2")
                          .arg(address, QString::fromLatin1(QUrl::toPercentEncoding(errMsg())));
  std::vector<std::string> env;
  // The full environment is passed on because xdg-open picks the mail program from the desktop
  // session's variables.
  for (char **e = environ; e && *e; ++e) env.emplace_back(*e);
  auto opener =
      std::make_shared<DRChildProcess>("/usr/bin/xdg-open", std::vector<std::string>{url.toStdString()}, env);
  if (!opener->start()) return;
  // Collects the exit status without blocking the caller; the captured pointer keeps the process
  // object alive until then.
  std::thread([opener] { opener->waitForExit(); }).detach();
}

}  // namespace discfire
