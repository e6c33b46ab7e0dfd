// A top-down picture of a server's world (see engine/mapgen/overview.h) drawn through the
// server: missing chunks are generated with the game's map-chunk handlers, and after each chunk
// column is read the blocks west of it are saved and leave memory, so a picture of any size
// needs the memory of two chunk columns of a band.
#pragma once

#include <filesystem>
#include <functional>

#include "engine/mapgen/overview.h"

namespace qv {

class Server;

// True when the picture was written; whether the blocks were is the server's final save to answer.
bool render_world_overview(Server& server, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                           OverviewRange range = {}, std::function<void(int done, int total)> progress = {});

}  // namespace qv
