// Test worlds drawn as ASCII layers, and regions printed back as characters.
//
// A layer is a list of rows; row r is z = origin.z + r, column c is x = origin.x + c; layers go
// up from origin.y. Characters map to node names through the legend; ' ' leaves a cell as it is.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/world/map.h"

namespace qv::testing_world {

using Layer = std::vector<std::string>;

inline NodeDef def(std::function<void(NodeDef&)> change) {
  NodeDef d;
  change(d);
  return d;
}

// The nodes the world tests use.
inline void add_test_nodes(NodeTable& t) {
  t.add("t:stone", {});
  t.add("t:glass", def([](NodeDef& d) {
          d.paramtype = "light";
          d.sunlight_propagates = true;
        }));
  t.add("t:sand", def([](NodeDef& d) { d.groups = {{"falling_node", 1}, {"sand", 1}}; }));
  t.add("t:torch", def([](NodeDef& d) {
          d.paramtype = "light";
          d.paramtype2 = "wallmounted";
          d.sunlight_propagates = true;
          d.walkable = false;
          d.light_source = 13;
          d.floodable = true;
          d.groups = {{"attached_node", 1}};
        }));
  t.add("t:flower", def([](NodeDef& d) {
          d.paramtype = "light";
          d.sunlight_propagates = true;
          d.walkable = false;
          d.buildable_to = true;
          d.floodable = true;
          d.groups = {{"attached_node", 3}, {"flora", 1}};
        }));
  auto liquid = [&](const std::string& base, int range, int viscosity, bool renewable) {
    for (const char* kind : {"source", "flowing"}) {
      t.add("t:" + base + "_" + kind, def([&](NodeDef& d) {
              d.paramtype = "light";
              d.walkable = false;
              d.pointable = false;
              d.buildable_to = true;
              d.liquidtype = kind;
              d.paramtype2 = std::string(kind) == "flowing" ? "flowingliquid" : "";
              d.liquid_alternative_source = "t:" + base + "_source";
              d.liquid_alternative_flowing = "t:" + base + "_flowing";
              d.liquid_range = range;
              d.liquid_viscosity = viscosity;
              d.liquid_renewable = renewable;
              d.groups = {{"liquid", 1}};
            }));
    }
  };
  liquid("water", 8, 0, true);
  liquid("river", 2, 0, false);
  liquid("still", 0, 0, true);
  liquid("lava", 4, 3, false);
  t.resolve();
}

inline const std::map<char, std::string>& default_legend() {
  static const std::map<char, std::string> legend = {
      {'.', "air"},         {'#', "t:stone"},        {'G', "t:glass"},         {'S', "t:sand"},
      {'T', "t:torch"},     {'F', "t:flower"},       {'W', "t:water_source"},  {'~', "t:water_flowing"},
      {'R', "t:river_source"}, {'r', "t:river_flowing"}, {'L', "t:lava_source"}, {'l', "t:lava_flowing"},
      {'X', "t:still_source"}};
  return legend;
}

// A map over a fresh table with the test nodes and loaded blocks filled with air.
struct TestWorld {
  NodeTable nodes;
  Map map{nodes};

  TestWorld() { add_test_nodes(nodes); }

  ContentId id(const std::string& name) const { return *nodes.id(name); }
  Node node(const std::string& name, uint8_t param2 = 0) const { return Node{id(name), 0, param2}; }

  // Creates the blocks covering [min, max] filled with air, generated.
  void load_area(Vec3s min, Vec3s max) {
    BlockPos a = block_of(min), b = block_of(max);
    for (int z = a.p.z; z <= b.p.z; ++z)
      for (int y = a.p.y; y <= b.p.y; ++y)
        for (int x = a.p.x; x <= b.p.x; ++x) {
          if (map.get_block({{x, y, z}})) continue;
          MapBlock* blk = map.create_block({{x, y, z}}, Node{kContentAir});
          blk->generated = true;
        }
  }

  // Writes the layers with no hooks (like a generator), then lights the drawn box.
  void draw(Vec3s origin, const std::vector<Layer>& layers, bool light = true,
            const std::map<char, std::string>& legend = default_legend()) {
    Vec3s max = origin;
    for (size_t y = 0; y < layers.size(); ++y)
      for (size_t z = 0; z < layers[y].size(); ++z)
        for (size_t x = 0; x < layers[y][z].size(); ++x) {
          char c = layers[y][z][x];
          Vec3s p = origin + Vec3s{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
          max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
          if (c == ' ') continue;
          map.set_node_raw(p, Node{id(legend.at(c))});
        }
    if (light) map.update_lighting(origin, max);
  }

  // One layer of the box printed with the legend ('?' for names outside it).
  Layer print(int y, Vec3s min, Vec3s max, const std::map<char, std::string>& legend = default_legend()) const {
    Layer out;
    for (int z = min.z; z <= max.z; ++z) {
      std::string row;
      for (int x = min.x; x <= max.x; ++x) {
        const std::string& name = nodes.name(map.get_node({x, y, z}).content);
        char c = '?';
        for (const auto& [ch, n] : legend)
          if (n == name) c = ch;
        row += c;
      }
      out.push_back(row);
    }
    return out;
  }

  // One layer of a light bank as hexadecimal digits.
  Layer print_light(int y, Vec3s min, Vec3s max, LightBank bank) const {
    Layer out;
    for (int z = min.z; z <= max.z; ++z) {
      std::string row;
      for (int x = min.x; x <= max.x; ++x) {
        Node n = map.get_node({x, y, z});
        const NodeTraits& t = nodes.traits(n.content);
        row += (t.light_propagates || t.light_source) ? "0123456789abcdef"[n.light(bank)] : '#';
      }
      out.push_back(row);
    }
    return out;
  }

  void run_liquids(int passes = 200) {
    for (int i = 0; i < passes && map.liquid_queue_size() > 0; ++i) map.update_liquids(100000);
  }
};

}  // namespace qv::testing_world
