// The shapes the crop modules share, as data: stage chains by rows of stages, seed nodes, craft
// items and foods, and the recipes of a module.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming::catalogue {

// One drop entry: an item string ("farming:carrot 2") given with chance 1 in rarity.
struct Entry {
  const char* item;
  int rarity = 1;
};
qv::Drop drop_list(const std::vector<Entry>& entries);

// Stages first..last of a crop share these fields.
struct StageRow {
  int first, last;
  bool waving = false;
  bool sunlight = true;
  float scale = 1.0f;
  std::vector<Entry> drops;  // empty = nothing
};
struct CropSpec {
  std::string crop;  // "wheat": stages farming:wheat_1 ..
  int stages;
  std::vector<StageRow> rows;
};
// The crop stage node shape: plantlike, lit, not walkable, buildable to, the crop selection box,
// leaves sounds, groups snappy 3, flammable 2, plant 1, attached_node 1, not_in_creative_inventory
// 1 and growing 1 on every stage but the last. `adjust` may change a stage before it is registered.
void register_stages(qv::ModContext& ctx, const CropSpec& spec,
                     const std::function<void(int stage, qv::NodeDef&)>& adjust = {});

// A placing handler that plants `stage` through place_seed.
qv::ItemPlaceFn plants(std::string stage);

// A seed node: signlike and wallmounted, lit, not walkable, groups seed, snappy, attached_node.
void register_seed(qv::ModContext& ctx, const std::string& name, const std::string& description,
                   const std::string& image, const std::string& stage);

// A craft item; eat > 0 makes it a food, a planted stage makes it a planting item.
struct ItemRow {
  const char* name;
  const char* description;
  const char* image;
  int eat = 0;
  const char* plants = nullptr;
};
void register_items(qv::ModContext& ctx, const std::vector<ItemRow>& rows);

void register_crafts(qv::ModContext& ctx, const std::vector<qv::CraftDef>& crafts);

}  // namespace ashenvael::farming::catalogue
