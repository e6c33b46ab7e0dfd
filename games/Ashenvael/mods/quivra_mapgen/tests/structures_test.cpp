// The structure passes over fixture chunks (windows, retro depth, key chests, the mimic chest,
// villagers 0.1 s later, also far from players) and the new player's start cave.
#include <gtest/gtest.h>

#include "engine/world/search.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

// The fields each stand-in villager was given, kept as the villager keeps them.
struct GivenFields {
  std::map<qv::ObjectHandle, std::string> by_creature;
};

// The creatures and the mimic chest, standing in for the creature mods.
qv::ModSpec creature_stand_ins() {
  return {"mobs_npc", {}, [](qv::ModContext& ctx) {
            for (const char* kind : {"mobs_npc:npc_custom", "mobs_npc:shopkeeper"}) {
              qv::EntityDef def{.initial_properties = {.physical = false}};
              def.on_activate = [](qv::Server& s, qv::ObjectHandle self, const std::string& data, float) {
                s.state<GivenFields>().by_creature[self] = data;
              };
              def.get_staticdata = [](qv::Server& s, qv::ObjectHandle self) {
                // Hands back the text from activation whenever the creature is saved, so the
                // fields outlive a restart and can be searched for in last_staticdata.
                return s.state<GivenFields>().by_creature[self];
              };
              ctx.server().objects().register_entity(kind, std::move(def));
            }
            ctx.registry().register_node(":mobs_kez:mimic_chest", {.description = "Mimic Chest"});
          }};
}

RealmWorld world(qv::testing::TestServerOptions o = {}) { return RealmWorld(std::move(o), {}, {creature_stand_ins()}); }

// The pointers belong to the server and may not outlive a change to its objects, so the tests call
// this again after a step or restart.
std::vector<qv::EntityObject*> creatures(RealmWorld& w, const std::string& kind) {
  std::vector<qv::EntityObject*> out;
  for (qv::ObjectHandle h : w.server().objects().all_objects())
    if (auto* e = w.server().objects().get_entity(h); e && e->name() == kind) out.push_back(e);
  return out;
}

// The pass for the ground node with every candidate winning.
qv::builtin::ChunkPass sure_pass(const std::string& ground) {
  // A pass is found by the first of its nodes. The caller gets its own copy with chance 1, so a
  // single seed node gives a certain result.
  for (auto& p : structure_passes())
    if (p.nodes.front() == ground) {
      p.chance = 1;
      return p;
    }
  // ADD_FAILURE records the failure without leaving the function, so an empty pass still has to be
  // returned.
  ADD_FAILURE() << ground;
  return {};
}

int count_in(RealmWorld& w, Vec3s min, Vec3s max, const std::string& name) {
  return static_cast<int>(qv::find_nodes_in_area(w.server().map(), min, max, {name}).positions.size());
}

TEST(StructurePasses, DungeonsComeInTheirWindowRetroFromMinusFiveHundred) {
  // The rows sit on both sides of each limit. The first two share a chunk top of -421, so the
  // seed's own height decides: -500 is retro, -499 is not. The last two share the seed height
  // -100, so the chunk's top decides: -60 is allowed, -59 is not.
  const struct {
    int seed_y;
    int chunk_top;
    bool placed;
    bool retro;
  } cases[] = {{-500, -421, true, true}, {-499, -421, true, false}, {-100, -60, true, false}, {-100, -59, false, false}};
  for (const auto& c : cases) {
    auto w = world();
    const Vec3s seed{0, c.seed_y, 0};
    w.ts.load_area(seed - Vec3s{2, 2, 2}, seed + Vec3s{24, 24, 24});
    w.ts.set_layers(seed, {"d"}, {{'d', "quivra_mapgen:dungeon_seed"}});
    // The range is a column one node wide at the seed, which leaves the pass a single candidate.
    qv::builtin::run_chunk_pass(w.server(), sure_pass("quivra_mapgen:dungeon_seed"), seed - Vec3s{0, 5, 0},
                                Vec3s{0, c.chunk_top, 0});
    const std::string what = "seed at " + std::to_string(c.seed_y) + ", top " + std::to_string(c.chunk_top);
    // A placed dungeon overwrites the seed node, so a seed that is still there means that nothing
    // was built.
    EXPECT_EQ(w.ts.node(seed) != "quivra_mapgen:dungeon_seed", c.placed) << what;
    const int retro_floor = count_in(w, seed, seed + Vec3s{20, 0, 20}, "quivra_mapgen:dungeon_tile") +
                            count_in(w, seed, seed + Vec3s{20, 0, 20}, "quivra_mapgen:dungeon_brick") +
                            count_in(w, seed, seed + Vec3s{20, 2, 20}, "quivra_mapgen:dungeon_tile2");
    if (c.placed) {
      EXPECT_EQ(retro_floor > 0, c.retro) << what;
      EXPECT_EQ(count_in(w, seed + Vec3s{1, 1, 1}, seed + Vec3s{12, 1, 12}, "mobs_kez:mimic_chest"), 1) << what;
    }
  }
}

