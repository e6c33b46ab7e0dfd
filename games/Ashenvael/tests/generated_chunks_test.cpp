// Chunks of a new world under the default seed keep their content: every node's name and param2
// of a few chunks round the surface, a deep one and a hell chunk, folded into one number each.
// A change to the generators that moves any node shows here.
#include <gtest/gtest.h>

#include "builtin/game/server_layer.h"
#include "games/Ashenvael/game.h"
#include "testing/chunk_hash.h"
#include "testing/test_server.h"

namespace ashenvael {
namespace {

TEST(AshenvaelGeneratedChunks, ContentUnderTheDefaultSeedStaysTheSame) {
  qv::testing::TestServer ts(game_spec(default_games_root()),
                             {.builtin_layer = qv::builtin::server_layer_modules(), .mg_name = "v7"});
  qv::testing::expect_pinned_chunks(ts.server(), {
      {{0, 0, 0}, 0xaa830d556f8acd52ull},    {{1, 0, 0}, 0xd9d3249006264a20ull},  {{0, 0, 1}, 0x454d9a343925fdceull},
      {{0, 1, 0}, 0x4f740f9eb66ebac7ull},    {{0, -1, 0}, 0x083626a70a461706ull}, {{-1, -2, 0}, 0x5a229a619657433aull},
      {{0, -313, 0}, 0x620c4cadc7ed4018ull},
  });
}

}  // namespace
}  // namespace ashenvael
