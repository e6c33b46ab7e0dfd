// The beds mod's inner pieces, shared by its files.
#pragma once

#include "games/Ashenvael/mods/beds/beds.h"

namespace ashenvael::beds {

// Writes the spawn file (atomically); not while a damaged one is kept aside unread.
void save_spawns(qv::Server& server);
// Reads the spawn file; a damaged one is reported and moved aside.
void load_spawns(qv::Server& server);
// At night, when every connected player lies in a bed: morning, and everybody gets up.
void skip_night_when_all_sleep(qv::Server& server);
// The spawn module: respawns at the player's bed while it stands.
void init_spawn(qv::ModContext& ctx);

}  // namespace ashenvael::beds
