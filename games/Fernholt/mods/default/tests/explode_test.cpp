// Explosions under a fixed clock: who is hurt and how much, what is destroyed, what stays.
#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

// A stand-in for the fire mod's flame.
qv::ModSpec flame_stand_in() {
  return {"fire", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_node("fire:basic_flame", {.description = "Fire", .walkable = false});
          }};
}

struct Explode : ::testing::Test {
  Explode() : w({flame_stand_in()}) { w.ts.load_area({-16, -16, -16}, {16, 16, 16}); }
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
  EXPECT_FLOAT_EQ(blast_damage(0, std::nullopt), 160);
  EXPECT_FLOAT_EQ(blast_damage(2, std::nullopt), 40);
  EXPECT_FLOAT_EQ(blast_damage(6, std::nullopt), 2.5f);
  EXPECT_FLOAT_EQ(blast_damage(6, 20.0f), 20);
}

TEST_F(Explode, PunchesPlayersWithinTwiceTheRadiusAndWearsNoTool) {
  w.ts.load_area({-16, -16, -16}, {16, 16, 16});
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
  w.ts.step(0.5);
  EXPECT_EQ(w.ts.player("near").get_hp(), 20) << "not before the delay";
  w.ts.step(1);
  for (const auto& p : players) EXPECT_EQ(w.ts.player(p.name).get_hp(), p.hp) << p.name;
  EXPECT_EQ(w.ts.player("near").get_wielded_item().wear, 0);
  EXPECT_TRUE(w.ts->objects().get(item)) << "dropped items are not punched";
  bool heard = false;
  for (const auto& e : w.ts.sounds("near")) heard |= e.spec.name == "default_explode" && e.params.gain == 1.5f;
  EXPECT_TRUE(heard);
}

TEST_F(Explode, ARaggedSphereWithFireWhereFlammableNodesStood) {
  stone_cube(6);
  w.ts->set_node({1, 0, 0}, {"default:wood", 0, 0});
  w.ts->set_node({0, 1, 0}, {"default:cloud", 0, 0});
  explode(w.server(), {0, 0, 0}, {.radius = 4});
  w.ts.step(0.2);
  EXPECT_EQ(w.ts.node({1, 0, 0}), "fire:basic_flame");
  EXPECT_EQ(w.ts.node({0, 1, 0}), "default:cloud") << "nothing digs a cloud";
  EXPECT_NE(w.ts.node({0, 0, 0}), "default:stone");
  EXPECT_EQ(w.ts.node({0, 0, 3}), w.ts.node({0, 0, 3}) == "default:lava_source" ? "default:lava_source" : "air");
  EXPECT_EQ(w.ts.node({0, 0, 6}), "default:stone") << "beyond 1.118 times the radius";
  const int destroyed = count(6, "air") + count(6, "default:lava_source");
  EXPECT_GT(destroyed, 200);
  EXPECT_LT(destroyed, 400);
}

TEST_F(Explode, TheSameClockGivesTheSameCrater) {
  std::vector<std::string> first;
  for (int round = 0; round < 2; ++round) {
    stone_cube(6);
    explode(w.server(), {0, 0, 0}, {.radius = 4});
    w.ts.step(0.1);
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
  explode(w.server(), {0, 0, 0}, {.delay = 1, .radius = 2, .node = "default:coalblock"});
  w.ts->set_node({0, 0, 0}, {"default:cobble", 0, 0});
  w.ts.step(1.5);
  EXPECT_EQ(count(2, "default:stone"), 124);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:cobble");
}

TEST_F(Explode, RadiusZeroLeavesNoLavaAndInventoriesFall) {
  w.ts->set_node({0, 0, 0}, {"default:bookshelf", 0, 0});
  w.ts->map().meta({0, 0, 0})->inventory().set_stack("books", 3, ItemStack("default:book", 1));
  explode(w.server(), {0, 0, 0}, {.radius = 0});
  w.ts.step(0.1);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "air");
  int books = 0;
  for (qv::ObjectHandle h : w.ts->objects().all_objects())
    if (auto* e = qv::builtin::item_entity(w.server(), h)) books += e->itemstring == "default:book";
  EXPECT_EQ(books, 1);
}

}  // namespace
}  // namespace fernholt::default_::test
