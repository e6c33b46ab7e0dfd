// Teleport stones through the real server: the anchor count, the setup refusals, who travels,
// the punishment, stones that left, and the networks file.
#include <fstream>

#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/braxblocks/tests/fixture.h"

namespace fernholt::braxblocks::test {
namespace {

using qv::Vec3s;

// Sets up teleport stones as players do and checks both what the players get and the networks kept
// in the server's state. A stone needs an anchor of tilkal and mithril before it can be placed;
// its names are then submitted, then its options, and only after that does picking a destination
// move anybody. The helpers of the fixture follow this order, and working() runs all of it. Some
// tests then change networks, nodes or the saved file directly to reach states that play would not
// easily give.
qv::ModSpec anchor_nodes() {
  return {"anchor_stand_ins", {}, [](qv::ModContext& ctx) {
            for (const char* n : {":braxores:tilkal", ":braxores:mithril_block"})
              ctx.registry().register_node(n, {.description = n, .groups = {{"cracky", 1}}});
          }};
}

// The stone at (12, 0, 0) answers to the form "nodemeta:12,0,0".
std::string form_of(Vec3s p) {
  return "nodemeta:" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

// The offsets of the 5 × 5 × 5 cube, its eight far corners first.
std::vector<Vec3s> cube_corners_first() {
  std::vector<Vec3s> out;
  for (int x : {-2, 2})
    for (int y : {-2, 2})
      for (int z : {-2, 2}) out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
  // Skips the corners already listed: a cell given twice would be set twice and leave the anchor
  // one node short. After the 8 corners come the 21 other cells of the slice x = -2, so anchors of
  // up to 29 nodes keep clear of the centre, the node below it and the place where the player
  // stands.
  for (int x = -2; x <= 2; ++x)
    for (int y = -2; y <= 2; ++y)
      for (int z = -2; z <= 2; ++z)
        if (std::abs(x) != 2 || std::abs(y) != 2 || std::abs(z) != 2)
          out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)});
  return out;
}

struct Palantiri : ::testing::Test {
  Palantiri() : w({anchor_nodes()}) {
    w.join_near_origin("alice");
    w.ts.join("bob");
    // Must reach the farthest anchor, centred on x = 60, z = 20 and extending two nodes further.
    w.ts.load_area({-10, -10, -10}, {70, 10, 30});
  }
  // Fills cells in list order, tilkal first. With the default counts the tilkal takes six corners
  // and the mithril the other two, so a count that missed the corners would fail. Nothing is
  // cleared beforehand.
  void anchor(Vec3s centre, int tilkal = 6, int mithril = 16) {
    const std::vector<Vec3s> cells = cube_corners_first();
    size_t i = 0;
    for (int t = 0; t < tilkal; ++t) w.set(centre + cells[i++], "braxores:tilkal");
    for (int m = 0; m < mithril; ++m) w.set(centre + cells[i++], "braxores:mithril_block");
  }
  // A stone at `at` (anchored from below), placed by `who`; the answer: whether it stands.
  bool place(const std::string& who, Vec3s at) {
    w.set(at + Vec3s(0, -1, 0), "default:stone");
    // Each attempt starts with a fresh stone in hand, from two nodes south of the cell.
    w.ts.teleport(who, qv::Vec3f(at + Vec3s(0, 0, -2)));
    w.ts.wield(who, "braxblocks:palantir");
    w.ts.place(who, at + Vec3s(0, -1, 0), at);
    return w.at(at) == "braxblocks:palantir";
  }
  // Always moves the player to two nodes south of the stone first. Checks of a position afterwards
  // compare with that spot or with the place of arrival.
  void submit(const std::string& who, Vec3s at, const qv::FormFields& fields) {
    w.ts.teleport(who, qv::Vec3f(at + Vec3s(0, 0, -2)));
    w.ts.send_fields(who, form_of(at), fields);
  }
  // A working stone named `name` on `network`.
  void working(const std::string& who, Vec3s at, const std::string& network, const std::string& name) {
    anchor(at);
    ASSERT_TRUE(place(who, at));
    // The first submission gives the names and brings up the options, the second accepts the
    // options as they are. Only then is "configured" 2.
    submit(who, at, {{"network", network}, {"palantir", name}, {"exit", "Proceed"}});
    submit(who, at, {{"exit", "Proceed"}});
    ASSERT_EQ(w.ts->map().find_meta(at)->get_int("configured"), 2);
  }
  std::string last_chat(const std::string& who) {
    auto c = w.ts.chat_lines(who);
    return c.empty() ? "" : c.back();
  }
  BlocksWorld w;
};