TEST(StructurePasses, OneOrdinaryDungeonInFiveHasKeyChestsAndTheMimicGoesOnlyIntoAir) {
  auto w = world();
  int with_keys = 0, with_chests = 0, mimics = 0;
  constexpr int kDungeons = 40;
  for (int i = 0; i < kDungeons; ++i) {
    // The dungeons start 40 nodes apart and 31 columns are counted for each, x 0 to 30 and then 40
    // to 70, so no chest is counted twice. At y -200 the seeds lie above the retro depth, and the
    // chunk top of -100 is inside the window.
    const Vec3s seed{i * 40, -200, 0};
    w.ts.load_area(seed, seed + Vec3s{30, 20, 30});
    w.ts.set_layers(seed, {"d"}, {{'d', "quivra_mapgen:dungeon_seed"}});
    qv::builtin::run_chunk_pass(w.server(), sure_pass("quivra_mapgen:dungeon_seed"), seed, seed + Vec3s{0, 100, 0});
    const Vec3s far = seed + Vec3s{30, 20, 30};
    with_keys += count_in(w, seed, far, "quivra_mapgen:chest_key") > 0;
    with_chests += count_in(w, seed, far, "quivra_mapgen:chest") > 0;
    // No dungeon may mix the two kinds, so the sum of 40 checked below means that each has exactly
    // one kind.
    EXPECT_FALSE(count_in(w, seed, far, "quivra_mapgen:chest_key") > 0 && count_in(w, seed, far, "quivra_mapgen:chest") > 0);
    mimics += count_in(w, seed, far, "mobs_kez:mimic_chest");
  }
  EXPECT_EQ(with_keys + with_chests, kDungeons);
  // One in five of 40 is 8 on average; the limits 3 and 16 leave room for chance.
  EXPECT_GE(with_keys, 3);
  EXPECT_LE(with_keys, 16);
  EXPECT_EQ(mimics, kDungeons);

}

TEST(StructurePasses, TheMimicChestReplacesWhatStandsInItsCell) {
  auto w = world();
  const Vec3s seed{0, -300, 0};
  w.ts.load_area(seed, seed + Vec3s{13, 2, 13});
  std::string layer;
  // Builds 14 rows of 14 letters joined by line breaks. The text serves for two layers, so the
  // whole square at y 1 is stone.
  for (int z = 0; z < 14; ++z) layer += (z ? "\n" : "") + std::string(14, 's');
  w.ts.set_layers(seed, {layer, layer}, {{'s', "default:stone"}});
  for (int i = 0; i < 20; ++i) set_mimic_chest(w.server(), seed);
  const int mimics = count_in(w, seed + Vec3s{1, 1, 1}, seed + Vec3s{12, 1, 12}, "mobs_kez:mimic_chest");
  // The 20 calls pick their cells by chance and may hit one twice, so the count can be below 20.
  EXPECT_GT(mimics, 10);
  // The larger box gives the same number, so no chest lies outside the inner square.
  EXPECT_EQ(count_in(w, seed, seed + Vec3s{13, 2, 13}, "mobs_kez:mimic_chest"), mimics);
}

