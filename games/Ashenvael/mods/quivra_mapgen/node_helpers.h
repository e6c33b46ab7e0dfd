// Small helpers the realm's node catalogues share: node boxes and plain blocks from table rows.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/content/registry.h"

namespace ashenvael::quivra_mapgen {

inline qv::NodeBox fixed(std::vector<qv::Box> boxes) { return {.type = "fixed", .fixed = std::move(boxes)}; }

// Boxes given in sixteenths of a node, corner pairs (x1, y1, z1, x2, y2, z2).
inline std::vector<qv::Box> px_boxes(std::initializer_list<std::array<int, 6>> rows) {
  std::vector<qv::Box> out;
  for (const auto& r : rows)
    out.push_back({r[0] / 16.0f, r[1] / 16.0f, r[2] / 16.0f, r[3] / 16.0f, r[4] / 16.0f, r[5] / 16.0f});
  return out;
}

// A plain cube: its tiles, groups, drop (itself when none), light and sounds.
struct Block {
  const char* name;
  const char* description;
  std::vector<qv::Tile> tiles;
  qv::Groups groups;
  const char* drop = nullptr;
  int light_source = 0;
  qv::NodeSounds sounds = {};
};

inline void register_blocks(qv::Registry& reg, const std::vector<Block>& blocks) {
  for (const Block& b : blocks) {
    qv::NodeDef def{.description = b.description, .groups = b.groups, .light_source = b.light_source, .sounds = b.sounds,
                    .tiles = b.tiles};
    if (b.drop) def.drop.item = b.drop;
    reg.register_node(b.name, def);
  }
}

}  // namespace ashenvael::quivra_mapgen
