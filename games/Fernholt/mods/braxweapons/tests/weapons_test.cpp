// The weapons through the real server: their catalogue rows, what they dig, how hard and how far
// they hit, and the fire whip's line, disc and burning target.
#include <gtest/gtest.h>

#include "engine/content/dig.h"
#include "games/Fernholt/mods/braxweapons/braxweapons.h"
#include "games/Fernholt/mods/braxweapons/tests/targets.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxweapons::test {
namespace {

using fernholt::test::add_target;
using fernholt::test::TargetHits;

// Climbs from this source file through tests and braxweapons to the mods directory. Moving the
// file to another depth would break the path.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// A stand-in flame (the fire mod's own rules do not matter here) and the test nodes.
qv::ModSpec test_nodes() {
  // The leading colon lets this mod register a name that lies outside its own "testnodes" prefix.
  return {"testnodes", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_node(":fire:basic_flame", {.walkable = false, .buildable_to = true});
            ctx.registry().register_node("testnodes:snappy1", {.groups = {{"snappy", 1}}});
            ctx.registry().register_node("testnodes:snappy3_level2", {.groups = {{"snappy", 3}, {"level", 2}}});
          }};
}

// A world with the test nodes, the weapons mod and the target entity loaded, in that order,
// followed by whatever mods a test adds.
struct WeaponsWorld : default_::test::World {
  explicit WeaponsWorld(std::vector<qv::ModSpec> extra = {}, qv::testing::TestServerOptions o = {})
      : World(with(std::move(extra)), std::move(o)) {}
  // Static because it runs while the base class is still being constructed, before this object can
  // be used.
  static std::vector<qv::ModSpec> with(std::vector<qv::ModSpec> extra) {
    std::vector<qv::ModSpec> mods{
        test_nodes(), {"braxweapons", mods_dir() / "braxweapons", init}, fernholt::test::target_stand_in()};
    for (auto& m : extra) mods.push_back(std::move(m));
    return mods;
  }
  // The pointer is followed unchecked, so the name must be a registered item.
  const qv::ItemDef& item(const char* name) { return *reg().item(name); }
};

// One expected weapon. A case checks a single dig group, so the battleaxe's two groups are covered
// by two cases: choppy on the wooden one, snappy on the mithril one.
struct WeaponCase {
  const char* name;
  const char* description;
  float interval;
  const char* group;
  std::map<int, float> times;
  int uses, maxlevel;
  float damage;
  std::optional<float> range;
  int drop_level;
};

