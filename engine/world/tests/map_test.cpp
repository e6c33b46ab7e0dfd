#include "engine/world/map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world/tests/ascii_world.h"
#include "engine/world/timer_ref.h"

namespace qv {
namespace {

using testing_world::TestWorld;

// Hooks that record what ran and call test lambdas.
struct RecordingHooks : MapHooks {
  std::vector<std::string> log;
  std::function<void(Vec3s)> construct, destruct;
  std::function<void(Vec3s, Node, Node)> changed;
  const NodeTable* nodes = nullptr;
  std::string name(Node n) const { return nodes->name(n.content); }
  void on_construct(Vec3s p) override {
    log.push_back("construct " + to_string(p));
    if (construct) construct(p);
  }
  void on_destruct(Vec3s p) override {
    log.push_back("destruct " + to_string(p));
    if (destruct) destruct(p);
  }
  void after_destruct(Vec3s p, Node old) override { log.push_back("after_destruct " + to_string(p) + " " + name(old)); }
  void on_node_changed(Vec3s p, Node old, Node now) override {
    log.push_back("changed " + to_string(p) + " " + name(old) + ">" + name(now));
    if (changed) changed(p, old, now);
  }
};

TEST(MapReads, UnloadedOutsideAndLoadedPositions) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  struct Case {
    Vec3s pos;
    bool loaded;
  } cases[] = {{{0, 0, 0}, true}, {{15, 15, 15}, true}, {{16, 0, 0}, false}, {{-1, 0, 0}, false}, {{0, 31000, 0}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.pos));
    EXPECT_EQ(w.map.is_loaded(c.pos), c.loaded);
    EXPECT_EQ(w.map.get_node_or_none(c.pos).has_value(), c.loaded);
    EXPECT_EQ(w.map.get_node(c.pos).content, c.loaded ? kContentAir : kContentIgnore);
    EXPECT_EQ(w.map.set_node(c.pos, w.node("t:stone")), c.loaded);
  }
  // A position beyond the world's limits is never stored, even when its block would exist.
  EXPECT_EQ(w.map.create_block(block_of({0, 30960, 0})), nullptr);
}

TEST(MapReads, NegativeCoordinatesUseTheirOwnBlocks) {
  TestWorld w;
  w.load_area({-16, -16, -16}, {15, 15, 15});
  w.map.set_node({-1, -1, -1}, w.node("t:stone"));
  w.map.set_node({0, 0, 0}, w.node("t:glass"));
  EXPECT_EQ(w.map.get_node({-1, -1, -1}).content, w.id("t:stone"));
  EXPECT_EQ(w.map.get_node({0, 0, 0}).content, w.id("t:glass"));
  EXPECT_EQ(w.map.get_node({-16, -16, -16}).content, kContentAir);
  EXPECT_EQ(w.map.block_count(), 8u);
}

TEST(MapWrites, SetRunsHooksInOrderAndClearsMetadata) {
  TestWorld w;
  RecordingHooks hooks;
  hooks.nodes = &w.nodes;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.map.set_node({1, 1, 1}, w.node("t:stone"));
  w.map.meta({1, 1, 1})->set_string("owner", "ann");
  w.map.start_timer({1, 1, 1}, 5);
  w.map.set_hooks(&hooks);
  ASSERT_TRUE(w.map.set_node({1, 1, 1}, w.node("t:glass")));
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"destruct (1,1,1)", "construct (1,1,1)",
                                                 "after_destruct (1,1,1) t:stone", "changed (1,1,1) t:stone>t:glass"}));
  EXPECT_EQ(w.map.find_meta({1, 1, 1}), nullptr);
  EXPECT_FALSE(w.map.timer({1, 1, 1}).is_started());

  hooks.log.clear();
  w.map.remove_node({1, 1, 1});
  EXPECT_EQ(w.map.get_node({1, 1, 1}).content, kContentAir);
  EXPECT_EQ(hooks.log.back(), "changed (1,1,1) t:glass>air");
}

