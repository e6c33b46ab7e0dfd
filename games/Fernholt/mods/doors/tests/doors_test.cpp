// Fernholt doors and trapdoors through the server's place, right-click and dig actions: the two
// leaf positions and the toggle table, the owner and race locks with their dig rules, partner
// removal, creative placing, and the trapdoor keeping its facing.
#include "games/Fernholt/mods/doors/doors.h"

#include <cmath>
#include <numbers>

#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::doors {
namespace {

using qv::Vec3s;

// Climbs from this source file to `tests` and from there to the mod's own directory.
std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

// Held in the server's state, so each world counts from zero.
struct Violations {
  int count = 0;
};

// Race privileges as the race mod grants them, and two race-locked doors of a test mod.
void race_doors(qv::ModContext& ctx) {
  RaceDoorDef dwarf{.description = "Dwarf Door",
                    .groups = {{"cracky", 1}, {"door", 1}},
                    .tiles_bottom = {"b.png", "s.png"},
                    .tiles_top = {"t.png", "s.png"},
                    .races = {"GAMEdwarf"}};
  register_door(ctx.server(), "test:door_dwarf", dwarf);
  // Copies the definition after its registration, so it already carries the filled-in panel boxes
  // and the creative group. The race lock stays and the owner lock is added, giving a door with
  // both.
  RaceDoorDef both = dwarf;
  both.only_placer_can_open = true;
  register_door(ctx.server(), "test:door_both", both);
}

struct DoorWorld : default_::test::World {
  // The doors mod comes before the test mod, whose doors are registered through it.
  DoorWorld() : World({{"doors", mod_dir(), init}, {"test", {}, race_doors}, default_::test::guard_for_bob()}) {
    std::string layer;
    // Nine rows of nine stones joined by line breaks, with none after the last. Laid from (-4, 0,
    // -4), they make a floor at y 0 reaching from -4 to 4 on both axes, so doors stand at y 1 and
    // 2.
    for (int i = 0; i < 9; ++i) layer += std::string(9, 's') + (i < 8 ? "\n" : "");
    ts.set_layers({-4, 0, -4}, {layer}, {{'s', "default:stone"}});
    // The callback keeps a pointer to this object, so a DoorWorld has to stay where it was built;
    // the tests hold it as a local variable.
    ts->protection().add_violation_callback([this](Vec3s, const std::string&) { ++ts->state<Violations>().count; });
    for (const char* who : {"alice", "bob", "dwarf", "wiz"}) {
      ts.join(who);
      ts.teleport(who, {0.5f, 1, -2.5f});
      ts->set_time_of_day(0.5f);
    }
    grant("dwarf", "GAMEdwarf");
    grant("wiz", "GAMEwizard");
  }
  // Reads the whole set, adds one and writes it back, so the privileges a player already has are
  // kept.
  void grant(const std::string& who, const std::string& priv) {
    qv::PrivSet privs = ts->get_player_privs(who);
    privs.insert(priv);
    ts->set_player_privs(who, privs);
  }
  void face(const std::string& who, int facing) {
    // One quarter turn per facing: 0 looks along +z, and 1 and 3 look to opposite sides, a quarter
    // turn away from it.
    constexpr float kYaw[4] = {0.0f, -std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>,
                               std::numbers::pi_v<float> / 2};
    ts.player(who).set_look_yaw(kYaw[facing]);
    ts.player(who).set_look_vertical(0);
  }
  // Places the door item on the floor at (x, 1, z) looking along `facing`.
  void place(const std::string& who, const std::string& item, Vec3s pos, int facing = 0) {
    ts.wield(who, item);
    face(who, facing);
    // Points at the top of the floor node: the node below is the one clicked and pos is the free
    // cell above it.
    ts.place(who, pos - Vec3s{0, 1, 0}, pos);
  }
  qv::NodeInfo node(Vec3s pos) { return ts->node_info(pos); }
  std::string meta(Vec3s pos, const char* key) {
    const qv::NodeMeta* m = ts->map().find_meta(pos);
    return m ? m->get_string(key) : "";
  }
  int count(const std::string& who, const std::string& item) {
    const qv::InventoryList* main = ts.player(who).inventory().get_list("main");
    // A missing list counts as zero items.
    return main ? main->count_item(item) : 0;
  }
};

TEST(FernholtDoors, PlacingFillsTwoCellsClosedAndTheToggleTableWalksBothHalves) {
  DoorWorld w;
  const Vec3s at{0, 1, 0}, top{0, 2, 0};
  for (int facing = 0; facing < 4; ++facing) {
    // Empties the two cells left filled by the previous round, so each facing starts with a fresh
    // door.
    w.ts.set_layers(at, {"a", "a"}, {{'a', "air"}});
    w.place("alice", "doors:door_wood", at, facing);
    EXPECT_EQ(w.node(at).name, "doors:door_wood_b_1") << facing;
    EXPECT_EQ(w.node(top).name, "doors:door_wood_t_1") << facing;
    EXPECT_EQ(w.node(at).param2, facing);
    EXPECT_EQ(w.meta(top, "state"), "closed");
    // Drops what was heard up to here, so the list checked at the end holds only the two toggles.
    w.ts.clear_events("alice");
    w.ts.rightclick("alice", at);  // open from the bottom half
    EXPECT_EQ(w.node(at).name, "doors:door_wood_b_2");
    EXPECT_EQ(w.node(top).name, "doors:door_wood_t_2");
    // For facing 3 this expects 0, which covers the wrap past the last quarter.
    EXPECT_EQ(w.node(at).param2, (facing + 1) % 4);
    EXPECT_EQ(w.node(top).param2, (facing + 1) % 4);
    EXPECT_EQ(w.meta(at, "state"), "open");
    // Clicking the other half must bring back the same nodes, which shows that either half drives
    // the whole door.
    w.ts.rightclick("alice", top);  // close from the top half
    EXPECT_EQ(w.node(at).name, "doors:door_wood_b_1");
    EXPECT_EQ(w.node(at).param2, facing);
    EXPECT_EQ(w.meta(top, "state"), "closed");
    std::vector<std::string> sounds;
    for (const auto& e : w.ts.sounds("alice")) sounds.push_back(e.spec.name);
    EXPECT_EQ(sounds, (std::vector<std::string>{"doors_door_open", "doors_door_close"})) << facing;
  }
}

TEST(FernholtDoors, ADoorBesideADoorMakesADoubleDoorOpeningTheOtherWay) {
  DoorWorld w;
  w.place("alice", "doors:door_wood", {0, 1, 0}, 0);
  // Facing +z the placer's left is -x: the second door stands at +x of the first.
  w.place("alice", "doors:door_wood", {1, 1, 0}, 0);
  EXPECT_EQ(w.node({1, 1, 0}).name, "doors:door_wood_b_2");
  EXPECT_EQ(w.node({1, 2, 0}).name, "doors:door_wood_t_2");
  w.ts.rightclick("alice", {1, 1, 0});
  EXPECT_EQ(w.node({1, 1, 0}).name, "doors:door_wood_b_1");
  // Leaf 2 turns backward: (0 + 3) % 4 = 3, where the first door would turn to 1.
  EXPECT_EQ(w.node({1, 1, 0}).param2, 3);
}

TEST(FernholtDoors, BlockedProtectedAndCreativePlacing) {
  DoorWorld w;
  // Only the upper cell is blocked; the lower one is free, so this shows that a door needs both.
  w.ts.set_layers({0, 2, 0}, {"s"}, {{'s', "default:stone"}});
  w.place("alice", "doors:door_wood", {0, 1, 0});
  EXPECT_EQ(w.node({0, 1, 0}).name, "air");
  EXPECT_EQ(w.count("alice", "doors:door_wood"), 1);
  w.place("bob", "doors:door_wood", {3, 1, 0});
  EXPECT_EQ(w.node({3, 1, 0}).name, "air");
  // One refused placement reports one violation, though the door would take two cells.
  EXPECT_EQ(w.ts->state<Violations>().count, 1);
  w.ts.settings().set("creative_mode", "true");
  w.place("alice", "doors:door_glass", {-2, 1, 0});
  EXPECT_EQ(w.node({-2, 1, 0}).name, "doors:door_glass_b_1");
  // In creative mode the door is placed and the item stays in the hand.
  EXPECT_EQ(w.count("alice", "doors:door_glass"), 1);
}

TEST(FernholtDoors, LocksDecideWhoOpensAndWhoDigs) {
  // Alice always places the door, so she is the owner wherever there is an owner lock. The
  // race-only door is dug by bob although he cannot open it, and the door with both locks opens
  // for the dwarf, who still cannot dig it.
  struct Case {
    const char* door;
    const char* who;
    bool opens;
    bool digs;
  } cases[] = {
      {"doors:door_steel", "alice", true, true}, {"doors:door_steel", "bob", false, false},
      {"doors:door_steel", "wiz", true, true},   {"test:door_dwarf", "dwarf", true, true},
      {"test:door_dwarf", "bob", false, true},   {"test:door_dwarf", "wiz", true, true},
      {"test:door_both", "alice", true, true},   {"test:door_both", "dwarf", true, false},
      {"test:door_both", "bob", false, false},   {"test:door_both", "wiz", true, true},
      {"doors:door_wood", "bob", true, true},
  };
  for (const auto& c : cases) {
    // A new world for each case keeps inventories and doors from carrying over into the next.
    DoorWorld w;
    const Vec3s at{0, 1, 0};
    w.place("alice", c.door, at);
    const std::string closed = w.node(at).name;
    w.ts.rightclick(c.who, at);
    EXPECT_EQ(w.node(at).name != closed, c.opens) << c.door << " " << c.who;
    // Clears the column and places a second door, so the dig starts from a closed door whether or
    // not the click opened the first.
    w.ts.set_layers(at, {"a", "a"}, {{'a', "air"}});
    w.place("alice", c.door, at);
    w.ts.wield(c.who, "default:pick_steel");
    // Digs the top half, so the bottom one has to disappear through remove_partner.
    w.ts.dig(c.who, {0, 2, 0});
    EXPECT_EQ(w.node({0, 2, 0}).name == "air", c.digs) << c.door << " " << c.who;
    if (c.digs) {
      EXPECT_EQ(w.node(at).name, "air") << "the partner goes with it";
      // A second item here would mean that the partner had dropped one too.
      EXPECT_EQ(w.count(c.who, c.door), 1) << "exactly one door item back";
    }
  }
}

TEST(FernholtDoors, OwnedDoorsShowTheirOwnerAndAHeldDoorTogglesInsteadOfPlacing) {
  DoorWorld w;
  w.place("alice", "doors:door_steel", {0, 1, 0});
  EXPECT_EQ(w.meta({0, 1, 0}, "infotext"), "Owned by alice");
  EXPECT_EQ(w.meta({0, 2, 0}, "doors_owner"), "alice");
  w.ts.wield("alice", "doors:door_wood 2");
  // The clicked node is the steel door itself, and the cell in front of it is where a new door
  // would otherwise go.
  w.ts.place("alice", {0, 1, 0}, {0, 1, -1});
  EXPECT_EQ(w.node({0, 1, 0}).name, "doors:door_steel_b_2");
  EXPECT_EQ(w.node({0, 1, -1}).name, "air");
  // Both doors stay in the hand: the click was used for the toggle.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2);
}

TEST(FernholtDoors, TrapdoorsOpenAndCloseKeepingTheirFacingAndDropTheClosedItem) {
  DoorWorld w;
  w.ts.set_layers({0, 1, 0}, {"t"}, {{'t', "doors:trapdoor"}});
  // Keeps the content and sets facing 3, so that a toggle which reset the facing to 0 would be
  // noticed.
  w.ts->map().swap_node({0, 1, 0}, qv::Node(w.ts->map().get_node({0, 1, 0}).content, 0, 3));
  // Bob places no trapdoor and holds no privilege here, yet it opens, since trapdoors have no
  // lock.
  w.ts.rightclick("bob", {0, 1, 0});
  EXPECT_EQ(w.node({0, 1, 0}).name, "doors:trapdoor_open");
  EXPECT_EQ(w.node({0, 1, 0}).param2, 3);
  const qv::NodeDef* open = w.reg().node_def("doors:trapdoor_open");
  EXPECT_TRUE(open->climbable);
  EXPECT_EQ(open->groups.at("not_in_creative_inventory"), 1);
  EXPECT_EQ(w.reg().node_def("doors:trapdoor")->groups.count("not_in_creative_inventory"), 0u);
  w.ts.wield("alice", "");
  w.ts.dig("alice", {0, 1, 0});
  // The open node was dug, yet the closed item arrives.
  EXPECT_EQ(w.count("alice", "doors:trapdoor"), 1);
  EXPECT_EQ(w.reg().resolve_alias("doors:door_wood_a_o"), "doors:door_wood_t_1");
}

}  // namespace
}  // namespace fernholt::doors