// Samples the table rather than repeating it: each kind appears at least twice, next to the two
// swords, and the count at the end makes sure that none of the forty is absent.
TEST(WeaponsCatalogue, RowsOfTheTables) {
  WeaponsWorld w;
  const WeaponCase cases[] = {
      {"braxweapons:wood_battleaxe",
       "Training Battleaxe",
       2,
       "choppy",
       {{1, 3.75f}, {2, 2.75f}, {3, 2.05f}},
       5,
       1,
       0.5f,
       {},
       1},
      {"braxweapons:mithril_battleaxe",
       "Mithril Battleaxe",
       0.25f,
       "snappy",
       {{1, 1}, {2, 1.10f}, {3, 0.50f}},
       40,
       3,
       7,
       {},
       1},
      {"braxweapons:steel_warhammer",
       "Steel Warhammer",
       1.2f,
       "snappy",
       {{1, 2.75f}, {2, 1.45f}, {3, 0.60f}},
       25,
       2,
       6,
       2,
       1},
      {"braxweapons:gold_warhammer",
       "Gold Warhammer",
       0.75f,
       "snappy",
       {{1, 2.60f}, {2, 1.40f}, {3, 0.50f}},
       30,
       2,
       7.5f,
       {},
       1},
      {"braxweapons:bronze_spear",
       "Bronze Spear",
       1.1f,
       "snappy",
       {{1, 2.40f}, {2, 1.40f}, {3, 0.40f}},
       20,
       1,
       5.5f,
       7,
       1},
      {"braxweapons:mithril_spear",
       "Mithril Spear",
       0.25f,
       "snappy",
       {{1, 2.00f}, {2, 1.00f}, {3, 0.20f}},
       30,
       2,
       8,
       7,
       1},
      {"braxweapons:wood_dagger", "Training Dagger", 2, "snappy", {{2, 2.25f}, {3, 1.75f}}, 2, 1, 0.1f, 3, 0},
      {"braxweapons:bronze_dagger", "Bronze Dagger", 1.5f, "snappy", {{2, 1.00f}, {3, 0.50f}}, 15, 1, 4.5f, 3, 0},
      {"braxweapons:galvorn_dagger", "Galvorn Dagger", 0.5f, "snappy", {{2, 0.90f}, {3, 0.45f}}, 20, 1, 5.5f, 3, 0},
      {"braxweapons:elven_sword",
       "Elven Sword",
       0.25f,
       "snappy",
       {{1, 1.60f}, {2, 1.30f}, {3, 0.90f}},
       50,
       3,
       7.5f,
       {},
       2},
      {"braxweapons:orc_sword",
       "Orcish Sword",
       0.75f,
       "snappy",
       {{1, 2.25f}, {2, 1.80f}, {3, 1.30f}},
       17,
       3,
       6.5f,
       {},
       2},
  };
  for (const WeaponCase& c : cases) {
    const qv::ItemDef& d = w.item(c.name);
    // An ASSERT, because the lines below read through the optional and must not run when it is
    // empty.
    ASSERT_TRUE(d.tool_capabilities) << c.name;
    EXPECT_EQ(d.description, c.description);
    EXPECT_FLOAT_EQ(d.tool_capabilities->full_punch_interval, c.interval) << c.name;
    // at() throws when the group is absent, which fails the test as well.
    const qv::GroupCap& g = d.tool_capabilities->groupcaps.at(c.group);
    // Whole maps are compared, so a rating too many fails too. For the daggers this shows that the
    // 0 in the table leaves rating 1 out instead of giving it a time of zero.
    EXPECT_EQ(g.times, c.times) << c.name;
    EXPECT_EQ(g.uses, c.uses) << c.name;
    EXPECT_EQ(g.maxlevel, c.maxlevel) << c.name;
    EXPECT_FLOAT_EQ(d.tool_capabilities->damage_groups.at("fleshy"), c.damage) << c.name;
    // An empty expected range demands that the item sets none. The gold warhammer has to be empty
    // here, while the steel one has 2.
    EXPECT_EQ(d.range, c.range) << c.name;
    EXPECT_EQ(d.tool_capabilities->max_drop_level, c.drop_level) << c.name;
  }
  // The spear is the one kind whose wield image is transformed; the battleaxe stands for the kinds
  // that keep the plain image.
  EXPECT_EQ(w.item("braxweapons:wood_spear").wield_image, "braxweapons_wood_spear.png^[transformFX");
  EXPECT_EQ(w.item("braxweapons:stone_battleaxe").wield_image, "braxweapons_stone_battleaxe.png");
  EXPECT_EQ(qv::group_rating(w.item("braxweapons:galvorn_spear").groups, "forbidden"), 1);
  // The colour is reset to white after the name, and the background escape follows the reset.
  EXPECT_EQ(w.item(kWhip).description, "\x1b(c@orange)Balrog Whip\x1b(c@#ffffff)\x1b(b@darkred)");
  EXPECT_EQ(w.item(kWhip).inventory_image, "braxweapons_balrog_whip.png^[transform3");
  // Adds one for each name that the registry knows. The names are spelled out here, independently
  // of the table in init.cpp, so a renamed material or kind lowers the count.
  int weapons = 0;
  for (const char* m : {"wood", "stone", "copper", "tin", "steel", "bronze", "silver", "gold", "galvorn", "mithril"})
    for (const char* k : {"battleaxe", "warhammer", "spear", "dagger"})
      weapons += w.reg().item(std::string("braxweapons:") + m + "_" + k) != nullptr;
  EXPECT_EQ(weapons, 40);
}

