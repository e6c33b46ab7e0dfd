// The realm's nodes through the server loop: the big lily, the berry bush, icicles, gossip
// stones, drops of items that are not registered, the float effect and the saplings.
#include <gtest/gtest.h>

#include "engine/mapgen/generation_queue.h"
#include "games/Ashenvael/mods/fire/fire.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

// Items of the adventure gear, standing in until that mod exists.
qv::ModSpec gear_stand_ins() {
  return {"quivratools", {}, [](qv::ModContext& ctx) {
            for (const char* n : {"quivratools:ice_fragment", "quivratools:eye", "quivratools:green_rupee",
                                  "quivratools:seed_satchel", "quivratools:seed_gale", "quivratools:seed_fire",
                                  "quivratools:seed_pegasus", "quivratools:seed_mystery"})
              ctx.registry().register_craftitem(n, {.description = n});
          }};
}

TEST(RealmNodes, ABigLilyFloatsOnWaterSourcesOnly) {
  const struct {
    const char* ground;
    bool creative;
    bool placed;
  } cases[] = {{"default:water_source", false, true},
               {"default:river_water_source", false, true},
               {"quivra_mapgen:healwater_src", true, true},
               {"default:dirt", false, false}};
  // Creative mode comes from the settings a server is built with, so each case gets a world of its
  // own.
  for (const auto& c : cases) {
    RealmWorld w({.settings = {{"creative_mode", c.creative ? "true" : "false"}}});
    w.join_near_origin();
    w.ts.set_layers({0, 0, 0}, {"w"}, {{'w', c.ground}});
    w.ts.wield("alice", "quivra_mapgen:biglily 3");
    w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(w.ts.node({0, 1, 0}), c.placed ? "quivra_mapgen:biglily" : "air") << c.ground;
    if (c.placed) {
      // The placed lily's param2 may be any value from 0 to 3, so only the upper bound is checked.
      EXPECT_LE(w.server().node_info({0, 1, 0}).param2, 3);
    }
    // From a stack of 3, a lily placed in survival leaves 2. Creative placing and a refused
    // placing both leave 3.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.placed && !c.creative ? 2 : 3) << c.ground;
  }
}

TEST(RealmNodes, ALilyOnProtectedWaterIsRefused) {
  RealmWorld w;
  w.join_near_origin();
  // The check answers true for every position and player, so the whole world counts as protected.
  w.server().protection().add_check([](Vec3s, const std::string&) -> std::optional<bool> { return true; });
  w.ts.set_layers({0, 0, 0}, {"w"}, {{'w', "default:water_source"}});
  w.ts.wield("alice", "quivra_mapgen:biglily");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  const auto lines = w.ts.chat_lines("alice");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Node is protected"), lines.end());
}

TEST(RealmNodes, ABerryBushGivesThreeBerriesExceptOnProtectedLand) {
  for (bool protect : {false, true}) {
    RealmWorld w;
    w.join_near_origin();
    if (protect)
      w.server().protection().add_check([](Vec3s, const std::string&) -> std::optional<bool> { return true; });
    w.ts.set_layers({0, 0, 0}, {"b"}, {{'b', "quivra_mapgen:berry_bush"}});
    w.ts.rightclick("alice", {0, 0, 0});
    EXPECT_EQ(w.ts.node({0, 0, 0}), protect ? "quivra_mapgen:berry_bush" : "air");
    // The helper counts dropped objects, not the counts inside their stacks, so 3 means three
    // separate berries lying about.
    EXPECT_EQ(dropped(w, "quivra_mapgen:wildberry"), protect ? 0 : 3);
  }
}

TEST(RealmNodes, AnIcicleScattersFourFragmentsHoweverItGoes) {
  RealmWorld w({}, {}, {gear_stand_ins()});
  w.join_near_origin();
  w.ts.set_layers({0, 0, 0}, {"i"}, {{'i', "quivra_mapgen:icicle"}});
  // The node is replaced by the server with no player or tool involved, so the fragments must come
  // from the node's removal and not from a dig handler.
  w.server().set_node({0, 0, 0}, {.name = "air"});
  EXPECT_EQ(dropped(w, "quivratools:ice_fragment"), 4);
}