TEST_F(Palantiri, TheAnchorNeedsSixTilkalAndSixteenMithrilWithinTwo) {
  struct Case {
    int tilkal, mithril;
    bool holds;
  } cases[] = {{6, 16, true}, {5, 16, false}, {6, 15, false}, {7, 20, true}};
  int i = 0;
  for (const Case& c : cases) {
    // Centres lie 20 apart, so no cube of five can borrow nodes from its neighbour.
    const Vec3s centre(static_cast<int16_t>(20 * i++), 0, 20);
    anchor(centre, c.tilkal, c.mithril);
    EXPECT_EQ(check_blocks(w.server(), centre), c.holds) << c.tilkal << "/" << c.mithril;
  }
}

TEST_F(Palantiri, AStoneOffItsAnchorIsRefusedOnItAsksForItsNames) {
  EXPECT_FALSE(place("alice", {0, 0, 0}));
  EXPECT_NE(last_chat("alice").find("..."), std::string::npos);
  // A refused stone stays in the player's hand.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "braxblocks:palantir");
  anchor({0, 0, 0});
  ASSERT_TRUE(place("alice", {0, 0, 0}));
  const std::string form = w.ts->map().find_meta({0, 0, 0})->get_string("formspec");
  EXPECT_NE(form.find("Network Name"), std::string::npos);
  EXPECT_NE(form.find("Palantir Name"), std::string::npos);
}

TEST_F(Palantiri, SetupRefusalsComeInOrder) {
  working("alice", {0, 0, 0}, "north", "gate");
  anchor({10, 0, 0});
  ASSERT_TRUE(place("bob", {10, 0, 0}));
  struct Case {
    qv::FormFields fields;
    const char* says;
  } cases[] = {
      {{{"network", ""}, {"palantir", "owner"}}, "Both the network and the palantir must have a name!!"},
      {{{"network", "south"}, {"palantir", "options"}}, "Palantir cannot use reserved name!"},
      {{{"network", "north"}, {"palantir", "gate"}}, "Someone else has a network with this name!"},
  };
  // The first entry also has a reserved name and the last also a name in use, so the message shows
  // which check comes first.
  for (const Case& c : cases) {
    submit("bob", {10, 0, 0}, c.fields);
    EXPECT_NE(last_chat("bob").find(c.says), std::string::npos) << c.says;
  }
  // With this privilege bob passes the ownership check on alice's network, and the same names now
  // run into the duplicate stone name.
  w.ts->set_player_privs("bob", {"interact", "palantiri"});
  submit("bob", {10, 0, 0}, {{"network", "north"}, {"palantir", "gate"}});
  EXPECT_NE(last_chat("bob").find("A palantir already exists on this network with the same name!"), std::string::npos);
  submit("bob", {10, 0, 0}, {{"network", "north"}, {"palantir", "hill"}});
  const std::string options = w.ts->map().find_meta({10, 0, 0})->get_string("formspec");
  EXPECT_NE(options.find("Allowed races:"), std::string::npos);
  EXPECT_EQ(braxblocks(w.server()).palantiri.at("north").stones.size(), 2u);
  // A stranger's submission to a pending stone is ignored.
  submit("alice", {10, 0, 0}, {{"elves", "false"}});
  EXPECT_EQ(braxblocks(w.server()).palantiri.at("north").options.at("elves"), "true");
}