// Two limits are tested apart. The steel dagger fails on snappy1 because it has no time for rating
// 1, though the steel spear digs it. On the level 2 node the rating is 3, which these weapons have
// a time for, so the level decides: the mithril pair has maxlevel 2, the steel pair 1.
TEST(Weapons, DigTable) {
  WeaponsWorld w;
  w.join_near_origin();
  struct Case {
    const char* weapon;
    const char* node;
    bool digs;
  } cases[] = {
      {"braxweapons:steel_dagger", "testnodes:snappy1", false},
      {"braxweapons:steel_spear", "testnodes:snappy1", true},
      {"braxweapons:mithril_spear", "testnodes:snappy3_level2", true},
      {"braxweapons:mithril_dagger", "testnodes:snappy3_level2", true},
      {"braxweapons:steel_spear", "testnodes:snappy3_level2", false},
      {"braxweapons:steel_dagger", "testnodes:snappy3_level2", false},
  };
  for (const Case& c : cases) {
    // Laid anew for each case, since a successful dig takes the node away.
    w.ts.set_layers({0, 0, 0}, {"n"}, {{'n', c.node}});
    w.ts.wield("alice", c.weapon);
    EXPECT_EQ(static_cast<bool>(w.ts.dig("alice", {0, 0, 0})), c.digs) << c.weapon << " " << c.node;
  }
}

// Damage after 100 % armour: real values summed, rounded once; a half interval deals half.
TEST(Weapons, HitTable) {
  WeaponsWorld w;
  w.join_near_origin();
  w.ts.teleport("alice", {0, 0, 0});
  // The expected numbers come from the table: 0.1 rounds to 0, 0.5 to 1 and 4.5 to 5. The steel
  // battleaxe's interval is 1.05, so after 0.525 seconds it deals half of 4.5, 2.25, which rounds
  // to 2. The silver warhammer after half its interval deals 3.75, which rounds to 4.
  struct Case {
    const char* weapon;
    float wait;  // seconds since the last punch
    int damage;
  } cases[] = {
      {"braxweapons:wood_dagger", 2, 0},       {"braxweapons:wood_battleaxe", 2, 1},
      {"braxweapons:steel_battleaxe", 2, 5},   {"braxweapons:steel_battleaxe", 0.525f, 2},
      {"braxweapons:mithril_warhammer", 1, 9}, {"braxweapons:silver_warhammer", 0.5f, 4},
  };
  const qv::ObjectHandle t = add_target(w.server(), {1, 0, 0});
  for (const Case& c : cases) {
    w.ts.wield("alice", c.weapon);
    w.ts.step(10);
    w.ts.punch("alice", t);  // resets the time since the last punch
    // Drops the punch that reset the timer, so that the measured one is the first and only entry.
    w.server().state<TargetHits>().hits.clear();
    w.ts.step(c.wait, c.wait);
    ASSERT_TRUE(w.ts.punch("alice", t)) << c.weapon;
    // Guards the hits[0] below, which would read past the end if no hit had been recorded.
    ASSERT_EQ(w.server().state<TargetHits>().hits.size(), 1u);
    EXPECT_EQ(w.server().state<TargetHits>().hits[0].damage, c.damage) << c.weapon << " after " << c.wait;
  }
}

// An item's own reach counts even when shorter than the hand's; objects are reached like nodes.
TEST(Weapons, ReachOfTheKinds) {
  WeaponsWorld w;
  w.join_near_origin();
  w.ts.teleport("alice", {0, 0, 0});
  // The targets stand at eye height straight along x, so that their x is the distance from the
  // eye.
  const float eye = w.ts.player("alice").eye_height();
  // For the kinds with a reach of their own, the near target is 0.8 beyond that number and the far
  // one 1.4 beyond: 2.8 and 3.4 for the steel warhammer's 2. The target's box comes 0.3 closer
  // than its centre. The gold warhammer has no reach of its own and hits at 4.8, like the
  // battleaxe.
  struct Case {
    const char* weapon;
    float distance;  // from the eye
    bool reaches;
  } cases[] = {
      {"braxweapons:steel_warhammer", 2.8f, true},  {"braxweapons:steel_warhammer", 3.4f, false},
      {"braxweapons:gold_warhammer", 4.8f, true},   {"braxweapons:steel_dagger", 3.8f, true},
      {"braxweapons:steel_dagger", 4.4f, false},    {"braxweapons:steel_spear", 7.8f, true},
      {"braxweapons:steel_spear", 8.4f, false},     {"braxweapons:steel_battleaxe", 4.8f, true},
      {"braxweapons:steel_battleaxe", 5.4f, false},
  };
  for (const Case& c : cases) {
    const qv::ObjectHandle t = add_target(w.server(), {c.distance, eye, 0});
    w.ts.wield("alice", c.weapon);
    EXPECT_EQ(static_cast<bool>(w.ts.punch("alice", t)), c.reaches) << c.weapon << " at " << c.distance;
    // Otherwise the target would still stand in the line of the next, more distant one.
    w.server().objects().remove(t);
  }
}

