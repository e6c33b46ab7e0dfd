// The realm's start-up: the generator gate, the biome and decoration lists it leaves, and the
// village spawner.
#include <gtest/gtest.h>

#include "engine/core/serialize.h"
#include "engine/mapgen/chunk.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/flowers/flowers.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using test::RealmWorld;

// A mod loading before the realm with a biome and a decoration of its own.
qv::ModSpec early_mod() {
  return {"early", {}, [](qv::ModContext& ctx) {
            // This name tells the two outcomes apart: a realm world must not keep it, a v6 world
            // must hold it exactly once.
            ctx.server().mapgen().register_biome({.name = "early_biome"});
            ctx.server().mapgen().register_decoration({.name = "early_deco", .place_on = {"default:dirt"}, .decoration = {"default:dry_shrub"}});
          }};
}

std::vector<std::string> biome_names(qv::Server& s) {
  std::vector<std::string> out;
  for (const auto& b : s.mapgen().biomes()) out.push_back(b.name);
  return out;
}

TEST(RealmStartUp, RealmWorldsHoldExactlyTheRealmsBiomesAndDecorations) {
  // The lists do not depend on the terrain: even singlenode, which generates none, gets them in
  // full.
  for (const char* generator : {"v7", "flat", "singlenode"}) {
    RealmWorld w({.mg_name = generator}, {early_mod()});
    const auto names = biome_names(w.server());
    // ASSERT stops the test before index 17 is read from a shorter list. Position counts as well
    // as content: swamp must be at 17 and underground at 27, the last.
    ASSERT_EQ(names.size(), 28u) << generator;
    EXPECT_EQ(names.front(), "icesheet");
    EXPECT_EQ(names[17], "swamp");
    EXPECT_EQ(names.back(), "underground");
    const qv::BiomeDef& swamp = w.server().mapgen().biomes()[17];
    EXPECT_EQ(swamp.humidity_point, 0);
    EXPECT_EQ(swamp.heat_point, 40);
    EXPECT_EQ(swamp.node_top, "quivra_mapgen:swamp_mud");
    EXPECT_EQ(swamp.node_water_top, "default:river_water_source");
    const auto& decos = w.server().mapgen().decorations();
    // 59 of the realm, then the 26 plants; nothing registered before the realm stays.
    ASSERT_EQ(decos.size(), 59u + 26u) << generator;
    // The indexes follow from the two groups: the realm's 59 fill 0 to 58, the plants' 26 fill 59
    // to 84. The checks name the first and last entry of each group.
    EXPECT_EQ(decos[0].decoration, std::vector<std::string>{"quivra_mapgen:swamp_grass"});
    EXPECT_EQ(decos[58].decoration, std::vector<std::string>{"doomshrooms:tall2"});
    EXPECT_EQ(decos[59].decoration, std::vector<std::string>{"wildgrowth:fireflower"});
    EXPECT_EQ(decos.back().decoration, std::vector<std::string>{"wildgrowth:pinkflower2"});
    for (const auto& d : decos) EXPECT_NE(d.name, "early_deco");
  }
}

TEST(RealmStartUp, TheFlowersDecorationsComeAgainBehindThePlants) {
  RealmWorld w({}, {{"flowers", test::mods_dir() / "flowers", flowers::init}});
  const auto& decos = w.server().mapgen().decorations();
  // Index 84 is the last plant, since 59 + 26 = 85. More than 85 entries means that at least one
  // decoration follows and the loop below is not empty.
  ASSERT_GT(decos.size(), 85u);
  EXPECT_EQ(decos[84].decoration, std::vector<std::string>{"wildgrowth:pinkflower2"});
  // rfind with start 0 can match only at the beginning, so a result of 0 means that the name
  // starts with "flowers:".
  for (size_t i = 85; i < decos.size(); ++i) EXPECT_EQ(decos[i].name.rfind("flowers:", 0), 0u) << decos[i].name;
}

TEST(RealmStartUp, AV6WorldKeepsWhatTheOtherModsRegistered) {
  RealmWorld w({.mg_name = "v6"}, {early_mod()});
  const auto names = biome_names(w.server());
  EXPECT_EQ(std::count(names.begin(), names.end(), "early_biome"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "swamp"), 0);
  // Without this the loop below could pass by having nothing to check.
  ASSERT_FALSE(w.server().mapgen().decorations().empty());
  for (const auto& d : w.server().mapgen().decorations()) EXPECT_EQ(d.name.rfind("quivra_mapgen:", 0), std::string::npos);
  // The spawner and the nodes exist with every generator.
  EXPECT_TRUE(w.reg().item("quivra_mapgen:village_spawner"));
  EXPECT_TRUE(w.reg().item("quivra_mapgen:swamp_mud"));
}

