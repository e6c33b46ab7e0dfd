/*
 * Checks the map's node reads and writes, the hooks they run, node timers, loading and saving of
 * blocks, and support for falling and attached nodes. Tests load an area first, since a write to
 * an unloaded position is refused, and often set the hooks last so that the log holds just the
 * change under test. Storage tests keep blocks in a MemoryBlockStore and pass the time in by hand,
 * so time spent unloaded is the difference of two arguments. The batch test loads one prepared
 * store into two worlds, block by block and in one call, and expects the same result from both.
 */
#include "engine/world/map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world/block_serial.h"
#include "engine/world/tests/ascii_world.h"
#include "engine/world/timer_ref.h"

namespace qv {
namespace {

using testing_world::TestWorld;

// Hooks that record what ran and call test lambdas.
struct RecordingHooks : MapHooks {
  // Tests compare entries as whole strings, so the wording and spacing built below are part of
  // what they expect.
  std::vector<std::string> log;
  // Each of these may stay empty and is then skipped. They run after the entry is logged, so
  // changes made inside one are logged after the call that led to them.
  std::function<void(Vec3s)> construct, destruct;
  std::function<void(Vec3s, Node, Node)> changed;
  // Must be set before a hook that logs node names can run, because name() uses it unchecked.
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
  // The block covers 0 to 15 on each axis, so 16 and -1 are the first positions outside it.
  // Reading there is no error: get_node answers ignore, get_node_or_none an empty optional, and
  // set_node returns false.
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

// Block coordinates have to round down. Rounding toward zero would put -1 in block 0 together with
// 0, where it belongs to block -1, which covers -16 to -1.
TEST(MapReads, NegativeCoordinatesUseTheirOwnBlocks) {
  TestWorld w;
  w.load_area({-16, -16, -16}, {15, 15, 15});
  w.map.set_node({-1, -1, -1}, w.node("t:stone"));
  w.map.set_node({0, 0, 0}, w.node("t:glass"));
  EXPECT_EQ(w.map.get_node({-1, -1, -1}).content, w.id("t:stone"));
  EXPECT_EQ(w.map.get_node({0, 0, 0}).content, w.id("t:glass"));
  EXPECT_EQ(w.map.get_node({-16, -16, -16}).content, kContentAir);
  // Two blocks along each axis, 2 * 2 * 2 = 8; the writes added none.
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
  // Set only now, so that placing the stone leaves no entries in the log.
  w.map.set_hooks(&hooks);
  ASSERT_TRUE(w.map.set_node({1, 1, 1}, w.node("t:glass")));
  // The old node's destruct comes first and the change notice last, once the new node has been
  // constructed. after_destruct still gets the old node, though its place is already taken.
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"destruct (1,1,1)", "construct (1,1,1)",
                                                 "after_destruct (1,1,1) t:stone", "changed (1,1,1) t:stone>t:glass"}));
  EXPECT_EQ(w.map.find_meta({1, 1, 1}), nullptr);
  EXPECT_FALSE(w.map.timer({1, 1, 1}).is_started());

  hooks.log.clear();
  w.map.remove_node({1, 1, 1});
  EXPECT_EQ(w.map.get_node({1, 1, 1}).content, kContentAir);
  EXPECT_EQ(hooks.log.back(), "changed (1,1,1) t:glass>air");
}

// A swap changes the node but keeps what is attached to its position: of the recorded hooks just
// the change notice runs, and metadata and timer stay. set_node on the same position would clear
// both.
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
    // The hook runs with the new node already in place, so it can read its own content. The check
    // also ends the recursion: the stone set here comes back to this hook and is passed over.
    if (w.map.get_node(p).content == w.id("t:sand")) {
      w.map.set_node(p + Vec3s{0, 1, 0}, w.node("t:stone"));  // what the spawner spawns
      w.map.remove_node(p);                                    // and it vanishes
    }
  };
  // When the outer call returns it must not put the sand back over the air its own hook left
  // there.
  w.map.set_node({3, 3, 3}, w.node("t:sand"));
  EXPECT_EQ(w.map.get_node({3, 3, 3}).content, kContentAir);
  EXPECT_EQ(w.map.get_node({3, 4, 3}).content, w.id("t:stone"));
}

