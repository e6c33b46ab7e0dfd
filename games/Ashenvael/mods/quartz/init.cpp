// Quartz items, nodes, ore placement, stair shapes and recipes.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quartz/quartz.h"
#include "games/Ashenvael/mods/stairs/stairs.h"

namespace ashenvael::quartz {

namespace {

// Registers the quartz nodes and crystal, then the ore placement, the stair shapes and the
// recipes, with init running the steps in that order. The parts refer to one another by node name
// strings, so a renamed node must also be renamed in the ore definition, the shapes and the
// recipes. The groups and images held here are shared by several nodes and by the shapes cut from
// them, so one edit reaches them all.
const qv::Groups kBlockGroups = {{"snappy", 1}, {"bendy", 2}, {"cracky", 1}, {"level", 2}};
// top, bottom, sides
const std::vector<qv::Tile> kBlockImages = {"quartz_block_top.png", "quartz_block_bottom.png", "quartz_block_side.png"};
const std::vector<qv::Tile> kPillarImages = {"quartz_pillar_top.png", "quartz_pillar_top.png",
                                             "quartz_pillar_side.png"};

// One shaped recipe: the output name with an optional count after a space, and the grid as rows
// from top to bottom.
struct Recipe {
  const char* output;
  std::vector<std::vector<std::string>> rows;
};

void register_nodes(qv::Registry& reg) {
  const qv::NodeSounds stone = default_::node_sound_stone_defaults();
  reg.register_craftitem("quartz:quartz_crystal",
                         {.description = "Quartz Crystal", .inventory_image = "quartz_crystal_full.png"});
  reg.register_node("quartz:quartz_ore", {.description = "Quartz Ore",
                                          .groups = {{"cracky", 3}, {"stone", 1}},
                                          .sounds = stone,
                                          .tiles = {"default_stone.png^quartz_ore.png"},
                                          .drop = "quartz:quartz_crystal"});
  reg.register_node("quartz:block",
                    {.description = "Quartz Block", .groups = kBlockGroups, .sounds = stone, .tiles = kBlockImages});
  reg.register_node("quartz:chiseled",
                    {.description = "Chiseled Quartz",
                     .groups = kBlockGroups,
                     .sounds = stone,
                     .tiles = {"quartz_chiseled_top.png", "quartz_chiseled_top.png", "quartz_chiseled_side.png"}});
  // A pillar has a direction, so placing it goes through rotate_and_place, and paramtype2 facedir
  // is what makes the stored param2 count as an orientation.
  reg.register_node(
      "quartz:pillar",
      {.description = "Quartz Pillar",
       .groups = kBlockGroups,
       .sounds = stone,
       .on_place = qv::builtin::passing_click([](qv::Server& s, qv::ItemStack st, qv::ObjectHandle p,
                      const qv::PointedThing& pt) { return qv::builtin::rotate_and_place(s, std::move(st), p, pt); }),
       .tiles = kPillarImages,
       .paramtype2 = "facedir"});
}

}  // namespace

void init(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  register_nodes(ctx.registry());
  server.mapgen().register_ore({.ore_type = "scatter",
                                .ore = "quartz:quartz_ore",
                                .wherein = {"default:stone"},
                                .clust_scarcity = 5000,
                                .clust_num_ores = 10,
                                .clust_size = 5,
                                .y_min = -59,
                                .y_max = -10});
  const qv::NodeSounds stone = default_::node_sound_stone_defaults();
  // The subname becomes part of the node names, here stairs:stair_quartzblock and
  // stairs:slab_quartzblock; the chiseled recipe below relies on the second.
  stairs::register_stair_and_slab(server, {.subname = "quartzblock",
                                           .recipe_item = "quartz:block",
                                           .groups = kBlockGroups,
                                           .images = kBlockImages,
                                           .desc_stair = "Quartz stair",
                                           .desc_slab = "Quartz slab",
                                           .sounds = stone});
  // The pillar gets a slab but no stair. Its subname makes the node stairs:slab_quartzstair, so
  // that name belongs to a slab of pillar.
  stairs::register_slab(server, "quartzstair", "quartz:pillar", kBlockGroups, kPillarImages, "Quartz Pillar slab",
                        stone);
  // Four crystals make one block, and a pillar costs one block. Chiseled quartz costs half: three
  // blocks in a row give six slabs and two slabs give two chiseled, so one block yields two.
  const Recipe recipes[] = {
      {"quartz:block",
       {{"quartz:quartz_crystal", "quartz:quartz_crystal"}, {"quartz:quartz_crystal", "quartz:quartz_crystal"}}},
      {"quartz:chiseled 2", {{"stairs:slab_quartzblock"}, {"stairs:slab_quartzblock"}}},
      {"quartz:pillar 2", {{"quartz:block"}, {"quartz:block"}}},
  };
  for (const Recipe& r : recipes)
    server.crafts().register_craft({.type = qv::CraftType::Shaped, .output = r.output, .recipe = r.rows},
                                   ctx.mod_name());
}

}  // namespace ashenvael::quartz
