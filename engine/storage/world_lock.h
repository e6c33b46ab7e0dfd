// WorldLock: one process at a time on a world folder. The lock is an exclusive flock on the
// folder's "world.lock", held for as long as the lock object lives; the kernel releases it when
// the process ends in any way, so a killed process leaves no stale lock. The holder writes its
// process id into the file, so a refused process can say who holds the world.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace qv {

inline constexpr const char* kWorldLockFile = "world.lock";

class WorldLock {
 public:
  struct Take {
    std::unique_ptr<WorldLock> lock;  // null when refused
    std::string error;                // "world W is in use by another process (pid N)", or why the file failed
  };
  // Takes the lock of an existing folder at once, or answers why not; never waits.
  static Take take(const std::filesystem::path& folder);
  ~WorldLock();
  WorldLock(const WorldLock&) = delete;
  WorldLock& operator=(const WorldLock&) = delete;

 private:
  explicit WorldLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace qv
