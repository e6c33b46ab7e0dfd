// The prize tables, built in the late registration phase so every registered item counts, the
// weighted junk draw, the wear of a caught item and the treasure announcement.
#include <algorithm>

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

namespace {

const PrizeRow kRiversLittle[] = {{"fishing", "fish_raw", "0", "a Fish."}, {"fishing", "carp_raw", "0", "a Carp."}};
const PrizeRow kRiversBig[] = {{"fishing", "pike_raw", "0", "a Northern Pike."},
                               {"fishing", "perch_raw", "0", "a Perch."},
                               {"fishing", "catfish_raw", "0", "a Catfish."}};
const PrizeRow kSeaLittle[] = {{"fishing", "clownfish_raw", "0", "a Clownfish."},
                               {"fishing", "bluewhite_raw", "0", "a Bluewhite."},
                               {"fishing", "exoticfish_raw", "0", "a Exoticfish."}};
const PrizeRow kSeaBig[] = {{"fishing", "shark_raw", "0", "a small Shark."}};

// A junk row before filtering. The chance is a weight relative to the other rows kept, not a
// percentage.
struct JunkCandidate {
  PrizeRow row;
  int chance;
};
// The weights add up to 72 when every row is kept, so seaweed with 10 comes up in 10 of 72 draws.
// Leaving out a row raises the share of all the others.
const JunkCandidate kJunk[] = {
    {{"flowers_plus", "seaweed", "0", "some Seaweed."}, 10},
    {{"farming", "string", "0", "a String."}, 5},
    {{"trunks", "twig_1", "0", "a Twig."}, 5},
    {{"mobs", "rat", "0", "a Rat."}, 5},
    {{"default", "stick", "0", "a Twig."}, 5},
    {{"seaplants", "kelpgreen", "0", "a Green Kelp."}, 5},
    {{"plate_armor", "boots_steel", "random", "some very old Boots."}, 2},
    {{"plate_armor", "leggings_gold", "random", "some very old Leggings."}, 5},
    {{"plate_armor", "chestplate_bronze", "random", "a very old ChestPlate."}, 5},
    {{"fishing", "pole_wood", "randomtools", "an old Fishing Pole."}, 10},
    {{"plate_armor", "boots_wood", "random", "some very old Boots."}, 5},
    {{"maptools", "gold_coin", "0", "a Gold Coin."}, 1},
    {{"plate_armor", "helmet_diamond", "random", "a very old Helmet."}, 1},
    {{"shields", "shield_enhanced_cactus", "random", "a very old Shield."}, 2},
    {{"default", "sword_bronze", "random", "a very old Sword."}, 2},
    {{"default", "sword_mese", "random", "a very old Sword."}, 2},
    {{"default", "sword_nyan", "random", "a very old Sword."}, 2},
};
const PrizeRow kTreasure[] = {{"default", "mese", "0", "a mese block."},
                              {"default", "nyancat", "0", "a Nyan Cat."},
                              {"default", "diamondblock", "0", "a Diamond Block."}};

// Starts from an empty Prizes, so a second run would not double the rows. The little fish come
// first in each water entry and the big ones second.
void build_tables(Server& server) {
  Prizes& p = server.state<FishingSetting>().prizes;
  p = Prizes{};
  p.water["rivers"] = {{std::begin(kRiversLittle), std::end(kRiversLittle)}, {std::begin(kRiversBig), std::end(kRiversBig)}};
  p.water["sea"] = {{std::begin(kSeaLittle), std::end(kSeaLittle)}, {std::begin(kSeaBig), std::end(kSeaBig)}};
  // Set before the junk loop, which looks the seaweed up under its flowers_plus name.
  if (server.has_mod("flowers_plus")) server.registry().register_alias("flowers_plus:seaweed", "flowers:seaweed");
  int start = 1;
  for (const JunkCandidate& c : kJunk) {
    // The mod may be present without this item, so both are tested; a row for an unknown item
    // would hand out something that does not exist.
    if (!server.has_mod(c.row.mod) || !server.registry().is_known(c.row.name())) continue;
    // Each row kept owns the numbers from start to start + chance - 1, without gaps. Seaweed takes
    // 1 to 10 and the string 11 to 15; if seaweed is left out, the string takes 1 to 5 instead.
    p.stuff.push_back({.row = c.row, .start = start, .chance = c.chance});
    start += c.chance;
  }
  p.treasure = ignore_mod(server, {std::begin(kTreasure), std::end(kTreasure)});
  if (server.has_mod("mobs_fish")) {
    p.true_fish_little["mobs_fish:clownfish"] = {"mobs_fish", "clownfish", "0", "a Clownfish."};
    p.true_fish_little["mobs_fish:tropical"] = {"mobs_fish", "tropical", "0", "a tropical fish."};
  }
  if (server.has_mod("mobs_sharks"))
    for (const char* size : {"shark_lg", "shark_md", "shark_sm"})
      p.true_fish_big[std::string("mobs_sharks:") + size] = {"mobs_sharks", size, "0", "a small Shark."};
}

}  // namespace

// Keeps the order of the rows and tests only the mod, not whether the item itself is registered.
std::vector<PrizeRow> ignore_mod(Server& server, const std::vector<PrizeRow>& rows) {
  std::vector<PrizeRow> out;
  for (const PrizeRow& r : rows)
    if (server.has_mod(r.mod)) out.push_back(r);
  return out;
}

// Draws one number over all the ranges and returns the row that owns it. With only seaweed and
// string kept, the total is 11 + 5 - 1 = 15, and a draw of 12 gives the string. An empty table
// gives nullopt, which also protects the call to back().
std::optional<JunkRow> get_loot(Server& server) {
  const auto& stuff = server.state<FishingSetting>().prizes.stuff;
  if (stuff.empty()) return std::nullopt;
  const int total = stuff.back().start + stuff.back().chance - 1;
  const int c = server.pcg().range(1, total);
  for (const JunkRow& r : stuff)
    if (c >= r.start && c <= r.start + r.chance - 1) return r;
  // The ranges cover every number from 1 to the total, so this is only a fallback that gives the
  // function a result on every path.
  return stuff.back();
}

double wear_value(Server& server, std::string_view wear) {
  // Gives 40000 to 58000 in steps of 2000, so the item is always well worn but not broken.
  if (wear == "random") return 2000.0 * server.pcg().range(20, 29);
  // Not made whole here: the caught stack takes the whole part.
  if (wear == "randomtools") return 65535.0 / (30 - server.pcg().range(15, 29));
  // Any other word, including the "0" of the fish rows, means no wear.
  return 0;
}

// Every connected player gets a line; the catcher is recognised by name and gets a wording of
// their own.
void notify(Server& server, const std::string& catcher, const PrizeRow& treasure) {
  for (ObjectHandle p : server.objects().get_connected_players()) {
    const std::string name = qv::builtin::player_name_of(server, p);
    server.chat_send_player(name, name == catcher ? S("You caught the treasure, " + treasure.message + "!")
                                                  : S("Lucky " + catcher + ", he caught the treasure, " +
                                                      treasure.message + "!"));
  }
}

// Only hooks up build_tables, so the prize tables are not filled yet when init returns from this
// call.
void init_prizes(qv::ModContext& ctx) { ctx.on(ctx.server().events().on_registration_late, build_tables); }

}  // namespace ashenvael::fishing
