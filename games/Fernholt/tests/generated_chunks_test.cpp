// Chunks of a new world under the default seed keep their content (every node's name and param2
// folded into one number each): a change to the generators that moves any node shows here.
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
      {{0, 0, 0}, 0x61f426f1ace0005full},
      {{1, 0, 0}, 0x18464544c822579dull},
      {{0, -1, 0}, 0xb0fa4b9c508de369ull},
      {{0, -2, 1}, 0x4c46daf0261e4689ull},
  });
}

}  // namespace
}  // namespace fernholt
