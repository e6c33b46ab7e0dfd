// Explosions under a fixed clock: who is hurt and how much, what is destroyed, what stays.
#include <algorithm>

#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

// A stand-in for the fire mod's flame.
qv::ModSpec flame_stand_in() {
  return {"fire", {}, [](qv::ModContext& ctx) {
            // The name has to be registered, as the crater test expects this node where wood
            // stood.
            ctx.registry().register_node("fire:basic_flame", {.description = "Fire", .walkable = false});
          }};
}

// A creature stand-in that notes the punches it takes: the puncher and the fleshy damage.
struct Blow {
  // Both handles are kept so a test can tell whether the creature was punched by itself.
  qv::ObjectHandle self, puncher;
  float fleshy = 0;
};
// Lives in the server's state, where the punch callback adds to it and the tests read it, so every
// world has its own list.
struct Blows {
  std::vector<Blow> seen;
};
qv::ModSpec target_stand_in() {
  return {"target", {}, [](qv::ModContext& ctx) {
            ctx.server().objects().register_entity(
                "target:dummy", {.on_punch = [](qv::Server& s, qv::ObjectHandle self, qv::ObjectHandle puncher, float,
                                                const qv::ToolCapabilities* caps, qv::Vec3f, int) {
                  // Entries come in the order of the punches, which need not be the order in which
                  // the creatures were added.
                  s.state<Blows>().seen.push_back({self, puncher, caps ? caps->damage_groups.at("fleshy") : 0});
                  return true;
                }});
          }};
}

struct Explode : ::testing::Test {
  // The area is loaded before any test places nodes in it. The largest cube used reaches 6 nodes
  // from the origin.
  Explode() : w({flame_stand_in(), target_stand_in()}) { w.ts.load_area({-16, -16, -16}, {16, 16, 16}); }
  // The cube has 2r + 1 nodes a side: 125 for a radius of 2, 2197 for 6.
  void stone_cube(int r) {
    for (int16_t x = -r; x <= r; ++x)
      for (int16_t y = -r; y <= r; ++y)
        for (int16_t z = -r; z <= r; ++z) w.ts->set_node({x, y, z}, {"default:stone", 0, 0});
  }
  int count(int r, const std::string& name) {
    int n = 0;
    for (int16_t x = -r; x <= r; ++x)
      for (int16_t y = -r; y <= r; ++y)
        for (int16_t z = -r; z <= r; ++z) n += w.ts.node({x, y, z}) == name;
    return n;
  }
  World w;
};

TEST(BlastDamage, ByDistanceOrAsGiven) {
  // Without a given damage the values halve with every node of distance: 160 at 0, 40 at 2, 2.5 at
  // 6. A given damage is used as it is, so 20 stays 20 at distance 6.
  EXPECT_FLOAT_EQ(blast_damage(0, std::nullopt), 160);
  EXPECT_FLOAT_EQ(blast_damage(2, std::nullopt), 40);
  EXPECT_FLOAT_EQ(blast_damage(6, std::nullopt), 2.5f);
  EXPECT_FLOAT_EQ(blast_damage(6, 20.0f), 20);
}

TEST_F(Explode, PunchesPlayersWithinTwiceTheRadiusEachItsOwnHitter) {
  w.ts.load_area({-16, -16, -16}, {16, 16, 16});
  // Radius 4 punches out to 8, which takes in 7.5 but not 9. The fixed damage of 5 does not fall
  // off, so both players hit end at 15 of 20.
  const struct {
    const char* name;
    float x;
    int hp;
  } players[] = {{"near", 2.0f, 15}, {"far", 7.5f, 15}, {"out", 9.0f, 20}};
  for (const auto& p : players) {
    w.ts.join(p.name);
    w.ts.teleport(p.name, {p.x, 0, 0});
  }
  w.ts.wield("near", "default:pick_steel");
  const qv::ObjectHandle item = qv::builtin::add_item(w.server(), {1, 0, 0}, ItemStack("default:stick", 1));
  explode(w.server(), {0, 0, 0}, {.delay = 1, .radius = 4, .damage = 5.0f});
  // Half a second is short of the delay of 1; the next step brings the total to 1.5 and sets off
  // the blast.
  w.ts.step(0.5);
  EXPECT_EQ(w.ts.player("near").get_hp(), 20) << "not before the delay";
  w.ts.step(1);
  for (const auto& p : players) EXPECT_EQ(w.ts.player(p.name).get_hp(), p.hp) << p.name;
  EXPECT_EQ(w.ts.player("near").get_wielded_item().wear, 120) << "the blast's punch wears the player's own tool";
  EXPECT_TRUE(w.ts->objects().get(item)) << "dropped items are not punched";
  bool heard = false;
  // One matching sound is enough, whatever else the player heard.
  for (const auto& e : w.ts.sounds("near")) heard |= e.spec.name == "default_explode" && e.params.gain == 1.5f;
  EXPECT_TRUE(heard);
}