TEST(MapWrites, LongConstructionChainDoesNotGrowTheStack) {
  TestWorld w;
  RecordingHooks hooks;
  hooks.nodes = &w.nodes;
  constexpr int kLength = 10000;
  // One node more than the chain is long, so x = 10000 is loaded and the last check can tell that
  // the chain stopped at 9999.
  w.load_area({0, 0, 0}, {kLength, 0, 0});
  w.map.set_hooks(&hooks);
  std::vector<int> order;
  // Each stone built sets the next one, like a generator digging level after level.
  hooks.construct = [&](Vec3s p) {
    if (w.map.get_node(p).content != w.id("t:stone")) return;
    order.push_back(p.x);
    if (p.x + 1 < kLength) {
      // A set made deep in the chain must still report success to its caller, even if its hook has
      // to wait for the outer ones to return.
      EXPECT_TRUE(w.map.set_node(p + Vec3s{1, 0, 0}, w.node("t:stone")));
    }
  };
  ASSERT_TRUE(w.map.set_node({0, 0, 0}, w.node("t:stone")));
  ASSERT_EQ(order.size(), static_cast<size_t>(kLength));
  // Construction order must match the chain, from 0 up to 9999, with no node built twice or left
  // out.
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
  // The hook at x = 0, 1, 2 and 3 sets the next node and reads it back before returning, which
  // gives four entries; at x = 4 the chain ends. A short chain like this must not be put off, or
  // the read would find air.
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
  // The reference names its timer by map and position, so it still works below after the block was
  // unloaded and loaded again.
  NodeTimerRef timer(w.map, sapling);
  timer.start(10);
  std::vector<float> fired;
  auto handler = [&](Vec3s, float elapsed) {
    fired.push_back(elapsed);
    // False lets the timer end; true would start it again with the same timeout.
    return false;
  };
  w.map.step_timers(4, handler);
  EXPECT_FLOAT_EQ(timer.get_elapsed(), 4);
  // Unloaded at 100 and loaded at 3700, so the block is away for 3600 seconds. The step of 3600 in
  // between must not count as well, or that time would be added twice.
  ASSERT_TRUE(w.map.unload_block(block_of(sapling), 100.0));
  EXPECT_FALSE(w.map.is_loaded(sapling));
  w.map.step_timers(3600, handler);  // unloaded: nothing to step
  EXPECT_TRUE(fired.empty());
  ASSERT_EQ(w.map.load_block(block_of(sapling), 3700.0), LoadStatus::Loaded);
  // Loading adds the missed time but does not fire. The next step does, once, with 4 + 3600 + 0.5
  // = 3604.5, however many times the timeout of 10 fits into it.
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
  // Both timers are past their timeout of 2 after 2.5 seconds. A restart begins at 0 and does not
  // carry over the 0.5 left, and a timer set from the handler is not called again in the same
  // step.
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
  // A map of its own, because this one needs the log whose sink is read below; w lends only its
  // node table.
  Map map(w.nodes, &log);
  MemoryBlockStore store;
  map.set_store(&store);
  BlockPos bad{{2, -1, 3}};
  store.blocks[bad] = "\x01garbage";
  EXPECT_EQ(map.load_block(bad, 0), LoadStatus::Corrupt);
  EXPECT_TRUE(sink->contains(LogLevel::Error, "(2,-1,3)"));
  EXPECT_EQ(map.get_node(block_origin(bad)).content, kContentIgnore);
  // Neither generating nor creating may fill the gap: a new block here would be saved over the
  // stored row, which the last check wants unchanged.
  EXPECT_EQ(map.generate_block(bad, 0), nullptr);
  EXPECT_EQ(map.create_block(bad), nullptr);  // a generator may not overwrite it
  // Gives the save a good block to write, so it has to succeed despite the corrupt one.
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
  // x from 0 to 31 spans two blocks, and both are new to the store.
  EXPECT_EQ(saved.saved, 2u);
  EXPECT_EQ(w.map.save(11).saved, 0u);  // nothing changed since
  // The callback answers false for every block, so none is held back and both go.
  EXPECT_EQ(w.map.unload_unused(12, [](BlockPos) { return false; }), 2u);
  EXPECT_EQ(w.map.block_count(), 0u);
  // generate_block looks in the store first: the sand and its metadata come back, where a newly
  // made block would have lost them.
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
  // A map may remember that a block is not stored, but that answer must give way once the block
  // has been written or the store replaced.
  EXPECT_EQ(w.map.load_block(b, 0), LoadStatus::NotStored) << "asked again";
  w.map.create_block(b, Node{kContentAir});
  // x = 33 is the second column of block 2, which covers 32 to 47.
  w.map.set_node({33, 1, 1}, w.node("t:sand"));
  // No save is called here, so unloading itself has to write the changed block; the load after it
  // and the row copied further down depend on that.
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

// A store holding one block of each kind a batch meets, written by a world that knows two nodes
// the loading worlds lack ("gone:b", "gone:a": each loading world gives them unknown ids, which
// depend on the order they are met).
struct MixedStore {
  // A block is 16 nodes wide, so along x kUnknownB starts at 16, kUnknownA at 32 and kLoaded at
  // 80. kOutside would start at y = 31840, beyond the world's limits.
  static constexpr BlockPos kTimed{{0, 0, 0}}, kUnknownB{{1, 0, 0}}, kUnknownA{{2, 0, 0}}, kMissing{{3, 0, 0}},
      kCorrupt{{4, 0, 0}}, kLoaded{{5, 0, 0}}, kOutside{{0, 1990, 0}};
  MemoryBlockStore store;
  MixedStore() {
    TestWorld src;
    src.nodes.add("gone:b", {});
    src.nodes.add("gone:a", {});
    src.map.set_store(&store);
    // x up to 95 covers blocks 0 to 5, so the missing and the corrupt one are saved as good blocks
    // first and spoiled afterwards.
    src.load_area({0, 0, 0}, {95, 15, 15});
    src.map.set_node({1, 2, 3}, src.node("t:sand"));
    src.map.start_timer({1, 2, 3}, 100);
    // Leaves the timer at 2 of its 100 seconds, so the time before the save has to survive as
    // well.
    src.map.step_timers(2, [](Vec3s, float) { return false; });
    src.map.meta({4, 4, 4})->inventory().set_list("main", {ItemStack("old:pick"), ItemStack("t:stone", 5)});
    src.map.set_node({17, 0, 0}, src.node("gone:b"));
    src.map.set_node({33, 0, 0}, src.node("gone:a"));
    // This block holds both unknown names, and by position order gone:b is already known from the
    // block before when it is loaded.
    src.map.set_node({34, 0, 0}, src.node("gone:b"));
    src.map.set_node({80, 1, 1}, src.node("t:stone"));
    EXPECT_TRUE(src.map.save(10, true).ok);
    // Has to follow the save, which would otherwise write the row again.
    store.blocks.erase(kMissing);
    store.blocks[kCorrupt] = "\x01garbage";
  }
};

struct LoadingWorld {
  TestWorld w;
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
  Log log;
  // Declared after w and log because it refers to both; members are built in this order and
  // destroyed in reverse.
  Map map{w.nodes, &log};
  explicit LoadingWorld(BlockStore& store) {
    log.add_sink(sink);
    // The store holds a stack named old:pick, which must read back as t:pick through this alias.
    w.nodes.add_alias("old:pick", "t:pick");
    map.set_store(&store);
    // Loaded already, with other content than the store's.
    map.create_block(MixedStore::kLoaded, Node{w.id("t:glass")});
  }
};

TEST(MapBlocks, ABatchLoadDoesWhatLoadingEachBlockDoes) {
  MixedStore mixed;
  // Copied before any world touches the store, to compare with at the end.
  const std::string corrupt_row = mixed.store.blocks[MixedStore::kCorrupt];
  // kTimed and kMissing come twice. The second kTimed must find the block its first entry loaded,
  // even within one batch, while kMissing gets the same answer again.
  const std::vector<BlockPos> positions = {MixedStore::kTimed,   MixedStore::kUnknownB, MixedStore::kUnknownA,
                                           MixedStore::kMissing, MixedStore::kCorrupt,  MixedStore::kLoaded,
                                           MixedStore::kOutside, MixedStore::kTimed,    MixedStore::kMissing};
  const std::vector<LoadStatus> expected = {
      LoadStatus::Loaded,       LoadStatus::Loaded,        LoadStatus::Loaded,
      LoadStatus::NotStored,    LoadStatus::Corrupt,       LoadStatus::AlreadyLoaded,
      LoadStatus::OutsideWorld, LoadStatus::AlreadyLoaded, LoadStatus::NotStored};
  // Both worlds read the same store, so neither may save before both have loaded; the first save
  // comes in the loop below.
  LoadingWorld each(mixed.store), batch(mixed.store);
  std::vector<LoadStatus> each_status;
  for (BlockPos b : positions) each_status.push_back(each.map.load_block(b, 50));
  EXPECT_EQ(each_status, expected);
  EXPECT_EQ(batch.map.load_blocks(positions, 50), expected);

  // The unknown names got the same ids, in the order the positions meet them.
  ASSERT_TRUE(batch.w.nodes.id("gone:b") && batch.w.nodes.id("gone:a"));
  EXPECT_EQ(batch.w.nodes.id("gone:b"), each.w.nodes.id("gone:b"));
  EXPECT_EQ(batch.w.nodes.id("gone:a"), each.w.nodes.id("gone:a"));
  // gone:b is met first, in block 1, so it gets the lower id although it sorts after gone:a by
  // name.
  EXPECT_LT(*batch.w.nodes.id("gone:b"), *batch.w.nodes.id("gone:a"));
  // Block 2 names gone:b again and has to use the id given for block 1, not a second one.
  EXPECT_EQ(batch.map.get_node({34, 0, 0}).content, *batch.w.nodes.id("gone:b"));

  for (LoadingWorld* lw : {&each, &batch}) {
    SCOPED_TRACE(lw == &each ? "one by one" : "in one batch");
    Map& map = lw->map;
    for (BlockPos b : {MixedStore::kTimed, MixedStore::kUnknownB, MixedStore::kUnknownA})
      ASSERT_NE(map.get_block(b), nullptr) << to_string(b.p);
    // Serials rise by one in the order of the positions, so a batch must put its blocks into the
    // map in that order too. The missing, corrupt and loaded ones come later and do not disturb
    // the three.
    EXPECT_EQ(map.get_block(MixedStore::kTimed)->serial() + 1, map.get_block(MixedStore::kUnknownB)->serial());
    EXPECT_EQ(map.get_block(MixedStore::kUnknownB)->serial() + 1, map.get_block(MixedStore::kUnknownA)->serial());
    // Adding the waiting time to the timer and resolving the alias do not count as changes;
    // otherwise each load would cause a save.
    EXPECT_FALSE(map.get_block(MixedStore::kTimed)->modified);
    EXPECT_EQ(map.get_node({1, 2, 3}).content, lw->w.id("t:sand"));
    EXPECT_EQ(map.get_node({5 * 16, 0, 0}).content, lw->w.id("t:glass")) << "a loaded block stays as it was";
    // The timer ran 2 s, then waited from the save (10) to the load (50).
    EXPECT_FLOAT_EQ(map.timer({1, 2, 3}).elapsed, 42);
    EXPECT_EQ(map.find_meta({4, 4, 4})->inventory().get_stack("main", 0).name, "t:pick");
    EXPECT_EQ(map.find_meta({4, 4, 4})->inventory().get_stack("main", 1), ItemStack("t:stone", 5));
    // The loaded timer is stepped with the rest.
    std::vector<Vec3s> fired;
    // 42 + 60 = 102 passes the timeout of 100.
    map.step_timers(60, [&](Vec3s p, float) {
      fired.push_back(p);
      return false;
    });
    EXPECT_EQ(fired, (std::vector<Vec3s>{{1, 2, 3}}));
    // The corrupt block is reported once, kept out of the map and never overwritten.
    EXPECT_TRUE(map.is_corrupt(MixedStore::kCorrupt));
    // One line in all: the corrupt block is the only thing logged, and the unknown names add
    // nothing.
    EXPECT_EQ(lw->sink->lines().size(), 1u);
    EXPECT_TRUE(lw->sink->contains(LogLevel::Error, to_string(MixedStore::kCorrupt.p)));
    EXPECT_EQ(map.create_block(MixedStore::kCorrupt), nullptr);
    EXPECT_EQ(map.load_block(MixedStore::kMissing, 60), LoadStatus::NotStored);
    EXPECT_TRUE(map.save(70, true).ok);
  }
  EXPECT_EQ(mixed.store.blocks[MixedStore::kCorrupt], corrupt_row);
  // Rows are compared as serialized, which also covers what the checks above leave out. Each side
  // uses its own node table.
  for (BlockPos b : {MixedStore::kTimed, MixedStore::kUnknownB, MixedStore::kUnknownA})
    EXPECT_EQ(serialize_block(*batch.map.get_block(b), batch.w.nodes),
              serialize_block(*each.map.get_block(b), each.w.nodes))
        << to_string(b.p);
}

TEST(Support, FallingAndAttachedNodes) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  // Layers y = 0 and 1; rows are z = 0 and 1.
  w.draw({0, 0, 0}, {{"#.#..", "#####"},
                     {"SS#..", "F.#F."}});
  // For a torch, param2 gives the side it is fixed to: 3 is -x and 1 is down. This one looks at
  // (2,1,0), a stone; the next looks at this torch, which does not hold it.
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
  // Takes away the stone under the flower at (3,1,1), which counted as supported a moment ago.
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
  // The change notice has to run after the write, since is_supported must already see the gap. It
  // looks one node up only.
  hooks.changed = [&](Vec3s p, Node, Node) {
    Vec3s above = p + Vec3s{0, 1, 0};
    if (!w.map.is_supported(above)) would_fall.push_back(above);
  };
  w.map.set_hooks(&hooks);
  w.map.remove_node({0, 0, 0});
  // The upper sand is not listed: it still rests on the lower one, which nothing has moved yet.
  // Only a change at y = 1 would bring it up.
  EXPECT_EQ(would_fall, (std::vector<Vec3s>{{0, 1, 0}}));
}

}  // namespace
}  // namespace qv
