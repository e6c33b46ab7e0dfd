// The hell realm through the server loop: which chunks are rebuilt and with what, the ores run
// again, geysers only on stored sand, water removal, and the red sky table.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "engine/mapgen/chunk.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/hell/hell.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::hell {
namespace {

using qv::Vec3s;

qv::ModSpec hell_mod() { return {"hell", quivra_mapgen::test::mods_dir() / "hell", init}; }

struct Printed {
  std::vector<std::string> lines;
};

struct HellWorld : quivra_mapgen::test::RealmWorld {
  HellWorld() : RealmWorld({}, {}, {hell_mod()}) {
    server().state<State>().print = [this](const std::string& l) { server().state<Printed>().lines.push_back(l); };
  }
  std::vector<std::string>& printed() { return server().state<Printed>().lines; }
  int count(Vec3s min, Vec3s max, const std::string& name) {
    return static_cast<int>(qv::find_nodes_in_area(server().map(), min, max, {name}).positions.size());
  }
  std::string sky(const std::string& name) {
    auto* ev = server().objects().events_for(name);
    return ev && !ev->sky.empty() ? ev->sky.back().text : "";
  }
};

// Chunks are 80 nodes from -32: the one whose lowest y is `bottom`.
TEST(HellRealm, ChunksReachingIntoTheBandAreRebuiltWholeWithLavaOnlyBelowMinusTwentyFiveThousand) {
  const struct {
    int bottom;
    bool rebuilt;
    bool lava;
  } cases[] = {
      {-20032, true, false},  // reaches above the top: rebuilt up to -19953
      {-19952, false, false},
      {-25072, true, false},  // top -24993: air caves below -25000 too
      {-25152, true, true},
      {-30032, true, true},   // reaches below the bottom
  };
  for (const auto& c : cases) {
    HellWorld w;
    const Vec3s lo{-32, c.bottom, -32}, hi{47, c.bottom + 79, 47};
    w.ts.load_area(lo, hi);
    const int sand = w.count(lo, hi, "quivra_mapgen:subrosian_sand");
    const int ores = w.count(lo, hi, "quivra_mapgen:red_ore") + w.count(lo, hi, "quivra_mapgen:blue_ore") +
                     w.count(lo, hi, "quivra_mapgen:subrosian_stone") + w.count(lo, hi, "quivra_mapgen:geyser");
    const int air = w.count(lo, hi, "air"), lava = w.count(lo, hi, "default:lava_source");
    if (c.rebuilt) {
      // Every node of the chunk, also above -20000 or below -30000, is ground, ore or cave fill.
      EXPECT_EQ(sand + ores + air + lava, 80 * 80 * 80) << c.bottom;
      EXPECT_EQ(c.lava ? air : lava, 0) << c.bottom;
      if (sand > 10000) {
        EXPECT_GT(ores, 0) << c.bottom;
      }
      ASSERT_GE(w.printed().size(), 2u);
      EXPECT_EQ(w.printed()[0], "Hell generated at (-32 " + std::to_string(c.bottom) + " -32)");
      EXPECT_EQ(w.printed()[1].rfind("Hell generated chunk in ", 0), 0u);
    } else {
      EXPECT_TRUE(w.printed().empty());
    }
  }
}

// Rebuilt chunks keep every node's name, param2 and light: two side by side with air caves and a
// lava one below them, each folded into one number after all three are made.
TEST(HellRealm, RebuiltChunksKeepTheirNodesAndLight) {
  HellWorld w;
  const struct {
    Vec3s chunk;
    uint64_t hash;
  } pinned[] = {{{0, -313, 0}, 0xa1218d8d426b14f3ull},
                {{1, -313, 0}, 0x50ac3e6dd971ab83ull},
                {{0, -314, 0}, 0x28d3ed0ded353183ull}};
  for (const auto& c : pinned) w.server().generation_queue().generate_chunk(w.server(), qv::ChunkPos{c.chunk});
  for (const auto& c : pinned) {
    uint64_t h = 1469598103934665603ull;  // 64-bit FNV-1a
    auto mix = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    const Vec3s lo = qv::chunk_min(qv::ChunkPos{c.chunk}), hi = qv::chunk_max(qv::ChunkPos{c.chunk});
    for (int z = lo.z; z <= hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) {
          const qv::Node n = w.server().map().get_node({x, y, z});
          for (char ch : w.server().registry().node_name(n.content)) mix(static_cast<uint8_t>(ch));
          mix(0);
          mix(n.param2);
          mix(n.param1);
        }
    EXPECT_EQ(h, c.hash) << c.chunk.x << " " << c.chunk.y << " " << c.chunk.z << " got 0x" << std::hex << h;
  }
}

// Geysers come from the block-load handler alone: a freshly rebuilt chunk is new and gets none,
// while stored sand under air gets them at its first load after the hell mod came, never two
// within 5 nodes of each other.
TEST(HellRealm, GeysersComeOnlyToStoredSandAtItsFirstLoad) {
  {
    HellWorld w;
    const Vec3s lo{-32, -24992, -32}, hi{47, -24913, 47};
    w.ts.load_area(lo, hi);
    ASSERT_GT(w.count(lo, hi, "quivra_mapgen:subrosian_sand"), 10000);
    EXPECT_EQ(w.count(lo, hi, "quivra_mapgen:geyser"), 0);
  }
  quivra_mapgen::test::RealmWorld w;
  w.ts.join("alice");
  const Vec3s lo{-16, -25005, -16}, hi{31, -25005, 31};
  w.ts.load_area(lo - Vec3s{0, 8, 0}, hi + Vec3s{0, 8, 0});
  const qv::Node sand{*w.server().registry().content_id("quivra_mapgen:subrosian_sand")};
  for (int x = lo.x; x <= hi.x; ++x)
    for (int z = lo.z; z <= hi.z; ++z) w.server().map().set_node_raw({x, lo.y, z}, sand);
  std::vector<qv::ModSpec> with_hell = {{"default", default_::test::mod_dir(), default_::init}};
  for (auto& m : quivra_mapgen::test::realm_mods({}, {hell_mod()})) with_hell.push_back(std::move(m));
  w.ts.restart(std::move(with_hell));
  w.ts.join("alice");
  w.ts.load_area(lo - Vec3s{0, 8, 0}, hi + Vec3s{0, 8, 0});
  w.ts.teleport("alice", {8, -25004, 8});
  w.ts.step(0.2);
  const auto geysers = qv::find_nodes_in_area(w.server().map(), lo, hi, {"quivra_mapgen:geyser"}).positions;
  EXPECT_GT(geysers.size(), 0u);
  for (size_t i = 0; i < geysers.size(); ++i)
    for (size_t j = i + 1; j < geysers.size(); ++j) {
      const Vec3s d = geysers[i] - geysers[j];
      EXPECT_GT(std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}), 5);
    }
}