// Seed leaves draw every face; the empty bag picks the seed and leaves the plain leaves.
TEST(RealmNodes, SeedLeavesDrawAllFacesAndFillTheEmptyBag) {
  const struct {
    const char* leaves;
    const char* plain;
    const char* bag;
  } cases[] = {
      {"quivra_mapgen:leaves_with_gale", "default:leaves", "quivratools:seed_gale"},
      {"quivra_mapgen:leaves_with_ember", "default:pine_needles", "quivratools:seed_fire"},
      {"quivra_mapgen:leaves_with_pegasus", "default:jungleleaves", "quivratools:seed_pegasus"},
      {"quivra_mapgen:leaves_with_mystery", "default:aspen_leaves", "quivratools:seed_mystery"},
  };
  // All cases share one world and drops are not cleared between them. The count of 1 still holds
  // because each case looks for a different seed item.
  RealmWorld w({}, {}, {gear_stand_ins()});
  w.join_near_origin();
  for (const auto& c : cases) {
    const qv::NodeDef* def = w.reg().node_def(c.leaves);
    // A missing node ends the test here, before the definition is read through the pointer.
    ASSERT_TRUE(def) << c.leaves;
    EXPECT_EQ(def->drawtype, "allfaces") << c.leaves;
    // Overwrites the plain leaves that the previous case left at this position.
    w.server().set_node({0, 0, 0}, {.name = c.leaves});
    w.ts.wield("alice", "quivratools:seed_satchel");
    w.ts.rightclick("alice", {0, 0, 0});
    EXPECT_EQ(w.ts.node({0, 0, 0}), c.plain);
    EXPECT_EQ(dropped(w, c.bag), 1) << c.leaves;
  }
}

TEST(RealmNodes, WithoutTheGearItemsDropsYieldNothingAndSayItOnce) {
  RealmWorld w;
  w.join_near_origin();
  // Three icicles are removed in turn, so a warning given for each failed drop would show up as
  // more than one log line.
  for (int i = 0; i < 3; ++i) {
    w.ts.set_layers({0, 0, 0}, {"i"}, {{'i', "quivra_mapgen:icicle"}});
    w.server().set_node({0, 0, 0}, {.name = "air"});
  }
  EXPECT_EQ(dropped(w, "quivratools:ice_fragment"), 0);
  int lines = 0;
  // Each comparison adds 1 or 0, which counts the matching log lines.
  for (const auto& l : w.ts.log_lines()) lines += l.find("'quivratools:ice_fragment' is not registered") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(RealmNodes, TheEyeTurnsAGossipStoneKeepingItsFacing) {
  RealmWorld w({}, {}, {gear_stand_ins()});
  w.join_near_origin();
  // A facing of 3 is used because a swap that lost param2 would fall back to 0 and go unnoticed
  // with a stone facing 0.
  w.server().set_node({0, 0, 0}, {.name = "quivra_mapgen:statue", .param2 = 3});
  // Another item in hand must leave the stone as it is.
  w.ts.wield("alice", "default:stick");
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "quivra_mapgen:statue");
  w.ts.wield("alice", "quivratools:eye");
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "quivra_mapgen:statue_active");
  EXPECT_EQ(w.server().node_info({0, 0, 0}).param2, 3);
  // The eye is not wielded again, so this click also relies on the first one having left it in
  // hand. The same item turns the stone back.
  w.ts.rightclick("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "quivra_mapgen:statue");
}

