// Where the executable keeps the user's things: the user folder (the environment variable
// QUORVANE_HOME, else ~/.quorvane), its settings file quorvane.conf, and the worlds folder (the
// setting worlds_dir, else <user folder>/worlds).
#pragma once

#include <filesystem>

#include "engine/core/settings.h"

namespace qv::app {

std::filesystem::path user_dir();
// Loads <user folder>/quorvane.conf when it exists (a missing file is no error).
void load_user_settings(Settings& settings);
std::filesystem::path worlds_dir(const Settings& settings);

}  // namespace qv::app
