// A tiny world for map generation tests: a few nodes with mapgen aliases, a map in memory,
// a mapgen registry and a generation queue with a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/mapgen/schematic.h"
#include "engine/world/map.h"
#include "testing/log_capture.h"

namespace qv {
// Map-chunk handlers take the server; these tests hand in an empty stand-in.
class Server {};
}  // namespace qv

namespace qv::mgtest {

inline NodeDef solid(Groups groups = {}, bool ground = true) {
  NodeDef d;
  d.groups = std::move(groups);
  d.is_ground_content = ground;
  return d;
}

inline NodeDef plant() {
  NodeDef d;
  d.walkable = false;
  d.paramtype = "light";
  d.sunlight_propagates = true;
  d.buildable_to = true;
  d.groups = {{"flora", 1}};
  return d;
}

inline NodeDef liquid() {
  NodeDef d;
  d.walkable = false;
  d.pointable = false;
  d.buildable_to = true;
  d.paramtype = "light";
  d.is_ground_content = false;
  d.liquidtype = "source";
  d.liquid_alternative_source = "test:water";
  d.liquid_alternative_flowing = "test:water";
  d.groups = {{"water", 3}};
  return d;
}

// A node whose param2 is an orientation ("facedir" or "wallmounted").
inline NodeDef oriented(const char* paramtype2) {
  NodeDef d = solid({}, false);
  d.paramtype2 = paramtype2;
  return d;
}

struct World {
  testing::LogCapture cap;
  Registry reg;
  std::unique_ptr<NodeTable> nodes;
  std::unique_ptr<Map> map;
  MapgenRegistry mapgen;
  std::unique_ptr<GenerationQueue> generation_queue;
  Server server;

  // stone_ground = false makes the generator's stone not ground content (nothing may carve it);
  // extra_nodes registers more nodes before the registry is finalized.
  explicit World(bool stone_ground = true, const std::function<void(Registry&)>& extra_nodes = {}) {
    reg.set_current_mod("");
    reg.register_node("test:stone", solid({{"stone", 1}}, stone_ground));
    reg.register_node("test:water", liquid());
    reg.register_node("test:dirt", solid({{"soil", 1}}));
    reg.register_node("test:grass", solid({{"soil", 1}}));
    reg.register_node("test:sand", solid({{"sand", 1}}));
    reg.register_node("test:sandstone", solid({{"stone", 1}}));
    reg.register_node("test:snow", plant());
    reg.register_node("test:cobble", solid({{"stone", 2}}, false));
    reg.register_node("test:mossy", solid({{"stone", 2}}, false));
    reg.register_node("test:stair", solid({}, false));
    reg.register_node("test:coal", solid({{"stone", 1}}));
    reg.register_node("test:iron", solid({{"stone", 1}}));
    reg.register_node("test:tree", solid({{"tree", 1}}, false));
    reg.register_node("test:leaves", plant());
    reg.register_node("test:flower", plant());
    reg.register_node("test:glass", solid({}, false));
    const char* aliases[][2] = {
        {"mapgen_stone", "test:stone"},       {"mapgen_water_source", "test:water"},
        {"mapgen_river_water_source", "test:water"}, {"mapgen_lava_source", "air"},
        {"mapgen_cobble", "test:cobble"},     {"mapgen_mossycobble", "test:mossy"},
        {"mapgen_stair_cobble", "test:stair"}, {"mapgen_desert_stone", "test:stone"},
        {"mapgen_sandstone", "test:sandstone"}, {"mapgen_sandstonebrick", "test:sandstone"},
        {"mapgen_dirt", "test:dirt"},         {"mapgen_dirt_with_grass", "test:grass"},
        {"mapgen_sand", "test:sand"},         {"mapgen_tree", "test:tree"},
        {"mapgen_leaves", "test:leaves"},
    };
    for (auto& a : aliases) reg.register_alias(a[0], a[1]);
    if (extra_nodes) extra_nodes(reg);
    reg.finalize(cap.log);
    nodes = std::make_unique<NodeTable>(NodeTable::from_registry(reg));
    map = std::make_unique<Map>(*nodes, &cap.log);
    generation_queue = std::make_unique<GenerationQueue>(*map, mapgen, cap.log);
    generation_queue->settings().set("seed", "4242");
    generation_queue->set_threads(1);
  }

  ContentId id(const std::string& name) const { return *reg.content_id(name); }
  std::string name_at(Vec3s p) const { return nodes->name(map->get_node(p).content); }
  void prepare() { generation_queue->prepare(reg); }
};

// Content ids of a chunk, for comparing worlds.
inline std::vector<Node> chunk_nodes(Map& map, ChunkPos c) {
  std::vector<Node> out;
  Vec3s lo = chunk_min(c), hi = chunk_max(c);
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) {
        Node n = map.get_node({x, y, z});
        out.push_back(Node(n.content, 0, n.param2));
      }
  return out;
}

// A small tree as a schematic decoration: ground layer at y = 0 (left as it is), a trunk and a
// crown three wide, so crowns at chunk edges spill into the neighbour.
inline Schematic tree_schematic() {
  auto r = parse_schematic(R"(vrs 1
size 3 4 3
palette
_ air prob=0
t test:tree
l test:leaves
layer 0
___
___
___
layer 1
___
_t_
___
layer 2
lll
ltl
lll
layer 3
_l_
lll
_l_
)");
  EXPECT_TRUE(r.schematic) << r.error;
  return *r.schematic;
}

}  // namespace qv::mgtest
