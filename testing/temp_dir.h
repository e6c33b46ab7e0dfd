// qv::testing::TempDir: a fresh, unique temporary folder for one test, removed with its
// content when the TempDir goes away.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv::testing {

class TempDir {
 public:
  // Creates "<system temp>/qv-<prefix>-XXXXXX"; the test fails (gtest ADD_FAILURE) if it cannot.
  explicit TempDir(std::string_view prefix = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name.
  std::filesystem::path file(std::string_view name) const { return path_ / std::string(name); }
  // Writes a file (plain write, creating parent folders) and returns its path.
  std::filesystem::path write(std::string_view name, std::string_view content) const;
  // The file's content, or "" when it cannot be read.
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace qv::testing
