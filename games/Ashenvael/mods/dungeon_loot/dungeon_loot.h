// The Ashenvael mod `dungeon_loot`: a chest with up to three treasures in new dungeons.
//
// For a generated chunk whose dungeon notices name more than 3 rooms: 3 s later one room is
// chosen; when it stands on a loaded node other than air, a "default:chest" is set there in place
// of whatever stands there, and 2 s after that, if the chest still stands, three draws fill it: an
// entry of the loot table, a count from 1 to its largest, a slot of 32 — a draw is dropped when
// the chest already holds that many of the item or no mod registers the item, and a later draw
// may replace an earlier one.
//
// The loot table is built at the first server step: all 14 entries, the eighth bread when the
// farming mod is loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace ashenvael::dungeon_loot {

struct LootEntry {
  std::string item;
  int max_count;
};

constexpr double kChestDelay = 3;
constexpr double kFillDelay = 2;
constexpr int kDraws = 3;
constexpr int kChestSlots = 32;

// What a chunk's handler does with its dungeon room positions.
void on_dungeons(qv::Server& server, std::vector<qv::Vec3s> rooms);

struct DungeonLootState {
  std::vector<LootEntry> table;
  bool built = false;
  // Draws a whole number in lo..hi, both included; empty: the server's generator.
  std::function<int64_t(int64_t lo, int64_t hi)> random;
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::dungeon_loot
