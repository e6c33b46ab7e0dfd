#include "engine/menu/world_list.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace qv {
namespace {

TEST(WorldList, ListsWorldsByNameAndFiltersByGame) {
  qv::testing::TempDir dir("worlds");
  dir.write("beta/world.conf", "gameid = Ashenvael\n");
  dir.write("Alpha/world.conf", "gameid = Fernholt\n");
  dir.write("alpha2/world.conf", "gameid = Ashenvael\nbackend = sqlite3\n");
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
  EXPECT_EQ(list.index_of("beta"), 1u);
  EXPECT_EQ(list.index_of("Alpha"), std::nullopt);
  EXPECT_EQ(list.get(5), nullptr);
}

TEST(WorldList, CreateAndDeleteRefuseNamesOutsideTheFolder) {
  qv::testing::TempDir dir("worlds");
  dir.write("outside/world.conf", "gameid = x\n");
  std::filesystem::path worlds = dir.path() / "worlds";
  std::filesystem::create_directories(worlds);
  for (const char* bad : {"", ".", "..", "../outside", "a/b", "/tmp"}) {
    EXPECT_FALSE(create_world(worlds, bad, "Ashenvael").ok) << bad;
    EXPECT_FALSE(delete_world(worlds, bad).ok) << bad;
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "outside" / "world.conf"));

  WorldResult made = create_world(worlds, "My World", "Ashenvael");
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_FALSE(create_world(worlds, "My World", "Ashenvael").ok);
  EXPECT_FALSE(create_world(worlds, "Other", "").ok);
  WorldList list(worlds);
  list.set_filter("Ashenvael");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.get(0)->gameid, "Ashenvael");

  std::filesystem::create_directories(worlds / "not_a_world");
  EXPECT_FALSE(delete_world(worlds, "not_a_world").ok);
  EXPECT_TRUE(delete_world(worlds, "My World").ok);
  list.refresh();
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
}  // namespace qv
