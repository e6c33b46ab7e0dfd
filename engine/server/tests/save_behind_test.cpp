// Saves written behind by the map's writer thread: what is in flight reads back as saved, a
// refused save loses nothing, and shutting down writes everything.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/core/text.h"
#include "engine/objects/player_store.h"
#include "engine/server/tests/test_content.h"
#include "testing/raw_block_rows.h"
#include "testing/test_server.h"

namespace qv {
namespace {

using Checkpoint = Server::SaveCheckpoint;

// Holds the writer inside its transaction, once its blocks are written, until released. The
// hook keeps its state, so it may outlive the holder.
class HeldWriter {
 public:
  explicit HeldWriter(Server& server) : state_(std::make_shared<State>()) {
    server.set_save_checkpoint_hook([state = state_](Checkpoint point) {
      if (point != Checkpoint::BlocksWritten) return;
      std::unique_lock lock(state->mutex);
      state->held = true;
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->released; });
    });
  }
  ~HeldWriter() { release(); }
  void wait_until_held() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->held; });
  }
  void release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false;
  };
  std::shared_ptr<State> state_;
};

testing::TestServerOptions saving_each_second() {
  // One active block: the player moves off a block without land being made round the new one.
  return {.settings = {{"map_save_interval", "1"}, {"active_block_range", "0"}}, .wait_for_saves = false};
}

std::filesystem::path map_db(const testing::TestServer& ts) { return ts.dir().path() / "world" / "map.db"; }
std::filesystem::path players_db(const testing::TestServer& ts) { return ts.dir().path() / "world" / "players.db"; }

// The player moves two blocks away, and every block but the player's leaves memory.
void leave_the_block(testing::TestServer& ts, const std::string& name) {
  ts.teleport(name, {40, 1, 3});
  ts.step(0.1);
  ts->unload_inactive_blocks();
}

bool saved_inventory_holds(const testing::TestServer& ts, const std::string& name, const ItemStack& stack) {
  auto store = PlayerStore::open(players_db(ts));
  std::optional<PlayerData> d = store ? store->load(name) : std::nullopt;
  return d && d->inventory.contains_item("main", stack);
}

TEST(SaveBehind, ABlockUnloadedWhileItsSaveIsWrittenLoadsBackAsChanged) {
  testing::TestServer ts(test_content::with_content(), saving_each_second());
  const Vec3s at{3, 0, 3};
  const BlockPos block = block_of(at);
  ts.join("alice");
  ts.teleport("alice", {3, 1, 3});
  ts.set_layers(at, {"s"}, {{'s', "testmod:stone"}});
  HeldWriter held(ts.server());
  ts.step(1);  // the periodic save takes the block
  held.wait_until_held();

  leave_the_block(ts, "alice");
  ASSERT_EQ(ts->map().get_block(block), nullptr);
  EXPECT_EQ(testing::read_raw_row(map_db(ts), block), "") << "the save is not committed yet";
  ts->load_area(at, at);
  EXPECT_EQ(ts.node(at), "testmod:stone");

  // Shutting down while the save is still being written writes it and everything after it.
  ts.set_layers(at + Vec3s{1, 0, 0}, {"d"}, {{'d', "testmod:dirt"}});
  held.release();
  ts.stop();
  EXPECT_NE(testing::read_raw_row(map_db(ts), block), "");
  ASSERT_TRUE(ts.restart());
  ts->load_area(at, at);
  EXPECT_EQ(ts.node(at), "testmod:stone");
  EXPECT_EQ(ts.node(at + Vec3s{1, 0, 0}), "testmod:dirt");
}

TEST(SaveBehind, APlayerWhoLeavesAndComesBackAtOnceHasTheirNewestData) {
  testing::TestServer ts(test_content::with_content(), saving_each_second());
  const ItemStack dirt("testmod:dirt", 7);
  ts.join("alice");
  ts.player("alice").inventory().add_item(ts->registry(), "main", dirt);
  HeldWriter held(ts.server());
  ts.leave("alice");
  held.wait_until_held();
  EXPECT_FALSE(saved_inventory_holds(ts, "alice", dirt)) << "the save is not committed yet";
  ts.join("alice");
  EXPECT_TRUE(ts.player("alice").inventory().contains_item("main", dirt));
  held.release();
  ts->wait_for_saves();
  EXPECT_TRUE(saved_inventory_holds(ts, "alice", dirt));
}

