// A process killed in the middle of a save leaves the world of one save or the next.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

using Checkpoint = Server::SaveCheckpoint;

TEST(CrashSafety, AKillDuringASaveKeepsTheDugItemInTheMapOrInTheInventory) {
  // What makes the save after the dig: the periodic save, or the player leaving.
  enum class SavedBy { Interval, Leaving };
  struct Case {
    SavedBy saved_by;
    Checkpoint kill_at;
    bool new_save_kept;
    bool server_waits = true;  // false: the server thread steps on while the writer is killed
  };
  const Case kCases[] = {
      {SavedBy::Interval, Checkpoint::BlocksWritten, false},
      {SavedBy::Interval, Checkpoint::PlayersWritten, false},
      {SavedBy::Interval, Checkpoint::Committed, true},
      {SavedBy::Leaving, Checkpoint::BlocksWritten, false},
      {SavedBy::Leaving, Checkpoint::Committed, true},
      {SavedBy::Interval, Checkpoint::PlayersWritten, false, false},
      {SavedBy::Leaving, Checkpoint::Committed, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.saved_by)) + "/" + std::to_string(static_cast<int>(c.kill_at)) +
                 (c.server_waits ? "" : "/behind"));
    testing::TestServer ts(test_content::with_content(), {.wait_for_saves = c.server_waits});
    ts.join("alice");
    ts.teleport("alice", {0, 1, 2});
    ts.set_layers({0, 0, 0}, {"s"}, {{'s', "testmod:stone"}});
    ts.stop();

    // The child digs the stone and is killed at the checkpoint of the next save.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ts.restart();
      ts.join("alice");
      ts.wield("alice", "");
      if (!ts.dig("alice", {0, 0, 0}).ok) _exit(2);
      ts->set_save_checkpoint_hook([&](Checkpoint point) {
        if (point == c.kill_at) raise(SIGKILL);
      });
      if (c.saved_by == SavedBy::Interval)
        ts.step(6);
      else
        ts->leave("alice");
      // The save may be written behind: the child ends only once it is.
      ts->wait_for_saves();
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);

    ASSERT_TRUE(ts.restart());
    ts.join("alice");
    const bool in_map = ts.node({0, 0, 0}) == "testmod:stone";
    const bool in_inventory = ts.player("alice").inventory().contains_item("main", ItemStack("testmod:cobble", 1));
    EXPECT_NE(in_map, in_inventory) << "in the map: " << in_map << ", in the inventory: " << in_inventory;
    EXPECT_EQ(in_inventory, c.new_save_kept);
  }
}

// The world's lock goes with the process that holds it, however it ends: a kill -9 leaves no
// stale lock.
TEST(CrashSafety, AWorldLockedByAKilledProcessStartsAgain) {
  testing::TestServer ts(test_content::with_content());
  ts.stop();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!ts.try_restart()) _exit(2);
    const char started = 1;
    if (write(ready[1], &started, 1) != 1) _exit(3);
    for (;;) pause();
  }
  close(ready[1]);
  char started = 0;
  ASSERT_EQ(read(ready[0], &started, 1), 1) << "the child's server did not start";
  close(ready[0]);

  EXPECT_FALSE(ts.try_restart());
  EXPECT_EQ(ts->start_refusal(), "world " + ts->world_path().string() + " is in use by another process (pid " +
                                     std::to_string(child) + ")");
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(ts.restart());
}

}  // namespace
}  // namespace qv