// Blocks stored before the hell mod came to the world lose their water inside the band.
TEST(HellRealm, StoredWaterInsideTheBandIsRemovedAtItsFirstLoadRiverWaterAndTheBorderKept) {
  quivra_mapgen::test::RealmWorld w;
  w.ts.join("alice");
  w.ts.load_area({0, -25010, 0}, {4, -25000, 4});
  w.ts.load_area({0, -20001, 0}, {4, -19999, 4});
  const auto id = [&](const char* n) { return qv::Node{*w.server().registry().content_id(n)}; };
  w.server().map().set_node_raw({1, -25005, 1}, id("default:water_source"));
  w.server().map().set_node_raw({2, -25005, 1}, id("default:river_water_source"));
  w.server().map().set_node_raw({1, -20000, 1}, id("default:water_source"));
  w.server().map().set_node_raw({2, -20001, 1}, id("default:water_source"));
  std::vector<qv::ModSpec> with_hell = {{"default", default_::test::mod_dir(), default_::init}};
  for (auto& m : quivra_mapgen::test::realm_mods({}, {hell_mod()})) with_hell.push_back(std::move(m));
  w.ts.restart(std::move(with_hell));
  w.ts.join("alice");
  w.ts.load_area({0, -25010, 0}, {4, -25000, 4});
  w.ts.load_area({0, -20001, 0}, {4, -19999, 4});
  w.ts.teleport("alice", {1, -25004, 1});
  w.ts.step(0.2);
  w.ts.teleport("alice", {1, -20000, 1});
  w.ts.step(0.2);
  EXPECT_EQ(w.ts.node({1, -25005, 1}).rfind("default:water", 0), std::string::npos);
  EXPECT_EQ(w.ts.node({2, -25005, 1}).rfind("default:river_water", 0), 0u);
  EXPECT_EQ(w.ts.node({1, -20000, 1}), "default:water_source");
  EXPECT_EQ(w.ts.node({2, -20001, 1}), "air");
}