TEST(RealmStartUp, DecorationsOfNote) {
  RealmWorld w;
  const auto& decos = w.server().mapgen().decorations();
  // Counts from 1, so deco(12) is decos[11]. The number must be from 1 to the size of the list; 0
  // would turn into an index far outside it.
  auto deco = [&](int number) -> const qv::DecorationDef& { return decos[number - 1]; };
  // Dry grass stands on the grasses' ground, not on the dry-grass dirt on top of both its biomes.
  for (int n = 51; n <= 55; ++n) {
    // The grass number runs down while n runs up: 51 gives dry_grass_5 and 55 gives dry_grass_1.
    EXPECT_EQ(deco(n).decoration, std::vector<std::string>{"default:dry_grass_" + std::to_string(56 - n)});
    EXPECT_EQ(deco(n).place_on,
              (std::vector<std::string>{"default:dirt_with_grass", "default:dirt_with_grass2", "default:sand"}));
  }
  EXPECT_EQ(deco(46).decoration, std::vector<std::string>{"default:grass_5"});
  EXPECT_EQ(deco(12).schematic, "magictree.vrs");
  EXPECT_FLOAT_EQ(deco(12).noise_params->persistence, 0.06f);
  EXPECT_EQ(deco(12).y_min, -14);
  EXPECT_EQ(deco(45).y_min, 0);
  EXPECT_EQ(deco(45).y_max, 0);
  EXPECT_EQ(deco(45).flags, "");
  EXPECT_EQ(deco(58).spawn_by, std::vector<std::string>{"air"});
  EXPECT_EQ(deco(58).num_spawn_by, -1);
  EXPECT_EQ(deco(23).rotation, "random");
  // A schematic decoration must carry its loaded data and not just a file name; the message names
  // the file concerned.
  for (const auto& d : decos)
    if (d.deco_type == "schematic") {
      EXPECT_TRUE(d.schematic_data) << d.schematic;
    }
  // The moon flower names only snow, not the wild forest's own dark grass.
  const qv::DecorationDef& moon = decos[59 + 16];
  EXPECT_EQ(moon.decoration, std::vector<std::string>{"wildgrowth:moonflower"});
  EXPECT_EQ(moon.place_on, (std::vector<std::string>{"default:snowblock", "default:dirt_with_snow"}));
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::None, "wildgrowth.mapgen sucess"));
}

// The big lily names only swamp river water as its ground, the alien grass only ocean water:
// both stand on the water's top surface, in a swamp chunk and an ocean chunk of the fixed seed.
TEST(RealmStartUp, PlantsWhoseGroundIsWaterStandOnItsTopSurface) {
  // These are chunk positions, not node positions. They hold a swamp and an ocean for this seed,
  // so a change to the seed or to the biomes' climate values can call for new ones.
  const struct {
    qv::Vec3s chunk;
    const char* plant;
    const char* water;
    const char* shore;  // a node of the chunk's own biome
  } cases[] = {
      {{-10, 0, 8}, "quivra_mapgen:biglily", "default:river_water_source", "quivra_mapgen:swamp_mud"},
      {{-3, 0, -5}, "wildgrowth:aliengrass", "default:water_source", "default:sand"},
  };
  RealmWorld w({.mg_name = "v7"});
  for (const auto& c : cases) {
    const qv::ChunkPos chunk{c.chunk};
    w.server().generation_queue().generate_chunk(w.server(), chunk);
    const qv::Vec3s lo = qv::chunk_min(chunk), hi = qv::chunk_max(chunk);
    // Finding the biome's own node first shows that the chunk still is what the case says. If the
    // plant check alone fails, the decoration is to blame and not moved terrain.
    EXPECT_FALSE(qv::find_nodes_in_area(w.server().map(), lo, hi, {c.shore}).positions.empty()) << c.plant;
    const auto plants = qv::find_nodes_in_area(w.server().map(), lo, hi, {c.plant}).positions;
    EXPECT_FALSE(plants.empty()) << c.plant;
    for (qv::Vec3s p : plants) {
      // Water right below and air right above together mean that the plant stands on the surface
      // and not under it.
      EXPECT_EQ(w.ts.node(p + qv::Vec3s{0, -1, 0}), c.water) << c.plant;
      EXPECT_EQ(w.ts.node(p + qv::Vec3s{0, 1, 0}), "air") << c.plant;
    }
  }
}

TEST(RealmStartUp, OresAreAddedBehindTheOnesBefore) {
  RealmWorld w;
  const auto& ores = w.server().mapgen().ores();
  ASSERT_GE(ores.size(), 9u);
  // Stays null when no air ore is found, and the ASSERT below then stops the test before the
  // pointer is used. It points into the ore list, so that list must not change meanwhile.
  const qv::OreDef* air = nullptr;
  for (const auto& o : ores)
    if (o.ore == "air") air = &o;
  ASSERT_TRUE(air);
  EXPECT_EQ(air->ore_type, "blob");
  EXPECT_EQ(air->wherein, std::vector<std::string>{"default:ice"});
  EXPECT_EQ(air->noise_params->seed, 766);
  EXPECT_EQ(ores.back().ore, "quivra_mapgen:stone_with_bluerupee");
  EXPECT_EQ(ores.back().y_min, -630);
  EXPECT_EQ(ores.back().clust_scarcity, 16 * 16 * 16);
}

// Creatures the spawner adds, as stand-ins that keep the static data they were given.
struct Spawned {
  std::string name;
  qv::Vec3f pos;
  std::string staticdata;
};
// Lives in the server's state, so the callbacks of the three creature kinds write to one list and
// the tests read it back in the order of activation.
struct SpawnLog {
  std::vector<Spawned> spawned;
};

