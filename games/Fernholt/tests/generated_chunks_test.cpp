// Chunks of a new world under the default seed keep their content (every node's name and param2
// folded into one number each), above and below the surface and down among the deep caverns:
// a change to the generators that moves any node shows here.
#include <gtest/gtest.h>

#include <variant>

#include "builtin/game/server_layer.h"
#include "engine/world/search.h"
#include "games/Fernholt/game.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "testing/chunk_hash.h"
#include "testing/test_server.h"

namespace fernholt {
namespace {

TEST(FernholtGeneratedChunks, ContentUnderTheDefaultSeedStaysTheSame) {
  qv::testing::TestServer ts(game_spec(default_games_root()),
                             {.builtin_layer = qv::builtin::server_layer_modules(), .mg_name = "v7"});
  qv::testing::expect_pinned_chunks(ts.server(), {
      {{0, 0, 0}, 0xcd786f674416b40aull},
      {{1, 0, 0}, 0x0031e8f099f0f892ull},
      {{0, -1, 0}, 0xb0fa4b9c508de369ull},
      {{0, -2, 1}, 0x4c46daf0261e4689ull},
      {{0, 1, 0}, 0xa7f4139df02d63b2ull},
      {{0, -5, 0}, 0xc8f4ccc5d0899277ull},
      {{2, -4, 1}, 0x3761275530595d2dull},
  });
}

// The engine's biomes lay the terrain's grass and dirt layers as the placeholder the painter turns
// into each region's ground: land round the surface is grass, snow, sand or trees, not bare stone
// (under the seed a new world gets, whose land round the start lies outside Angmar's snow). The
// few bare tops left (13 of the 4,800 columns) are nearly all on steep ground, a cliff's face.
TEST(FernholtGeneratedChunks, LandIsPaintedGroundNotBareStone) {
  qv::testing::TestServer ts(game_spec(default_games_root()),
                             {.builtin_layer = qv::builtin::server_layer_modules(), .seed = 1234567, .mg_name = "v7"});
  int land = 0, bare = 0;
  for (int16_t cx : {0, 1, -2}) {
    ts->generation_queue().generate_chunk(ts.server(), qv::ChunkPos{{cx, 0, 0}});
    for (int x = -32 + 80 * cx; x <= 47 + 80 * cx; x += 2)
      for (int z = -32; z <= 47; z += 2)
        // Columns open at the chunk's top, their ground above the water (sea floors and shores aside).
        for (int y = 47; y > 1; --y) {
          const qv::NodeDef* def = ts.server().registry().node_def(
              ts.node({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)}));
          if (!def || !def->walkable) continue;
          if (y == 47) break;
          ++land;
          bare += def->name == "default:stone" || def->name == "default:mapgen_stone";
          break;
        }
  }
  ASSERT_GT(land, 500);
  EXPECT_LT(bare, land / 50) << bare << " of " << land << " columns";
}

qv::testing::TestServerOptions world_of_seed(uint64_t seed) {
  return {.builtin_layer = qv::builtin::server_layer_modules(), .seed = seed, .mg_name = "v7"};
}

// The surface chunks x0..x1, z0..z1, made row by row.
void generate_surface(qv::testing::TestServer& ts, int x0, int x1, int z0, int z1) {
  for (int cz = z0; cz <= z1; ++cz)
    for (int cx = x0; cx <= x1; ++cx)
      ts->generation_queue().generate_chunk(ts.server(),
                                            qv::ChunkPos{{static_cast<int16_t>(cx), 0, static_cast<int16_t>(cz)}});
}

// Lorien under the default seed, 8 × 8 chunks: every elf workshop the painter wrote stands free of
// the trees and plants of its own chunk (the ring chest spawner marks each one at its corner's
// (1, 1, 7)).
TEST(FernholtGeneratedChunks, ElfWorkshopsStandFreeOfTrees) {
  qv::testing::TestServer ts(game_spec(default_games_root()), world_of_seed(42));
  generate_surface(ts, -42, -35, 23, 30);
  std::vector<qv::Vec3s> spawners;
  for (int16_t cz = 23; cz <= 30; ++cz)
    for (int16_t cx = -42; cx <= -35; ++cx) {
      const qv::ChunkPos c{{cx, 0, cz}};
      const auto found =
          qv::find_nodes_in_area(ts->map(), qv::chunk_min(c), qv::chunk_max(c), {"braxmapgen:ring_chest_spawner"});
      spawners.insert(spawners.end(), found.positions.begin(), found.positions.end());
    }
  ASSERT_GE(spawners.size(), 5u);
  for (const qv::Vec3s s : spawners) {
    const qv::Vec3s corner = s - qv::Vec3s{1, 1, 7};
    int grown = 0;
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 7; ++j)
        for (int k = 0; k < 10; ++k) {
          const std::string n = ts.node(corner + qv::Vec3s{i, j, k});
          grown += ts->registry().get_item_group(n, "tree") || ts->registry().get_item_group(n, "leaves") ||
                   ts->registry().get_item_group(n, "flora");
        }
    EXPECT_EQ(grown, 0) << "workshop at " << qv::to_string(corner);
  }
}

// A player exploring finds the peoples' forts, houses and holes (about one in every 48 chunks of
// their land): these 10 × 16 surface chunks hold three building requests. Each stands on ground
// its chunk has painted: a spot whose box reaches past the chunk's edge, over columns with no
// surface known, is passed over.
TEST(FernholtGeneratedChunks, BuildingsAreRequestedOftenEnoughToBeFound) {
  qv::testing::TestServer ts(game_spec(default_games_root()), world_of_seed(1234567));
  generate_surface(ts, -15, -6, -4, 11);
  int requests = 0;
  for (const auto& [index, record] : ts->state<braxmapgen::QueueState>().queue.records) {
    const auto* r = std::get_if<braxmapgen::BuildingRequest>(&record);
    if (!r) continue;
    ++requests;
    const braxmapgen::Building* b = braxmapgen::find_building(ts.server(), r->name);
    ASSERT_NE(b, nullptr) << r->name;
    const qv::ChunkPos c = qv::chunk_of_node(r->pos);
    const qv::Vec3s lo = qv::chunk_min(c), hi = qv::chunk_max(c);
    EXPECT_TRUE(r->pos.x + b->bbox_min.x >= lo.x && r->pos.x + b->bbox_max.x <= hi.x &&
                r->pos.z + b->bbox_min.z >= lo.z && r->pos.z + b->bbox_max.z <= hi.z)
        << r->name << " at " << qv::to_string(r->pos);
  }
  EXPECT_GE(requests, 3);
}

}  // namespace
}  // namespace fernholt