TEST(RealmNodes, FloatIsEachPlayersOwn) {
  RealmWorld w;
  w.join_near_origin("alice");
  w.ts.join("bob");
  ASSERT_TRUE(timed_effects::apply_effect_type(w.server(), "float", 5, w.ts.ref("alice")));
  // While the effect runs, gravity is down to 0.2 of normal; once it ends, the override must be
  // back at 1.
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().gravity, 0.2f);
  EXPECT_TRUE(physics_overriden(w.server(), "alice"));
  // The overridden flag is kept for each player: Alice's effect must not mark Bob.
  EXPECT_FALSE(physics_overriden(w.server(), "bob"));
  ASSERT_TRUE(timed_effects::apply_effect_type(w.server(), "float", 5, w.ts.ref("bob")));
  // No time passes between the two applications, so six seconds outlast both five-second effects.
  w.ts.step(6);
  EXPECT_FLOAT_EQ(w.ts.player("alice").get_physics_override().gravity, 1.0f);
  EXPECT_FALSE(physics_overriden(w.server(), "alice"));
  EXPECT_FALSE(physics_overriden(w.server(), "bob"));
}

// A sapling on a chosen ground, in daylight or at night, under a stored generator name.
struct SaplingCase {
  const char* generator;
  const char* sapling;
  const char* ground;
  // Fraction of a day: 0.5 is noon and 0 is midnight.
  float time_of_day;
  bool grows;
};

TEST(RealmSaplings, GrowOnSoilInDaylightAndTheRealmOnesOnlyUnderV7) {
  // The first three cases vary one condition at a time for the wild sapling: light, then ground.
  // The last two differ in nothing but the generator name, which alone decides whether the magic
  // sapling grows.
  const SaplingCase cases[] = {
      {"singlenode", "quivra_mapgen:wildsapling", "default:dirt_with_grass", 0.5f, true},
      {"singlenode", "quivra_mapgen:wildsapling", "default:dirt_with_grass", 0.0f, false},
      {"singlenode", "quivra_mapgen:wildsapling", "default:stone", 0.5f, false},
      {"singlenode", "quivra_mapgen:magicsapling", "default:dirt_with_grass", 0.5f, false},
      {"v7", "quivra_mapgen:magicsapling", "default:dirt_with_grass", 0.5f, true},
  };
  for (const SaplingCase& c : cases) {
    // With time_speed at 0 the clock stands still. Otherwise the long wait below would run through
    // day and night, and the midnight case could grow in the morning.
    RealmWorld w({.settings = {{"time_speed", "0"}}, .mg_name = c.generator});
    const Vec3s at{0, 200, 0};
    // The surroundings are loaded first, eight nodes each way, so that the tree has loaded space
    // to grow into.
    w.ts.load_area(at - Vec3s{8, 8, 8}, at + Vec3s{8, 8, 8});
    w.ts->set_time_of_day(c.time_of_day);
    w.server().set_node(at - Vec3s{0, 1, 0}, {.name = c.ground});
    w.server().set_node(at, {.name = c.sapling});
    // Nobody joins this world, so no player keeps the block active; force-loading it lets the
    // sapling be processed during the wait.
    w.server().set_forceloaded(qv::block_of(at), true);
    w.ts.step(3000, 10);
    // Any change of the node counts as growth here. The log line checked below confirms that the
    // change was a tree and not, say, a sapling that was removed.
    const bool grew = w.ts.node(at) != c.sapling;
    EXPECT_EQ(grew, c.grows) << c.generator << " " << c.sapling << " " << c.ground << " " << c.time_of_day;
    bool logged = false;
    for (const auto& l : w.ts.log_lines()) logged |= l.find("sapling grows into a tree at (0,200,0)") != std::string::npos;
    EXPECT_EQ(logged, c.grows);
  }
}

