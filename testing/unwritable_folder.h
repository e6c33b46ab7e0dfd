// A folder in which no new file can be made, while the files in it stay writable, for as long as
// the object lives: its write bits are taken away, and where that does not stop this process
// (root), the folder is made immutable. ok() is false when the system allows neither.
#pragma once

#include <filesystem>

namespace qv::testing {

class UnwritableFolder {
 public:
  explicit UnwritableFolder(std::filesystem::path folder);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  bool ok() const { return ok_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::perms perms_{};
  bool immutable_ = false;
  bool ok_ = false;
};

}  // namespace qv::testing
