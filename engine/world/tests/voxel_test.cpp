#include "engine/world/voxel.h"

#include <gtest/gtest.h>

#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::TestWorld;

TEST(VoxelBox, IndexRunsXThenYThenZ) {
  VoxelBox a({-2, 0, 5}, {1, 2, 6});
  EXPECT_EQ(a.volume(), 4u * 3u * 2u);
  EXPECT_EQ(a.index(-2, 0, 5), 0u);
  EXPECT_EQ(a.index(-1, 0, 5), 1u);
  EXPECT_EQ(a.index(-2, 1, 5), a.y_stride());
  EXPECT_EQ(a.index(-2, 0, 6), a.z_stride());
  for (size_t i = 0; i < a.volume(); ++i) ASSERT_EQ(a.index(a.position(i)), i);
  EXPECT_TRUE(VoxelBox({0, 0, 0}, {-1, 0, 0}).empty());
}

TEST(VoxelBuffer, ReadsWholeBlocksAndIgnoreWhereNothingIsLoaded) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.map.set_node_raw({3, 4, 5}, w.node("t:stone"));
  VoxelBuffer vm;
  VoxelBox area = vm.read_from_map(w.map, {2, 2, 2}, {20, 3, 3});
  EXPECT_EQ(area.min, (Vec3s{0, 0, 0}));
  EXPECT_EQ(area.max, (Vec3s{31, 15, 15}));
  EXPECT_EQ(vm.get_node({3, 4, 5})->content, w.id("t:stone"));
  EXPECT_EQ(vm.get_node({20, 0, 0})->content, kContentIgnore);
  EXPECT_EQ(vm.get_node({32, 0, 0}), std::nullopt);
  EXPECT_FALSE(vm.set_node({-1, 0, 0}, w.node("t:stone")));
  EXPECT_FALSE(vm.set_data(std::vector<ContentId>(3)));
  // Read again over the same room where the stone's block is now absent: "ignore", no stone left.
  vm.set_node({3, 4, 5}, w.node("t:stone"));
  vm.read_from_map(w.map, {18, 2, 2}, {40, 3, 3});
  EXPECT_EQ(vm.get_node({18, 0, 0})->content, kContentIgnore);
  EXPECT_EQ(vm.changed_count(), 0u);
  vm.read_from_map(w.map, {2, 2, 2}, {20, 3, 3});
  EXPECT_EQ(vm.get_node({3, 4, 5})->content, w.id("t:stone"));
}

TEST(VoxelBuffer, BuffersOverOneAreaKeepEachOthersWrites) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  VoxelBuffer a, b;
  a.read_from_map(w.map, {0, 0, 0}, {15, 15, 15});
  b.read_from_map(w.map, {0, 0, 0}, {15, 15, 15});
  a.set_node({1, 1, 1}, w.node("t:stone"));
  std::vector<ContentId> data = b.get_data();
  data[b.area().index(2, 2, 2)] = w.id("t:sand");
  ASSERT_TRUE(b.set_data(data));
  EXPECT_EQ(b.changed_count(), 1u);
  a.write_to_map(w.map);
  WriteBackResult r = b.write_to_map(w.map);
  EXPECT_EQ(r.written, 1u);
  EXPECT_EQ(w.map.get_node({1, 1, 1}).content, w.id("t:stone"));  // not overwritten by b's stale copy
  EXPECT_EQ(w.map.get_node({2, 2, 2}).content, w.id("t:sand"));
}

TEST(VoxelBuffer, WriteBackRunsNoHooksThenLightsAndQueuesLiquids) {
  struct Hooks : MapHooks {
    int calls = 0;
    void on_construct(Vec3s) override { ++calls; }
    void on_node_changed(Vec3s, Node, Node) override { ++calls; }
  } hooks;
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.map.set_hooks(&hooks);
  VoxelBuffer vm;
  vm.read_from_map(w.map, {0, 0, 0}, {15, 15, 15});
  vm.set_node({5, 5, 5}, w.node("t:torch"));
  vm.set_node({8, 1, 8}, w.node("t:water_source"));
  vm.write_to_map(w.map);
  EXPECT_EQ(hooks.calls, 0);
  EXPECT_EQ(w.map.find_meta({5, 5, 5}), nullptr);
  EXPECT_EQ(w.map.get_node({5, 7, 5}).light(LightBank::Night), 11);
  EXPECT_GT(w.map.liquid_queue_size(), 0u);
}

TEST(VoxelBuffer, AWalledInSourceMassStaysOffTheLiquidQueueWhileOneWithAnOutletIsQueued) {
  for (bool outlet : {false, true}) {
    TestWorld w;
    w.load_area({0, 0, 0}, {15, 15, 15});
    VoxelBuffer vm;
    vm.read_from_map(w.map, {0, 0, 0}, {15, 15, 15});
    // Stone round a 4 x 4 x 4 mass of sources.
    for (int z = 2; z <= 7; ++z)
      for (int y = 2; y <= 7; ++y)
        for (int x = 2; x <= 7; ++x) {
          const bool inside = x > 2 && x < 7 && y > 2 && y < 7 && z > 2 && z < 7;
          vm.set_node({x, y, z}, w.node(inside ? "t:water_source" : "t:stone"));
        }
    if (outlet) vm.set_node({7, 4, 4}, Node{kContentAir});
    vm.write_to_map(w.map);
    if (outlet) {
      EXPECT_GT(w.map.liquid_queue_size(), 0u);
      EXPECT_LT(w.map.liquid_queue_size(), 64u);
    } else {
      EXPECT_EQ(w.map.liquid_queue_size(), 0u);
    }
  }
}

