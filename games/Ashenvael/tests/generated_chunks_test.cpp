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
      {{0, 0, 0}, 0xffabda50a162236bull},    {{1, 0, 0}, 0x97cbc8354d5d89aeull},  {{0, 0, 1}, 0xbdea7d491ad4a333ull},
      {{0, 1, 0}, 0xbe7ff86a1750cf66ull},    {{0, -1, 0}, 0x6b94919d95c33b87ull}, {{-1, -2, 0}, 0x762a2909213d96b6ull},
      {{0, -313, 0}, 0x620c4cadc7ed4018ull},
  });
}

}  // namespace
}  // namespace ashenvael