TEST_F(Palantiri, WhoTravelsAndWhereTheyArrive) {
  working("alice", {0, 0, 0}, "north", "gate");
  working("alice", {12, 0, 0}, "north", "hill");
  // A reference to the live network: the options changed here apply to the next submission. Only
  // elves are let in.
  Network& n = braxblocks(w.server()).palantiri.at("north");
  for (auto& [k, v] : n.options) v = k == "elves" ? "true" : "false";
  struct Case {
    const char* who;
    qv::PrivSet privs;
    bool travels;
  } cases[] = {
      {"alice", {"interact"}, true},
      {"bob", {"interact", "palantiri"}, true},
      {"bob", {"interact", "GAMEelf"}, true},
      {"bob", {"interact", "GAMEdwarf"}, false},
  };
  for (const Case& c : cases) {
    w.ts->set_player_privs(c.who, c.privs);
    submit(c.who, {0, 0, 0}, {{"teleports", "hill"}});
    const qv::Vec3f at = w.ts.player(c.who).get_pos();
    // Arrival is one node above the stone at (12, 0, 0). Only this spot is compared, since a
    // refused traveller is flung elsewhere and does not stay put.
    EXPECT_EQ(at == (qv::Vec3f{12, 1, 0}), c.travels) << c.who << " " << *std::next(c.privs.begin(), 1);
  }
  // Travellers see the other stone in the list.
  w.ts.teleport("alice", {0, 0, -2});
  w.ts.rightclick("alice", {0, 0, 0});
  // "hill" follows straight after the prompt, so the stone that was clicked does not stand between
  // them.
  EXPECT_NE(w.ts.forms("alice").back().formspec.find("Teleport to...,hill"), std::string::npos);
}

// One who may not travel and picks a stone is flung to the stone plus the drawn offsets (most of
// them far up in blocks not loaded, some into the anchor), and gets the drawn health of 1 to 10,
// also where that is more than before.
TEST_F(Palantiri, ThePunishmentFlingsWhateverStandsThereAndSetsTheDrawnHealth) {
  working("alice", {0, 0, 0}, "north", "gate");
  working("alice", {12, 0, 0}, "north", "hill");
  for (auto& [k, v] : braxblocks(w.server()).palantiri.at("north").options) v = "false";
  w.ts->set_player_privs("bob", {"interact"});
  int raised = 0;
  for (int i = 0; i < 8; ++i) {
    // Starting from the lowest health makes any draw above 1 count as raised. If all ten values
    // are equally likely, eight draws of 1 in a row happen once in a hundred million runs.
    w.ts->objects().set_hp(w.server(), w.ts.ref("bob"), 1);
    submit("bob", {0, 0, 0}, {{"teleports", "hill"}});
    const int hp = w.ts.player("bob").get_hp();
    EXPECT_TRUE(hp >= 1 && hp <= 10) << hp;
    raised += hp > 1;
    const qv::Vec3f at = w.ts.player("bob").get_pos();
    // The stone stands at the origin, so the position equals the drawn offsets.
    EXPECT_TRUE(at.y >= 20 && at.y <= 50 && std::abs(at.x) <= 50 && std::abs(at.z) <= 50)
        << at.x << "," << at.y << "," << at.z;
    // Casting to whole numbers and back drops any fraction, so this holds only for whole
    // coordinates.
    EXPECT_EQ(at, qv::Vec3f(Vec3s(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y), static_cast<int16_t>(at.z))));
  }
  EXPECT_GT(raised, 0);
  // Without a pick, or picking "Teleport to...", nothing happens.
  for (const qv::FormFields& f : {qv::FormFields{}, qv::FormFields{{"teleports", "Teleport to..."}}}) {
    // 20 lies above the highest drawn health of 10, so any punishment would show.
    w.ts->objects().set_hp(w.server(), w.ts.ref("bob"), 20);
    submit("bob", {0, 0, 0}, f);
    EXPECT_EQ(w.ts.player("bob").get_hp(), 20);
    EXPECT_EQ(w.ts.player("bob").get_pos(), (qv::Vec3f{0, 0, -2}));
  }
  // The stone's owner is never punished.
  w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 20);
  // Every race option is still off here; the owner passes without them.
  submit("alice", {0, 0, 0}, {{"teleports", "hill"}});
  EXPECT_EQ(w.ts.player("alice").get_hp(), 20);
}