TEST(StructurePasses, VillagersComeAFifthSecondLaterWithTheirFieldsAndStayWithTheirBlockFarFromPlayers) {
  // diy_world keeps the start cave's villager away; it is an npc_custom too and would spoil the
  // count of 2.
  auto w = world({.settings = {{"diy_world", "true"}}});
  w.join_near_origin();
  const Vec3s at{300, 0, 300};
  w.ts.load_area(at - Vec3s{1, 1, 1}, at + Vec3s{40, 20, 40});
  w.ts.set_layers(at, {"g"}, {{'g', "default:dirt_with_grass2"}});
  qv::builtin::run_chunk_pass(w.server(), sure_pass("default:dirt_with_grass2"), at - Vec3s{0, 1, 0}, at + Vec3s{0, 50, 0});
  // The villagers are added with a delay, so none is there right after the pass. The 0.2 s step
  // then covers the 0.1 s wait.
  EXPECT_TRUE(creatures(w, "mobs_npc:npc_custom").empty());
  w.ts.step(0.2);
  ASSERT_EQ(creatures(w, "mobs_npc:npc_custom").size(), 2u);
  EXPECT_EQ(creatures(w, "mobs_npc:shopkeeper").size(), 1u);
  bool witch = false;
  for (auto* e : creatures(w, "mobs_npc:npc_custom"))
    witch |= e->last_staticdata().find("mobs_kez:wolfos_tear") != std::string::npos;
  EXPECT_TRUE(witch);
  w.ts.step(5);
  w.ts.restart();
  w.ts.join("alice");
  w.ts.load_area(at, at + Vec3s{20, 10, 20});
  w.ts.teleport("alice", qv::Vec3f(at + Vec3s{6, 3, 10}));
  w.ts.step(0.5);
  // Still two: the villagers were saved with their block, and the restart neither lost nor doubled
  // them.
  EXPECT_EQ(creatures(w, "mobs_npc:npc_custom").size(), 2u);
}

TEST(NewPlayerStart, ACaveAndAGiftVillagerUnlessDiyWorldOrTheCaveWouldMeetProtection) {
  // A null diy leaves the setting out, which must act like "false". With protection the villager
  // still comes but the cave does not.
  const struct {
    const char* diy;
    bool protect;
    int villagers;
    bool cave;
  } cases[] = {{nullptr, false, 1, true}, {"true", false, 0, false}, {"false", false, 1, true}, {nullptr, true, 1, false}};
  for (const auto& c : cases) {
    qv::testing::TestServerOptions o;
    if (c.diy) o.settings.push_back({"diy_world", c.diy});
    auto w = world(o);
    if (c.protect)
      w.server().protection().add_check([](Vec3s p, const std::string&) -> std::optional<bool> {
        // Protects just the line of nodes at x -6, y -1, away from the origin, and that is enough
        // to stop the whole cave.
        return p.y == -1 && p.x == -6 ? std::optional<bool>(true) : std::nullopt;
      });
    w.ts.join("alice");
    const Vec3s p = qv::round_to_node(w.ts.player("alice").get_pos());
    EXPECT_EQ(static_cast<int>(creatures(w, "mobs_npc:npc_custom").size()), c.villagers);
    const bool cave = w.ts.node(p - Vec3s{6, 1, 4}) != "air" || w.ts.node(p - Vec3s{0, 1, 0}) != "air";
    EXPECT_EQ(cave, c.cave) << (c.diy ? c.diy : "unset") << (c.protect ? ", protected" : "");
  }
}

TEST(NewPlayerStart, EveryNewcomerGetsTheCaveAndVillagerAlsoWhereAnEarlierCaveStands) {
  // Both newcomers start at one spot.
  auto w = world({.settings = {{"static_spawnpoint", "(0, 0, 0)"}}});
  w.ts.join("alice");
  const Vec3s p = qv::round_to_node(w.ts.player("alice").get_pos());
  const std::string floor = w.ts.node(p - Vec3s{0, 1, 0});
  ASSERT_NE(floor, "air");
  w.ts.restart();
  w.ts.load_area(p - Vec3s{1, 1, 1}, p);
  // Changes the first cave's floor on purpose. If the second cave were left out because one
  // already stands here, the dirt would remain.
  ASSERT_TRUE(w.server().set_node(p - Vec3s{0, 1, 0}, {.name = "default:dirt"}));
  w.ts.join("bob");
  ASSERT_EQ(qv::round_to_node(w.ts.player("bob").get_pos()), p);
  EXPECT_EQ(w.ts.node(p - Vec3s{0, 1, 0}), floor);
  int gifts = 0;
  // The wooden sword in the fields marks a gift villager. One is alice's, kept through the
  // restart, and one is bob's, which makes 2.
  for (auto* e : creatures(w, "mobs_npc:npc_custom")) gifts += e->last_staticdata().find("sword_wood") != std::string::npos;
  EXPECT_EQ(gifts, 2);
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
