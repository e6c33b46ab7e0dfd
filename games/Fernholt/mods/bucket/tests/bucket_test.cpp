// Fernholt buckets through the server's use and place actions: taking up water and lava
// sources (not flowing liquid), pouring them back, a stack of empty buckets, and protection.
#include "games/Fernholt/mods/bucket/bucket.h"

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::bucket {
namespace {

using qv::Vec3s;

// Both tests act on a fresh BucketWorld, whose constructor lays a row of liquids on stone and
// joins alice and bob. The helper use() points a player at a node, and wielded() reads the held
// stack back as text. Assertions pair the node with the wielded stack, because taking up or
// pouring must change both together and a refusal must change neither.
std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

struct BucketWorld : default_::test::World {
  BucketWorld() : World({{"bucket", mod_dir(), init}, default_::test::guard_for_bob()}) {
    // The first string is y = 0 and the second y = 1, with x counting up from -1. So water stands
    // at {-1, 1, 0}, lava at {0, 1, 0} and flowing water at {1, 1, 0}.
    ts.set_layers({-1, 0, 0}, {"sssss", "wlfa "}, {{'s', "default:stone"},
                                                  {'w', "default:water_source"},
                                                  {'l', "default:lava_source"},
                                                  {'f', "default:water_flowing"},
                                                  {'a', "air"}});
    for (const char* who : {"alice", "bob"}) join_near_origin(who);
  }
  void use(const std::string& who, Vec3s at) { ts.use(who, qv::PointedThing::node(at, at + Vec3s{0, 1, 0})); }
  std::string wielded(const std::string& who) { return ts.player(who).get_wielded_item().to_string(); }
};

TEST(FernholtBucket, TakesUpSourcesAndPoursThemBack) {
  struct Case {
    Vec3s at;
    const char* full;  // "" = refused
  } cases[] = {{{-1, 1, 0}, "bucket:bucket_water"}, {{0, 1, 0}, "bucket:bucket_lava"}, {{1, 1, 0}, ""}};
  for (const auto& c : cases) {
    // A new world for each row, so no row sees a node or bucket changed by the one before.
    BucketWorld w;
    const std::string before = w.ts.node(c.at);
    w.ts.wield("alice", kEmpty);
    w.use("alice", c.at);
    if (!*c.full) {
      EXPECT_EQ(w.wielded("alice"), kEmpty);
      EXPECT_EQ(w.ts.node(c.at), before);
      continue;
    }
    EXPECT_EQ(w.wielded("alice"), c.full);
    EXPECT_EQ(w.ts.node(c.at), "air");
    // Points at the stone below, so the liquid goes back into the position just emptied.
    w.ts.place("alice", c.at - Vec3s{0, 1, 0}, c.at);
    EXPECT_EQ(w.ts.node(c.at), before);
    EXPECT_EQ(w.wielded("alice"), kEmpty);
  }
}

TEST(FernholtBucket, OneOfAStackIsFilledAndProtectionRefuses) {
  BucketWorld w;
  w.ts.wield("alice", std::string(kEmpty) + " 3");
  w.use("alice", {-1, 1, 0});
  // The other two empty buckets still fill the wielded slot, so the full one has to land elsewhere
  // in "main".
  EXPECT_EQ(w.wielded("alice"), std::string(kEmpty) + " 2");
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("bucket:bucket_water"), 1);
  w.ts.set_layers({3, 1, 0}, {"w"}, {{'w', "default:water_source"}});
  w.ts.wield("bob", kEmpty);
  w.use("bob", {3, 1, 0});
  EXPECT_EQ(w.ts.node({3, 1, 0}), "default:water_source");
  EXPECT_EQ(w.wielded("bob"), kEmpty);
  // Pouring is refused too: {4, 1, 0} has to stay air.
  w.ts.wield("bob", "bucket:bucket_lava");
  w.ts.place("bob", {4, 0, 0}, {4, 1, 0});
  EXPECT_EQ(w.ts.node({4, 1, 0}), "air");
}

}  // namespace
}  // namespace fernholt::bucket
