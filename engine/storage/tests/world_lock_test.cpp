/*
 * Tries the world lock on real files in a temporary folder, with holder and rival both inside this
 * one test process. That works because flock and open-file-description locks belong to an open
 * file, not to a process, so a second take meets the first as a stranger. A lock lasts as long as
 * its Take keeps it, so the scope and order of the takes decide what a later one sees. Several
 * refusals are compared by their full text, so rewording an error in the lock code breaks them
 * here.
 */
#include "engine/storage/world_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/fs.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Owns one fresh folder and deletes it with all it holds. Declare it before a test's locks: locals
// are destroyed in reverse order, so the locks are let go before the folder goes.
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/qv_lock_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path write(const std::string& name, const std::string& text) const {
    fs::create_directories((path / name).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller locks or links it.
    std::ofstream(path / name, std::ios::binary) << text;
    return path / name;
  }
  // A missing file reads as an empty string, which the dangling link case counts on.
  std::string read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// A lock file that is a link is refused, never followed: its target keeps its bytes and a
// dangling one is not made.
TEST(WorldLock, ALockFileThatIsALinkIsRefusedAndItsTargetIsLeftAlone) {
  const struct {
    const char* name;
    bool target_exists;
  } kCases[] = {{"a link to a file", true}, {"a dangling link", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path target = dir.path / "precious.txt";
    if (c.target_exists) dir.write("precious.txt", "keep me\n");
    fs::create_directories(dir.path / "world");
    fs::create_symlink(target, dir.path / "world" / kWorldLockFile);

    WorldLock::Take t = WorldLock::take(dir.path / "world");
    EXPECT_FALSE(t.lock);
    EXPECT_EQ(t.error, "the world's lock file " + (dir.path / "world" / kWorldLockFile).string() +
                           " is a symbolic link, which is never followed: remove the link and start again");
    // Following the link would show in these two checks: O_CREAT would make the missing target,
    // and writing the process id would replace the text of the existing one.
    EXPECT_EQ(fs::exists(target), c.target_exists);
    EXPECT_EQ(dir.read("precious.txt"), c.target_exists ? "keep me\n" : "");
  }
}

TEST(WorldLock, ALockFileThatIsNoPlainFileIsRefused) {
  TempDir dir;
  fs::create_directories(dir.path / "world");
  // A FIFO can be opened, so this refusal comes from the file type check after the open.
  ASSERT_EQ(::mkfifo((dir.path / "world" / kWorldLockFile).c_str(), 0644), 0);
  WorldLock::Take t = WorldLock::take(dir.path / "world");
  EXPECT_FALSE(t.lock);
  EXPECT_EQ(t.error, "the world's lock file " + (dir.path / "world" / kWorldLockFile).string() +
                         " is not a plain file: remove it and start again");
}

// A second folder whose databases reach a held world's files, by any path, is refused; one with
// its own files is not, and once the first lock is gone the second folder takes it.
TEST(WorldLock, TheDatabasesAreHeldWhateverPathReachesThem) {
  enum class Reach { SymbolicLink, HardLink, RelativeLink };
  const struct {
    const char* file;
    Reach reach;
  } kCases[] = {
      {"map.db", Reach::SymbolicLink}, {"players.db", Reach::SymbolicLink}, {"map.db", Reach::HardLink},
      {"players.db", Reach::HardLink}, {"map.db", Reach::RelativeLink},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.reach)));
    TempDir dir;
    dir.write("a/map.db", "blocks");
    dir.write("a/players.db", "players");
    WorldLock::Take first = WorldLock::take(dir.path / "a");
    ASSERT_TRUE(first.lock) << first.error;

    fs::create_directories(dir.path / "b");
    const fs::path linked = dir.path / "b" / c.file;
    switch (c.reach) {
      case Reach::SymbolicLink: fs::create_symlink(dir.path / "a" / c.file, linked); break;
      case Reach::HardLink: fs::create_hard_link(dir.path / "a" / c.file, linked); break;
      // A relative target is resolved from the link's own folder: b/map.db holding ../a/map.db
      // reaches a/map.db.
      case Reach::RelativeLink: fs::create_symlink(fs::path("..") / "a" / c.file, linked); break;
    }
    // Folder b gets a world.lock of its own, so its flock succeeds and only the shared database
    // can refuse it. The other database is missing in b and is skipped.
    WorldLock::Take second = WorldLock::take(dir.path / "b");
    EXPECT_FALSE(second.lock);
    // A hard link has no target to name, so its message lacks this part. For a symbolic link the
    // message gives the canonical path, so the temporary folder's own path must not run through a
    // link.
    const std::string through =
        c.reach == Reach::HardLink ? "" : ", a link to " + (dir.path / "a" / c.file).string() + ",";
    EXPECT_EQ(second.error, "the world database " + linked.string() + through + " is in use by another process");
    EXPECT_EQ(dir.read(std::string("a/") + c.file), c.file == std::string("map.db") ? "blocks" : "players");

    dir.write("c/map.db", "blocks");
    dir.write("c/players.db", "players");
    EXPECT_TRUE(WorldLock::take(dir.path / "c").lock);
    first.lock.reset();
    EXPECT_TRUE(WorldLock::take(dir.path / "b").lock);
  }
}

// A database made after the lock was taken (a new world's) is held from hold_databases on.
TEST(WorldLock, ADatabaseMadeLaterIsHeldOnceAsked) {
  TempDir dir;
  fs::create_directories(dir.path / "a");
  WorldLock::Take first = WorldLock::take(dir.path / "a");
  ASSERT_TRUE(first.lock) << first.error;
  dir.write("a/map.db", "blocks");
  // The first take found no map.db to lock; without this call the take through b's link would
  // succeed.
  EXPECT_EQ(first.lock->hold_databases(), std::nullopt);
  fs::create_directories(dir.path / "b");
  fs::create_symlink(dir.path / "a" / "map.db", dir.path / "b" / "map.db");
  EXPECT_FALSE(WorldLock::take(dir.path / "b").lock);
}

// One file under both names is the world's own: it does not refuse its world.
TEST(WorldLock, BothNamesReachingOneFileDoNotRefuseTheirWorld) {
  TempDir dir;
  dir.write("a/map.db", "blocks");
  // The two names are opened separately, and a lock through the second descriptor would conflict
  // with the first. Matching device and inode numbers make hold_database skip it.
  fs::create_symlink(dir.path / "a" / "map.db", dir.path / "a" / "players.db");
  WorldLock::Take t = WorldLock::take(dir.path / "a");
  EXPECT_TRUE(t.lock) << t.error;
}

// The first release's names are moved only when no one holds the world.
TEST(WorldLock, FirstReleaseNamesAreMovedOnlyInAWorldNoOneHolds) {
  TempDir dir;
  dir.write("a/world.mt", "gameid = Ashenvael\n");
  dir.write("a/map.sqlite", "blocks");
  {
    WorldLock::Take held = WorldLock::take(dir.path / "a");
    ASSERT_TRUE(held.lock) << held.error;
    // No map.db exists under today's name, so it is the flock on world.lock alone that stops the
    // renaming here.
    EXPECT_TRUE(migrate_world_file_names_unless_in_use(dir.path / "a").empty());
    EXPECT_TRUE(fs::exists(dir.path / "a" / "map.sqlite"));
  }
  EXPECT_EQ(migrate_world_file_names_unless_in_use(dir.path / "a").size(), 2u);
  EXPECT_EQ(dir.read("a/map.db"), "blocks");
  EXPECT_EQ(dir.read("a/world.conf"), "gameid = Ashenvael\n");
}

}  // namespace
}  // namespace qv
