/*
 * Checks listing, creating and deleting worlds against real folders in a temporary directory. A
 * world is a folder holding a world.conf, whose gameid the list filters by. The tests also check
 * that bad names and worlds in use are refused, and that a refused delete leaves the files in
 * place.
 */
#include "engine/menu/world_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/storage/world_lock.h"
#include "testing/temp_dir.h"

namespace qv {
namespace {

TEST(WorldList, ListsWorldsByNameAndFiltersByGame) {
  qv::testing::TempDir dir("worlds");
  dir.write("beta/world.conf", "gameid = Ashenvael\n");
  dir.write("Alpha/world.conf", "gameid = Fernholt\n");
  dir.write("alpha2/world.conf", "gameid = Ashenvael\nbackend = sqlite3\n");
  // A folder without world.conf and a plain file are both left out, hence three entries.
  dir.write("no_world/readme.txt", "not a world");
  dir.write("plain_file", "x");
  WorldList list(dir.path());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.get(0)->name, "Alpha");
  EXPECT_EQ(list.get(1)->name, "alpha2");
  EXPECT_EQ(list.get(2)->name, "beta");
  list.set_filter("Ashenvael");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.get(0)->name, "alpha2");
  // Indexes count within the filtered list: beta moves from 2 to 1 once Alpha is filtered out.
  EXPECT_EQ(list.index_of("beta"), 1u);
  EXPECT_EQ(list.index_of("Alpha"), std::nullopt);
  EXPECT_EQ(list.get(5), nullptr);
}

TEST(WorldList, CreateAndDeleteRefuseNamesOutsideTheFolder) {
  qv::testing::TempDir dir("worlds");
  // A real world beside the worlds folder, so "../outside" names something that exists and must be
  // refused for its name, not because nothing is there.
  dir.write("outside/world.conf", "gameid = x\n");
  std::filesystem::path worlds = dir.path() / "worlds";
  std::filesystem::create_directories(worlds);
  // An absolute name such as "/tmp" matters because joining it to a path replaces the base folder.
  for (const char* bad : {"", ".", "..", "../outside", "a/b", "/tmp"}) {
    EXPECT_FALSE(create_world(worlds, bad, "Ashenvael").ok) << bad;
    EXPECT_FALSE(delete_world(worlds, bad).ok) << bad;
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "outside" / "world.conf"));

  WorldResult made = create_world(worlds, "My World", "Ashenvael");
  ASSERT_TRUE(made.ok) << made.error;
  // A name already taken is refused, and so is an empty game id on the next line.
  EXPECT_FALSE(create_world(worlds, "My World", "Ashenvael").ok);
  EXPECT_FALSE(create_world(worlds, "Other", "").ok);
  WorldList list(worlds);
  list.set_filter("Ashenvael");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.get(0)->gameid, "Ashenvael");

  std::filesystem::create_directories(worlds / "not_a_world");
  EXPECT_FALSE(delete_world(worlds, "not_a_world").ok);
  EXPECT_TRUE(delete_world(worlds, "My World").ok);
  // The list was filled before the delete, so it has to read the folder again.
  list.refresh();
  EXPECT_EQ(list.size(), 0u);
}

// A world in use is not deleted, nor are files of a world in use that another world's links reach;
// the refusal is the lock's, as Play gives it. Once released, the world goes with its links.
TEST(WorldList, DeleteRefusesAWorldInUse) {
  qv::testing::TempDir dir("worlds");
  dir.write("worlds/Alpha/world.conf", "gameid = Ashenvael\n");
  dir.write("worlds/Alpha/map.db", "blocks");
  dir.write("worlds/Beta/world.conf", "gameid = Ashenvael\n");
  // Beta's map.db is a link into Alpha, which ties the two worlds together.
  std::filesystem::create_symlink(dir.file("worlds/Alpha/map.db"), dir.file("worlds/Beta/map.db"));
  const std::filesystem::path worlds = dir.file("worlds");
  {
    // Just Beta is locked, yet deleting Alpha must fail too, since Beta's link uses Alpha's
    // map.db.
    WorldLock::Take held = WorldLock::take(worlds / "Beta");
    ASSERT_TRUE(held.lock) << held.error;
    for (const char* name : {"Alpha", "Beta"}) {
      WorldResult r = delete_world(worlds, name);
      EXPECT_FALSE(r.ok) << name;
      EXPECT_NE(r.error.find(" is in use by another process"), std::string::npos) << r.error;
    }
    // The test holds the lock itself, so the pid in the message is its own.
    EXPECT_EQ(
        delete_world(worlds, "Beta").error,
        "world " + (worlds / "Beta").string() + " is in use by another process (pid " + std::to_string(getpid()) + ")");
    EXPECT_EQ(dir.read("worlds/Alpha/map.db"), "blocks");
    EXPECT_EQ(dir.read("worlds/Beta/world.conf"), "gameid = Ashenvael\n");
  }
  // The lock ended with the block above. Beta goes first, and Alpha's file must outlive the link
  // to it.
  EXPECT_TRUE(delete_world(worlds, "Beta").ok);
  EXPECT_EQ(dir.read("worlds/Alpha/map.db"), "blocks");  // the link went, not its file
  EXPECT_TRUE(delete_world(worlds, "Alpha").ok);
  EXPECT_FALSE(std::filesystem::exists(worlds / "Alpha"));
  EXPECT_FALSE(std::filesystem::exists(worlds / "Beta"));
}

}  // namespace
}  // namespace qv
