/*
 * Keeps items in one append-only file: writeData adds bytes at the end and returns the offset
 * where they start, which readData takes to fetch them. No descriptor stays open between calls;
 * only the path is kept.
 */
#include "ZTMenuIOStorage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scenebase {

ZTMenuIOStorage::ZTMenuIOStorage(const char *path) : path_(path ? path : ""), hasPath_(path != nullptr) {
  if (!hasPath_) return;
  // Creates a missing file and keeps existing content; a failure here shows up in the later calls.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

long long ZTMenuIOStorage::writeData(const char *bytes, long long length) {
  if (!hasPath_ || length < 0 || (length > 0 && !bytes)) return -1;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // In a file of 100 bytes the item starts at 100; if it has 20 bytes, the next starts at 120.
  const off_t start = ::lseek(fd, 0, SEEK_END);
  if (start < 0) {
    ::close(fd);
    return -1;
  }
  long long done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, bytes + done, size_t(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  if (done != length) {
    // Take back a partial append so the file never holds half an item.
    if (::ftruncate(fd, start) != 0) {}
    ::close(fd);
    return -1;
  }
  ::close(fd);
  return (long long)start;
}

long long ZTMenuIOStorage::readData(char *buffer, long long offset, long long length) const {
  if (!hasPath_ || !buffer || offset < 0 || length < 0) return -1;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long long done = 0;
  while (done < length) {
    // Reading 20 bytes at offset 90 of a 100-byte file returns 10. A read error also ends the loop
    // with the count so far, so callers must compare it with length.
    const ssize_t n = ::pread(fd, buffer + done, size_t(length - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  ::close(fd);
  return done;
}

long long ZTMenuIOStorage::fileSize() const {
  if (!hasPath_) return -1;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return -1;
  return (long long)st.st_size;
}

}  // namespace scenebase