TEST_F(Explode, CreaturesTakeTheDamageOfTheirDistanceUnrounded) {
  const struct {
    float x;
    float fleshy;  // 0: not punched
  } cases[] = {{2, 40}, {6, 2.5f}, {9, 0}};
  // Kept in the order of the cases, so that index i names both a creature and what it should
  // suffer.
  std::vector<qv::ObjectHandle> targets;
  for (const auto& c : cases)
    targets.push_back(w.ts->objects().add_entity(w.server(), {c.x, 0, 0}, "target:dummy", ""));
  // No damage is given, so it follows from the distance.
  explode(w.server(), {0, 0, 0}, {.radius = 4});
  w.ts.step(0.1);
  const auto& seen = w.ts->state<Blows>().seen;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto it = std::find_if(seen.begin(), seen.end(), [&](const Blow& b) { return b.self == targets[i]; });
    // A creature out of reach must have no entry at all, not one with zero damage.
    if (cases[i].fleshy == 0) {
      EXPECT_EQ(it, seen.end()) << cases[i].x;
      continue;
    }
    // Stops the test here if there was no punch, because the next lines read through the iterator.
    ASSERT_NE(it, seen.end()) << cases[i].x;
    EXPECT_FLOAT_EQ(it->fleshy, cases[i].fleshy) << cases[i].x;
    EXPECT_EQ(it->puncher, targets[i]) << "each is its own hitter";
  }
}

TEST_F(Explode, ARaggedSphereWithFireWhereFlammableNodesStood) {
  stone_cube(6);
  w.ts->set_node({1, 0, 0}, {"default:wood", 0, 0});
  w.ts->set_node({0, 1, 0}, {"default:cloud", 0, 0});
  explode(w.server(), {0, 0, 0}, {.radius = 4});
  w.ts.step(0.2);
  EXPECT_EQ(w.ts.node({1, 0, 0}), "fire:basic_flame");
  EXPECT_NE(w.ts.node({0, 1, 0}), "default:cloud") << "undiggable nodes go too";
  EXPECT_NE(w.ts.node({0, 0, 0}), "default:stone");
  // Accepts air or lava: a cell holding lava is compared with lava, and any other node must be
  // air.
  EXPECT_EQ(w.ts.node({0, 0, 3}), w.ts.node({0, 0, 3}) == "default:lava_source" ? "default:lava_source" : "air");
  EXPECT_EQ(w.ts.node({0, 0, 6}), "default:stone") << "beyond 1.118 times the radius";
  // A ball of radius 4 holds about 268 nodes and one 1.118 times as wide about 375, so the limits
  // leave room for the ragged edge. Flames are not counted.
  const int destroyed = count(6, "air") + count(6, "default:lava_source");
  EXPECT_GT(destroyed, 200);
  EXPECT_LT(destroyed, 400);
}

