// Short names for the base content, so chat commands and saved lists may say "stone" for
// "default:stone".
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

constexpr const char* kShortNames[] = {
    "stone", "cobble", "dirt", "sand", "gravel", "clay", "tree", "wood", "leaves", "sapling", "apple", "glass",
    "brick", "cactus", "papyrus", "torch", "furnace", "stick", "paper", "book", "coal_lump", "iron_lump",
    "steel_ingot", "mese", "mese_crystal", "diamond", "obsidian", "ice", "snow", "snowblock", "water_source",
    "lava_source", "pick_wood", "pick_stone", "pick_steel", "shovel_wood", "axe_wood", "sword_wood",
};

}  // namespace

void init_aliases(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const char* name : kShortNames) reg.register_alias(name, std::string("default:") + name);
  reg.register_alias("water", "default:water_source");
  reg.register_alias("lava", "default:lava_source");
  reg.register_alias("grass", "default:grass_1");
}

}  // namespace ashenvael::default_
