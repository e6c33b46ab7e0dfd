// Blocks dropped with background writes on: they load back as they were left while their write
// waits, a later save never lands under an earlier dropped write, and a refused write keeps them.
#include "engine/world/block_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "engine/world/map.h"
#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::TestWorld;

// A store in memory whose writes wait while it is held and fail while it refuses; it cannot hold
// blocks over kMostBytes.
class HeldStore final : public BlockStore {
 public:
  StoreLoad load(BlockPos pos) override {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(pos);
    if (it == blocks_.end()) return {};
    return {StoreStatus::Ok, it->second, {}};
  }
  StoreSave save_batch(const std::vector<std::pair<BlockPos, std::string>>& batch) override {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return !held_; });
    if (refusing_) return {false, "disk full"};
    for (const auto& [pos, data] : batch) blocks_[pos] = data;
    return {};
  }
  std::vector<BlockPos> list_blocks() override { return {}; }
  static constexpr size_t kMostBytes = 64 * 1024;
  std::optional<std::string> refuses_block(std::string_view serialized) const override {
    if (serialized.size() <= kMostBytes) return std::nullopt;
    return "too big";
  }
  bool holds(BlockPos pos) {
    std::lock_guard lock(mutex_);
    return blocks_.count(pos) != 0;
  }

  void hold(bool on) {
    {
      std::lock_guard lock(mutex_);
      held_ = on;
    }
    released_.notify_all();
  }
  void refuse(bool on) {
    std::lock_guard lock(mutex_);
    refusing_ = on;
  }
  size_t stored() {
    std::lock_guard lock(mutex_);
    return blocks_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::map<BlockPos, std::string> blocks_;
  bool held_ = false, refusing_ = false;
};

const auto kDropAll = [](BlockPos) { return false; };

TEST(BackgroundWrites, DroppedBlocksLoadBackAsLeftAndALaterSaveLandsLast) {
  TestWorld w;
  HeldStore store;
  w.map.set_store(&store);
  w.load_area({0, 0, 0}, {31, 15, 15});
  w.map.set_node({3, 4, 5}, w.node("t:sand"));
  w.map.meta({3, 4, 5})->set_int("count", 7);
  ASSERT_TRUE(w.map.set_background_writes(true));
  store.hold(true);
  // The caller goes on while the write waits.
  EXPECT_EQ(w.map.unload_unused(1, kDropAll), 2u);
  EXPECT_EQ(store.stored(), 0u);
  ASSERT_EQ(w.map.load_block({{0, 0, 0}}, 2), LoadStatus::Loaded);
  EXPECT_EQ(w.map.get_node({3, 4, 5}).content, w.id("t:sand"));
  EXPECT_EQ(w.map.find_meta({3, 4, 5})->get_int("count"), 7);
  // Changed and saved again: the save waits for the dropped write, so the newer bytes win.
  w.map.set_node({3, 4, 5}, w.node("t:stone"));
  store.hold(false);
  ASSERT_TRUE(w.map.save(3).ok);
  ASSERT_TRUE(w.map.set_background_writes(false));
  EXPECT_EQ(store.stored(), 2u);

  TestWorld fresh;
  fresh.map.set_store(&store);
  ASSERT_EQ(fresh.map.load_block({{0, 0, 0}}, 4), LoadStatus::Loaded);
  EXPECT_EQ(fresh.map.get_node({3, 4, 5}).content, fresh.id("t:stone"));
  ASSERT_EQ(fresh.map.load_block({{1, 0, 0}}, 4), LoadStatus::Loaded);
}

// A map of the test world's nodes on a HeldStore, keeping its log lines.
struct LoggedMap {
  TestWorld w;
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
  Log log;
  Map map{w.nodes, &log};
  HeldStore store;
  LoggedMap() {
    log.add_sink(sink);
    map.set_store(&store);
  }
};

