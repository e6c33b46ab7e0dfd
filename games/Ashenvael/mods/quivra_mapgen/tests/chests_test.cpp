// The dungeon chests through the server loop: the loot shares, and each chest's rule for the
// key in hand and the floor below.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

// The keys, loot and currency the chests drop, standing in for the adventure gear.
qv::ModSpec loot_stand_ins() {
  return {"quivratools", {}, [](qv::ModContext& ctx) {
            std::vector<std::string> names = {"quivratools:key", "quivratools:retro_key", "quivratools:key_boss",
                                              "quivratools:green_rupee"};
            // A row's item is a stack string that may carry a count, so it is parsed down to the
            // bare name, which is what gets registered.
            for (const LootRow& row : chest_items()) names.push_back(qv::ItemStack::parse(row.item)->name);
            // Names that are already registered are passed over, because the list may repeat a
            // name or hold one that an earlier mod registered.
            for (const std::string& n : names)
              if (!ctx.registry().item(n)) ctx.registry().register_craftitem(":" + n, {.description = n});
          }};
}

// Dropped stacks as "name count" strings.
std::vector<std::string> drops(RealmWorld& w) {
  std::vector<std::string> out;
  // The walk covers players as well as entities, so a handle may give no entity and is checked
  // before its name is read.
  for (qv::ObjectHandle h : w.server().objects().all_objects()) {
    auto* e = w.server().objects().get_entity(h);
    if (e && e->name() == "__builtin:item") out.push_back(e->last_staticdata());
  }
  return out;
}

// The name has to be followed by a space or a quote. That keeps quivratools:key from matching a
// dropped quivratools:key_boss, which a bare substring search would accept.
bool dropped_named(RealmWorld& w, const std::string& item) {
  for (const std::string& d : drops(w))
    if (d.find("\"" + item + "\"") != std::string::npos || d.find(item + " ") != std::string::npos ||
        d.find(item + "\"") != std::string::npos)
      return true;
  return false;
}

TEST(DungeonChests, LootSharesFollowTheTable) {
  RealmWorld w;
  // Percentages in table order. They fit rows tried one after another, each taking a part of what
  // the rows before it left: 20 of 100, a fifth of 80 is 16, a fifth of 64 is 12.8, then a tenth
  // of the remaining 51.2 is 5.12. Under that scheme, changing one row shifts the shares of the
  // rows after it.
  const double expected[] = {20.0, 16.0, 12.8, 5.12, 4.61, 4.15, 3.73, 3.36, 6.05, 4.84, 3.87, 3.10};
  std::map<std::string, int> hits;
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) ++hits[draw_loot(w.server())];
  const auto& rows = chest_items();
  // A size mismatch ends the test here, since the loop below indexes expected by row number.
  ASSERT_EQ(rows.size(), std::size(expected));
  // Over 40000 draws a 20 percent share has a standard deviation of 0.2 points, so the margin of
  // 0.6 is three of them. Hits are keyed by item string, so two rows with the same string would
  // pool their counts.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_NEAR(100.0 * hits[rows[i].item] / kDraws, expected[i], 0.6) << rows[i].item;
  // The fallback gets what no row took: the shares above sum to 87.63, which leaves about 12.37.
  EXPECT_NEAR(100.0 * hits[kLootFallback] / kDraws, 12.38, 0.6);
}

