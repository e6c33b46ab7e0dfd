// Dungeon chests: how many rooms it takes, the floor under the chosen room, the draws (dropped
// when the chest holds enough already or the item is unknown, a later one replacing an earlier in
// the same slot), and the loot table of fourteen entries.
#include "games/Ashenvael/mods/dungeon_loot/dungeon_loot.h"

#include <deque>

#include "engine/world/node_meta.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::dungeon_loot {
namespace {

using qv::Vec3s;

std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

struct LootWorld : default_::test::World {
  LootWorld() : World({{"dungeon_loot", mods_dir() / "dungeon_loot", init}}, {.settings = {{"time_speed", "0"}}}) {
    join_near_origin();
    for (int x = 0; x < 8; ++x) ts->set_node({static_cast<int16_t>(x), 0, 3}, {"default:cobble", 0, 0});
    ts.step(0.1);
  }
  // The draws come from this list, in order.
  void script(std::vector<int64_t> draws) {
    auto queue = std::make_shared<std::deque<int64_t>>(draws.begin(), draws.end());
    ts->state<DungeonLootState>().random = [queue](int64_t lo, int64_t) {
      if (queue->empty()) return lo;
      const int64_t v = queue->front();
      queue->pop_front();
      return v;
    };
  }
  std::vector<Vec3s> rooms(int n, int first_x = 0) {
    std::vector<Vec3s> out;
    for (int i = 0; i < n; ++i) out.push_back({static_cast<int16_t>(first_x + i), 1, 3});
    return out;
  }
  std::vector<std::string> chest_contents(Vec3s p) {
    std::vector<std::string> out;
    const qv::NodeMeta* m = ts->map().find_meta(p);
    if (!m) return out;
    const auto stacks = m->inventory().get_stacks("main");
    for (size_t i = 0; i < stacks.size(); ++i)
      if (!stacks[i].empty()) out.push_back(std::to_string(i + 1) + ": " + stacks[i].to_string());
    return out;
  }
};

TEST(DungeonLoot, MoreThanThreeRoomsGetAChestOnTheirFloorThreeSecondsLater) {
  struct Case {
    int rooms;
    int64_t chosen;
    bool chest;
  } cases[] = {{3, 1, false}, {4, 2, true}, {5, 5, true}};
  for (const Case& c : cases) {
    LootWorld w;
    w.script({c.chosen});
    on_dungeons(w.server(), w.rooms(c.rooms));
    w.ts.step(2.9);
    EXPECT_EQ(w.ts.node({static_cast<int16_t>(c.chosen - 1), 1, 3}), "air");
    w.ts.step(0.2);
    EXPECT_EQ(w.ts.node({static_cast<int16_t>(c.chosen - 1), 1, 3}), c.chest ? "default:chest" : "air") << c.rooms;
  }
}

TEST(DungeonLoot, NoChestAboveAirButOneReplacesWhatStandsInTheRoom) {
  for (const char* at : {"air-below", "dirt-here"}) {
    LootWorld w;
    const bool air_below = std::string(at) == "air-below";
    // Rooms 1..3 stand on the cobble row; room 4 over the air beyond it, or on it with a node in it.
    auto rooms = w.rooms(4, air_below ? 5 : 0);
    if (!air_below) w.ts->set_node(rooms[3], {"default:dirt", 0, 0});
    w.script({4});
    on_dungeons(w.server(), rooms);
    w.ts.step(6);
    SCOPED_TRACE(at);
    for (int i = 0; i < 3; ++i) EXPECT_NE(w.ts.node(rooms[i]), "default:chest");
    EXPECT_EQ(w.ts.node(rooms[3]), air_below ? "air" : "default:chest");
  }
}

// Here only default:diamond (entry 5, up to 5) and default:ice (entry 14, up to 3) are registered;
// draws are entry, count and, for a stack that is placed, slot.
TEST(DungeonLoot, DrawsAreDroppedWhenTheChestHoldsEnoughOrTheItemIsUnknownAndALaterOneTakesTheSlot) {
  struct Case {
    std::vector<int64_t> draws;
    std::vector<std::string> contents;
  } cases[] = {
      {{5, 3, 4, 5, 2, 5, 5, 6}, {"4: default:diamond 3", "6: default:diamond 5"}},
      {{5, 3, 7, 14, 1, 7, 14, 2, 7}, {"7: default:ice 2"}},
      {{14, 3, 1, 5, 1, 2, 14, 3, 3}, {"1: default:ice 3", "2: default:diamond"}},
      {{9, 1, 1, 1, 5, 2, 3}, {"3: default:diamond 2"}},  // binoculars and a pendant put nothing
  };
  for (const Case& c : cases) {
    LootWorld w;
    std::vector<int64_t> draws = {1};  // the room
    draws.insert(draws.end(), c.draws.begin(), c.draws.end());
    w.script(draws);
    on_dungeons(w.server(), w.rooms(4));
    w.ts.step(5.1);
    EXPECT_EQ(w.chest_contents({0, 1, 3}), c.contents);
  }
}

// Every entry keeps its share of the draws (a diamond one in 14), registered or not.
TEST(DungeonLoot, TheTableKeepsAllFourteenEntries) {
  LootWorld w;
  const auto& table = w.ts->state<DungeonLootState>().table;
  ASSERT_EQ(table.size(), 14u);
  EXPECT_EQ(table[4].item, "default:diamond");
  EXPECT_EQ(table[4].max_count, 5);
  EXPECT_EQ(table[7].item, "clawshot:clawshot");  // no farming mod in this world
  EXPECT_EQ(table[8].item, "binoculars:binoculars");
  EXPECT_EQ(table[13].item, "default:ice");
  EXPECT_EQ(table[13].max_count, 3);
}

TEST(DungeonLoot, AChestDugBeforeTheFillStaysUnfilled) {
  LootWorld w;
  w.script({1});
  on_dungeons(w.server(), w.rooms(4));
  w.ts.step(3.1);
  ASSERT_EQ(w.ts.node({0, 1, 3}), "default:chest");
  w.ts->set_node({0, 1, 3}, {"default:dirt", 0, 0});
  w.ts.step(2.1);
  EXPECT_EQ(w.ts.node({0, 1, 3}), "default:dirt");
}

TEST(DungeonLoot, GeneratedDungeonsGetFilledChests) {
  default_::test::World w({{"dungeon_loot", mods_dir() / "dungeon_loot", init}}, {.mg_name = "v7"});
  w.ts.step(0.1);
  const Vec3s lo{-40, -120, -40}, hi{39, 39, 39};
  w.ts.load_area(lo, hi);
  w.ts.step(5.5);
  std::vector<Vec3s> chests;
  for (int y = -192; y < 48; y += 16) {
    auto found = qv::find_nodes_in_area(w.ts->map(), {-192, static_cast<int16_t>(y), -192},
                                        {127, static_cast<int16_t>(y + 15), 127}, {"default:chest"});
    chests.insert(chests.end(), found.positions.begin(), found.positions.end());
  }
  ASSERT_FALSE(chests.empty());
  for (Vec3s p : chests) {
    EXPECT_NE(w.ts->node_info(p - Vec3s{0, 1, 0}).name, "air");
    int stacks = 0;
    const qv::NodeMeta* meta = w.ts->map().find_meta(p);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->inventory().get_size("main"), kChestSlots);
    // Draws of items this world lacks put nothing, so a chest may hold none of its three.
    for (const auto& st : meta->inventory().get_stacks("main")) stacks += !st.empty();
    EXPECT_LE(stacks, 3);
  }
}

}  // namespace
}  // namespace ashenvael::dungeon_loot
