#include "engine/storage/world_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/text.h"

namespace qv {

WorldLock::Take WorldLock::take(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kWorldLockFile;
  // Close-on-exec: a program the process starts does not keep the world locked after it ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return {nullptr, "cannot open " + file.string() + ": " + std::strerror(errno)};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      return {nullptr, "cannot lock " + file.string() + ": " + std::strerror(err)};
    }
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    std::string pid(trim(std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0)));
    if (pid.empty() || !parse_int(pid)) pid = "unknown";
    return {nullptr, "world " + folder.string() + " is in use by another process (pid " + pid + ")"};
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The process id is a help for the operator only: a failure to write it keeps the lock.
  const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
  static_cast<void>(written);
  return {std::unique_ptr<WorldLock>(new WorldLock(fd)), {}};
}

WorldLock::~WorldLock() { ::close(fd_); }

}  // namespace qv