qv::ModSpec villager_stand_ins() {
  return {"mobs_npc", {}, [](qv::ModContext& ctx) {
            for (const char* n : {"mobs_npc:shopkeeper", "mobs_npc:npc_custom", "mobs_npc:npc"})
              ctx.server().objects().register_entity(
                  n, {.on_activate = [n](qv::Server& s, qv::ObjectHandle self, const std::string& data, float) {
                        // n is captured by value and points at a string literal, so it is still
                        // good when a creature appears long after the loop has ended.
                        s.state<SpawnLog>().spawned.push_back({n, s.objects().get(self)->get_pos(), data});
                      }});
          }};
}

struct VillageWorld : RealmWorld {
  // No start cave villager: the spawner's creatures are the only ones.
  VillageWorld() : RealmWorld({.settings = {{"diy_world", "true"}}}, {}, {villager_stand_ins()}) {
    join_near_origin();
    // Loads 64 by 48 by 64 nodes in advance, because the village reaches far from the one node
    // that is clicked.
    ts.load_area({-16, -16, -16}, {47, 31, 47});
    ts.set_layers({0, 0, 0}, {"g"}, {{'g', "default:dirt_with_grass"}});
    // Two in hand rather than one, so that a used item leaves 1 and a refused one leaves 2.
    ts.wield("alice", "quivra_mapgen:village_spawner 2");
  }
};

TEST(VillageSpawner, BuildsTheVillageOneLowerWithItsFiveVillagers) {
  VillageWorld w;
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  // The free side of the pointed node is (0, 1, 0): the village's ground layer lies at y 0.
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:dirt_with_grass");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  const auto& spawned = w.server().state<SpawnLog>().spawned;
  ASSERT_EQ(spawned.size(), 5u);
  const struct {
    const char* name;
    qv::Vec3s at;
  } expected[] = {{"mobs_npc:shopkeeper", {14, 3, 24}}, {"mobs_npc:npc_custom", {3, 4, 9}},
                  {"mobs_npc:npc_custom", {13, 4, 7}}, {"mobs_npc:npc", {17, 4, 5}}, {"mobs_npc:npc", {7, 4, 12}}};
  // The order matters: the field checks further down pick creatures by index, 1 being the one at
  // (3, 4, 9) and 2 the one at (13, 4, 7).
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(spawned[i].name, expected[i].name);
    const qv::Vec3s at = expected[i].at;
    EXPECT_EQ(qv::round_to_node(spawned[i].pos), at);
    // Each stands in a building: air where it stands, a floor under it.
    EXPECT_EQ(w.ts.node(at), "air") << i;
    EXPECT_NE(w.ts.node(at - qv::Vec3s{0, 1, 0}), "air") << i;
  }
  // The static data is a serialized table, so it is read back before its fields are compared; the
  // ASSERT keeps a failed read from being dereferenced.
  auto fields = qv::deserialize(spawned[1].staticdata);
  ASSERT_TRUE(fields.value);
  EXPECT_EQ((*fields.value)["item"].as_string(), "quivratools:wispador");
  EXPECT_EQ((*fields.value)["reward_item"].as_string(), "mobs_kez:weird_beard");
  EXPECT_EQ((*fields.value)["zdir"].as_number(), -1);
  EXPECT_TRUE((*fields.value)["xdir"].is_nil());
  auto talker = qv::deserialize(spawned[2].staticdata);
  ASSERT_TRUE(talker.value);
  EXPECT_EQ((*talker.value)["text"].as_string(), "I heard there is a strange land deep underground...");
  EXPECT_TRUE((*talker.value)["item"].is_nil());
  EXPECT_EQ(spawned[0].staticdata, "");
}

TEST(VillageSpawner, WithoutItsFileTheVillagersStillComeAndTheItemIsUsed) {
  VillageWorld w;
  // The path is changed after start-up, so the nodes and the item are already registered and only
  // the later reading of the village file fails.
  w.server().state<State>().mod_path = w.ts.dir().path() / "nowhere";
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(w.server().state<SpawnLog>().spawned.size(), 5u);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  EXPECT_EQ(w.ts.node({5, 3, 5}), "air");
}

TEST(VillageSpawner, RefusesLandProtectedForTheUser) {
  VillageWorld w;
  // The check has an opinion on one node and returns nullopt for the rest. That node is well away
  // from the clicked one, so the spawner has to ask about the village's whole area, not just the
  // place where it is set.
  w.server().protection().add_check([](qv::Vec3s p, const std::string& name) -> std::optional<bool> {
    if (p == qv::Vec3s{20, 5, 20}) return name != "owner";
    return std::nullopt;
  });
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(w.server().state<SpawnLog>().spawned.size(), 0u);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2);
  EXPECT_EQ(w.ts.node({14, 3, 24}), "air");
  const auto lines = w.ts.chat_lines("alice");
  EXPECT_NE(std::find(lines.begin(), lines.end(), kProtectedVillageMessage), lines.end());
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
