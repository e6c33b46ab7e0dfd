// The recipes of the poles, the baits, the bait balls and the cooked fish.
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

void init_crafting(qv::ModContext& ctx) {
  const std::string st = "group:stick", s = "farming:string", i = "default:steel_ingot", m = "default:mese_crystal";
  std::vector<qv::CraftDef> crafts = {
      {.output = "fishing:pole_wood", .recipe = {{"", "", st}, {"", st, s}, {st, "", s}}},
      {.output = "fishing:pole_perfect", .recipe = {{"", "", i}, {"", m, s}, {i, "", s}}},
      {.type = qv::CraftType::Shapeless,
       .output = "fishing:baitball 20",
       .items = {"farming:flour", "farming:corn", "bucket:bucket_water"},
       .replacements = {{"bucket:bucket_water", "bucket:bucket_empty"}}},
      {.type = qv::CraftType::Shapeless, .output = "fishing:bait_corn 4", .items = {"fishing:baitball", "farming:corn"}},
      {.type = qv::CraftType::Shapeless, .output = "fishing:bait_bread 4", .items = {"fishing:baitball", "farming:bread"}},
      {.type = qv::CraftType::Shapeless, .output = "fishing:bee_larvae 4", .items = {"fishing:baitball", "farming:sugar"}},
      {.type = qv::CraftType::Shapeless, .output = "fishing:bait_bread 4", .items = {"fishing:baitball"}},
      {.type = qv::CraftType::Shapeless, .output = "fishing:bait_worm 4", .items = {"fishing:baitball_shark"}},
  };
  const char* shark_parts[] = {"fishing:fish_raw", "fishing:shark_raw", "fishing:pike_raw"};
  for (int a = 0; a < 3; ++a)
    for (int b = a; b < 3; ++b)
      crafts.push_back({.type = qv::CraftType::Shapeless,
                        .output = "fishing:baitball_shark 20",
                        .items = {shark_parts[a], shark_parts[b]}});
  for (const char* raw : {"fishing:fish_raw", "fishing:carp_raw", "fishing:pike_raw", "fishing:perch_raw",
                          "fishing:catfish_raw", "fishing:clownfish_raw", "fishing:bluewhite_raw",
                          "fishing:exoticfish_raw", "fishing:shark_raw"})
    crafts.push_back({.type = qv::CraftType::Cooking, .output = "fishing:fish_cooked", .input = raw, .cooktime = 6});
  for (const qv::CraftDef& c : crafts) ctx.server().crafts().register_craft(c, ctx.mod_name());
}

}  // namespace ashenvael::fishing