TEST(MapWrites, SwapKeepsMetadataAndTimerAndRunsNoNodeHooks) {
  TestWorld w;
  RecordingHooks hooks;
  hooks.nodes = &w.nodes;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.map.set_node({2, 2, 2}, Node{w.id("t:stone"), 0, 3});
  w.map.meta({2, 2, 2})->set_string("infotext", "Chest");
  w.map.start_timer({2, 2, 2}, 8);
  w.map.set_hooks(&hooks);
  ASSERT_TRUE(w.map.swap_node({2, 2, 2}, Node{w.id("t:glass"), 9, 7}));
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"changed (2,2,2) t:stone>t:glass"}));
  Node n = w.map.get_node({2, 2, 2});
  EXPECT_EQ(n.content, w.id("t:glass"));
  EXPECT_EQ(n.param2, 7);
  ASSERT_NE(w.map.find_meta({2, 2, 2}), nullptr);
  EXPECT_EQ(w.map.find_meta({2, 2, 2})->get_string("infotext"), "Chest");
  EXPECT_EQ(w.map.timer({2, 2, 2}).timeout, 8);
}

TEST(MapWrites, HookMaySetNodesAndASpawnerRemovesItself) {
  TestWorld w;
  RecordingHooks hooks;
  hooks.nodes = &w.nodes;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.map.set_hooks(&hooks);
  hooks.construct = [&](Vec3s p) {
    if (w.map.get_node(p).content == w.id("t:sand")) {
      w.map.set_node(p + Vec3s{0, 1, 0}, w.node("t:stone"));  // what the spawner spawns
      w.map.remove_node(p);                                    // and it vanishes
    }
  };
  w.map.set_node({3, 3, 3}, w.node("t:sand"));
  EXPECT_EQ(w.map.get_node({3, 3, 3}).content, kContentAir);
  EXPECT_EQ(w.map.get_node({3, 4, 3}).content, w.id("t:stone"));
}

TEST(MapWrites, LongConstructionChainDoesNotGrowTheStack) {
  TestWorld w;
  RecordingHooks hooks;
  hooks.nodes = &w.nodes;
  constexpr int kLength = 10000;
  w.load_area({0, 0, 0}, {kLength, 0, 0});
  w.map.set_hooks(&hooks);
  std::vector<int> order;
  // Each stone built sets the next one, like a generator digging level after level.
  hooks.construct = [&](Vec3s p) {
    if (w.map.get_node(p).content != w.id("t:stone")) return;
    order.push_back(p.x);
    if (p.x + 1 < kLength) {
      EXPECT_TRUE(w.map.set_node(p + Vec3s{1, 0, 0}, w.node("t:stone")));
    }
  };
  ASSERT_TRUE(w.map.set_node({0, 0, 0}, w.node("t:stone")));
  ASSERT_EQ(order.size(), static_cast<size_t>(kLength));
  for (int i = 0; i < kLength; ++i) ASSERT_EQ(order[i], i);
  EXPECT_EQ(w.map.get_node({kLength - 1, 0, 0}).content, w.id("t:stone"));
  EXPECT_EQ(w.map.get_node({kLength, 0, 0}).content, kContentAir);
}

TEST(MapWrites, NestedSetsWithinTheDepthAreVisibleAtOnce) {
  TestWorld w;
  RecordingHooks hooks;
  hooks.nodes = &w.nodes;
  w.load_area({0, 0, 0}, {15, 0, 0});
  w.map.set_hooks(&hooks);
  std::vector<bool> seen;
  hooks.construct = [&](Vec3s p) {
    if (p.x >= 4) return;
    Vec3s next = p + Vec3s{1, 0, 0};
    w.map.set_node(next, w.node("t:stone"));
    seen.push_back(w.map.get_node(next).content == w.id("t:stone"));
  };
  w.map.set_node({0, 0, 0}, w.node("t:stone"));
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true}));
}

