#include "app/paths.h"

#include <cstdlib>

namespace qv::app {

std::filesystem::path user_dir() {
  if (const char* env = std::getenv("QUORVANE_HOME"); env && *env) return env;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".quorvane";
  return std::filesystem::temp_directory_path() / "quorvane";
}

void load_user_settings(Settings& settings) {
  // A missing file only remembers the path, so a later save creates it.
  settings.load_file(user_dir() / "quorvane.conf");
}

std::filesystem::path worlds_dir(const Settings& settings) {
  if (auto dir = settings.get("worlds_dir"); dir && !dir->empty()) return *dir;
  return user_dir() / "worlds";
}

}  // namespace qv::app
