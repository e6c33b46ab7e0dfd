// The world file of structure writes waiting for chunks not generated yet.
//
// Text, one record a line, so a damaged file is easy to look at:
//   quorvane mapgen pending 1
//   node <index> <name>                      names used below, saved by name so ids may change
//   w <x> <y> <z> <index> <param1> <param2> <forced 0|1>
//   end                                      absent when the file was cut short
// A write's chunk is the one holding its position. Parsing is all or nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mapgen/chunk.h"
#include "engine/world/node_table.h"

namespace qv {

using PendingWrites = std::map<ChunkPos, std::vector<Spill>>;

inline constexpr std::string_view kPendingFileName = "mapgen_pending.txt";

std::string serialize_pending(const PendingWrites& writes, const NodeTable& nodes);

struct PendingParse {
  std::optional<PendingWrites> writes;  // nullopt when the text is not a valid file
  std::string error;                    // what was wrong, with the line number
};

// Names no mod registers get an unknown id of their own (as saved blocks do), so they survive.
PendingParse parse_pending(std::string_view text, NodeTable& nodes);

}  // namespace qv