TEST(HellRealm, EachPlayerGetsTheSkyOfTheirOwnPositionAtThePasses) {
  HellWorld w;
  w.ts.join("alice");
  w.ts.join("bob");
  w.ts.join("carol");
  w.ts.load_area({0, -25010, 0}, {4, -25000, 4});
  // Carol walks into the band before the first pass: not handled yet, she counts as having the
  // red sky, and the pass leaves her as she is.
  w.ts.teleport("carol", {0, -25000, 0});
  w.ts.teleport("alice", {0, -20000, 0});
  w.ts.clear_events("alice");
  w.ts.clear_events("bob");
  w.ts.clear_events("carol");
  w.printed().clear();
  w.ts.step(10.1);
  EXPECT_NE(w.sky("alice").find("type=regular"), std::string::npos);
  EXPECT_NE(w.sky("bob").find("type=regular"), std::string::npos);
  EXPECT_EQ(w.sky("carol"), "");
  EXPECT_EQ(std::count(w.printed().begin(), w.printed().end(), "set player to hell color"), 0);
  // Bob, given the regular sky, enters: red at the next pass; nothing changes while they stay.
  w.ts.teleport("bob", {0, -25000, 0});
  w.ts.clear_events("alice");
  w.ts.clear_events("bob");
  w.ts.step(10);
  EXPECT_NE(w.sky("bob").find("type=plain"), std::string::npos);
  EXPECT_NE(w.sky("bob").find("66,0,0"), std::string::npos);
  EXPECT_EQ(w.sky("alice"), "");
  EXPECT_EQ(std::count(w.printed().begin(), w.printed().end(), "set player to hell color"), 1);
  w.ts.clear_events("bob");
  w.ts.step(10);
  EXPECT_EQ(w.sky("bob"), "");
  // Crossing the border back gives the regular sky at the next pass.
  w.ts.teleport("bob", {0, -19999, 0});
  w.ts.step(10);
  EXPECT_NE(w.sky("bob").find("type=regular"), std::string::npos);
}

// A join inside gives the red sky at once and leaves the flag: a player whom a pass gave the
// regular sky before leaving gets the red one again at the next pass.
TEST(HellRealm, APlayerJoiningInsideTurnsRedAtOnce) {
  for (bool seen_outside : {false, true}) {
    HellWorld w;
    w.ts.join("alice");
    w.ts.load_area({0, -25010, 0}, {4, -25000, 4});
    if (seen_outside) w.ts.step(10.1);
    w.ts.teleport("alice", {0, -25000, 0});
    w.ts.leave("alice");
    w.printed().clear();
    w.ts.join("alice");
    EXPECT_EQ(std::count(w.printed().begin(), w.printed().end(), "set player to hell color"), 1);
    w.ts.step(10.1);
    EXPECT_EQ(std::count(w.printed().begin(), w.printed().end(), "set player to hell color"), seen_outside ? 2 : 1);
  }
}

}  // namespace
}  // namespace ashenvael::hell