// The guard mod protects the nodes from x = 3 on against bob, so a test chooses by his position
// whether the fire meets protection.
class Whip : public ::testing::Test {
 protected:
  Whip() : w({default_::test::guard_for_bob()}) {}
  void SetUp() override {
    // Bob has to be in the world before he can be moved or given the whip.
    w.join_near_origin("bob");
    w.ts.teleport("bob", {0, 0, 0});
    w.ts.wield("bob", kWhip);
  }
  // Both corners are included, and lo must not exceed hi on any axis, or the count is 0.
  int flames_in(qv::Vec3s lo, qv::Vec3s hi) {
    int n = 0;
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) n += w.ts.node({x, y, z}) == kFlame;
    return n;
  }
  WeaponsWorld w;
};

TEST_F(Whip, TheLineRunsFiftyNodesThroughWallsOutsideProtection) {
  w.ts.player("bob").set_look_yaw(0);
  w.ts.player("bob").set_look_vertical(0);
  const qv::Vec3f dir = w.ts.player("bob").get_look_dir();
  // Makes sure that yaw 0 looks along z, on which the coordinates below rest.
  ASSERT_NEAR(dir.z, 1, 1e-4);
  w.ts.load_area({-6, -2, -2}, {2, 2, 60});
  // One stone in the path, at the fifth of the fifty points.
  w.ts.set_layers({-4, 0, 5}, {"s"}, {{'s', "default:stone"}});
  w.ts.teleport("bob", {-4, 0, 0});  // x < 3: not protected against bob
  ASSERT_TRUE(w.ts.use("bob"));
  // The line covers z = 1 to 50 and the stone takes one of those, which leaves 49. The box runs on
  // to z = 51, so a line one node too long would be counted.
  EXPECT_EQ(flames_in({-4, 0, 0}, {-4, 0, 51}), 49);
  EXPECT_EQ(w.ts.node({-4, 0, 5}), "default:stone");
  EXPECT_EQ(w.ts.node({-4, 0, 50}), kFlame);
  // Protected against bob from x = 3 on: a line along x stops flaming there.
  w.ts.player("bob").set_look_yaw(-1.5707964f);
  w.ts.teleport("bob", {-4, 0, 1});
  ASSERT_TRUE(w.ts.use("bob"));
  // From x = -4 the fifty points are x = -3 to 46. Six of them, -3 to 2, lie before the protected
  // part.
  EXPECT_EQ(flames_in({-3, 0, 1}, {2, 0, 1}), 6);
  EXPECT_EQ(flames_in({3, 0, 1}, {46, 0, 1}), 0);
  // Two uses cost the same wear each, though the first set 49 flames and the second 6.
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().wear, 2 * qv::wear_per_use(49));
}