TEST(NodeTimers, FireOnceWithTheWholeTimeTheBlockWasUnloaded) {
  TestWorld w;
  MemoryBlockStore store;
  w.map.set_store(&store);
  w.load_area({0, 0, 0}, {15, 15, 15});
  Vec3s sapling{4, 1, 4};
  NodeTimerRef timer(w.map, sapling);
  timer.start(10);
  std::vector<float> fired;
  auto handler = [&](Vec3s, float elapsed) {
    fired.push_back(elapsed);
    return false;
  };
  w.map.step_timers(4, handler);
  EXPECT_FLOAT_EQ(timer.get_elapsed(), 4);
  ASSERT_TRUE(w.map.unload_block(block_of(sapling), 100.0));
  EXPECT_FALSE(w.map.is_loaded(sapling));
  w.map.step_timers(3600, handler);  // unloaded: nothing to step
  EXPECT_TRUE(fired.empty());
  ASSERT_EQ(w.map.load_block(block_of(sapling), 3700.0), LoadStatus::Loaded);
  w.map.step_timers(0.5f, handler);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], 4 + 3600 + 0.5, 0.01);
  EXPECT_FALSE(timer.is_started());
  w.map.step_timers(100, handler);
  EXPECT_EQ(fired.size(), 1u);
}

TEST(NodeTimers, RestartAndNewTimeoutFromTheHandler) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.map.start_timer({1, 1, 1}, 2);
  w.map.start_timer({2, 2, 2}, 2);
  int calls = 0;
  w.map.step_timers(2.5f, [&](Vec3s p, float) {
    ++calls;
    if (p == Vec3s{2, 2, 2}) w.map.start_timer(p, 30);  // a new timeout wins over the restart
    return true;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(w.map.timer({1, 1, 1}), (NodeTimer{2, 0}));
  EXPECT_EQ(w.map.timer({2, 2, 2}), (NodeTimer{30, 0}));
}

TEST(MapBlocks, CorruptStoredBlockIsReportedLeftAloneAndAnsweredIgnore) {
  TestWorld w;
  auto sink = std::make_shared<MemorySink>();
  Log log;
  log.add_sink(sink);
  Map map(w.nodes, &log);
  MemoryBlockStore store;
  map.set_store(&store);
  BlockPos bad{{2, -1, 3}};
  store.blocks[bad] = "\x01garbage";
  EXPECT_EQ(map.load_block(bad, 0), LoadStatus::Corrupt);
  EXPECT_TRUE(sink->contains(LogLevel::Error, "(2,-1,3)"));
  EXPECT_EQ(map.get_node(block_origin(bad)).content, kContentIgnore);
  EXPECT_EQ(map.generate_block(bad, 0), nullptr);
  EXPECT_EQ(map.create_block(bad), nullptr);  // a generator may not overwrite it
  map.create_block({{0, 0, 0}}, Node{kContentAir});
  EXPECT_TRUE(map.save(1).ok);
  EXPECT_EQ(store.blocks[bad], "\x01garbage");
}

TEST(MapBlocks, SavedBlocksComeBackWithTheirContent) {
  TestWorld w;
  MemoryBlockStore store;
  w.map.set_store(&store);
  w.load_area({0, 0, 0}, {31, 15, 15});
  w.map.set_node({3, 4, 5}, w.node("t:sand"));
  w.map.meta({3, 4, 5})->set_int("count", 7);
  SaveResult saved = w.map.save(10);
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.saved, 2u);
  EXPECT_EQ(w.map.save(11).saved, 0u);  // nothing changed since
  EXPECT_EQ(w.map.unload_unused(12, [](BlockPos) { return false; }), 2u);
  EXPECT_EQ(w.map.block_count(), 0u);
  EXPECT_NE(w.map.generate_block({{0, 0, 0}}, 13), nullptr);
  EXPECT_EQ(w.map.get_node({3, 4, 5}).content, w.id("t:sand"));
  EXPECT_EQ(w.map.find_meta({3, 4, 5})->get_int("count"), 7);
  EXPECT_EQ(w.map.load_block({{5, 5, 5}}, 13), LoadStatus::NotStored);
}

