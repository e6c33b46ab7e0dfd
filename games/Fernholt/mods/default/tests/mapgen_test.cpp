// The generator settings a world is switched to at load, the aliases and the ores.
#include <fstream>

#include "engine/mapgen/generation_queue.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

// nullopt means the stored generator is kept. The `keep_v6` switch spares "v6" alone: "singlenode"
// becomes "v7" with or without it.
TEST(MapgenSettings, GeneratorsSwitchedAtLoad) {
  const struct {
    const char* stored;
    bool keep_v6;
    std::optional<std::string> becomes;
  } cases[] = {
      {"v6", false, "v7"}, {"v6", true, std::nullopt}, {"singlenode", false, "v7"}, {"singlenode", true, "v7"},
      {"flat", false, std::nullopt}, {"v7", false, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(forced_generator(c.stored, c.keep_v6), c.becomes) << c.stored << c.keep_v6;
}

// Just the word is cut and its comma stays, so "floatlands,mountains" becomes ",mountains". If
// "nofloatlands" occurs, the flags are left as they are, even with "floatlands" beside it.
TEST(MapgenSettings, FloatlandsCutFromTheFlags) {
  const struct {
    const char* flags;
    std::optional<std::string> becomes;
  } cases[] = {
      {"floatlands,mountains", ",mountains"}, {"mountains,floatlands", "mountains,"},
      {"nofloatlands", std::nullopt},         {"mountains,ridges", std::nullopt},
      {"floatlands,nofloatlands", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(spflags_without_floatlands(c.flags), c.becomes) << c.flags;
}

// A world whose stored generator is `stored` (with floatlands among its "v7" flags), started
// with the game.
struct StoredWorld {
  StoredWorld(const char* stored, std::vector<std::pair<std::string, std::string>> settings = {}) {
    qv::testing::TestServerOptions o;
    o.mg_name = stored;
    o.settings = std::move(settings);
    // The server must not start yet, because mapgen.conf has to be in the world directory before
    // the settings are loaded.
    o.start = false;
    // The last argument leaves out the mod that sets "singlenode" again, which would hide the
    // generator the game chose.
    world.emplace(std::vector<qv::ModSpec>{}, o, false);
    qv::testing::TestServer& ts = world->ts;
    std::filesystem::create_directories(ts.dir().path() / "world");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the start below.
    std::ofstream(ts.dir().path() / "world" / "mapgen.conf")
        << "mg_name = " << stored << "\nseed = 42\nmgv7_spflags = floatlands,mountains\n";
    // A fatal ASSERT cannot be used in a constructor, so a failed start is only recorded here.
    EXPECT_TRUE(ts.start());
  }
  std::string mg_name() { return world->ts->generation_queue().settings().mg_name(); }
  std::string alias(const char* name) { return world->reg().resolve_alias(name); }
  std::optional<World> world;
};

TEST(MapgenSettings, AStoredV6WorldTurnsV7AndItsDesertStoneIsStone) {
  StoredWorld v6("v6");
  EXPECT_EQ(v6.mg_name(), "v7");
  // A converted world differs from one that was "v7" from the start, where the same alias names
  // desert stone, as checked further down.
  EXPECT_EQ(v6.alias("mapgen_desert_stone"), "default:stone");
  EXPECT_EQ(v6.alias("mapgen_dirt_with_grass"), "default:mapgen_stone");
  EXPECT_EQ(*v6.world->ts->generation_queue().settings().get("mgv7_spflags"), ",mountains");
  StoredWorld kept("v6", {{"brax_v6", "true"}});
  EXPECT_EQ(kept.mg_name(), "v6");
  StoredWorld v7("v7");
  EXPECT_EQ(v7.alias("mapgen_desert_stone"), "default:desert_stone");
  StoredWorld flat("flat");
  EXPECT_EQ(flat.mg_name(), "flat");
}

TEST(MapgenSettings, ANewWorldIsStoneAndWaterWithOres) {
  StoredWorld v7("singlenode");
  ASSERT_EQ(v7.mg_name(), "v7");
  qv::testing::TestServer& ts = v7.world->ts;
  ts.load_area({-40, -60, -40}, {40, 20, 40});
  std::map<std::string, int> seen;
  // Every fourth z is enough for a sample: 80 × 20 × 80 gives 128000 nodes.
  for (int16_t x = -40; x < 40; x += 1)
    for (int16_t z = -40; z < 40; z += 4)
      for (int16_t y = -60; y < 20; ++y) seen[ts.node({x, y, z})]++;
  EXPECT_GT(seen["default:stone"], 0);
  EXPECT_EQ(v7.alias("mapgen_water_source"), "default:water_source");
  EXPECT_GT(seen["default:stone_with_coal"], 0);
  // "unknown" must not turn up at all. Indexing the map with a name never seen yields 0.
  EXPECT_EQ(seen["unknown"], 0);
}

TEST(Ores, HeightsFollowTheWaterLevel) {
  const auto ores = ore_catalogue(1);
  // The checks below read up to index 13, so a shorter list has to end the test here.
  ASSERT_EQ(ores.size(), 14u);
  EXPECT_EQ(ores[0].ore, "default:stone_with_coal");
  // Heights are offsets from the water level passed in, here 1: coal reaches up to 1 + 64 = 65,
  // and mese up to 1 - 1024 = -1023.
  EXPECT_EQ(ores[0].y_min, 1 - 31000);
  EXPECT_EQ(ores[0].y_max, 65);
  EXPECT_EQ(ores[0].clust_scarcity, 512);
  EXPECT_EQ(ores[8].ore, "default:mese");
  EXPECT_EQ(ores[8].y_max, -1023);
  EXPECT_EQ(ores[13].wherein, std::vector<std::string>{"default:sand"});
}

}  // namespace
}  // namespace fernholt::default_::test
