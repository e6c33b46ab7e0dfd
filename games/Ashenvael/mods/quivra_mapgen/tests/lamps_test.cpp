// The floor lamps through the server loop: what lights them, which doors they reach, and going out.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

qv::ModSpec doors_mod() { return {"doors", test::mods_dir() / "doors", doors::init}; }
qv::ModSpec lantern_stand_in() {
  return {"quivratools", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_tool(":quivratools:lantern", {.description = "Lantern"});
          }};
}

struct LampWorld : RealmWorld {
  // The doors mod loads ahead of the realm and the lantern behind it.
  LampWorld() : RealmWorld({}, {doors_mod()}, {lantern_stand_in()}) {
    join_near_origin();
    ts.set_layers({0, 0, 0}, {"l"}, {{'l', "quivra_mapgen:lamp"}});
  }
  // A freshly set door is closed, so one toggle opens it.
  void door(Vec3s p, bool open) {
    ts.set_layers(p, {"d"}, {{'d', "doors:door_stone_a"}});
    if (open) doors::get(server(), p)->toggle();
  }
  bool open(Vec3s p) { return doors::get(server(), p)->state(); }
  void light(const char* item = "quivratools:lantern") {
    ts.wield("alice", item);
    ts.rightclick("alice", {0, 0, 0});
  }
};

TEST(FloorLamps, LightingTogglesTheDoorsOnItsLevelWithinFive) {
  // The reach is a box, not a circle: the door at (5, 5) is about 7.07 away and still toggles,
  // while 6 along a single axis is out of reach. Doors one node above or below stay as they were.
  // The second case starts open and ends closed, which tells toggling from plain opening.
  const struct {
    Vec3s at;
    bool open_before;
    bool open_after;
  } cases[] = {
      {{5, 0, 5}, false, true},  {{-5, 0, 3}, true, false}, {{6, 0, 0}, false, false},
      {{0, 0, -6}, false, false}, {{5, 1, 5}, false, false}, {{2, -1, 2}, false, false},
  };
  LampWorld w;
  // The doors are all in place before the click, because the lamp acts on them at the moment it is
  // lit.
  for (const auto& c : cases) w.door(c.at, c.open_before);
  w.light();
  EXPECT_EQ(w.ts.node({0, 0, 0}), "quivra_mapgen:lamp_lit");
  for (const auto& c : cases) EXPECT_EQ(w.open(c.at), c.open_after) << c.at.x << "," << c.at.y << "," << c.at.z;
}

TEST(FloorLamps, OnlyTheLanternLightsALampAndALitLampIgnoresClicks) {
  LampWorld w;
  w.door({3, 0, 0}, false);
  w.light("default:dirt");
  EXPECT_EQ(w.ts.node({0, 0, 0}), "quivra_mapgen:lamp");
  EXPECT_FALSE(w.open({3, 0, 0}));
  w.light();
  w.light();  // a burning lamp has no click handler: the door stays open
  EXPECT_TRUE(w.open({3, 0, 0}));
}

TEST(FloorLamps, ALitLampGoesOutWithinThirtySecondsAndLeavesTheDoors) {
  LampWorld w;
  w.door({3, 0, 0}, false);
  w.light();
  // One second past the longest burning time the test allows.
  w.ts.step(31);
  EXPECT_EQ(w.ts.node({0, 0, 0}), "quivra_mapgen:lamp");
  // Going out does not toggle the doors back; the door keeps the state that lighting gave it.
  EXPECT_TRUE(w.open({3, 0, 0}));
  EXPECT_EQ(w.server().registry().item("quivra_mapgen:lamp_lit")->drop.item, "quivra_mapgen:lamp");
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
