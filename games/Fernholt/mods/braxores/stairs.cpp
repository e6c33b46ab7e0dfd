// Stairs and slabs of ten of the mod's blocks, through the base world's stairs service.
#include "games/Fernholt/mods/stairs/stairs.h"

#include "games/Fernholt/mods/braxores/braxores.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxores {

namespace {

// `subname` is the stairs service's name for the pair and need not match the block: "pearl" stands
// for braxores:pearl_block. `base` must be the block's full registered name.
struct StairRow {
  const char* subname;
  const char* base;
  qv::Groups groups;
  const char* image;
  const char* stair;
  const char* slab;
  bool glass_sounds = false;  // else the stone set
};

// Groups and images are written out here, not read from the blocks, so a change in block_rows does
// not reach the stairs. Pearl and salt differ from their blocks: they lack the `snappy` group and
// use their own image without the sand or clay beneath it.
std::vector<StairRow> stair_rows() {
  const qv::Groups c1l2{{"cracky", 1}, {"level", 2}}, c3h3{{"cracky", 3}, {"oddly_breakable_by_hand", 3}};
  return {
      // `forbidden` alone, not the block's `very_hard` and `creative`: no tool digs these.
      {"tilkal", "braxores:tilkal", {{"forbidden", 1}}, "braxores_tilkal.png", "Tilkal Stair", "Tilkal Slab"},
      {"limestone",
       "braxores:limestone",
       {{"cracky", 3}, {"stone", 2}},
       "braxores_limestone.png",
       "Limestone Stair",
       "Limestone Slab"},
      {"marble", "braxores:marble", {{"cracky", 3}}, "braxores_marble.png", "Marble Stair", "Marble Slab"},
      {"silver_block", "braxores:silver_block", c1l2, "braxores_silver_block.png", "Silver Stair", "Silver Slab"},
      {"tin_block", "braxores:tin_block", {{"cracky", 1}}, "braxores_tin_block.png", "Tin Stair", "Tin Slab"},
      {"lead_block", "braxores:lead_block", {{"cracky", 1}}, "braxores_lead_block.png", "Lead Stair", "Lead Slab"},
      {"mithril_block", "braxores:mithril_block", c1l2, "braxores_mithril_block.png", "Mithril Stair", "Mithril Slab"},
      {"galvorn_block",
       "braxores:galvorn_block",
       {{"cracky", 1}, {"level", 2}, {"forbidden", 1}},
       "braxores_galvorn_block.png",
       "Galvorn Stair",
       "Galvorn Slab"},
      {"pearl", "braxores:pearl_block", c3h3, "braxores_pearl_block.png", "Pearl Stair", "Pearl Slab", true},
      {"salt", "braxores:salt_block", c3h3, "braxores_salt_block.png", "Salt Stair", "Salt Slab"},
  };
}

}  // namespace

// Runs after register_materials, so the base blocks already exist. One call makes both the stair
// and the slab of a row, with the same groups, image and sounds. Pearl is the one row with glass
// sounds; tilkal takes the stone set here although its block has the base set.
void register_stairs(qv::ModContext& ctx) {
  for (const StairRow& r : stair_rows()) {
    stairs::register_stair_and_slab(
        ctx.server(), r.subname, r.base, r.groups, {r.image}, r.stair, r.slab,
        r.glass_sounds ? default_::node_sound_glass_defaults() : default_::node_sound_stone_defaults());
  }
}

}  // namespace fernholt::braxores
