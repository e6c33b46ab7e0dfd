// qv::testing::source_path(__FILE__): the path of a test's source file, usable from the test's
// working folder. A compiler cache may compile with paths relative to the build folder, which do
// not resolve from where ctest runs a test; such a path is looked up from the working folder and
// from each folder above it.
#pragma once

#include <filesystem>
#include <system_error>

namespace qv::testing {

inline std::filesystem::path source_path(const char* file) {
  const std::filesystem::path p(file);
  if (p.is_absolute()) return p;
  std::error_code ec;
  for (auto dir = std::filesystem::current_path(ec); !ec; dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / p, ec)) return std::filesystem::weakly_canonical(dir / p, ec);
    if (dir == dir.parent_path()) break;
  }
  return p;
}

}  // namespace qv::testing