TEST_F(Explode, TheSameClockGivesTheSameCrater) {
  std::vector<std::string> first;
  for (int round = 0; round < 2; ++round) {
    // Refills the first crater, so both rounds start from the same solid cube.
    stone_cube(6);
    explode(w.server(), {0, 0, 0}, {.radius = 4});
    w.ts.step(0.1);
    // Only the layer at y = 0 is recorded, 11 by 11 cells, with "s" for stone left standing and
    // "." for the rest.
    std::vector<std::string> seen;
    for (int16_t x = -5; x <= 5; ++x)
      for (int16_t z = -5; z <= 5; ++z) seen.push_back(w.ts.node({x, 0, z}) == "default:stone" ? "s" : ".");
    if (round == 0)
      first = seen;
    else
      EXPECT_EQ(seen, first);
    w.ts.clock().set_microseconds(w.ts.clock().microseconds() - 100'000);  // back to the same second
  }
}

TEST_F(Explode, ANodeChangedDuringTheDelayStopsIt) {
  stone_cube(2);
  w.ts->set_node({0, 0, 0}, {"default:coalblock", 0, 0});
  // The blast goes off only if the named node is still at the centre when the delay ends; here
  // cobble has replaced it by then.
  explode(w.server(), {0, 0, 0}, {.delay = 1, .radius = 2, .node = "default:coalblock"});
  w.ts->set_node({0, 0, 0}, {"default:cobble", 0, 0});
  w.ts.step(1.5);
  // All 125 nodes of the cube but the centre, which was overwritten.
  EXPECT_EQ(count(2, "default:stone"), 124);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:cobble");
}

// How many of these books lie about as dropped items.
int dropped_books(World& w) {
  // Compares the whole item string, so this counts dropped single books; objects that are not
  // dropped items are skipped.
  int books = 0;
  for (qv::ObjectHandle h : w.ts->objects().all_objects())
    if (auto* e = qv::builtin::item_entity(w.server(), h)) books += e->itemstring == "default:book";
  return books;
}

TEST_F(Explode, RadiusZeroDestroysNothingAndLeavesTheLavaSource) {
  w.ts->set_node({0, 0, 0}, {"default:bookshelf", 0, 0});
  w.ts->map().meta({0, 0, 0})->inventory().set_stack("books", 3, ItemStack("default:book", 1));
  w.ts->set_node({1, 0, 0}, {"default:stone", 0, 0});
  // Even at radius zero the centre is replaced, and the book in the shelf is lost with it instead
  // of dropping.
  explode(w.server(), {0, 0, 0}, {.radius = 0});
  w.ts.step(0.1);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:lava_source");
  EXPECT_EQ(w.ts.node({1, 0, 0}), "default:stone");
  EXPECT_EQ(dropped_books(w), 0);
}

TEST_F(Explode, DestroyedNodesTakeTheirInventoriesAndUnloadedCellsStay) {
  w.ts->set_node({1, 0, 0}, {"default:bookshelf", 0, 0});
  w.ts->map().meta({1, 0, 0})->inventory().set_stack("books", 3, ItemStack("default:book", 1));
  explode(w.server(), {0, 0, 0}, {.radius = 2});
  w.ts.step(0.1);
  EXPECT_NE(w.ts.node({1, 0, 0}), "default:bookshelf");
  EXPECT_EQ(dropped_books(w), 0);
  const qv::NodeMeta* meta = w.ts->map().find_meta({1, 0, 0});
  // Passes whether the metadata is gone or merely has no inventory lists left.
  EXPECT_TRUE(!meta || meta->inventory().lists().empty());
  // At the edge of the loaded world the blast leaves the cells beyond it unloaded.
  int16_t edge = 16;
  while (w.ts->map().is_loaded({static_cast<int16_t>(edge + 1), 0, 0})) ++edge;
  // The loop above leaves edge on the last loaded cell along x, which may lie past 16. If it were
  // 31, beyond would be 32 and inside 30. The casts are needed because the sums are ints, which
  // braces will not narrow.
  const Vec3s beyond{static_cast<int16_t>(edge + 1), 0, 0}, inside{static_cast<int16_t>(edge - 1), 0, 0};
  w.ts->set_node(inside, {"default:stone", 0, 0});
  // Centred on the last loaded cell, a radius of 3 reaches both into the loaded nodes and past
  // them.
  explode(w.server(), {edge, 0, 0}, {.radius = 3});
  w.ts.step(0.1);
  EXPECT_FALSE(w.ts->map().is_loaded(beyond));
  EXPECT_NE(w.ts.node(inside), "default:stone") << "the loaded side goes";
}

}  // namespace
}  // namespace fernholt::default_::test