TEST_F(Palantiri, AStoneRemovedWithoutItsHandlerStaysListedAndAnUnanchoredOneBreaksOff) {
  working("alice", {0, 0, 0}, "north", "gate");
  working("alice", {12, 0, 0}, "north", "hill");
  // Removed without its handler (a bulk write): the record stays, so the traveller arrives above
  // where it stood.
  w.ts->map().set_node_raw({12, 0, 0}, qv::Node{qv::kContentAir});
  submit("alice", {0, 0, 0}, {{"teleports", "hill"}});
  EXPECT_EQ(w.ts.player("alice").get_pos(), (qv::Vec3f{12, 1, 0}));
  EXPECT_TRUE(braxblocks(w.server()).palantiri.at("north").stones.contains("hill"));
  // This is the first cell anchor() fills, so the tilkal falls from six to five.
  w.set({-2, -2, -2}, "air");  // one tilkal less
  // Picking the prompt does nothing on an anchored stone, so what follows comes from the anchor
  // check alone.
  submit("alice", {0, 0, 0}, {{"teleports", "Teleport to..."}});
  EXPECT_EQ(last_chat("alice").find("The palantiri is no longer anchored to the world!") != std::string::npos, true);
  EXPECT_EQ(w.at({0, 0, 0}), "air");
  EXPECT_EQ(default_::test::dropped_items(w, "braxblocks:palantir"), 1);
  // Breaking off takes the stone's own record out of the network, unlike the bulk write above.
  EXPECT_FALSE(braxblocks(w.server()).palantiri.at("north").stones.contains("gate"));
}

TEST_F(Palantiri, AStoneWhoseNetworkIsMissingBreaksOff) {
  working("alice", {0, 0, 0}, "north", "gate");
  // The anchor stays complete, so the missing network is the only reason left to break off.
  braxblocks(w.server()).palantiri.clear();
  submit("alice", {0, 0, 0}, {{"teleports", "x"}});
  EXPECT_EQ(w.at({0, 0, 0}), "air");
  EXPECT_EQ(default_::test::dropped_items(w, "braxblocks:palantir"), 1);
}

TEST_F(Palantiri, NetworksSurviveARestartAndADamagedFileIsKeptAside) {
  working("alice", {0, 0, 0}, "north", "gate");
  const auto file = w.ts->world_path() / "BRAX" / "palantiri";
  // The file is there while the server still runs, so it is not written only at shutdown.
  ASSERT_TRUE(std::filesystem::exists(file));
  ASSERT_TRUE(w.ts.restart());
  ASSERT_TRUE(braxblocks(w.server()).palantiri.contains("north"));
  EXPECT_EQ(braxblocks(w.server()).palantiri.at("north").stones.at("gate"), (Vec3s{0, 0, 0}));
  EXPECT_EQ(braxblocks(w.server()).palantiri.at("north").owner, "alice");
  // Stopped before the file is overwritten, so that the server cannot save over the damaged text.
  // The inner block closes the stream, which puts the unfinished table on disk before the restart
  // reads it.
  w.ts.stop();
  { std::ofstream(file) << "return {{[\"north\"] = "; }
  ASSERT_TRUE(w.ts.restart());
  EXPECT_TRUE(braxblocks(w.server()).palantiri.empty());
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "cannot be read"));
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
    kept += e.path().filename().string().starts_with("palantiri") && e.path() != file;
  // One more file whose name starts the same way must lie beside the original, holding the damaged
  // copy.
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace fernholt::braxblocks::test
