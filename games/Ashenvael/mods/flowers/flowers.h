// The Ashenvael mod `flowers`: six wild flowers, the flat dandelion, two edible mushrooms and the
// waterlily; flowers spread over lit grass and mushrooms over dark soil, and all of them are
// placed on new land by decorations chosen for the map generator that runs.
//
// The periodic handler "Flower spread" calls the server's current spread function on every
// hit, so a replacement set with set_flower_spread takes effect at once.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"
#include "engine/world/node_table.h"

namespace ashenvael::flowers {

// One simple flower: registered as "flowers:" + name. The box is in sixteenths of a node.
struct FlowerData {
  const char* name;
  const char* description;
  qv::Box box16;
  const char* color_group;
};
// The six simple flowers, in registration order.
const std::vector<FlowerData>& datas();

using SpreadFn = std::function<void(qv::Server&, qv::Vec3s pos, const qv::NodeInfo& node)>;

// The spread action for one plant of the group `flora`: on desert sand it becomes a dry shrub;
// on grass in light 13 or more, with at most 3 flora within 4 nodes, it seeds one free grass
// node of that cube whose air has light 13 or more.
void flower_spread(qv::Server& server, qv::Vec3s pos, const qv::NodeInfo& node);
// Replaces the spread action (another mod's own rules).
void set_flower_spread(qv::Server& server, SpreadFn fn);

// The decoration sets: for generators with biomes, and for "v6".
void register_decorations(qv::Server& server);
void register_mgv6_decorations(qv::Server& server);

// Light a flower needs at its place and above the grass it seeds.
constexpr int kSpreadLight = 13;
// A mushroom spreads only where the light at noon is at most this.
constexpr int kMushroomMaxLight = 3;

struct FlowersState {
  std::filesystem::path mod_path;
  SpreadFn flower_spread;  // empty: the mod's own
  qv::ContentFilter flora;
  qv::ContentFilter grass;  // the two grass covers a flower seeds
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::flowers
