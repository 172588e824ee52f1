/*
 * Erases a disc by running xorriso on a worker thread and turning its output into status maps.
 * start() builds the arguments and launches run(), which checks the device, splits both output
 * pipes into lines for parseLine and publishes each step through setStatus. The mutex guards the
 * properties, the status and the list of posters, which the caller and the worker share.
 */
#include "DRErase.h"

#include "DRChildProcess.h"
#include "DRKeys.h"
#include "DRNotificationCenter.h"
#include "RPUserDefaults.h"

#include <QRegularExpression>

#include <sys/stat.h>

DRErase::DRErase(RPPtr<DRDevice> device) : device_(std::move(device)) {
  status_.insert(DRStatusStateKey, QString::fromLatin1(DRStatusStateNone));
}

// The worker uses this object, so it has to end before the members go. Destroying the object
// therefore blocks until a running erase is over.
DRErase::~DRErase() {
  if (worker_.joinable()) worker_.join();
}

void DRErase::setProperties(const QVariantMap &properties) {
  std::lock_guard<std::mutex> lock(mutex_);
  properties_ = properties;
}

QVariantMap DRErase::copyStatus() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

void DRErase::attach(DRNotificationCenter *center) {
  std::lock_guard<std::mutex> lock(mutex_);
  posters_.push_back(center->poster());
}

void DRErase::setStatus(const QVariantMap &status) {
  // The posters are copied and then called without the lock, so one that calls back into
  // copyStatus or attach does not deadlock.
  std::vector<std::function<void(const QString &, const void *, const QVariantMap &)>> posters;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    posters = posters_;
  }
  // Each report travels with its own status, so none is lost when reports come quickly.
  for (auto &post : posters) post(QString::fromLatin1(kDREraseStatusChangedNotification), this, status);
}

DRErase::Report DRErase::parseLine(const QString &line) {
  Report r;
  if (line.contains(QLatin1String("Beginning to blank medium"))) r.begins = true;
  static const QRegularExpression percent(QStringLiteral("UPDATE : Blanking\\s*\\(\\s*([0-9.]+)% done"));
  const auto m = percent.match(line);
  // "( 12.5% done" gives 0.125. Without a match the field keeps its default, and run() takes a
  // negative value to mean that the line held no percentage.
  if (m.hasMatch()) r.percent = m.captured(1).toDouble() / 100.0;
  if (line.contains(QLatin1String(": FAILURE :")) || line.contains(QLatin1String(": SORRY :")) ||
      line.contains(QLatin1String(": FATAL :")))
    r.failure = line.trimmed();
  return r;
}

void DRErase::start() {
  // Assigning to a std::thread that is still joinable would end the program, so the old one is
  // joined first, which blocks the caller until that erase finishes.
  if (worker_.joinable()) worker_.join();  // one erase at a time per object
  QString mode = QStringLiteral("fast");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (properties_.value(DREraseTypeKey).toString() == QLatin1String(kDREraseTypeComplete))
      mode = QStringLiteral("all");
  }
  // A null device becomes an empty path, which run() reports as "no drive".
  const QString device = device_ ? device_->ioRegistryEntryPath() : QString();
  std::vector<std::string> args = {"-outdev", device.toStdString(), "-blank", mode.toStdString()};
  worker_ = std::thread([this, args = std::move(args)]() mutable { run(std::move(args)); });
}

void DRErase::run(std::vector<std::string> args) {
  auto statusOf = [](const char *state, double percent) {
    QVariantMap s;
    s.insert(DRStatusStateKey, QString::fromLatin1(state));
    s.insert(DRStatusPercentCompleteKey, percent);
    return s;
  };
  auto fail = [&](const QString &text) {
    QVariantMap s = statusOf(DRStatusStateFailed, -1);
    QVariantMap error;
    error.insert(DRErrorStatusErrorStringKey, text);
    s.insert(DRErrorStatusKey, error);
    setStatus(s);
  };
  setStatus(statusOf(DRStatusStatePreparing, -1));
  if (args[1].empty()) {
    fail(QStringLiteral("no drive"));
    return;
  }
  // xorriso takes a missing pseudo-drive file for a blank disc and "erases"
  // it with success; a device is a block device or an existing stdio: file.
  const std::string &device = args[1];
  struct stat st;
  if (device.rfind("stdio:", 0) == 0) {
    if (::stat(device.c_str() + 6, &st) != 0 || !S_ISREG(st.st_mode)) {
      fail(QStringLiteral("no disc in the drive"));
      return;
    }
  } else if (::stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) {
    fail(QStringLiteral("no such drive: %1").arg(QString::fromStdString(device)));
    return;
  }
  const std::string xorriso =
      RPToolPath(QStringLiteral("xorriso"), QStringLiteral("/usr/bin/xorriso")).toStdString();
  // The local name device refers into args and must not be used after this move.
  DRChildProcess process(xorriso, std::move(args), DRToolEnvironment());
  std::string error;
  if (!process.start(&error)) {
    fail(QString::fromStdString(error));
    return;
  }
  process.closeStdin();
  QString lastFailure;
  // Indexed by stream number, 1 for output and 2 for errors. Separate buffers keep half-read lines
  // of the two pipes from mixing.
  std::string pending[3];
  auto onLine = [&](const std::string &raw) {
    const Report r = parseLine(QString::fromUtf8(raw));
    if (r.begins) setStatus(statusOf(DRStatusStateErasing, 0.0));
    if (r.percent >= 0) setStatus(statusOf(DRStatusStateErasing, r.percent));
    if (!r.failure.isEmpty()) lastFailure = r.failure;
  };
  DRReadPipes(process.stdoutFd(), process.stderrFd(), [&](int stream, const char *data, size_t size) {
    std::string &buf = pending[stream];
    buf.append(data, size);
    size_t at;
    // A carriage return ends a line too, so progress rewritten in place is seen as it comes. A
    // "\r\n" pair yields an extra empty line, which matches nothing in parseLine.
    while ((at = buf.find_first_of("\r\n")) != std::string::npos) {
      onLine(buf.substr(0, at));
      buf.erase(0, at + 1);
    }
  });
  // A last line without a line end is still waiting here and may hold the failure text.
  for (auto &rest : pending)
    if (!rest.empty()) onLine(rest);
  const int code = process.waitForExit();
  // The exit code alone decides the outcome; a failure line seen earlier only supplies the error
  // text.
  if (code == 0)
    setStatus(statusOf(DRStatusStateDone, 1.0));
  else
    fail(lastFailure.isEmpty() ? QStringLiteral("xorriso exit status %1").arg(code) : lastFailure);
}
