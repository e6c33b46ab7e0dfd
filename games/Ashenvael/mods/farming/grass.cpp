// Grass gives wheat seeds, jungle grass cotton seeds: one item each dig, the seed by chance.
#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming {

namespace {

qv::Drop seed_or(const char* seed, int rarity, const char* otherwise) {
  qv::Drop d;
  d.max_items = 1;
  d.items = {{.items = {seed}, .rarity = rarity}, {.items = {otherwise}}};
  return d;
}

}  // namespace

void init_grass(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (int i = 1; i <= 5; ++i)
    reg.override_node("default:grass_" + std::to_string(i),
                      [](qv::NodeDef& d) { d.drop = seed_or("farming:seed_wheat", 5, "default:grass_1"); });
  reg.override_node("default:junglegrass",
                    [](qv::NodeDef& d) { d.drop = seed_or("farming:seed_cotton", 8, "default:junglegrass"); });
}

}  // namespace ashenvael::farming
