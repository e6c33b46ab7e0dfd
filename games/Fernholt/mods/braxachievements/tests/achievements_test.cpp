// Awards, counters and the records file of the achievements core.
#include <gtest/gtest.h>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxachievements {
namespace {

// Runs the achievements mod in a test world and checks awards, counters and the records file
// through the mod's free functions. World starts a server with this one mod on top of the default
// game's fixture, and saved() reads the records back from disk. The tests therefore compare three
// views of the same data: the live state, the chat a player sees and the file. Two of them restart
// the server, so whatever they check afterwards has come through a load.
qv::ModSpec achievements_mod() {
  // The first parent_path() gives the tests folder and the second the mod folder, so the mod is
  // found wherever the source tree lies.
  return {"braxachievements", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}

struct World : default_::test::World {
  World() : default_::test::World({achievements_mod()}) {}
  // Reads the file, not the server's memory. A missing file and one that does not parse both give
  // a default Value, so the checks on its fields fail instead of crashing.
  qv::Value saved() {
    auto text = qv::read_file(server().world_path() / default_::kSaveDir / kFile);
    auto r = text ? qv::deserialize(*text) : qv::DeserializeResult{};
    return r.ok() ? *r.value : qv::Value();
  }
};

TEST(Achievements, TheFiveNamesAreDefinedInOrderWithTitles) {
  World w;
  const auto& def = w.server().state<BraxachievementsState>().def;
  // Starting at 0 also requires the first id to be positive; after that each id must exceed the
  // one before.
  int id = 0;
  for (const char* name : {"smoke_rings", "polisher", "ring_smith", "ringsilver_crafter", "thief"}) {
    auto it = def.find(name);
    // ASSERT rather than EXPECT, because the next lines dereference the iterator.
    ASSERT_NE(it, def.end()) << name;
    EXPECT_GT(it->second.id, id) << name;
    id = it->second.id;
    EXPECT_FALSE(it->second.title.empty());
    EXPECT_FALSE(it->second.description.empty());
  }
}

TEST(Achievements, AnAwardIsToldOnceAndSavedAtOnce) {
  World w;
  w.ts.join("alice");
  unlock(w.server(), "alice", "thief");
  unlock(w.server(), "alice", "thief");
  unlock(w.server(), "alice", "no_such_achievement");
  unlock(w.server(), "bob", "polisher");  // a player with no record yet and not connected
  const auto lines = w.ts.chat_lines("alice");
  // Three calls for alice, one line expected: the repeat and the unknown name must stay silent.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("Achievement unlocked: Thief"); }),
            1);
  // Read while the server is still running, so only a write made by unlock itself can satisfy the
  // checks.
  const qv::Value saved = w.saved();
  EXPECT_EQ(saved.get("alice").get("unlocked").length(), 1u);
  // Lists count from 1, so get(1) is the first award.
  EXPECT_EQ(saved.get("alice").get("unlocked").get(1), qv::Value("thief"));
  EXPECT_EQ(saved.get("bob").get("unlocked").get(1), qv::Value("polisher"));
  EXPECT_EQ(saved.get("alice").get("name"), qv::Value("alice"));
}

TEST(Achievements, CountersAndAwardsSurviveARestart) {
  World w;
  qv::ObjectHandle alice = w.ts.join("alice");
  kill(w.server(), "braxmobs:dwarf", alice);
  kill(w.server(), "braxmobs:orc", alice);
  equip(w.server(), qv::ItemStack("braxarmor:helmet_steel"), alice, 1);
  equip(w.server(), qv::ItemStack("braxarmor:boots_steel"), alice, 1);
  // The last argument is the change in the count: 1 + 1 - 1 leaves the 1 expected after the
  // restart.
  equip(w.server(), qv::ItemStack("braxarmor:boots_steel"), alice, -1);
  unlock(w.server(), "alice", "polisher");
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(has_unlocked(w.server(), "alice", "polisher"));
  const qv::Value& record = player_record(w.server(), "alice");
  EXPECT_EQ(record.get("kill").as_number(), 2);
  EXPECT_EQ(record.get("equip").as_number(), 1);
}

TEST(Achievements, ADamagedFileIsKeptAsideAndNotOverwritten) {
  World w;
  const auto path = w.server().world_path() / default_::kSaveDir / kFile;
  // The server must be down before the file is damaged, or its own saving could replace the broken
  // text.
  w.ts.stop();
  ASSERT_TRUE(qv::make_dirs(path.parent_path()));
  // The text breaks off after the equals sign, so it cannot parse.
  ASSERT_TRUE(qv::atomic_write_file(path, "return {[\"alice\"] = "));
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "does not read"));
  // Only the start of the kept copy's name is fixed, hence the search through the folder.
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
    kept |= e.path().filename().string().starts_with(std::string(kFile) + ".corrupt");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(has_unlocked(w.server(), "alice", "thief"));
}

}  // namespace
}  // namespace fernholt::braxachievements