TEST(MapBlocks, ABlockAnsweredMissingLoadsOnceItWasMadeAndSaved) {
  TestWorld w;
  MemoryBlockStore store;
  w.map.set_store(&store);
  const BlockPos b{{2, 0, 0}};
  EXPECT_EQ(w.map.load_block(b, 0), LoadStatus::NotStored);
  EXPECT_EQ(w.map.load_block(b, 0), LoadStatus::NotStored) << "asked again";
  w.map.create_block(b, Node{kContentAir});
  w.map.set_node({33, 1, 1}, w.node("t:sand"));
  ASSERT_TRUE(w.map.unload_block(b, 1));
  EXPECT_EQ(w.map.load_block(b, 2), LoadStatus::Loaded);
  EXPECT_EQ(w.map.get_node({33, 1, 1}).content, w.id("t:sand"));
  // A new store is asked afresh.
  const BlockPos c{{3, 0, 0}};
  EXPECT_EQ(w.map.load_block(c, 3), LoadStatus::NotStored);
  MemoryBlockStore other;
  other.blocks[c] = store.blocks[b];
  w.map.set_store(&other);
  EXPECT_EQ(w.map.load_block(c, 4), LoadStatus::Loaded);
}

TEST(Support, FallingAndAttachedNodes) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  // Layers y = 0 and 1; rows are z = 0 and 1.
  w.draw({0, 0, 0}, {{"#.#..", "#####"},
                     {"SS#..", "F.#F."}});
  w.map.set_node_raw({3, 1, 0}, Node{w.id("t:torch"), 0, 3});  // hangs on -x: stone
  w.map.set_node_raw({4, 1, 0}, Node{w.id("t:torch"), 0, 3});  // hangs on -x: the other torch
  w.map.set_node_raw({4, 1, 1}, Node{w.id("t:torch"), 0, 1});  // stands on the floor
  struct Case {
    Vec3s pos;
    bool supported;
  } cases[] = {
      {{0, 1, 0}, true},  {{1, 1, 0}, false},  // sand on stone, sand over a hole
      {{0, 1, 1}, true},  {{3, 1, 1}, true},   // flowers on stone
      {{3, 1, 0}, true},  {{4, 1, 0}, false},  // torches against stone and against a torch
      {{4, 1, 1}, true},  {{1, 1, 1}, true},   // torch on the floor; air needs nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.pos));
    EXPECT_EQ(w.map.is_supported(c.pos), c.supported);
  }
  w.map.set_node_raw({3, 0, 1}, Node{kContentAir});
  EXPECT_FALSE(w.map.is_supported({3, 1, 1}));
  // Unloaded ground counts as support: nothing falls into the unknown.
  w.map.set_node_raw({5, 0, 5}, w.node("t:sand"));
  EXPECT_TRUE(w.map.is_supported({5, 0, 5}));
}

TEST(Support, ChangeHookLetsTheServerCheckTheNodeAbove) {
  TestWorld w;
  RecordingHooks hooks;
  hooks.nodes = &w.nodes;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.draw({0, 0, 0}, {{"#"}, {"S"}, {"S"}});
  std::vector<Vec3s> would_fall;
  hooks.changed = [&](Vec3s p, Node, Node) {
    Vec3s above = p + Vec3s{0, 1, 0};
    if (!w.map.is_supported(above)) would_fall.push_back(above);
  };
  w.map.set_hooks(&hooks);
  w.map.remove_node({0, 0, 0});
  EXPECT_EQ(would_fall, (std::vector<Vec3s>{{0, 1, 0}}));
}

}  // namespace
}  // namespace qv
