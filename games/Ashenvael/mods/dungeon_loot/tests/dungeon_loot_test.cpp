// Dungeon chests: how many rooms it takes, the floor under the chosen room, the draws (dropped
// when the chest holds enough already, a later one replacing an earlier in the same slot), and
// the loot table built from registered items only.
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

TEST(DungeonLoot, NoChestAboveAirOrWhereSomethingStands) {
  for (const char* at : {"air-below", "cobble-here"}) {
    LootWorld w;
    const bool air_below = std::string(at) == "air-below";
    // Rooms 1..3 stand on the cobble row; room 4 over the air beyond it, or on it with a node in it.
    auto rooms = w.rooms(4, air_below ? 5 : 0);
    if (!air_below) w.ts->set_node(rooms[3], {"default:dirt", 0, 0});
    w.script({4});
    on_dungeons(w.server(), rooms);
    w.ts.step(6);
    for (Vec3s r : rooms) EXPECT_NE(w.ts.node(r), "default:chest") << at;
  }
}

// The table here holds default:diamond (up to 5) and default:ice (up to 3), the only registered
// entries; draws are entry, count and, for a stack that is placed, slot.
TEST(DungeonLoot, DrawsAreDroppedWhenTheChestHoldsEnoughAndALaterOneTakesTheSlot) {
  struct Case {
    std::vector<int64_t> draws;
    std::vector<std::string> contents;
  } cases[] = {
      {{1, 3, 4, 1, 2, 1, 5, 6}, {"4: default:diamond 3", "6: default:diamond 5"}},
      {{1, 3, 7, 2, 1, 7, 2, 2, 7}, {"7: default:ice 2"}},
      {{2, 3, 1, 1, 1, 2, 2, 3, 3}, {"1: default:ice 3", "2: default:diamond"}},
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

TEST(DungeonLoot, TheTableHoldsRegisteredItemsOnlyAndSaysWhichWereLeftOut) {
  LootWorld w;
  const auto& table = w.ts->state<DungeonLootState>().table;
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].item, "default:diamond");
  EXPECT_EQ(table[0].max_count, 5);
  EXPECT_EQ(table[1].item, "default:ice");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Info, "twilight:crystal"));
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Info, "binoculars:binoculars"));
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Info, "clawshot:clawshot, "));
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
    for (const auto& st : w.ts->map().find_meta(p)->inventory().get_stacks("main")) stacks += !st.empty();
    EXPECT_GE(stacks, 1);
    EXPECT_LE(stacks, 3);
  }
}

}  // namespace
}  // namespace ashenvael::dungeon_loot
