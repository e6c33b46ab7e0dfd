// WorldLock: one process at a time on a world. The lock is an exclusive flock on the folder's
// "world.lock" and a lock on each of the world's databases (map.db, players.db) themselves, held
// for as long as the lock object lives; the kernel releases them when the process ends in any
// way, so a killed process leaves no stale lock. The databases' locks are on the files, whatever
// path reaches them: a second folder whose databases are links to a running world's files is
// refused too. The holder writes its process id into world.lock, so a refused process can say
// who holds the world. world.lock is never followed through a link: a link there is refused.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kWorldLockFile = "world.lock";

class WorldLock {
 public:
  struct Take {
    std::unique_ptr<WorldLock> lock;  // null when refused
    // "world W is in use by another process (pid N)", "the world database F is in use by
    // another process", a lock file that is a link, or why a file failed.
    std::string error;
  };
  // Takes the lock of an existing folder and of the databases it holds at once, or answers why
  // not; never waits.
  static Take take(const std::filesystem::path& folder);
  // Locks the world's databases made since the lock was taken (a new world's, once opened);
  // answers why not.
  std::optional<std::string> hold_databases();
  ~WorldLock();
  WorldLock(const WorldLock&) = delete;
  WorldLock& operator=(const WorldLock&) = delete;

 private:
  WorldLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::optional<std::string> hold_database(const std::filesystem::path& file);

  struct HeldFile {
    std::filesystem::path path;
    dev_t dev;
    ino_t ino;
    int fd;
  };
  std::filesystem::path folder_;
  int fd_;
  std::vector<HeldFile> databases_;
};

// Renames a world's files from the first release's names to today's under the world's lock; a
// world another process holds is left to it. Answers the lines for the log.
std::vector<std::string> migrate_world_file_names_unless_in_use(const std::filesystem::path& folder);

}  // namespace qv
