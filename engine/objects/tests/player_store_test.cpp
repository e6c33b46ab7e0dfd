/*
 * Checks that players survive a trip through a SQLite file and that odd contents of that file are
 * handled. A live player becomes plain data through player_data_of, the store saves and loads that
 * data by name, and apply_player_data puts it into another player. Store tests work on a
 * players.db in their own temporary directory, and one builds that file with raw SQL first. The
 * last test needs no store and reads a player's metadata directly.
 */
#include "engine/objects/player_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

#include "engine/objects/object.h"
#include "testing/temp_dir.h"

namespace qv {
namespace {

TEST(PlayerStore, SavesAndLoadsAPlayerAcrossReopening) {
  testing::TempDir dir("players");
  PlayerObject p("ann");
  p.set_pos({1.5f, 2, -3.25f});
  p.set_look_yaw(1.25f);
  p.set_look_vertical(-0.5f);
  p.set_hp_loaded(13);
  p.set_breath_raw(4);
  p.inventory().set_stack("main", 3, ItemStack("default:dirt", 12));
  p.inventory().set_size("armor", 6);
  p.get_meta().set_string("respawn_type", "2");
  p.get_meta().set_int("xp", 40);
  {
    // The store lives only in this block, so the loads below come from the file through a second
    // opening.
    auto store = PlayerStore::open(dir.file("players.db"));
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->save(player_data_of(p)));
    p.get_meta().set_string("respawn_type", "");  // a later save drops the field
    ASSERT_TRUE(store->save(player_data_of(p)));
  }
  auto store = PlayerStore::open(dir.file("players.db"));
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->exists("ann"));
  EXPECT_FALSE(store->exists("bob"));
  EXPECT_FALSE(store->load("bob"));
  auto d = store->load("ann");
  ASSERT_TRUE(d);
  // A fresh player, so the values set above can only reach it through the loaded data.
  PlayerObject back("ann");
  apply_player_data(back, *d);
  EXPECT_EQ(back.get_pos(), (Vec3f{1.5f, 2, -3.25f}));
  EXPECT_FLOAT_EQ(back.get_look_yaw(), 1.25f);
  EXPECT_FLOAT_EQ(back.get_look_pitch(), -0.5f);
  EXPECT_EQ(back.get_hp(), 13);
  EXPECT_EQ(back.get_breath(), 4);
  EXPECT_EQ(back.inventory().get_stack("main", 3).to_string(), "default:dirt 12");
  EXPECT_EQ(back.inventory().get_size("armor"), 6);
  EXPECT_EQ(back.inventory().get_width("craft"), 3);
  // The first save wrote "2" here, so a save has to replace the stored fields, not just add to
  // them.
  EXPECT_FALSE(back.get_meta().contains("respawn_type"));
  EXPECT_EQ(back.get_meta().get_int("xp"), 40);
  EXPECT_EQ(store->list(), (std::vector<std::string>{"ann"}));
  EXPECT_TRUE(store->remove("ann"));
  EXPECT_FALSE(store->exists("ann"));
}

// A database written before the wielded slot was kept still opens; its players wield slot 1
// until they are saved again.
TEST(PlayerStore, OlderDatabasesGainTheWieldedSlot) {
  testing::TempDir dir("players");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("players.db").string().c_str(), &db), SQLITE_OK);
    // The insert names no columns, so its nine values follow the table's order: hp is 15 and
    // breath 10.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE player (name TEXT PRIMARY KEY, pos_x REAL, pos_y REAL, pos_z REAL,"
                           " pitch REAL, yaw REAL, hp INTEGER, breath INTEGER, inventory TEXT);"
                           "INSERT INTO player VALUES ('ann', 1, 2, 3, 0, 0, 15, 10, 'EndInventory\n');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  auto store = PlayerStore::open(dir.file("players.db"));
  ASSERT_TRUE(store);
  auto d = store->load("ann");
  ASSERT_TRUE(d) << store->last_error();
  EXPECT_EQ(d->hp, 15);
  // The index counts from 0, so slot 1 is index 0.
  EXPECT_EQ(d->wield_index, 0);
  d->wield_index = 3;
  ASSERT_TRUE(store->save(*d));
  EXPECT_EQ(store->load("ann")->wield_index, 3);
}

TEST(PlayerStore, APositionPastTheLimitsIsRefusedAndTheRestLoads) {
  const float inf = std::numeric_limits<float>::infinity();
  // 2147483648 is 2^31, one past the largest int32, while 40000 would fit an integer easily and is
  // still over the limit.
  const Vec3f bad[] = {{1e30f, 0, 0}, {0, 2147483648.0f, 0}, {0, 0, inf}, {40000, 10, 0}, {0, -inf, 0}};
  for (const Vec3f& pos : bad) {
    SCOPED_TRACE(to_string(pos));
    testing::TempDir dir("players");
    auto store = PlayerStore::open(dir.file("players.db"));
    ASSERT_TRUE(store);
    PlayerData d;
    d.name = "ann";
    d.pos = pos;
    d.hp = 7;
    d.pitch = 1e30f;
    // Saving accepts the position as it is; the refusal comes on loading.
    ASSERT_TRUE(store->save(d));
    auto back = store->load("ann");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->pos_refused);
    EXPECT_EQ(back->hp, 7);
    PlayerObject p("ann");
    p.set_pos({1, 2, 3});
    apply_player_data(p, *back);
    // A refused position leaves the player where it already stood.
    EXPECT_EQ(p.get_pos(), (Vec3f{1, 2, 3}));
  }
}

TEST(PlayerStore, NamesAreDataNotSql) {
  testing::TempDir dir("players");
  auto store = PlayerStore::open(dir.file("players.db"));
  ASSERT_TRUE(store);
  PlayerData d;
  // Pasted into a statement, this would close the string and the bracket, drop the table and
  // comment out the rest.
  d.name = "x'); DROP TABLE player; --";
  ASSERT_TRUE(store->save(d));
  EXPECT_TRUE(store->exists(d.name));
  EXPECT_EQ(store->list().size(), 1u);
}

TEST(PlayerMeta, ReadsNumbersWithFallbacks) {
  PlayerMeta m;
  m.set_float("speed", 1.5);
  m.set_string("word", "abc");
  EXPECT_DOUBLE_EQ(m.get_float("speed"), 1.5);
  // Text that is no number reads as 0, just like a missing key, so the number alone cannot tell
  // the two apart.
  EXPECT_EQ(m.get_int("word"), 0);
  EXPECT_EQ(m.get_int("missing"), 0);
  EXPECT_EQ(m.get_string("missing"), "");
}

}  // namespace
}  // namespace qv