TEST(DungeonChests, EachChestOpensByItsRule) {
  const struct {
    const char* chest;
    const char* floor;
    const char* wield;
    const char* locked_line;  // null: it opens
    // Null when the drop is a random loot draw; then only the number of drops is checked.
    const char* gives;
    // Count left in the wielded stack, whatever it holds: "default:dirt 5" stays at 5 because a
    // chest takes keys only.
    int keys_left;
  } cases[] = {
      {"quivra_mapgen:chest", "default:dirt", "quivratools:key 5", nullptr, nullptr, 4},
      {"quivra_mapgen:chest", "default:dirt", "default:dirt 5", kLootChestLocked, nullptr, 5},
      {"quivra_mapgen:chest", "default:dirt", "", kLootChestLocked, nullptr, 0},
      {"quivra_mapgen:chest_key", "quivra_mapgen:dungeon_brick", "default:dirt 5", nullptr, "quivratools:retro_key", 5},
      {"quivra_mapgen:chest_key", "quivra_mapgen:dungeon_tile2", "", nullptr, "quivratools:retro_key", 0},
      {"quivra_mapgen:chest_key", "default:dirt", "quivratools:key 2", nullptr, "quivratools:key", 2},
      {"quivra_mapgen:chest_key", "air", "", nullptr, "quivratools:key", 0},
      {"quivra_mapgen:chest_bosskey", "default:dirt", "quivratools:key 2", nullptr, "quivratools:key_boss", 1},
      {"quivra_mapgen:chest_bosskey", "default:dirt", "default:dirt 2", kBossKeyChestLocked, nullptr, 2},
  };
  RealmWorld w({}, {}, {loot_stand_ins()});
  w.join_near_origin();
  for (const auto& c : cases) {
    // One world serves all cases, so the drops of the case before are removed and only players
    // stay. A leftover stack would break the checks for one drop or none.
    for (qv::ObjectHandle h : w.server().objects().all_objects())
      if (!w.server().objects().get_player(h)) w.server().objects().remove(h);
    w.ts.step(0.1);
    // Layers go bottom-up: the floor lands at y 0 and the chest at y 1, where the click goes.
    w.ts.set_layers({0, 0, 0}, {"f", "c"}, {{'f', c.floor}, {'c', c.chest}});
    w.ts.wield("alice", c.wield);
    // Two cases in a row expect the same locked line, so old chat must go or the second could pass
    // on the first one's message.
    w.ts.clear_events("alice");
    w.ts.rightclick("alice", {0, 1, 0});
    const std::string what = std::string(c.chest) + " on " + c.floor + " with '" + c.wield + "'";
    const auto lines = w.ts.chat_lines("alice");
    if (c.locked_line) {
      EXPECT_EQ(w.ts.node({0, 1, 0}), c.chest) << what;
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.locked_line), lines.end()) << what;
      EXPECT_TRUE(drops(w).empty()) << what;
    } else {
      EXPECT_EQ(w.ts.node({0, 1, 0}), "air") << what;
      EXPECT_EQ(drops(w).size(), 1u) << what;
      if (c.gives) {
        EXPECT_TRUE(dropped_named(w, c.gives)) << what;
      }
    }
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.keys_left) << what;
  }
}

TEST(DungeonChests, AChestPlacedWithoutItsConstructionDrawsWhenOpened) {
  RealmWorld w({}, {}, {loot_stand_ins()});
  w.join_near_origin();
  const auto id = w.server().registry().content_id("quivra_mapgen:chest");
  ASSERT_TRUE(id);
  // The raw write skips the node's construction, so no metadata and no drawn entry exist, as the
  // next check confirms. Opening the chest then has to make the draw itself.
  w.server().map().set_node_raw({0, 1, 0}, qv::Node{*id});
  EXPECT_EQ(w.server().map().find_meta({0, 1, 0}), nullptr);
  w.ts.wield("alice", "quivratools:key");
  w.ts.rightclick("alice", {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  EXPECT_EQ(drops(w).size(), 1u);
}

TEST(DungeonChests, AChestSetAsANodeKeepsItsDrawnEntry) {
  RealmWorld w;
  w.join_near_origin();
  w.ts.set_layers({0, 1, 0}, {"c"}, {{'c', "quivra_mapgen:chest"}});
  const qv::NodeMeta* meta = w.server().map().find_meta({0, 1, 0});
  ASSERT_NE(meta, nullptr);
  const std::string entry = meta->get_string("item");
  // The entry is random, so the fallback or any row of the table is accepted.
  const bool known = entry == kLootFallback || std::any_of(chest_items().begin(), chest_items().end(),
                                                           [&](const LootRow& r) { return entry == r.item; });
  EXPECT_TRUE(known) << entry;
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
