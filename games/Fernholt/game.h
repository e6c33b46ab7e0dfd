// The Fernholt game: its mods in load order.
#pragma once

#include <filesystem>

#include "engine/server/server.h"

namespace fernholt {

// The folder that holds the games' data (each mod's data/ folder); the source tree unless the
// environment variable QUORVANE_GAMES names another.
std::filesystem::path default_games_root();

// The game with its mods in load order; each mod's folder is under games_root/Fernholt/mods/.
qv::GameSpec game_spec(const std::filesystem::path& games_root = default_games_root());

}  // namespace fernholt
