// Chunks of a new world under the default seed keep their content (every node's name and param2
// folded into one number each), above and below the surface and down among the deep caverns:
// a change to the generators that moves any node shows here.
#include <gtest/gtest.h>

#include "builtin/game/server_layer.h"
#include "games/Fernholt/game.h"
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

}  // namespace
}  // namespace fernholt
