// Movement and senses in small worlds: jumps, falls, floating, environment damage, sight through
// water, following, and the path finder that digs.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/mobs/tests/fixture.h"

namespace fernholt::mobs::test {
namespace {

TEST(MobJump, WallsAreJumpedFencesGatesAndAirStopAWalkerSnowIsSteppedOver) {
  struct Case {
    const char* ahead;  // the node in front of the creature at foot height
    int walk_chance;
    bool jumps;
    const char* state_after;
  };
  const Case cases[] = {
      {"default:stone", 50, true, "walk"},  {"testmobs:fence", 50, false, "stand"},
      {"testmobs:gate", 50, false, "stand"}, {"air", 50, false, "stand"},
      {"default:snow", 50, false, "walk"},  {"air", 0, true, "walk"},
  };
  for (const Case& c : cases) {
    CreatureWorld w({}, {{kSheep, [&](MobDefinition& d) { d.walk_chance = c.walk_chance; d.jump = true; }}});
    w.join_far();
    w.set({3, 1, 1}, c.ahead);
    Mob m = w.mob(w.add(kSheep, {3, 1.0f, 0}));  // its feet on the floor
    m.object.set_yaw(0);  // facing +z
    m.object.set_velocity({0, 0, 0});
    m.self.state = "walk";
    do_jump(m);
    EXPECT_EQ(m.object.get_velocity().y > 0, c.jumps) << c.ahead << " " << c.walk_chance;
    if (c.jumps) {
      EXPECT_FLOAT_EQ(m.object.get_velocity().y, 7);
    }
    EXPECT_EQ(m.self.state, c.state_after) << c.ahead;
  }
}

TEST(MobFalling, FallsOverFiveNodesHurtAndWaterBreaksTheFall) {
  struct Case {
    int height;
    bool water_on_the_way;
    double lost;
  };
  const Case cases[] = {{5, false, 0}, {8, false, 3}, {8, true, 0}};
  for (const Case& c : cases) {
    CreatureWorld w({}, {{kSheep, [](MobDefinition& d) { d.hp_min = d.hp_max = 20; }}});
    w.join_far();
    if (c.water_on_the_way)
      for (int y = 1; y <= 2; ++y) w.set({3, static_cast<int16_t>(y), 0}, "default:water_source");
    Mob m = w.mob(w.add(kSheep, {3, 1.5f + static_cast<float>(c.height), 0}));
    w.ts.step(6);
    ASSERT_TRUE(w.exists(m.ref));
    EXPECT_EQ(20 - w.mob(m.ref).self.health, c.lost) << c.height << (c.water_on_the_way ? " into water" : "");
  }
}

TEST(MobFalling, FloatersRiseInWaterOthersSink) {
  for (float floats : {1.0f, 0.0f}) {
    CreatureWorld w({}, {{kSheep, [floats](MobDefinition& d) { d.floats = floats; }}});
    w.join_far();
    for (int y = 1; y <= 6; ++y)
      for (int x = 1; x <= 5; ++x)
        for (int z = -2; z <= 2; ++z) w.set({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)}, "default:water_source");
    // Dropped onto the water from above: it falls in, then rises or goes to the bottom.
    Mob m = w.mob(w.add(kSheep, {3, 7.5f, 0}));
    w.ts.step(4);
    ASSERT_TRUE(w.exists(m.ref));
    if (floats == 1) {
      EXPECT_GT(w.mob(m.ref).pos().y, 4.5f);
    } else {
      EXPECT_LT(w.mob(m.ref).pos().y, 1.5f);
    }
  }
}

TEST(MobEnvironment, DaylightWaterLavaAndFlameTakeTheirDamage) {
  struct Case {
    const char* standing_in;
    float time;
    bool roofed;
    double lost;
  };
  // water_damage 1, lava_damage 2, light_damage 4
  const Case cases[] = {
      {"air", 0.5f, false, 4},  {"air", 0.5f, true, 0},    {"air", 0.1f, false, 0},
      {"default:water_source", 0.1f, false, 1}, {"default:lava_source", 0.1f, false, 2},
      {"fire:basic_flame", 0.1f, false, 2},
  };
  for (const Case& c : cases) {
    CreatureWorld w({}, {{kSheep, [](MobDefinition& d) {
                            d.hp_min = d.hp_max = 20;
                            d.water_damage = 1;
                            d.lava_damage = 2;
                            d.light_damage = 4;
                          }}},
                    [](qv::ModContext& ctx) {
                      ctx.registry().register_node(":fire:basic_flame", {.description = "Flame", .walkable = false});
                    });
    w.join_far();
    w.ts->set_time_of_day(c.time);
    if (c.roofed)
      for (int x = -4; x <= 10; ++x)
        for (int z = -6; z <= 6; ++z) w.set({static_cast<int16_t>(x), 4, static_cast<int16_t>(z)}, "default:stone");
    if (std::string(c.standing_in) != "air") w.set({3, 1, 0}, c.standing_in);
    Mob m = w.mob(w.add(kSheep, {3, 1.5f, 0}));
    do_env_damage(m);
    EXPECT_EQ(20 - m.self.health, c.lost) << c.standing_in << " at " << c.time;
    EXPECT_EQ(m.self.standing_in, c.standing_in);
  }
}

TEST(MobSight, ASwimmerSeesThroughTheFirstWaterButNotAWallBeforeIt) {
  CreatureWorld w({}, {{kSheep, [](MobDefinition& d) {
                          d.fly = true;
                          d.fly_in = "default:water_source";
                        }}});
  w.join_far();
  // x = 2..3 water, x = 6 stone; the swimmer looks along +x at height 2.
  for (int x = 2; x <= 3; ++x) w.set({static_cast<int16_t>(x), 2, 0}, "default:water_source");
  w.set({6, 2, 0}, "default:stone");
  Mob swimmer = w.mob(w.add(kSheep, {0, 2.5f, 0}));
  Mob walker = w.mob(w.add(kOrc, {0, 2.5f, 0}));
  EXPECT_TRUE(line_of_sight_water(swimmer, {0, 2, 0}, {5, 2, 0}));
  EXPECT_TRUE(line_of_sight_water(swimmer, {0, 2, 0}, {8, 2, 0})) << "only the first blocking node is judged";
  EXPECT_FALSE(line_of_sight_water(walker, {0, 2, 0}, {5, 2, 0}));
  EXPECT_FALSE(line_of_sight_water(swimmer, {5, 2, 0}, {8, 2, 0})) << "the wall comes first";
}

// Through the creatures' own turns: each takes the first connected player in range (alice joined
// first). The sheep keeps her only while she holds its food; the guard ordered to follow drops
// anybody but its owner, so while alice comes first it follows nobody, and its owner only once she
// is out of range.
TEST(MobFollow, TheFirstPlayerInRangeIsTakenAndKeptByFoodOrOwnership) {
  CreatureWorld w({}, {{kElf, [](MobDefinition& d) { d.order = "follow"; d.owner = "bob"; }}});
  w.ts.join("alice");
  w.ts.join("bob");
  w.ts.teleport("alice", {3, 1, 3});
  w.ts.teleport("bob", {3, 1, -3});
  const qv::ObjectHandle sheep = w.add(kSheep, {3, 1.5f, 0});
  const qv::ObjectHandle guard = w.add(kElf, {3, 1.5f, 0.5f});
  struct Case {
    const char* what;
    const char* wields;       // alice's wielded item ("" none)
    qv::Vec3f alice;          // where alice stands
    const char* sheep_follows;  // "" nobody
    const char* guard_follows;
  } cases[] = {
      {"alice first, empty-handed", "", {3, 1, 3}, "", ""},
      {"alice first, with wheat", "farming:wheat", {3, 1, 3}, "alice", ""},
      {"alice out of range", "farming:wheat", {3, 1, 14}, "", "bob"},
  };
  for (const Case& c : cases) {
    if (*c.wields) w.ts.wield("alice", c.wields);
    w.ts.teleport("alice", c.alice);
    w.ts.step(1.1);
    auto follows = [&](qv::ObjectHandle mob) {
      const qv::ObjectHandle f = w.mob(mob).self.following;
      return f == w.ts.ref("alice") ? std::string("alice") : f == w.ts.ref("bob") ? std::string("bob") : std::string();
    };
    EXPECT_EQ(follows(sheep), c.sheep_follows) << c.what;
    EXPECT_EQ(follows(guard), c.guard_follows) << c.what;
  }
}

// A stuck digger takes the wall node ahead out of its way and drops one item of that node's own
// name (stone gives stone, not cobble); a protected node, one that refuses digging and a chest
// holding items stay.
TEST(MobPath, AStuckDiggerTakesTheNodeAheadAsAnItemOfItsName) {
  struct Case {
    bool protect;
    const char* wall;
    const char* after;    // the wall ahead of the orc after it was stuck
    const char* dropped;  // "" for nothing
  };
  const Case cases[] = {{false, "default:stone", "air", "default:stone"},
                        {true, "default:stone", "default:stone", ""},
                        {false, "default:chest", "default:chest", ""},
                        {false, "testmobs:bedrock", "testmobs:bedrock", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wall) + (c.protect ? " protected" : ""));
    CreatureWorld w({},
                    {{kOrc,
                      [](MobDefinition& d) {
                        d.pathfinding = 2;
                        d.view_range = 15;
                      }}},
                    [protect = c.protect](qv::ModContext& ctx) {
                      ctx.registry().register_node("testmobs:bedrock", {.description = "Bedrock", .diggable = false});
                      if (!protect) return;
                      ctx.server().protection().add_check([](qv::Vec3s p, const std::string& name) -> std::optional<bool> {
                        if (name.empty() && p.x == 3 && p.z == 2) return true;
                        return std::nullopt;
                      });
                    });
    // A closed room: walls all round at x = 0..6, z = -2..2, the orc inside, the player outside.
    for (int x = 0; x <= 6; ++x)
      for (int z = -2; z <= 2; ++z)
        for (int y = 1; y <= 3; ++y)
          if (x == 0 || x == 6 || z == -2 || z == 2) w.set({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)}, c.wall);
    w.ts.join("alice");
    w.ts.teleport("alice", {3, 1, 6});
    if (std::string(c.wall) == "default:chest")
      for (int16_t y : {1, 2}) {
        qv::NodeMeta* meta = w.server().map().meta({3, y, 2});
        ASSERT_NE(meta, nullptr);
        meta->inventory().set_size("main", 32);
        meta->inventory().add_item(w.reg(), "main", qv::ItemStack("farming:wheat", 5));
      }
    Mob m = w.mob(w.add(kOrc, {3, 2.0f, 1}));
    do_attack(m, w.ts.ref("alice"));
    m.object.set_yaw(0);
    w.ts.step(4.5);
    EXPECT_EQ(w.ts.node({3, 1, 2}), c.after);
    // Each node dug (the wall ahead and the one above it) gives one item of its own name.
    const std::vector<std::string> items = w.items_near({3, 1.5f, 2}, 2.5f);
    EXPECT_EQ(items.empty(), !*c.dropped);
    for (const std::string& item : items) EXPECT_EQ(qv::ItemStack::from_string(w.reg(), item).name, c.dropped);
  }
}

}  // namespace
}  // namespace fernholt::mobs::test
