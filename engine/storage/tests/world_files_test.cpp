/*
 * Checks a world folder's settings files and file names: what is written reads back equal, bad
 * lines are reported without failing the whole read, and names that could lead out of the folder
 * are refused. The tests that write files do so in a temporary directory removed at the end.
 */
#include "engine/storage/world_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/fs.h"

namespace qv {
namespace {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/qv_world_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(WorldFiles, WorldConfAndMapgenConfRoundTrip) {
  TempDir dir;
  WorldFolder folder(dir.path / "world");
  ASSERT_TRUE(folder.create());
  EXPECT_FALSE(folder.read_world_meta().value);  // missing

  WorldMeta meta;
  meta.game_id = "Ashenvael";
  meta.settings.set("enable_damage", "true");
  ASSERT_TRUE(folder.write_world_meta(meta));
  auto read = folder.read_world_meta();
  ASSERT_TRUE(read.value);
  EXPECT_EQ(read.value->game_id, "Ashenvael");
  // The test never sets the backend, so this value is a default.
  EXPECT_EQ(read.value->backend, "sqlite3");
  EXPECT_EQ(read.value->settings.get("enable_damage"), "true");

  MapgenConf map;
  // 2^64 - 1, the largest seed; reading it through a signed or floating-point number would change
  // it.
  map.seed = 18446744073709551615ull;
  map.mg_name = "flat";
  map.settings.set("water_level", "1");
  ASSERT_TRUE(folder.write_mapgen_conf(map));
  auto back = folder.read_mapgen_conf();
  ASSERT_TRUE(back.value);
  EXPECT_EQ(back.value->seed, 18446744073709551615ull);
  EXPECT_EQ(back.value->mg_name, "flat");
  EXPECT_EQ(back.value->settings.get("water_level"), "1");
}

TEST(WorldFiles, BadLinesAreReported) {
  TempDir dir;
  WorldFolder folder(dir.path);
  ASSERT_TRUE(atomic_write_file(folder.mapgen_conf_file(), "seed = 12abc\nthis line is no setting\n"));
  auto read = folder.read_mapgen_conf();
  ASSERT_TRUE(read.value);
  // "12abc" is not taken as 12: the seed stays 0, and this line and the one without "=" make the
  // two problems.
  EXPECT_EQ(read.value->seed, 0u);
  EXPECT_EQ(read.problems.size(), 2u);
}

TEST(WorldFiles, ModFilesStayInsideTheFolder) {
  WorldFolder folder("/tmp/w");
  EXPECT_EQ(folder.mod_file("awards.txt"), std::filesystem::path("/tmp/w/awards.txt"));
  for (const char* bad : {"../x", "a/b", "", ".."}) EXPECT_FALSE(folder.mod_file(bad)) << bad;
}

}  // namespace
}  // namespace qv