TEST(BackgroundWrites, ARefusedWriteIsReportedKeptAndWrittenLater) {
  LoggedMap logged;
  auto& [w, sink, log, map, store] = logged;
  map.create_block({{0, 0, 0}}, Node{kContentAir});
  map.set_node({1, 1, 1}, w.node("t:sand"));
  ASSERT_TRUE(map.set_background_writes(true));
  store.refuse(true);
  EXPECT_EQ(map.unload_unused(1, kDropAll), 1u);
  EXPECT_FALSE(map.set_background_writes(false)) << "the write was refused";
  EXPECT_TRUE(sink->contains(LogLevel::Error, "disk full"));
  // Nothing is lost: the block loads from what waits to be written.
  ASSERT_EQ(map.load_block({{0, 0, 0}}, 2), LoadStatus::Loaded);
  EXPECT_EQ(map.get_node({1, 1, 1}).content, w.id("t:sand"));
  map.set_node({2, 2, 2}, w.node("t:stone"));
  EXPECT_FALSE(map.save(3).ok) << "a save must not pass over the refused blocks";
  store.refuse(false);
  EXPECT_TRUE(map.save(4).ok);
  EXPECT_TRUE(map.set_background_writes(false));

  TestWorld fresh;
  fresh.map.set_store(&store);
  ASSERT_EQ(fresh.map.load_block({{0, 0, 0}}, 5), LoadStatus::Loaded);
  EXPECT_EQ(fresh.map.get_node({1, 1, 1}).content, fresh.id("t:sand"));
  EXPECT_EQ(fresh.map.get_node({2, 2, 2}).content, fresh.id("t:stone"));
}

// A block the store cannot hold, dropped behind or saved at once: the others of its batch are
// written, it is logged and stays changed (coming back changed when dropped), and once it
// shrinks the next save writes it.
TEST(BackgroundWrites, ABlockTheStoreCannotHoldIsLeftOutAndWrittenOnceItShrinks) {
  enum class Path { DroppedBehind, Saved };
  for (Path path : {Path::DroppedBehind, Path::Saved}) {
    SCOPED_TRACE(path == Path::Saved ? "saved" : "dropped behind");
    LoggedMap logged;
    auto& [w, sink, log, map, store] = logged;
    const BlockPos big{{0, 0, 0}}, small{{1, 0, 0}};
    map.create_block(big, Node{kContentAir});
    map.create_block(small, Node{kContentAir});
    map.meta({1, 1, 1})->set_string("text", std::string(HeldStore::kMostBytes + 1, 'x'));
    map.mark_modified({1, 1, 1});
    map.set_node({17, 1, 1}, w.node("t:sand"));

    if (path == Path::DroppedBehind) {
      ASSERT_TRUE(map.set_background_writes(true));
      EXPECT_EQ(map.unload_unused(1, kDropAll), 2u);
      map.wait_for_writes();
      ASSERT_EQ(map.load_block(big, 2), LoadStatus::Loaded);
    } else {
      SaveResult r = map.save(2);
      EXPECT_TRUE(r.ok) << r.error;
      EXPECT_EQ(r.saved, 1u);
      EXPECT_EQ(r.left_out, 1u);
    }
    EXPECT_TRUE(store.holds(small));
    EXPECT_FALSE(store.holds(big));
    EXPECT_TRUE(sink->contains(LogLevel::Error, "Map: block (0,0,0) cannot be written (too big)"));
    ASSERT_TRUE(map.get_block(big));
    EXPECT_TRUE(map.get_block(big)->modified);
    EXPECT_EQ(map.find_meta({1, 1, 1})->get_string("text").size(), HeldStore::kMostBytes + 1);

    map.meta({1, 1, 1})->set_string("text", "shortened");
    EXPECT_TRUE(map.save(3).ok);
    EXPECT_EQ(map.unsaved_block_count(), 0u);
    EXPECT_TRUE(map.set_background_writes(false));
    TestWorld fresh;
    fresh.map.set_store(&store);
    ASSERT_EQ(fresh.map.load_block(big, 4), LoadStatus::Loaded);
    EXPECT_EQ(fresh.map.find_meta({1, 1, 1})->get_string("text"), "shortened");
  }
}

}  // namespace
}  // namespace qv
