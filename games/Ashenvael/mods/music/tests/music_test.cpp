// The music through the server loop: the boss theme at once and again after its length, the
// village theme never with only five village blocks, and nothing with the setting at 0.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/music/music.h"

namespace ashenvael::music {
namespace {

qv::ModSpec music_mod() { return {"music", qv::testing::source_path(__FILE__).parent_path().parent_path(), init}; }

// Stand-ins for the realm's boss block and roof slab.
void blocks(qv::ModContext& ctx) {
  ctx.registry().register_node(":quivra_mapgen:spawn_bongo", {.description = "Bongo spawner"});
  ctx.registry().register_node(":stairs:slab_red", {.description = "Red slab"});
}

struct Concert : default_::test::World {
  explicit Concert(std::vector<std::pair<std::string, std::string>> settings = {})
      : World({{"blocks", qv::testing::source_path(__FILE__).parent_path(), blocks}, music_mod()}, options(settings)) {
    join_near_origin();
  }
  static qv::testing::TestServerOptions options(std::vector<std::pair<std::string, std::string>> s) {
    qv::testing::TestServerOptions o;
    o.settings = std::move(s);
    return o;
  }
  void put(qv::Vec3s p, const char* name) { server().map().set_node(p, qv::Node{*reg().content_id(name)}); }
  int heard(const std::string& track) {
    int n = 0;
    for (const auto& e : ts.sounds("alice")) n += e.spec.name == track;
    return n;
  }
};

TEST(Music, ABossBlockNearPlaysItsThemeAtOnceAndAgainAfterItEnds) {
  Concert w;
  w.put({2, 1, 0}, "quivra_mapgen:spawn_bongo");
  w.ts.step(0.1);
  EXPECT_EQ(w.heard(kBossTrack.name), 1);
  w.ts.step(104, 1);
  EXPECT_EQ(w.heard(kBossTrack.name), 1);
  w.ts.step(1.2, 0.1);
  EXPECT_EQ(w.heard(kBossTrack.name), 2);
}

// What is near is counted in every step: a block set beside a player who has stood there a while
// is heard in the very next step, and one removed is no longer counted.
TEST(Music, ABossBlockSetBesideAPlayerIsHeardInTheNextStep) {
  Concert w;
  w.ts.step(0.5, 0.1);
  w.put({2, 1, 0}, "quivra_mapgen:spawn_bongo");
  w.ts.step(0.1);
  EXPECT_EQ(w.heard(kBossTrack.name), 1);
  w.put({2, 1, 0}, "air");
  w.ts.step(106, 1);
  EXPECT_EQ(w.heard(kBossTrack.name), 1);
}

TEST(Music, ExactlyFiveVillageBlocksNeverCallTheVillageTheme) {
  Concert w;
  for (int16_t x = 1; x <= 5; ++x) w.put({x, 1, 0}, "stairs:slab_red");
  w.ts.step(200, 1);
  EXPECT_EQ(w.heard(kVillageTrack.name), 0);
  EXPECT_EQ(count_nearby(w.server(), w.ts.player("alice").get_pos()).village, 5);
}

TEST(Music, SettingItToZeroRegistersNothing) {
  for (const char* value : {"0", "1"}) {
    SCOPED_TRACE(value);
    Concert w(std::vector<std::pair<std::string, std::string>>{{"music", value}});
    w.put({2, 1, 0}, "quivra_mapgen:spawn_bongo");
    w.ts.step(1.1);
    EXPECT_EQ(w.heard(kBossTrack.name), value[0] == '1' ? 1 : 0);
  }
}

}  // namespace
}  // namespace ashenvael::music
