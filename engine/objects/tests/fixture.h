// Test fixtures for the objects layer: a small registry of nodes, a Map built from ASCII
// layers, and a stand-in Server (the objects tests link no server; callbacks only pass it on).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/world/map.h"
#include "engine/world/node_table.h"

namespace qv {
class Server {
 public:
  int tag = 0;
};
}  // namespace qv

namespace qv::testing {

// Legend: '.' air, '#' stone, '_' bottom slab, 'p' plant (not walkable), 'w' water (drowning 1),
// 'l' lava (damage 4 a second), 's' soft ground (fall_damage_add_percent -50),
// 'b' bouncy hay (fall_damage_add_percent -100), 'H' ladder (climbable, a thin solid board on the
// node's +z face, so it stands against a wall on that side), 'R' a wide flat rim reaching one node
// past its cell on every side, 'o' a boulder reaching 0.6875 past its cell, 'f' a fence post
// whose arm towards +x is there when stone stands beside it, 'c' a cobweb (a still liquid of
// viscosity 8 one walks through).
inline std::unique_ptr<Registry> make_registry() {
  auto reg = std::make_unique<Registry>();
  reg->set_current_mod("");
  NodeDef slab;
  slab.drawtype = "nodebox";
  slab.node_box.type = "fixed";
  slab.node_box.fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.0f, 0.5f}};
  NodeDef plant;
  plant.walkable = false;
  plant.drawtype = "plantlike";
  NodeDef water;
  water.walkable = false;
  water.drowning = 1;
  water.liquidtype = "source";
  water.liquid_alternative_source = "test:water";
  water.liquid_alternative_flowing = "test:water";
  NodeDef lava;
  lava.walkable = false;
  lava.damage_per_second = 4;
  NodeDef soft;
  soft.groups = {{"fall_damage_add_percent", -50}};
  NodeDef hay;
  hay.groups = {{"fall_damage_add_percent", -100}};
  NodeDef ladder;
  ladder.drawtype = "nodebox";
  ladder.node_box.type = "fixed";
  ladder.node_box.fixed = {{-0.5f, -0.5f, 0.4375f, 0.5f, 0.5f, 0.5f}};
  ladder.climbable = true;
  NodeDef rim;
  rim.drawtype = "nodebox";
  rim.node_box.type = "fixed";
  rim.node_box.fixed = {{-1.0f, -0.5f, -1.0f, 1.0f, -0.4375f, 1.0f}};
  NodeDef boulder;
  boulder.drawtype = "nodebox";
  boulder.node_box.type = "fixed";
  boulder.node_box.fixed = {{-0.6875f, -0.5f, -0.6875f, 0.6875f, 0.5f, 0.6875f}};
  reg->register_node("test:stone", NodeDef{});
  reg->register_node("test:slab", slab);
  reg->register_node("test:plant", plant);
  reg->register_node("test:water", water);
  reg->register_node("test:lava", lava);
  reg->register_node("test:soft", soft);
  reg->register_node("test:hay", hay);
  reg->register_node("test:ladder", ladder);
  NodeDef fence;
  fence.drawtype = "nodebox";
  fence.node_box.type = "connected";
  fence.node_box.fixed = {{-0.125f, -0.5f, -0.125f, 0.125f, 0.5f, 0.125f}};
  fence.node_box.connect = {{"right", {{0.125f, -0.5f, -0.125f, 0.5f, 0.5f, 0.125f}}}};
  fence.connects_to = {"test:stone"};
  reg->register_node("test:fence", fence);
  reg->register_node("test:rim", rim);
  reg->register_node("test:boulder", boulder);
  NodeDef cobweb;
  cobweb.walkable = false;
  cobweb.drawtype = "plantlike";
  cobweb.liquidtype = "source";
  cobweb.liquid_viscosity = 8;
  cobweb.liquid_range = 0;
  cobweb.liquid_renewable = false;
  cobweb.liquid_alternative_source = "test:cobweb";
  cobweb.liquid_alternative_flowing = "test:cobweb";
  reg->register_node("test:cobweb", cobweb);
  Log log;
  reg->finalize(log);
  return reg;
}

inline const char* node_for(char c) {
  switch (c) {
    case '#': return "test:stone";
    case '_': return "test:slab";
    case 'p': return "test:plant";
    case 'w': return "test:water";
    case 'l': return "test:lava";
    case 's': return "test:soft";
    case 'b': return "test:hay";
    case 'H': return "test:ladder";
    case 'R': return "test:rim";
    case 'o': return "test:boulder";
    case 'f': return "test:fence";
    case 'c': return "test:cobweb";
    default: return nullptr;
  }
}

// A loaded world of air around the origin (blocks -1..1 on each axis, plus the column up to
// y 47) into which ASCII layers are drawn: layers[0] is y = base_y, each string a row of x
// from 0, rows are z from 0.
class TestWorld {
 public:
  // empty: no blocks at all (a world whose blocks come from a store).
  enum class Start { Air, Empty };
  explicit TestWorld(const std::vector<std::vector<std::string>>& layers = {}, int base_y = 0, Start start = Start::Air)
      : reg(make_registry()), nodes(NodeTable::from_registry(*reg)), map(nodes) {
    if (start == Start::Empty) return;
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 2; ++y)
        for (int z = -1; z <= 1; ++z) map.create_block({{x, y, z}}, Node{kContentAir});
    draw(layers, base_y);
  }
  void draw(const std::vector<std::vector<std::string>>& layers, int base_y) {
    for (size_t y = 0; y < layers.size(); ++y)
      for (size_t z = 0; z < layers[y].size(); ++z)
        for (size_t x = 0; x < layers[y][z].size(); ++x) put({int(x), base_y + int(y), int(z)}, layers[y][z][x]);
  }
  void put(Vec3s p, char c) {
    const char* name = node_for(c);
    map.set_node_raw(p, Node{name ? *reg->content_id(name) : kContentAir});
  }

  std::unique_ptr<Registry> reg;
  NodeTable nodes;
  Map map;
};

}  // namespace qv::testing
