// The realm's generation in chunks of a new world under the default seed: where the cave passes
// put their formations and how many, against the surface nodes they were given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "builtin/game/server_layer.h"
#include "engine/mapgen/chunk.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/world/search.h"
#include "games/Ashenvael/game.h"
#include "testing/test_server.h"

namespace ashenvael {
namespace {

using qv::Vec3s;

// Surface nodes (air directly above) of the kinds the cave passes take.
struct Surfaces {
  std::vector<Vec3s> dirt, stone, ice;
};

// The game with a handler just before the realm's, which notes each new chunk's surfaces as the
// cave passes find them.
qv::GameSpec game_noting_surfaces() {
  qv::GameSpec game = game_spec(default_games_root());
  auto realm =
      std::find_if(game.mods.begin(), game.mods.end(), [](const qv::ModSpec& m) { return m.name == "quivra_mapgen"; });
  game.mods.insert(
      realm, qv::ModSpec{"surfaces", {}, [](qv::ModContext& ctx) {
                           ctx.server().register_on_generated([](qv::Server& s, Vec3s minp, Vec3s maxp, uint32_t) {
                             Surfaces& noted = s.state<Surfaces>();
                             auto note = [&](std::vector<Vec3s>& to, const std::vector<std::string>& names) {
                               for (Vec3s p : qv::find_nodes_in_area_under_air(s.map(), minp, maxp, names).positions)
                                 to.push_back(p);
                             };
                             note(noted.dirt, {"default:dirt", "default:dirt_with_grass", "default:dirt_with_grass2",
                                               "default:dirt_with_grass3"});
                             note(noted.stone, {"default:stone"});
                             note(noted.ice, {"default:ice"});
                           });
                         }});
  return game;
}

struct Formation {
  const char* what;
  std::vector<std::string> names;
  std::vector<Vec3s> Surfaces::*from;
  int dy;      // -1: the node below the surface node, 1: the air above it
  int chance;  // 1 in chance of the candidates
  int top_min, top_max;
  int y_min = -31000, y_max = 31000;  // of the candidate
  bool only_from_pass = true;         // no decoration places these
};

const Formation kFormations[] = {
    {"roots", {"quivra_mapgen:roots", "quivra_mapgen:roots2"}, &Surfaces::dirt, -1, 5, -5, 50},
    {"stalactites",
     {"quivra_mapgen:stalagtite", "quivra_mapgen:stalagtite1", "quivra_mapgen:stalagtite2",
      "quivra_mapgen:stalagtite3"},
     &Surfaces::stone,
     -1,
     50,
     -50,
     10},
    {"ceiling chillshrooms", {"quivra_mapgen:chillshroom_2"}, &Surfaces::ice, -1, 50, -500, -3},
    {"stalagmites",
     {"quivra_mapgen:stalagmite0", "quivra_mapgen:stalagmite1", "quivra_mapgen:stalagmite2"},
     &Surfaces::stone,
     1,
     50,
     -150,
     20,
     -100},
    {"crystals",
     {"quivra_mapgen:crystal_1", "quivra_mapgen:crystal_2", "quivra_mapgen:crystal_3"},
     &Surfaces::stone,
     1,
     50,
     -150,
     20,
     -31000,
     -101},
    {"ceiling icicles", {"quivra_mapgen:cicicle", "quivra_mapgen:cicicle2"}, &Surfaces::ice, -1, 25, -50, 30000},
    // The icesheet's icicle decoration stands on ice as well; the surface it took is no candidate.
    {"standing icicles", {"quivra_mapgen:icicle"}, &Surfaces::ice, 1, 50, -50, 30000, -31000, 31000, false},
};

bool inside(Vec3s p, Vec3s min, Vec3s max) {
  return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

// In two surface chunks with ice and two deep ones: every formation
// stands at its offset from a surface node of its kind, and as many of them as its chance gives,
// in the chunks whose top lies in its pass's window; elsewhere none.
TEST(RealmCavePasses, FormationsStandAtTheirSurfaceNodesAsOftenAsTheirChanceSays) {
  struct Case {
    Vec3s chunk;
    std::vector<const char*> expected;  // formations with at least one candidate there
  } cases[] = {
      {{0, 0, 0}, {"roots", "ceiling icicles", "standing icicles"}},
      {{0, -1, 0}, {"stalactites", "stalagmites", "crystals"}},
      {{-1, -2, 0}, {"crystals"}},
      {{-4, 0, 0}, {"roots", "ceiling icicles", "standing icicles"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chunk.x << " " << c.chunk.y << " " << c.chunk.z);
    qv::testing::TestServer ts(game_noting_surfaces(),
                               {.builtin_layer = qv::builtin::server_layer_modules(), .mg_name = "v7"});
    qv::Server& s = ts.server();
    const qv::ChunkPos chunk{c.chunk};
    s.generation_queue().generate_chunk(s, chunk);
    const Vec3s minp = qv::chunk_min(chunk), maxp = qv::chunk_max(chunk);
    const Surfaces& noted = s.state<Surfaces>();
    for (const Formation& f : kFormations) {
      SCOPED_TRACE(f.what);
      // Where the formation can come from this chunk's surface nodes and lie inside it.
      const Vec3s from{minp.x, f.dy < 0 ? minp.y : minp.y + 1, minp.z},
          to{maxp.x, f.dy < 0 ? maxp.y - 1 : maxp.y, maxp.z};
      int candidates = 0, placed = 0;
      for (Vec3s p : noted.*f.from) {
        const Vec3s at = p + Vec3s{0, f.dy, 0};
        if (!inside(at, from, to) || p.y < f.y_min || p.y > f.y_max) continue;
        ++candidates;
        const std::string n = ts.node(at);
        placed += std::find(f.names.begin(), f.names.end(), n) != f.names.end();
      }
      const bool in_window = maxp.y >= f.top_min && maxp.y <= f.top_max;
      const bool expected = std::find_if(c.expected.begin(), c.expected.end(), [&](const char* w) {
                              return std::string_view(w) == f.what;
                            }) != c.expected.end();
      EXPECT_EQ(in_window && candidates > 0, expected) << candidates << " candidates";
      if (in_window) {
        const double p = 1.0 / f.chance, mean = candidates * p;
        EXPECT_NEAR(placed, mean, 4 * std::sqrt(mean * (1 - p)) + 2) << candidates << " candidates";
      } else {
        EXPECT_EQ(placed, 0);
      }
      // Nothing else in the chunk holds the formation: a hanging one lies under a surface node.
      if (f.only_from_pass) {
        EXPECT_EQ(qv::find_nodes_in_area(s.map(), from, to, f.names).positions.size(), static_cast<size_t>(placed));
      }
    }
  }
}

}  // namespace
}  // namespace ashenvael

namespace ashenvael {
namespace {

using qv::Vec3s;

qv::testing::TestServerOptions realm_world() {
  return {.builtin_layer = qv::builtin::server_layer_modules(), .mg_name = "v7"};
}

// What stands on each node of the chunk holding `name`, by the name of the node below it.
std::map<std::string, int> grounds_of(qv::testing::TestServer& ts, qv::ChunkPos chunk, const std::string& name) {
  std::map<std::string, int> on;
  for (Vec3s p : qv::find_nodes_in_area(ts->map(), qv::chunk_min(chunk), qv::chunk_max(chunk), {name}).positions)
    ++on[ts.node(p - Vec3s{0, 1, 0})];
  return on;
}

// Swamp chunks: the pools form in the mud, their big lilies float on their water, and the water
// stays in them.
TEST(RealmDecorations, SwampPoolsHoldTheirWaterWithTheirLiliesOnIt) {
  qv::testing::TestServer ts(game_spec(default_games_root()), realm_world());
  for (Vec3s c : {Vec3s{-12, 0, 12}, Vec3s{-24, 0, -36}}) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.z);
    const qv::ChunkPos chunk{c};
    ts->generation_queue().generate_chunk(ts.server(), chunk);
    const auto lilies = grounds_of(ts, chunk, "quivra_mapgen:biglily");
    int floating = 0, all = 0;
    for (const auto& [ground, n] : lilies) {
      all += n;
      if (ground == "default:river_water_source" || ground == "quivra_mapgen:healwater_src") floating += n;
    }
    EXPECT_GT(all, 5);
    EXPECT_EQ(floating, all);
    const auto box = [&](const std::string& name) {
      return qv::find_nodes_in_area(ts->map(), qv::chunk_min(chunk), qv::chunk_max(chunk), {name}).positions.size();
    };
    EXPECT_GT(box("quivra_mapgen:healwater_src"), 0u);
    EXPECT_GT(box("default:river_water_source"), 0u);
    EXPECT_EQ(box("default:river_water_flowing"), 0u);
  }
}

// A savanna and magic forest chunk has no dry grass on its dry-grass dirt, and a wild forest chunk
// no moon flowers on its dark grass.
TEST(RealmDecorations, NoDryGrassOnDryGrassDirtAndNoMoonFlowersInTheWildForest) {
  qv::testing::TestServer ts(game_spec(default_games_root()), realm_world());
  const qv::ChunkPos dry{Vec3s{-36, 0, 12}}, wild{Vec3s{-36, 0, -30}};
  ts->generation_queue().generate_chunk(ts.server(), dry);
  ts->generation_queue().generate_chunk(ts.server(), wild);
  const auto dry_top = qv::find_nodes_in_area(ts->map(), qv::chunk_min(dry), qv::chunk_max(dry), {"default:dirt_with_dry_grass"});
  ASSERT_GT(dry_top.positions.size(), 1000u);
  for (int length = 1; length <= 5; ++length)
    EXPECT_EQ(grounds_of(ts, dry, "default:dry_grass_" + std::to_string(length)).count("default:dirt_with_dry_grass"), 0u)
        << length;
  const auto dark = qv::find_nodes_in_area(ts->map(), qv::chunk_min(wild), qv::chunk_max(wild), {"default:dirt_with_grass3"});
  ASSERT_GT(dark.positions.size(), 1000u);
  EXPECT_TRUE(grounds_of(ts, wild, "wildgrowth:moonflower").empty());
}

}  // namespace
}  // namespace ashenvael
