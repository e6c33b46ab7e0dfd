#include "engine/storage/world_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/text.h"
#include "engine/core/world_layout.h"
#include "engine/storage/world_files.h"

namespace qv {
namespace {

// The byte of a database file whose lock marks the world's holder. SQLite's own locks are POSIX
// locks on the bytes from 1 GiB to 1 GiB + 511; an open-file-description lock conflicts with
// them even in this process where ranges overlap, so this one stands apart. Unlike a flock, it
// stays a byte-range lock on network file systems, where a flock is a lock on the whole file.
constexpr off_t kDatabaseLockByte = off_t{0x60000000};

std::string error_text(int err) { return std::strerror(err); }

// An exclusive lock, or a shared one on a file opened for reading only (a read-only file or
// mount): either conflicts with an exclusive lock of another holder.
bool lock_database(int fd, bool writable, int* err) {
  struct flock fl = {};
  fl.l_type = writable ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kDatabaseLockByte;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
  *err = errno;
  return false;
}

// "the world database F", and the file it reaches when F is a link.
std::string database_name(const std::filesystem::path& file) {
  std::error_code ec;
  std::string out = "the world database " + file.string();
  if (std::filesystem::is_symlink(file, ec))
    if (auto real = std::filesystem::canonical(file, ec); !ec) out += ", a link to " + real.string() + ",";
  return out;
}

}  // namespace

WorldLock::Take WorldLock::take(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kWorldLockFile;
  // Never through a link (a link's target would be emptied and written, a dangling one
  // created), and never blocking on a special file. Close-on-exec: a program the process starts
  // does not keep the world locked after it ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0 && errno == ELOOP)
    return {nullptr, "the world's lock file " + file.string() +
                         " is a symbolic link, which is never followed: remove the link and start again"};
  if (fd < 0) return {nullptr, "cannot open " + file.string() + ": " + error_text(errno)};
  struct stat st = {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {nullptr, "the world's lock file " + file.string() + " is not a plain file: remove it and start again"};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      return {nullptr, "cannot lock " + file.string() + ": " + error_text(err)};
    }
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    std::string pid(trim(std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0)));
    if (pid.empty() || !parse_int(pid)) pid = "unknown";
    return {nullptr, "world " + folder.string() + " is in use by another process (pid " + pid + ")"};
  }
  std::unique_ptr<WorldLock> lock(new WorldLock(folder, fd));
  if (auto why = lock->hold_databases()) return {nullptr, std::move(*why)};
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The process id is a help for the operator only: a failure to write it keeps the lock.
  const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
  static_cast<void>(written);
  return {std::move(lock), {}};
}

std::optional<std::string> WorldLock::hold_databases() {
  const WorldFolder world(folder_);
  for (const auto& file : {world.map_db(), world.players_db()})
    if (auto why = hold_database(file)) return why;
  return std::nullopt;
}

std::optional<std::string> WorldLock::hold_database(const std::filesystem::path& file) {
  for (const auto& held : databases_)
    if (held.path == file) return std::nullopt;
  // Through links on purpose: the lock belongs to the file that is written.
  bool writable = true;
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    writable = false;
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0 && errno == ENOENT) return std::nullopt;  // made when the world opens: held then
  if (fd < 0) return "cannot open " + database_name(file) + ": " + error_text(errno);
  struct stat st = {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return "cannot read " + database_name(file) + ": " + error_text(err);
  }
  // Both names reaching one file: it is locked once, and the second descriptor stays open,
  // since closing any descriptor of a file drops this process's POSIX locks on it (SQLite's).
  bool already_locked = false;
  for (const auto& held : databases_)
    already_locked = already_locked || (held.dev == st.st_dev && held.ino == st.st_ino);
  int err = 0;
  if (!already_locked && !lock_database(fd, writable, &err)) {
    // Closed at once. Within one process this also drops the POSIX locks SQLite holds on the file
    // for the world that holds it; two servers of one process reach one file in tests only.
    ::close(fd);
    if (err == EAGAIN || err == EACCES) return database_name(file) + " is in use by another process";
    return "cannot lock " + database_name(file) + ": " + error_text(err);
  }
  databases_.push_back({file, st.st_dev, st.st_ino, fd});
  return std::nullopt;
}

WorldLock::~WorldLock() {
  for (const auto& held : databases_) ::close(held.fd);
  ::close(fd_);
}

std::vector<std::string> migrate_world_file_names_unless_in_use(const std::filesystem::path& folder) {
  if (!has_first_release_names(folder)) return {};
  WorldLock::Take lock = WorldLock::take(folder);
  if (!lock.lock) return {};
  return migrate_world_file_names(folder);
}

}  // namespace qv
