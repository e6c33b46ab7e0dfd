// Beds: the recipe, placing as two halves (and refusals), digging both halves, lying down and
// getting up, the night skip, and respawning at the bed last used, across a restart.
#include "games/Ashenvael/mods/beds/beds.h"

#include "engine/core/fs.h"
#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/dye/dye.h"
#include "games/Ashenvael/mods/wool/wool.h"

namespace ashenvael::beds {
namespace {

using qv::Vec3s;

// Three steps up from this file: tests, beds, mods.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// Time stands still by default, so the time of day a test sets is still there when it is checked.
// A test that passes its own options replaces the whole default and has to set time_speed itself.
struct BedWorld : default_::test::World {
  explicit BedWorld(qv::testing::TestServerOptions o = {.settings = {{"time_speed", "0"}}})
      : World({{"dye", mods_dir() / "dye", dye::init},
               {"wool", mods_dir() / "wool", wool::init},
               {"beds", mods_dir() / "beds", init}},
              std::move(o)) {
    join_near_origin();
    floor();
  }
  // A 7 by 7 stone floor at y = 0, which leaves y = 1 for the bed.
  void floor() {
    for (int x = -3; x <= 3; ++x)
      for (int z = -3; z <= 3; ++z) ts->set_node({static_cast<int16_t>(x), 0, static_cast<int16_t>(z)}, {"default:stone", 0, 0});
  }
  // alice, looking along +z, places a simple bed on the floor at (0, 1, 0).
  void place_bed(const std::string& who = "alice") {
    ts.player(who).set_look_yaw(0);
    ts.player(who).set_look_vertical(0);
    ts.wield(who, "beds:bed_bottom");
    // Stone does not give way, so the bottom lands in the second position, (0, 1, 0), and the top
    // in (0, 1, 1).
    ts.place(who, {0, 0, 0}, {0, 1, 0});
  }
  bool attached(const std::string& who) { return default_::player_attached(server(), who); }
};

// default:wood and default:stick stand in for the recipes' groups. The last grid has the right
// items with the white wool in the middle, which shows that the order of the wool matters.
TEST(Beds, WoolAndPlanksCraftTheBeds) {
  BedWorld w;
  auto craft = [&w](std::vector<std::string> cells) {
    std::vector<qv::ItemStack> grid;
    for (const auto& c : cells) grid.push_back(c.empty() ? qv::ItemStack() : qv::ItemStack(c));
    auto r = w.ts->crafts().get_craft_result(w.ts->registry(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  };
  const std::string g = "wool:green", wh = "wool:white", p = "default:wood";
  EXPECT_EQ(craft({g, g, wh, p, p, p, "", "", ""}), "beds:bed_bottom");
  EXPECT_EQ(craft({"", "", "default:stick", g, g, wh, p, p, p}), "beds:bed_fancy_bottom");
  EXPECT_EQ(craft({g, wh, g, p, p, p, "", "", ""}), "");
}

// The head position decides each case. Stone or protection there must also keep the bottom from
// being set and leave the item in hand, which proves that both positions are checked first. Grass
// is replaced like air.
TEST(Beds, APlacedBedTakesTwoNodesOrNothing) {
  struct Case {
    const char* head_node;  // what stands at (0, 1, 1) before
    bool protect_head;
    bool placed;
  } cases[] = {{"air", false, true}, {"default:stone", false, false}, {"air", true, false}, {"default:grass_1", false, true}};
  for (const Case& c : cases) {
    BedWorld w;
    if (c.protect_head)
      w.ts->protection().add_check([](Vec3s p, const std::string&) -> std::optional<bool> { return p == Vec3s{0, 1, 1}; });
    w.ts->set_node({0, 1, 1}, {c.head_node, 0, 0});
    w.place_bed();
    SCOPED_TRACE(std::string(c.head_node) + (c.protect_head ? " protected" : ""));
    EXPECT_EQ(w.ts.node({0, 1, 0}), c.placed ? "beds:bed_bottom" : "air");
    if (c.placed) {
      EXPECT_EQ(w.ts.node({0, 1, 1}), "beds:bed_top");
    }
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.placed ? 0 : 1);
  }
}

// Each position exercises one direction of the partner search: from the bottom forwards, from the
// top backwards. Placing used up alice's only bed, so a count of 1 also shows that removing the
// partner does not hand out a second one.
TEST(Beds, DiggingEitherHalfRemovesBothAndGivesOneBed) {
  for (Vec3s dug : {Vec3s{0, 1, 0}, Vec3s{0, 1, 1}}) {
    BedWorld w;
    w.place_bed();
    ASSERT_TRUE(w.ts.dig("alice", dug).ok);
    EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
    EXPECT_EQ(w.ts.node({0, 1, 1}), "air");
    EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("beds:bed_bottom"), 1);
  }
}

// Clicks the top half at (0, 1, 1), which must resolve to the bottom at (0, 1, 0) and so give z =
// 0.5. Relies on the world starting by day: alone at night, alice would be got up at once and the
// attached check would fail.
TEST(Beds, LyingShowsTheFormAndLeaveGetsThePlayerUp) {
  for (const char* field : {"leave", "quit"}) {
    BedWorld w;
    w.place_bed();
    // Drops what alice was sent before, so that the last form found is the one the bed showed.
    w.ts.clear_events("alice");
    w.ts.rightclick("alice", {0, 1, 1});
    const auto forms = w.ts.forms("alice");
    ASSERT_FALSE(forms.empty());
    EXPECT_EQ(forms.back().formname, kFormName);
    EXPECT_EQ(forms.back().formspec, kFormspec);
    EXPECT_TRUE(w.attached("alice"));
    EXPECT_NEAR(w.ts.player("alice").get_pos().z, 0.5f, 1e-4);
    w.ts.send_fields("alice", kFormName, {{field, "Leave Bed"}});
    EXPECT_FALSE(w.attached("alice")) << field;
  }
}

// Times 0.9 and 0.1 cover both sides of midnight. At 0.5 it is day, so nothing is skipped, and
// with bob awake the night stays at 0.9.
TEST(Beds, TheNightPassesWhenEveryPlayerLiesInABed) {
  struct Case {
    float time;
    bool second_player;
    float after;
  } cases[] = {{0.9f, false, kMorning}, {0.1f, false, kMorning}, {0.5f, false, 0.5f}, {0.9f, true, 0.9f}};
  for (const Case& c : cases) {
    BedWorld w;
    if (c.second_player) w.ts.join("bob");
    w.place_bed();
    w.ts->set_time_of_day(c.time);
    w.ts.rightclick("alice", {0, 1, 0});
    EXPECT_NEAR(w.ts->time_of_day(), c.after, 1e-4) << c.time << (c.second_player ? " two players" : "");
    // alice stays in bed exactly when the time did not change, because a skip also gets everyone
    // up.
    EXPECT_EQ(w.attached("alice"), c.after == c.time) << c.time;
  }
}

// The static spawn at x = 20 and the bed at x = 0 are far enough apart to tell which one was used.
// The restart makes the spawn come from the file instead of from memory.
TEST(Beds, RespawnIsAtTheBedWhileItStandsAlsoAfterARestart) {
  BedWorld w({.settings = {{"time_speed", "0"}, {"static_spawnpoint", "(20,1,20)"}}});
  w.place_bed();
  w.ts.rightclick("alice", {0, 1, 0});
  w.ts.send_fields("alice", kFormName, {{"leave", "Leave Bed"}});
  ASSERT_TRUE(w.ts.restart());
  w.ts.join("alice");
  auto die_and_respawn = [&w] {
    // Dies at x = 30, away from both spawns, so the position read afterwards can only match if the
    // respawn moved her.
    w.ts.teleport("alice", {30, 1, 30});
    w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 0);
    w.ts->respawn(w.ts.ref("alice"), 1);
    return w.ts.player("alice").get_pos();
  };
  const qv::Vec3f at = die_and_respawn();
  EXPECT_NEAR(at.x, 0, 1e-4);
  EXPECT_NEAR(at.z, 0, 1e-4);
  // With the bottom gone bed_stands fails, so the remembered spawn is passed over and the static
  // one applies.
  w.ts->map().remove_node({0, 1, 0});
  EXPECT_NEAR(die_and_respawn().x, 20, 1e-4);
}

TEST(Beds, ADamagedSpawnFileIsKeptAsideAndNotWrittenOver) {
  BedWorld w;
  // The server is stopped before the file is replaced, because spawns are read only while it
  // starts.
  w.ts.stop();
  qv::atomic_write_file(w.ts.dir().path() / "world" / kSpawnFile, "1 2 3 alice\nnot a line\n");
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "has a line that does not read"));
  // The copy kept aside must hold the full text, including the valid first line, so that nothing
  // is lost to whoever repairs it.
  EXPECT_EQ(qv::read_file(w.ts.dir().path() / "world" / (std::string(kSpawnFile) + ".corrupt-1")), "1 2 3 alice\nnot a line\n");
}

}  // namespace
}  // namespace ashenvael::beds