TEST(RealmSaplings, ATreeAcrossAChunkBorderStaysWhole) {
  RealmWorld w;
  // x 47 is the last column of its chunk; the tree's crown reaches x 49 in the next one.
  const Vec3s at{47, 10, 0};
  // Loading stops at x 47, so the neighbouring chunk stays ungenerated until the tree has grown.
  w.ts.load_area({40, 0, -8}, {47, 20, 8});
  w.server().set_node(at - Vec3s{0, 1, 0}, {.name = "default:dirt_with_grass"});
  w.server().set_node(at, {.name = "quivra_mapgen:wildsapling"});
  // The test means something only if the next chunk does not exist yet, so a chunk generated early
  // ends it here.
  ASSERT_FALSE(w.server().generation_queue().is_generated(qv::chunk_of_node({48, 10, 0})));
  grow_new_wild_tree(w.server(), at);
  EXPECT_EQ(w.ts.node(at), "quivra_mapgen:wild_tree");
  // This generates the neighbouring chunk after the tree was written. Leaves found there
  // afterwards show that generation did not wipe out the part of the crown that crosses the
  // border.
  w.ts.load_area({48, 0, -8}, {60, 20, 8});
  int leaves = 0;
  // The box covers only the two columns past the border, x 48 and 49, so leaves on the sapling's
  // own side do not count.
  for (int y = 10; y < 20; ++y)
    for (int z = -2; z <= 2; ++z)
      for (int x = 48; x <= 49; ++x) leaves += w.ts.node({x, y, z}) == "quivra_mapgen:wild_leaves";
  EXPECT_GT(leaves, 0);
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen

namespace ashenvael::quivra_mapgen {
namespace {

// With the explosives mod, the powder keg lit by a torch goes off after its fuse and takes a
// boulder nearby, which no tool digs.
TEST(RealmNodes, ALitPowderKegBlowsAwayABoulder) {
  // Both mods go in ahead of the realm, with fire before tnt, and the setting turns explosives on.
  RealmWorld w({.settings = {{"enable_tnt", "true"}}}, {{"fire", test::mods_dir() / "fire", fire::init},
                                                         {"tnt", test::mods_dir() / "tnt", tnt::init}});
  w.join_near_origin();
  ASSERT_TRUE(w.reg().item("quivra_mapgen:powder_keg_burning"));
  // A stone floor lies at y -1. On it the keg stands at x 0 and the boulder at x 2, two nodes
  // apart.
  w.ts.set_layers({0, -1, 0}, {"sssss", "k.b.."}, {{'s', "default:stone"}, {'k', "quivra_mapgen:powder_keg"}, {'b', "quivra_mapgen:boulder"}});
  w.ts.wield("alice", "default:pick_diamond");
  // The pick must fail first; otherwise the boulder's absence at the end would say little about
  // the blast.
  EXPECT_FALSE(w.ts.dig("alice", {2, 0, 0}).ok);
  w.ts.wield("alice", "default:torch");
  w.ts.punch_node("alice", {0, 0, 0});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "quivra_mapgen:powder_keg_burning");
  // The fuse is bracketed: after 3.5 seconds the boulder still stands, and one second later, at
  // 4.5, it is gone.
  w.ts.step(3.5);
  EXPECT_EQ(w.ts.node({2, 0, 0}), "quivra_mapgen:boulder");
  w.ts.step(1);
  EXPECT_NE(w.ts.node({2, 0, 0}), "quivra_mapgen:boulder");
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen

namespace ashenvael::quivra_mapgen {
namespace {

// The lily's collision reaches half a node past its cell: a player beside the cell lands on its rim.
TEST(RealmNodes, APlayerStandsOnABigLilysRim) {
  // The fall has to be simulated by the server, since the test has no client that moves the
  // player.
  RealmWorld w({.settings = {{"server_player_movement", "true"}}});
  w.ts.join("alice");
  w.ts.load_area({-16, -16, -16}, {15, 15, 15});
  // The floor lies well below, with its top at -3.5, so a player who misses the rim ends about
  // three nodes lower than expected.
  w.ts.set_layers({0, -4, 0}, {"ss"}, {{'s', "default:stone"}});
  w.server().set_node({0, 0, 0}, {.name = "quivra_mapgen:biglily"});
  // The lily's collision ends at x 1.0, so the player's centre at 1.2 is already past it. Only the
  // edge of the player's own box can catch the rim.
  w.ts.teleport("alice", {1.2f, 1.5f, 0});
  w.ts.step(3);
  // The cell's bottom is at -0.5, so resting at -0.4 means standing on a pad a tenth of a node
  // thick.
  EXPECT_NEAR(w.ts.player("alice").get_pos().y, -0.4f, 0.05f);
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
