// The versioned binary form of a MapBlock (before the store compresses it).
//
// Layout, little-endian: u8 version (1); u8 flags (1 generated, 2 lighting complete,
// 4 underground); f64 timestamp; u16 name count and the names (u16 length + bytes) of the
// block's own name-id mapping, local id = index; 4096 × u16 local ids, 4096 × param1,
// 4096 × param2; u32 metadata count, each u16 node index, u32 field count, fields (u32-length
// key, u32-length value, u8 private), u32-length inventory text; u32 timer count, each
// u16 index, f32 timeout, f32 elapsed; u32 object count, each name, static data (u32-length
// strings) and f32 x, y, z. Saved names resolve through the table's aliases on load; names no
// mod registers become unknown nodes that keep their name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/mapblock.h"
#include "engine/world/node_table.h"

namespace qv {

// Version 2 added each stored object's time of storing; version 1 blocks still read.
constexpr uint8_t kBlockFormatVersion = 2;

std::string serialize_block(const MapBlock& block, const NodeTable& nodes);
// The same through a copy of the table's names (node_names), for threads that must not read a
// table the server thread may add to meanwhile.
using NodeNames = std::vector<std::string>;
std::string serialize_block(const MapBlock& block, const NodeNames& names);
NodeNames node_names(const NodeTable& nodes);

struct BlockDecode {
  std::unique_ptr<MapBlock> block;  // null on failure
  std::string error;
  bool unknown_names = false;  // read-only decoding met a name the table lacks
};
BlockDecode deserialize_block(BlockPos pos, std::string_view data, NodeTable& nodes);
// The same, reading the table only (safe on several threads while nothing writes it): a block
// naming a node the table does not know answers no block, with unknown_names set, for the
// caller to decode again with deserialize_block on its own thread.
BlockDecode deserialize_block_known_names(BlockPos pos, std::string_view data, const NodeTable& nodes);

}  // namespace qv