TEST_F(Whip, TheDiscBurnsTheGroundAroundAndTheUsersCell) {
  // Reaches past the disc's ten nodes up and down, because the search also reads the node under
  // its lowest position.
  w.ts.load_area({-10, -12, -8}, {8, 12, 8});
  std::string layer;
  // Eleven rows of thirteen stones, from x = -8 to 4 and z = -5 to 5, give ground under the whole
  // disc, which spans x = -7 to 3.
  for (int z = 0; z < 11; ++z) layer += std::string(13, 's') + (z < 10 ? "\n" : "");
  w.ts.set_layers({-8, -1, -5}, {layer}, {{'s', "default:stone"}});
  // A roof over (-3..-1, *, -1) 4 nodes up.
  w.ts.set_layers({-3, 4, -1}, {"sss"}, {{'s', "default:stone"}});
  w.ts.teleport("bob", {-2, 0, 0});  // the disc reaches x = 3: protected against bob
  // The pointed node merely selects the disc action; the centre is bob's own position.
  ASSERT_TRUE(w.ts.use("bob", qv::PointedThing::node({-2, -1, 0}, {-2, 0, 0})));
  const qv::Vec3s c{-2, 0, 0};
  auto at = [&](int x, int y, int z) { return w.ts.node(c + qv::Vec3s{x, y, z}); };
  EXPECT_EQ(at(0, 0, 0), kFlame);
  EXPECT_EQ(at(5, 0, 1), "air");     // x = 3: protected
  EXPECT_EQ(at(-5, 0, 1), kFlame);   // (5, 1) belongs to the disc
  EXPECT_EQ(at(-5, 0, 2), "air");    // (5, 2) does not
  EXPECT_EQ(at(-4, 0, -4), "air");   // nor (4, 4)
  EXPECT_EQ(at(-1, 5, -1), kFlame);  // on top of the roof, not under it
  // One flame per column: the search ended on the roof, so the ground under it stays bare.
  EXPECT_EQ(at(-1, 0, -1), "air");
  int flames = 0;
  for (const auto& [x, z] : disc_columns())
    for (int y = -10; y <= 10; ++y) flames += at(x, y, z) == kFlame;
  // Only the columns at offset x = 5 reach x = 3. These are (5, -1), (5, 0) and (5, 1), so 86 of
  // the 89 columns should burn.
  int protected_columns = 0;
  for (const auto& [x, z] : disc_columns()) protected_columns += c.x + x >= 3;
  EXPECT_EQ(disc_columns().size(), 89u);
  EXPECT_EQ(flames, 89 - protected_columns);
}

TEST_F(Whip, ABurningTargetIsPunchedSixTimesWhileItExists) {
  const qv::ObjectHandle kept = add_target(w.server(), {1, 1, 0});
  const qv::ObjectHandle gone = add_target(w.server(), {-1, 1, 0});
  ASSERT_TRUE(w.ts.use("bob", qv::PointedThing::object(kept)));
  ASSERT_TRUE(w.ts.use("bob", qv::PointedThing::object(gone)));
  // By now the punches at 0, 1 and 2 seconds have landed, so the target removed next keeps a count
  // of 3. The 4 seconds after that take the other one past its last punch at 5.
  w.ts.step(2.5);
  w.server().objects().remove(gone);
  w.ts.step(4);
  const TargetHits& h = w.server().state<TargetHits>();
  EXPECT_EQ(h.count_on(kept), 6);
  EXPECT_EQ(h.count_on(gone), 3);
  for (const auto& hit : h.hits) {
    // Each delayed punch deals the whip's full 5, not a share scaled by the time between punches.
    EXPECT_EQ(hit.damage, 5);
    EXPECT_EQ(hit.puncher, w.ts.ref("bob"));
  }
  // Two uses, two portions of wear: the ten delayed punches add none.
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().wear, 2 * qv::wear_per_use(499));
}

TEST_F(Whip, ItBreaksOnTheFiftiethLineAndTakesNoWearInCreativeMode) {
  w.ts.teleport("bob", {-10, 0, 0});
  // Forty-nine uses must leave the whip whole, and the next one must empty the hand.
  for (int i = 1; i < 50; ++i) ASSERT_TRUE(w.ts.use("bob"));
  EXPECT_FALSE(w.ts.player("bob").get_wielded_item().empty());
  ASSERT_TRUE(w.ts.use("bob"));
  EXPECT_TRUE(w.ts.player("bob").get_wielded_item().empty());
  w.server().settings().set("creative_mode", "true");
  // The first whip is gone, so a new one is needed. It is used once for a line and once for a
  // disc, and neither may wear it.
  w.ts.wield("bob", kWhip);
  w.ts.use("bob");
  w.ts.use("bob", qv::PointedThing::node({-10, -1, 0}, {-10, 0, 0}));
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().wear, 0);
}

}  // namespace
}  // namespace fernholt::braxweapons::test
