// The ring chain: gems, the ringsilver furnace and its quench, ring stages in the dual furnace,
// the ring furnace, and the rings of power.
#include "games/Fernholt/mods/braxother/rings/rings.h"

#include "builtin/game/item_entity.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxblocks/crafting.h"
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"
#include "games/Fernholt/mods/braxother/braxother.h"

namespace fernholt::braxother {
namespace {

using qv::ItemStack;
using qv::Vec3f;
using qv::Vec3s;

// The three steps up lead from this file to tests, then braxother, then mods.
inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The metals mod's materials and the mithril pickaxe, by name.
qv::ModSpec metals_stand_in() {
  // The leading colon lets this mod register names under another mod's prefix. The fuel goes
  // without one because it carries the mod's own prefix.
  return {"testmetals", {}, [](qv::ModContext& ctx) {
            for (const char* n :
                 {":braxores:mithril_ingot", ":braxores:rough_rock_lump", ":braxores:silver_ingot",
                  ":braxores:silver_lump", ":braxores:mithril_block", ":braxores:tilkal", ":braxores:galvorn_block"})
              ctx.registry().register_craftitem(n, {.description = n});
            // A tool and not a craft item, since the gem pick recipe is checked for carrying over
            // its wear.
            ctx.registry().register_tool(":braxores:mithrilpick", {.description = "Mithril Pickaxe"});
            // A fuel that outlasts every test.
            ctx.registry().register_craftitem("testmetals:fuel", {.description = "Long Fuel"});
            ctx.server().crafts().register_craft(
                {.type = qv::CraftType::Fuel, .input = "testmetals:fuel", .burntime = 5000}, ctx.mod_name());
          }};
}

struct Rings : ::testing::Test {
  Rings()
      : w({metals_stand_in(),
           {"braxachievements", mods_dir() / "braxachievements", braxachievements::init},
           {"braxother", mods_dir() / "braxother", init}}) {
    w.join_near_origin("alice");
    // Takes the queued draws in order and ignores their range. Once the queue is empty it gives
    // the highest value, which in these tests means a failed cut or polish, or a ring stage that
    // does not break.
    w.ts->state<RingDraws>().draw = [this](int, int hi) {
      const int d = draws.empty() ? hi : draws.front();
      if (!draws.empty()) draws.erase(draws.begin());
      return d;
    };
  }
  // The reference is taken without a null check, so the node at p must already have been set and
  // have metadata.
  qv::NodeMeta& meta(Vec3s p) { return *w.ts->map().meta(p); }
  // Writes slot 0 directly and not as a player's move, so nothing about the putter is recorded;
  // start_machine then sets the furnace going.
  void put(Vec3s p, const char* list, const std::string& item) {
    meta(p).inventory().set_stack(list, 0, ItemStack::from_string(w.reg(), item));
    braxblocks::start_machine(w.server(), p);
  }
  // Matches the start of the item string, so a stack with a count or metadata is found too.
  // "braxother:ringsilver" does not match "braxother:hot_ringsilver", but it would match a longer
  // name with the same beginning.
  std::vector<qv::ObjectHandle> dropped(const std::string& item) {
    std::vector<qv::ObjectHandle> out;
    for (auto h : w.ts->objects().all_objects())
      if (auto* e = qv::builtin::item_entity(w.server(), h); e && e->itemstring.rfind(item, 0) == 0) out.push_back(h);
    return out;
  }
  // Cells fill the 3 by 3 grid row by row, and an empty string leaves a gap. Main is cleared
  // first, so the first stack found there is the result, and an empty return means the craft gave
  // nothing. The grid is left as the craft leaves it, which lets tests look at wear and leftovers.
  std::string craft(std::vector<std::string> cells) {
    qv::PlayerObject& p = w.ts.player("alice");
    std::vector<ItemStack> grid(9);
    for (size_t i = 0; i < cells.size(); ++i)
      if (!cells[i].empty()) grid[i] = ItemStack::from_string(w.reg(), cells[i]);
    p.inventory().set_list("craft", grid);
    p.inventory().get_list("main")->clear();
    w.ts.craft("alice");
    for (const ItemStack& st : p.inventory().get_list("main")->stacks())
      if (!st.empty()) return st.to_string();
    return "";
  }
  braxblocks::test::BlocksWorld w;
  std::vector<int> draws;  // the next draws of the ring chain
};

TEST_F(Rings, GemsAreCutAndPolishedAtALoss) {
  // The chisel wears by one use of 34 each cut, failed or not, and breaks on the 35th.
  qv::PlayerObject& alice = w.ts.player("alice");
  // The 1 makes the first cut succeed and the 4 makes the second fail.
  draws = {1, 4};
  EXPECT_EQ(craft({"braxother:uncut_red_gem", "braxother:chisel"}), "braxother:unpolished_red_gem");
  // One use is 65535 / 34 rounded down, 1927. After 34 uses the wear is 65518, still within the
  // limit of 65535; another 1927 would pass it, so the next cut breaks the chisel.
  EXPECT_EQ(alice.inventory().get_stack("craft", 1).wear, 1927);
  EXPECT_EQ(craft({"braxother:uncut_red_gem", "braxother:chisel 1 " + std::to_string(1927 * 33)}), "");
  EXPECT_EQ(alice.inventory().get_stack("craft", 1).wear, 1927 * 34) << "a failed cut wears it too";
  EXPECT_EQ(alice.inventory().get_stack("craft", 0).count, 0) << "and uses up the gem";
  draws = {1};
  craft({"braxother:uncut_red_gem", "braxother:chisel 1 " + std::to_string(1927 * 34)});
  EXPECT_TRUE(alice.inventory().get_stack("craft", 1).empty()) << "the 35th cut breaks it";
  // Polish: one in three, with the achievement only then.
  const std::string S = "default:sand";
  // The failed polish comes first, so the missing achievement can be checked before the successful
  // one grants it.
  draws = {2};
  EXPECT_EQ(craft({S, S, S, S, "braxother:unpolished_blue_gem", S, S, S, S}), "");
  EXPECT_FALSE(braxachievements::has_unlocked(w.server(), "alice", "polisher"));
  draws = {1};
  EXPECT_EQ(craft({S, S, S, S, "braxother:unpolished_blue_gem", S, S, S, S}), "braxother:blue_gem");
  EXPECT_TRUE(braxachievements::has_unlocked(w.server(), "alice", "polisher"));
  // The gem pick keeps the mithril pick's wear.
  const std::string R = "braxores:rough_rock_lump";
  // The expected string holds the same 30000 wear as the pickaxe that went in.
  EXPECT_EQ(craft({R, R, R, "", "braxores:mithrilpick 1 30000"}), "braxother:gem_pick 1 30000");
  // Ore drops one stony gem in five; old names lead to the new items.
  const qv::Drop& drop = w.reg().node_def("braxother:white_gem_ore")->drop;
  ASSERT_EQ(drop.items.size(), 1u);
  EXPECT_EQ(drop.items[0].rarity, 5);
  EXPECT_EQ(w.reg().resolve_alias("braxores:blue_gem"), "braxother:blue_gem");
}

TEST_F(Rings, TheRingsilverFurnaceThrowsOutHotRingsilverOnThe21stTick) {
  const Vec3s at{0, 0, 3};
  w.set(at, "braxother:ringsilver_furnace_inactive");
  // Two of each input let a second melt begin after the first, which is why the furnace is still
  // the active node at the end.
  put(at, "goldsilver", "braxother:goldsilver 2");
  put(at, "mithril", "braxores:mithril_ingot 2");
  put(at, "roughrock", "braxores:rough_rock_lump 2");
  put(at, "fuel", "default:coal_lump");
  // The twenty steps must leave nothing on the ground, so that the item found after one more step
  // pins the tick exactly.
  for (int t = 1; t <= 20; ++t) w.ts.step(1.0);
  EXPECT_TRUE(dropped("braxother:hot_ringsilver").empty());
  w.ts.step(1.0);
  ASSERT_EQ(dropped("braxother:hot_ringsilver").size(), 1u);
  EXPECT_EQ(meta(at).inventory().get_stack("mithril", 0).count, 1);
  EXPECT_EQ(w.at(at), "braxother:ringsilver_furnace_active");
}

TEST_F(Rings, HotRingsilverQuenchesInAWaterSourceInTime) {
  // Each of the first three rows breaks one condition: age, a source rather than flowing water,
  // and a recorded creation time. The last row meets all three. Nothing resets the achievement
  // between rows, so a failing row has to stay first for the check below to show that failure
  // grants it.
  const struct {
    double dropped_after;  // seconds after making
    const char* water;
    bool with_time;
    bool ringsilver;
  } cases[] = {
      {11, "default:water_source", true, false},
      {5, "default:water_flowing", true, false},
      {5, "default:water_source", false, false},
      {5, "default:water_source", true, true},
  };
  for (const auto& c : cases) {
    // Items left from the row before would be counted by dropped() in this one.
    for (auto h : w.ts->objects().all_objects())
      if (qv::builtin::item_entity(w.server(), h)) w.ts->objects().remove(h);
    w.ts.step(0.1);
    // A pool under and around the spot the item falls to.
    for (int16_t x = -2; x <= 2; ++x)
      for (int16_t z = -4; z <= 0; ++z) {
        // The stone floor keeps the water and the item at y = 0. Every row rewrites the same
        // cells, so no water of the previous kind remains.
        w.set({x, -1, z}, "default:stone");
        w.set({x, 0, z}, c.water);
      }
    ItemStack hot("braxother:hot_ringsilver", 1);
    // The time is stored as text from the server's own clock, the same clock that is then
    // advanced, so the stack ages without running any steps.
    if (c.with_time) hot.meta.set("creation_time", std::to_string(w.ts->clock().seconds()));
    w.ts.clock().advance_seconds(c.dropped_after);
    w.ts.player("alice").set_wielded_item(hot);
    w.ts.teleport("alice", {0.5f, 0, -2});
    // The item goes through the normal drop of a wielded stack, as the quench starts from a player
    // dropping it and not from an item placed on the ground.
    w.ts->drop_wielded(w.ts.ref("alice"));
    EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
    // The steps give the item time to fall and any delayed check time to run, with the clock moved
    // on between them.
    w.ts.step(2.5);
    w.ts.clock().advance_seconds(3);
    w.ts.step(1);
    // The hot item is gone in every row, whether it became ringsilver or was lost.
    EXPECT_TRUE(dropped("braxother:hot_ringsilver").empty()) << c.dropped_after << " " << c.water;
    EXPECT_EQ(dropped("braxother:ringsilver").size(), c.ringsilver ? 1u : 0u) << c.dropped_after << " " << c.water;
    // Every quench check grants the achievement, a failed one too (the first case fails).
    EXPECT_TRUE(braxachievements::has_unlocked(w.server(), "alice", "ringsilver_crafter"))
        << c.dropped_after << " " << c.water;
  }
}

// Full output slots keep a whole ring from being stored, so the inputs stay and the roll is
// repeated. A break needs no room, so it takes one from each input at once.
TEST_F(Rings, ABreakingRollDestroysTheInputsEvenWithAFullOutput) {
  const Vec3s at{0, 0, 3};
  w.set(at, "braxblocks:dual_furnace_inactive");
  // The fuel goes in through put, which starts the furnace; the inputs and outputs are then
  // written straight into its inventory.
  put(at, "fuel", "default:coal_lump");
  meta(at).inventory().set_stack("input", 0, ItemStack("braxother:ringsilver", 3));
  meta(at).inventory().set_stack("input", 1, ItemStack("braxother:ringsilver", 3));
  meta(at).inventory().set_stack("output", 0, ItemStack("default:dirt", 99));
  meta(at).inventory().set_stack("output", 1, ItemStack("default:dirt", 99));
  // Whole twice (no room: the next tick rolls again), then broken.
  draws = {8, 8, 1};
  // Stops as soon as the queue is empty, since a further tick would roll again. The bound of 20
  // keeps a furnace that does not roll from hanging the test.
  for (int t = 0; t < 20 && !draws.empty(); ++t) w.ts.step(1.0);
  EXPECT_TRUE(draws.empty()) << "a roll at every burning tick after completion";
  EXPECT_EQ(meta(at).inventory().get_stack("input", 0).count, 2) << "the breaking roll used up the inputs";
  EXPECT_EQ(meta(at).inventory().get_stack("input", 1).count, 2);
  EXPECT_EQ(meta(at).inventory().get_stack("output", 1).to_string(), "default:dirt 99");
  // Room in one output slot is enough for the two ringsilver left in each input to become a
  // quarter ring.
  meta(at).inventory().set_stack("output", 1, ItemStack());
  for (int t = 0; t < 8; ++t) w.ts.step(1.0);  // draws run out: the highest roll, no break
  EXPECT_EQ(meta(at).inventory().get_stack("output", 1).name, "braxother:quarter_ring");
}

// Lays the 3 by 3 of lava sources right under centre, where the furnace stands. If given, odd
// replaces one corner, so a single wrong node can be tried.
void lava_pool(braxblocks::test::BlocksWorld& w, Vec3s centre, const char* odd = nullptr) {
  for (int16_t x = -1; x <= 1; ++x)
    for (int16_t z = -1; z <= 1; ++z) w.set(centre + Vec3s{x, -1, z}, "default:lava_source");
  if (odd) w.set(centre + Vec3s{1, -1, 1}, odd);
}

TEST_F(Rings, TheRingFurnaceWantsLavaAndBlowsUpWithoutIt) {
  const Vec3s at{0, 5, 3};
  const Vec3s beside = at + Vec3s{-1, 0, 0};
  w.set(beside, "default:stone");
  w.ts.teleport("alice", {0.5f, 5, 1});
  // One flowing corner among eight sources is enough for the furnace to be refused.
  lava_pool(w, at, "default:lava_flowing");
  w.ts.wield("alice", "braxother:ring_furnace_inactive");
  w.ts.place("alice", beside, at);
  EXPECT_EQ(w.at(at), "air");
  EXPECT_EQ(w.ts.chat_lines("alice").back(), "This area is not hot enough for a ringsilver furnace.");
  lava_pool(w, at);
  // The furnace is not wielded again: the refused placing left it in the player's hand.
  w.ts.place("alice", beside, at);
  ASSERT_EQ(w.at(at), "braxother:ring_furnace_inactive");
  // One item per put, and the last putter is recorded.
  const qv::InventoryLocation me = qv::InventoryLocation::current_player(), node = qv::InventoryLocation::node(at);
  w.ts.join("bob");
  const struct {
    const char* who;
    const char* item;
    const char* list;
  } puts[] = {{"alice", "braxores:galvorn_block 4", "galvorn"},
              {"alice", "braxores:mithril_block 2", "mithril"},
              {"alice", "braxores:tilkal", "tilkal"},
              {"alice", "testmetals:fuel", "fuel"},
              {"bob", "braxother:blue_rr_ring", "ring"}};
  // Each move asks for 99, yet a single item goes in even from the stack of four. Bob puts the
  // last one, so his name must replace the one recorded for alice.
  for (const auto& p : puts) {
    w.ts.player(p.who).inventory().set_stack("main", 0, ItemStack::from_string(w.reg(), p.item));
    w.ts->inventory_move(w.ts.ref(p.who), me, "main", 0, node, p.list, 0, 99);
  }
  EXPECT_EQ(meta(at).inventory().get_stack("galvorn", 0).count, 1);
  EXPECT_EQ(meta(at).get_string("player_name"), "bob");
  // Lava gone at progress 120: the blast comes at 150.
  for (int t = 0; t < 121; ++t) w.ts.step(1.0);
  EXPECT_EQ(meta(at).get_float("src_time"), 120);
  // The lava is broken after the start, and 29 more steps bring progress to 149 with the furnace
  // still burning. The next step reaches 150, and the short one after it lets the blast happen.
  w.set(at + Vec3s{-1, -1, -1}, "default:stone");
  for (int t = 0; t < 29; ++t) w.ts.step(1.0);
  EXPECT_EQ(w.at(at), "braxother:ring_furnace_active");
  w.ts.step(1.0);
  w.ts.step(0.1);
  EXPECT_NE(w.at(at), "braxother:ring_furnace_active") << "blown up at 150";
}

// The ring of power is no inventory's: it is dropped one node above the furnace and thrown
// straight up, and the last putter gets the achievement.
TEST_F(Rings, TheRingOfPowerFliesStraightUpOutOfTheFurnace) {
  // Progress is set close to its end so that the test does not have to run some 1800 steps.
  const Vec3s at{0, 5, 3};
  lava_pool(w, at);
  w.set(at, "braxother:ring_furnace_inactive");
  for (const auto& [list, item] : {std::pair{"galvorn", "braxores:galvorn_block"},
                                   {"mithril", "braxores:mithril_block"},
                                   {"tilkal", "braxores:tilkal"},
                                   {"ring", "braxother:purple_rr_ring"},
                                   {"fuel", "default:coal_lump 99"}})
    put(at, list, item);
  // put() records no player, so the name that receives the achievement is written by hand.
  meta(at).set_string("player_name", "alice");
  meta(at).set_float("src_time", 1798);
  draws = {1};
  w.ts.step(1.0, 1.0f);  // takes fuel
  w.ts.step(1.0, 1.0f);  // 1799
  w.ts.step(1.0, 1.0f);  // 1800: the ring comes out, the blast follows at the next step
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("braxother:dwarf_ring"), 0);
  const auto rings = dropped("braxother:dwarf_ring");
  ASSERT_EQ(rings.size(), 1u);
  const qv::ServerObject* ring = w.ts->objects().get(rings[0]);
  // Position and velocity are read with no step after the throw, so the ring is still at its
  // starting point, one node above the furnace.
  EXPECT_EQ(ring->get_pos(), Vec3f(at) + Vec3f(0, 1, 0));
  EXPECT_EQ(ring->get_velocity(), Vec3f(0, 10, 0));
  EXPECT_TRUE(braxachievements::has_unlocked(w.server(), "alice", "ring_smith"));
}

TEST_F(Rings, VilyaHealsItsHolderBelow19) {
  // The rows cover just below the limit, the limit itself, the ring carried but not wielded, and a
  // dead holder, whom the ring must not bring back.
  const struct {
    int hp;
    bool wielded;
    int after;
  } cases[] = {{18, true, 20}, {19, true, 19}, {18, false, 18}, {0, true, 0}};
  for (const auto& c : cases) {
    qv::PlayerObject& alice = w.ts.player("alice");
    alice.inventory().get_list("main")->clear();
    // Wield index 0 is selected below, so a ring in slot 5 is carried without being held.
    alice.inventory().set_stack("main", c.wielded ? 0 : 5, ItemStack("braxother:vilya", 1));
    alice.set_wield_index(0);
    w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), c.hp);
    w.ts.step(10.5);
    EXPECT_EQ(alice.get_hp(), c.after) << c.hp << (c.wielded ? " wielded" : " in the bag");
    // The dead player is brought back so that the crafting check after the loop has a living one.
    if (c.hp == 0) w.ts->respawn(w.ts.ref("alice"), 1);
  }
  // The dwarven ring stays in the grid.
  EXPECT_EQ(craft({"braxores:silver_lump", "braxother:dwarf_ring"}), "braxores:silver_ingot 2");
  // craft() leaves the grid in place, so the ring can be looked for there after it has served in
  // the recipe.
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("craft")->count_item("braxother:dwarf_ring"), 1);
}

}  // namespace
}  // namespace fernholt::braxother