// One cell written at the east face of a block of sand, its neighbour across the face already in
// the map: the write-back looks into the next block to tell whether a liquid wakes.
TEST(VoxelBuffer, AWrittenCellWakesTheLiquidAcrossABlockFaceOnlyWhereItCouldFlow) {
  const struct {
    const char* written;  // at (15, 4, 4)
    const char* beside;   // at (16, 4, 4), the next block
    size_t queued;
  } cases[] = {
      {"t:water_source", "air", 1},          // a source with an outlet over the face
      {"t:water_source", "t:stone", 0},      // walled in
      {"t:stone", "t:water_flowing", 2},     // a solid wakes a flowing neighbour and itself
      {"t:stone", "t:water_source", 0},      // ... but not a source
      {"air", "t:water_source", 2},          // an opened cell wakes a source beside it
      {"t:water_flowing", "t:stone", 1},     // flowing is always queued
  };
  for (const auto& c : cases) {
    TestWorld w;
    w.load_area({0, 0, 0}, {31, 15, 15});
    for (int z = 0; z <= 15; ++z)
      for (int y = 0; y <= 15; ++y)
        for (int x = 0; x <= 31; ++x) w.map.set_node_raw({x, y, z}, w.node("t:sand"));
    w.map.set_node_raw({16, 4, 4}, w.node(c.beside));
    VoxelBuffer vm;
    vm.read_from_map(w.map, {0, 0, 0}, {15, 15, 15});
    vm.set_node({15, 4, 4}, w.node(c.written));
    vm.write_to_map(w.map);
    EXPECT_EQ(w.map.liquid_queue_size(), c.queued) << c.written << " beside " << c.beside;
  }
}

TEST(VoxelBuffer, ClearsMetadataAndTimersOnlyWhereAskedAndTheContentChanged) {
  struct Case {
    const char* what;
    OverwrittenMeta meta;
    bool change_content;  // else only param2 changes
    bool kept;
  } cases[] = {
      {"kept by default", OverwrittenMeta::Keep, true, true},
      {"cleared where the content changed", OverwrittenMeta::Clear, true, false},
      {"kept where only param2 changed", OverwrittenMeta::Clear, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    w.load_area({0, 0, 0}, {15, 15, 15});
    const Vec3s p{4, 4, 4};
    w.map.set_node(p, w.node("t:stone"));
    w.map.meta(p)->set_string("infotext", "full");
    w.map.start_timer(p, 5);
    VoxelBuffer vm;
    vm.read_from_map(w.map, p, p);
    vm.set_node(p, c.change_content ? Node{kContentAir} : Node{w.id("t:stone"), 0, 3});
    vm.write_to_map(w.map, true, c.meta);
    EXPECT_EQ(w.map.find_meta(p) != nullptr, c.kept);
    EXPECT_EQ(w.map.timer(p).is_started(), c.kept);
  }
}

// Two worlds of open sky over a stone floor: one changed through a buffer written back with
// write_to_map_relit, the other node by node with set_node; their light must be the same, also
// below and beside the written cells' box, where a box relight would leave stale sunlight.
TEST(VoxelBuffer, RelitWriteBackLightsAsNodeByNodeChanges) {
  struct Change {
    Vec3s pos;
    const char* node;
  };
  const struct {
    const char* what;
    std::vector<Change> changes;
  } cases[] = {
      {"a roof high over the floor", {{{4, 40, 4}, "t:stone"}, {{5, 40, 4}, "t:stone"}, {{4, 40, 5}, "t:stone"}}},
      {"a torch and glass", {{{8, 2, 8}, "t:torch"}, {{8, 30, 8}, "t:glass"}}},
      {"the floor swapped for sand", {{{1, 0, 1}, "t:sand"}, {{14, 0, 14}, "t:sand"}}},
      {"a hole in the floor", {{{6, 0, 6}, "air"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld relit, one_by_one;
    for (TestWorld* w : {&relit, &one_by_one}) {
      w->load_area({0, -16, 0}, {15, 47, 15});
      for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x)
          for (int y = -16; y <= 0; ++y) w->map.set_node_raw({x, y, z}, w->node("t:stone"));
      w->map.update_lighting({0, -16, 0}, {15, 47, 15});
    }
    VoxelBuffer vm;
    vm.read_from_map(relit.map, {0, 0, 0}, {15, 47, 15});
    for (const Change& ch : c.changes) {
      vm.set_node(ch.pos, relit.node(ch.node));
      one_by_one.map.set_node(ch.pos, one_by_one.node(ch.node));
    }
    EXPECT_EQ(vm.write_to_map_relit(relit.map).written, c.changes.size());
    for (int z = 0; z < 16; ++z)
      for (int y = -16; y <= 47; ++y)
        for (int x = 0; x < 16; ++x) {
          const Node a = relit.map.get_node({x, y, z}), b = one_by_one.map.get_node({x, y, z});
          ASSERT_EQ(a.content, b.content) << x << " " << y << " " << z;
          ASSERT_EQ(a.param1, b.param1) << x << " " << y << " " << z;
        }
  }
  // Under the roof the sunlight is gone all the way down, far below the written cells.
  TestWorld w;
  w.load_area({0, -16, 0}, {15, 47, 15});
  w.map.update_lighting({0, -16, 0}, {15, 47, 15});
  VoxelBuffer vm;
  vm.read_from_map(w.map, {0, 0, 0}, {15, 47, 15});
  vm.set_node({4, 40, 4}, w.node("t:stone"));
  vm.write_to_map_relit(w.map);
  EXPECT_LT(w.map.get_node({4, 2, 4}).light(LightBank::Day), 15);
}

}  // namespace
}  // namespace qv
