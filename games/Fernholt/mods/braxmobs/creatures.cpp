// The start module's own creatures, in their fixed order, and the darkball.
#include <algorithm>

#include "games/Fernholt/mods/braxmobs/creatures.h"
#include "games/Fernholt/mods/braxmobs/modules.h"

namespace fernholt::braxmobs {

namespace {

// This list decides both order and membership: a record whose name isn't here is not registered.
constexpr const char* kOrder[] = {
    "braxmobs:ent",          "braxmobs:spider",      "braxmobs:rohan_guard", "braxmobs:gondor_guard",
    "braxmobs:ithilien_ranger", "braxmobs:dunlending", "braxmobs:orc",       "braxmobs:raiding_orc",
    "braxmobs:uruk_hai",     "braxmobs:battle_troll", "braxmobs:half_troll", "braxmobs:nazgul",
    "braxmobs:witch_king",   "braxmobs:balrog",      "braxmobs:dead_men",    "braxmobs:troll",
};

}  // namespace

void init_creatures(qv::ModContext& ctx) {
  std::vector<CreatureRecord> all = monsters();
  for (CreatureRecord& r : men_and_orcs()) all.push_back(std::move(r));
  for (const char* name : kOrder) {
    // The string_view makes this a comparison of text, not of pointers. If two records share a
    // name, the first wins, and monsters() comes before men_and_orcs().
    auto it = std::find_if(all.begin(), all.end(), [&](const CreatureRecord& r) { return std::string_view(r.name) == name; });
    // A listed name without a record is passed over silently.
    if (it != all.end()) register_creature(ctx, *it);
  }
  register_darkball(ctx);
}

}  // namespace fernholt::braxmobs
