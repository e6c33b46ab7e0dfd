/*
 * Checks the path, player name and file helpers against a real temporary directory, so that file
 * modes, error texts and directory contents come from the system itself. Each test that touches
 * the disk makes its own TempDir, and no test relies on what another left behind. A WriteResult is
 * used both as a truth value and for the reason it carries.
 */
#include "engine/core/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(FsTest, SafePathJoinRefusesEscapes) {
  const fs::path base = "/world/players";
  // One byte past the longest accepted part: 255 bytes pass at the end of this test, 256 do not.
  const std::string too_long(256, 'x');
  // The explicit length 3 keeps the zero byte inside the view; built from the bare literal, the
  // view would end after "a", an ordinary name.
  const std::string_view bad[] = {
      "",          ".",    "..",    "../auth.txt", "/etc/passwd", "a/b", "a\\b", "sub/..", std::string_view("a\0b", 3),
      "tab\tname", "\x7f", too_long};
  for (auto part : bad) EXPECT_FALSE(safe_path_join(base, part)) << part;
  EXPECT_EQ(safe_path_join(base, "Sam_01"), base / "Sam_01");
  EXPECT_EQ(safe_path_join(base, "..."), base / "...");  // only "." and ".." are special
  EXPECT_EQ(safe_path_join(base, "Sam_experience"), base / "Sam_experience");
  EXPECT_TRUE(safe_path_join(base, std::string(255, 'x')));
}

TEST(FsTest, PlayerNames) {
  struct Case {
    std::string_view name;
    bool ok;
  };
  // The length limit is inclusive: 20 characters pass and 21 fail. The two bytes of a UTF-8 letter
  // fail as well, so only ASCII letters can be used.
  const Case cases[] = {{"singleplayer", true},
                        {"A-b_9", true},
                        {"12345678901234567890", true},
                        {"", false},
                        {"123456789012345678901", false},
                        {"sam smith", false},
                        {"../x", false},
                        {"s\xC3\xA9", false},
                        {"a.b", false}};
  for (const auto& c : cases) EXPECT_EQ(is_valid_player_name(c.name), c.ok) << c.name;
}

TEST(FsTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  auto path = dir.file("awards.txt");
  ASSERT_TRUE(atomic_write_file(path, "first"));
  // The length 7 counts the zero byte; without it the string would stop at "sec" and the test
  // would not show that binary content survives.
  ASSERT_TRUE(atomic_write_file(path, std::string("sec\0ond", 7)));
  EXPECT_EQ(read_file(path), std::string("sec\0ond", 7));
  // Counts the directory entries: a temporary file left by either write would make this 2.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 0777 drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FsTest, AtomicWriteKeepsPermissionsAndFailsCleanly) {
  testing::TempDir dir;
  auto path = dir.file("auth.txt");
  ASSERT_TRUE(atomic_write_file(path, "a"));
  // Narrows the mode between two writes, so the second one must carry 0600 over to the new content
  // instead of going back to 0644.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(atomic_write_file(path, "b"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A failure answers the system's reason for the call that failed.
  const WriteResult missing = atomic_write_file(dir.path() / "missing_dir" / "x.txt", "data");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.reason, "No such file or directory");
  const WriteResult folder = atomic_write_file(dir.path(), "a folder is not replaced");
  EXPECT_FALSE(folder);
  EXPECT_EQ(folder.reason, "Is a directory");
  EXPECT_TRUE(fs::is_directory(dir.path()));
  EXPECT_EQ(atomic_write_file(path, "c").reason, "");
}

TEST(FsTest, ReadFile) {
  testing::TempDir dir;
  dir.write("a.txt", "hello");
  EXPECT_EQ(read_file(dir.file("a.txt")), "hello");
  // The file has 5 bytes. A limit of 4 refuses it rather than returning "hell", and a limit of 5
  // lets it through.
  EXPECT_FALSE(read_file(dir.file("a.txt"), 4));
  EXPECT_EQ(read_file(dir.file("a.txt"), 5), "hello");
  EXPECT_FALSE(read_file(dir.file("missing.txt")));
  EXPECT_FALSE(read_file(dir.path()));
  dir.write("empty", "");
  // An empty file is a successful read of "", distinct from the empty optional for a missing file
  // or a directory.
  EXPECT_EQ(read_file(dir.file("empty")), "");
}

TEST(FsTest, MoveAsideNeverOverwrites) {
  testing::TempDir dir;
  dir.write("guard_hunger.txt", "bad 1");
  // Takes the first free name in advance, so the move has to go on to number 2.
  dir.write("guard_hunger.txt.corrupt-1", "older");
  auto moved = move_aside(dir.file("guard_hunger.txt"));
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, dir.file("guard_hunger.txt.corrupt-2"));
  EXPECT_EQ(dir.read("guard_hunger.txt.corrupt-1"), "older");
  EXPECT_EQ(dir.read("guard_hunger.txt.corrupt-2"), "bad 1");
  EXPECT_FALSE(fs::exists(dir.file("guard_hunger.txt")));
  EXPECT_FALSE(move_aside(dir.file("guard_hunger.txt")));  // nothing left to move
}

TEST(FsTest, CopyAsideKeepsTheFileAndNeverOverwrites) {
  testing::TempDir dir;
  dir.write("guard_hunger.txt", "bad 1");
  dir.write("guard_hunger.txt.corrupt-1", "older");
  auto copied = copy_aside(dir.file("guard_hunger.txt"));
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, dir.file("guard_hunger.txt.corrupt-2"));
  EXPECT_EQ(dir.read("guard_hunger.txt.corrupt-1"), "older");
  EXPECT_EQ(dir.read("guard_hunger.txt.corrupt-2"), "bad 1");
  EXPECT_EQ(dir.read("guard_hunger.txt"), "bad 1");
  EXPECT_FALSE(copy_aside(dir.file("missing.txt")));
}

TEST(FsTest, MakeDirs) {
  testing::TempDir dir;
  EXPECT_TRUE(make_dirs(dir.path() / "a" / "b"));
  // Directories that already exist count as success, so callers can repeat the call.
  EXPECT_TRUE(make_dirs(dir.path() / "a" / "b"));
  dir.write("file", "x");
  // The path exists but is a regular file, so it cannot serve as a directory.
  EXPECT_FALSE(make_dirs(dir.file("file")));
}

}  // namespace
}  // namespace qv