void rename_table(const std::filesystem::path& db, const std::string& from, const std::string& to) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.string().c_str(), &h), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(h, ("ALTER TABLE " + from + " RENAME TO " + to).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(h);
  sqlite3_close(h);
}

TEST(SaveBehind, ARefusedSaveIsReportedAndWrittenWithTheNextOne) {
  // What writes the refused save: the next periodic save, or shutting down.
  enum class Next { Periodic, Shutdown };
  for (Next next : {Next::Periodic, Next::Shutdown}) {
    SCOPED_TRACE(next == Next::Periodic ? "periodic" : "shutdown");
    testing::TestServer ts(test_content::with_content(), saving_each_second());
    const Vec3s at{3, 0, 3};
    const BlockPos block = block_of(at);
    const ItemStack dirt("testmod:dirt", 7);
    auto commits = std::make_shared<std::atomic<int>>(0);
    ts->set_save_checkpoint_hook([commits](Checkpoint point) {
      if (point == Checkpoint::Committed) ++*commits;
    });
    ts.join("alice");
    ts.teleport("alice", {3, 1, 3});
    ts.step(1);
    ts->wait_for_saves();
    const std::string row_before = testing::read_raw_row(map_db(ts), block);
    ASSERT_NE(row_before, "");

    // Without players.db's table the players cannot be written, and with them the whole save.
    rename_table(players_db(ts), "player", "player_away");
    ts.set_layers(at, {"s"}, {{'s', "testmod:stone"}});
    ts.player("alice").inventory().add_item(ts->registry(), "main", dirt);
    const int commits_before = *commits;
    ts.step(1);
    ts->wait_for_saves();
    EXPECT_TRUE(ts.log_contains(LogLevel::Error, "saving the map failed"));
    EXPECT_EQ(*commits, commits_before) << "a refused save is not reported as committed";
    EXPECT_EQ(testing::read_raw_row(map_db(ts), block), row_before);
    // Its block leaves memory meanwhile and comes back as changed.
    leave_the_block(ts, "alice");
    ASSERT_EQ(ts->map().get_block(block), nullptr);
    ts->load_area(at, at);
    EXPECT_EQ(ts.node(at), "testmod:stone");

    rename_table(players_db(ts), "player_away", "player");
    if (next == Next::Periodic) {
      ts.step(1);
      ts->wait_for_saves();
      EXPECT_GT(*commits, commits_before);
    } else {
      ts.stop();
    }
    EXPECT_NE(testing::read_raw_row(map_db(ts), block), row_before);
    EXPECT_TRUE(saved_inventory_holds(ts, "alice", dirt));
    ASSERT_TRUE(ts.restart());
    ts->load_area(at, at);
    EXPECT_EQ(ts.node(at), "testmod:stone");
  }
}

// A disk that stays full refuses every periodic save: the refusal is logged once a minute, with
// the count of saves refused since, and the end of it once a save gets through.
TEST(SaveBehind, SavesRefusedOnAndOnAreLoggedOnceAMinuteWithTheirCount) {
  testing::TestServer ts(test_content::with_content(), {.settings = {{"map_save_interval", "1"}}});
  ts.join("alice");
  ts.step(1);
  rename_table(players_db(ts), "player", "player_away");
  ts.step(150);
  std::vector<std::string> refused;
  for (const auto& line : ts.log_lines())
    if (line.find("saving the map failed") != std::string::npos) refused.push_back(line);
  ASSERT_EQ(refused.size(), 3u) << join(ts.log_lines(), "\n");  // at 0, 60 and 120 s
  EXPECT_EQ(refused[0].find("since the last report"), std::string::npos) << refused[0];
  for (size_t i = 1; i < refused.size(); ++i)
    EXPECT_NE(refused[i].find(" saves refused since the last report)"), std::string::npos) << refused[i];

  rename_table(players_db(ts), "player_away", "player");
  ts.step(2);
  EXPECT_TRUE(ts.log_contains(LogLevel::Info, "the map is saved again"));
  EXPECT_TRUE(ts->shutdown());
}

// A final save that fails says so and what is lost; time.txt stays as of the last save that was
// committed, so it never runs ahead of the map.
TEST(SaveBehind, AFinalSaveThatFailsIsReportedAndLeavesTheTimeAsLastSaved) {
  testing::TestServer ts(test_content::with_content());
  ts.join("alice");
  ts.step(6);  // a periodic save is committed
  const std::string time_before = ts.dir().read("world/time.txt");
  ASSERT_NE(time_before, "");
  rename_table(players_db(ts), "player", "player_away");
  ts.set_layers({3, 0, 3}, {"s"}, {{'s', "testmod:stone"}});
  ts.step(3);
  EXPECT_FALSE(ts->shutdown());
  EXPECT_FALSE(ts->shutdown()) << "asked again, the answer stays";
  EXPECT_NE(ts->save_failure().find("changed blocks and the players' data since the last save could not be written"),
            std::string::npos)
      << ts->save_failure();
  EXPECT_EQ(ts.dir().read("world/time.txt"), time_before);
}

// A block too big for map.db (a mod writing 65 MiB of metadata) is left out of each save, named in
// the log with why, and stays changed: the other blocks and the players are written at every save
// all the same, and once the block shrinks the next save writes it as it is then. Left oversized
// until shutdown, it is the one thing the final save reports lost.
TEST(SaveBehind, ABlockTooBigToWriteHoldsBackNoOtherAndIsWrittenOnceItShrinks) {
  for (const bool shrinks : {true, false}) {
    SCOPED_TRACE(shrinks ? "shrinks" : "stays too big");
    testing::TestServer ts(test_content::with_content(), saving_each_second());
    const Vec3s sign{3, 0, 3}, other{3, 0, 19};
    ASSERT_NE(block_of(sign), block_of(other));
    const ItemStack dirt("testmod:dirt", 7);
    ts.join("alice");
    ts.teleport("alice", {3, 1, 3});
    ts.set_layers(sign, {"s"}, {{'s', "testmod:stone"}});
    ts.set_layers(other, {"s"}, {{'s', "testmod:stone"}});
    ts.step(1);
    ts->wait_for_saves();

    ts->map().meta(sign)->set_string("text", std::string(size_t{65} << 20, 'x'));
    ts->map().mark_modified(sign);
    // Two saves in a row, each with its own change elsewhere: both are written.
    for (const char* node : {"testmod:dirt", "testmod:stone"}) {
      const std::string before = testing::read_raw_row(map_db(ts), block_of(other));
      ts.set_layers(other, {"n"}, {{'n', node}});
      ts.step(1);
      ts->wait_for_saves();
      EXPECT_NE(testing::read_raw_row(map_db(ts), block_of(other)), before) << node;
    }
    ts.player("alice").inventory().add_item(ts->registry(), "main", dirt);
    ts.step(1);
    ts->wait_for_saves();
    EXPECT_TRUE(saved_inventory_holds(ts, "alice", dirt));
    // Told once, not at every save.
    const auto lines = ts.log_lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                              return l.find("Map: block (0,0,0) cannot be written (its data takes ") !=
                                     std::string::npos;
                            }),
              1)
        << join(lines, "\n").substr(0, 4000);
    EXPECT_FALSE(ts.log_contains(LogLevel::Error, "saving the map failed"));

    if (shrinks) {
      ts->map().meta(sign)->set_string("text", "shortened");
      ts->map().mark_modified(sign);
      ts.step(1);
      ts->wait_for_saves();
      EXPECT_TRUE(ts->shutdown());
    } else {
      EXPECT_FALSE(ts->shutdown());
      EXPECT_NE(ts->save_failure().find("1 changed blocks could not be written and are lost"), std::string::npos)
          << ts->save_failure();
    }
    ASSERT_TRUE(ts.restart());
    ts.join("alice");
    ts->load_area(sign, other);
    const NodeMeta* meta = ts->map().find_meta(sign);
    EXPECT_EQ(meta ? meta->get_string("text") : "", shrinks ? "shortened" : "");
    EXPECT_EQ(ts.node(other), "testmod:stone");
    EXPECT_TRUE(ts.player("alice").inventory().contains_item("main", dirt));
  }
}

}  // namespace
}  // namespace qv
