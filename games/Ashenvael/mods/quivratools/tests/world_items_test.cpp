// Beacon columns, pots, the pickaxe of doom and the dungeon spawners, through the server loop.
#include <gtest/gtest.h>

#include "builtin/game/falling.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/quivratools/tests/fixture.h"

namespace ashenvael::quivratools {
namespace {

using qv::Vec3s;
using test::ToolWorld;

// The lair's blocks and the fairy, as the realm's and the creatures' mods name them.
void lair_stand_ins(qv::ModContext& ctx) {
  // The leading colon lets a mod register a name outside its own prefix. It is not part of the
  // name: the spawner test reads the same nodes without it.
  for (const char* n : {":quivra_mapgen:dungeon_brick", ":quivra_mapgen:dungeon_tile", ":quivra_mapgen:dungeon_brick2",
                        ":quivra_mapgen:dungeon_torch", ":quivra_mapgen:chest"})
    ctx.registry().register_node(n, {});
  // The pot test counts these entities, so the name has to be registered before a pot can release
  // one.
  ctx.server().objects().register_entity("mobs_fairy:fairy", {.initial_properties = {.static_save = false}});
}

struct ItemWorld : ToolWorld {
  ItemWorld() : ToolWorld(true, {{"lair_stand_ins", {}, lair_stand_ins}}) { join(); }
  // Draws the cells above the base from bottom to top, one letter each. With a roof 4 up, cells 1
  // to 3 are lit and cell 4 is the stone, which gives "LLL.".
  std::string column(Vec3s base, int height) {
    std::string out;
    for (int dy = 1; dy <= height; ++dy) out += ts.node(at(base, 0, dy, 0)) == kBeaconLight ? 'L' : '.';
    return out;
  }
};

TEST(Beacons, ColumnsRiseToTheFirstBlockAndGoWhole) {
  ItemWorld w;
  const Vec3s base = w.at(w.feet(), 2, 0, 0);
  // The roof has to stand before the beacon is placed, because the column rises at that moment.
  w.ts->set_node(w.at(base, 0, 4, 0), {.name = "default:stone"});
  w.ts->set_node(base, {.name = "quivratools:beacon"});
  EXPECT_EQ(w.column(base, 4), "LLL.") << "a roof 4 up";
  EXPECT_EQ(w.ts->map().get_artificial_light(w.at(base, 1, 2, 0)), 11) << "the column lights its sides";
  w.ts->set_node(base, {.name = "air"});
  EXPECT_EQ(w.column(base, 4), "....");
  // Light must be taken back along with the nodes; a column removed without a light update would
  // leave the side cell lit.
  EXPECT_EQ(w.ts->map().get_artificial_light(w.at(base, 1, 2, 0)), 0);

  w.ts->set_node(w.at(base, 0, 4, 0), {.name = "air"});
  // With the first roof gone and a block at 12, the new column fills cells 1 to 11.
  w.ts->set_node(w.at(base, 0, 12, 0), {.name = "default:stone"});
  w.ts->set_node(base, {.name = "quivratools:beacon"});
  EXPECT_EQ(w.column(base, 11), "LLLLLLLLLLL");
  // Takes out one light node in the middle. Cells 1 to 4 still connect to the beacon and stay,
  // while 6 to 11 lose their support and go.
  w.ts->set_node(w.at(base, 0, 5, 0), {.name = "air"});
  EXPECT_EQ(w.column(base, 11), "LLLL.......") << "cut midway: the part above goes";
  // Filling the gap and opening it again changes a cell right above the remaining column, yet that
  // does not make it rise.
  w.ts->set_node(w.at(base, 0, 5, 0), {.name = "default:stone"});
  w.ts->set_node(w.at(base, 0, 5, 0), {.name = "air"});
  EXPECT_EQ(w.column(base, 11), "LLLL.......") << "nothing grows it again";
}

// The chances roll whenever a pot's node goes away: dug, replaced, blown up, or lifted off to fall
// (and again when the fallen pot is dug where it landed).
TEST(Pots, RollWheneverThePotGoes) {
  ItemWorld w;
  std::vector<int> draws;
  int calls = 0;
  // Replaces the mod's dice with a script: queued draws are handed out in order, and an empty
  // queue answers with the low bound. Calls are counted either way, which the second half of the
  // test relies on.
  w.tools().random = [&](int lo, int) {
    ++calls;
    if (draws.empty()) return lo;
    const int d = draws.front();
    draws.erase(draws.begin());
    return d;
  };
  const Vec3s pot = w.at(w.feet(), 1, 0, 1);
  // Each pot draws for the rupee first and for the fairy second. A 5 wins on both; 3 and 4 win no
  // rupee, and 1 and 10 win no fairy.
  struct Case {
    int rupee_draw, fairy_draw;
    int rupees, fairies;
  } cases[] = {{5, 5, 1, 1}, {5, 1, 1, 0}, {3, 5, 0, 1}, {4, 10, 0, 0}};
  for (const Case& c : cases) {
    // Clears what earlier rows dropped, so each count starts from zero. The player has no entity
    // record and is skipped.
    for (qv::ObjectHandle ref : w.ts->objects().all_objects())
      if (w.ts->objects().get_entity(ref)) w.ts->objects().remove(ref);
    w.ts.step(0.05);
    w.ts->set_node(pot, {.name = "quivratools:pot"});
    // Queued after the pot is placed and just before it is dug, so the two values meet the two
    // rolls of this pot.
    draws = {c.rupee_draw, c.fairy_draw};
    ASSERT_TRUE(w.ts.dig("alice", pot));
    EXPECT_EQ(w.entities("__builtin:item"), c.rupees) << c.rupee_draw;
    EXPECT_EQ(w.entities("mobs_fairy:fairy"), c.fairies) << c.fairy_draw;
  }
  // From here on only the number of rolls matters: each way of losing a pot must add exactly 2.
  calls = 0;
  w.ts->set_node(pot, {.name = "quivratools:pot2"});
  w.ts->set_node(pot, {.name = "default:stone"});
  EXPECT_EQ(calls, 2) << "replaced";
  w.ts->set_node(pot, {.name = "quivratools:pot2"});
  const auto* hook = default_::blast_hook_of(&w.reg().node(*w.reg().content_id("quivratools:pot2")));
  ASSERT_TRUE(hook);
  // The hook is called directly, without an explosion around it. It clears the cell itself and
  // returns no drops, so a pot's yield comes from the rolls alone.
  EXPECT_TRUE(hook->on_blast(w.server(), pot, 1.0f).empty());
  EXPECT_EQ(w.ts.node(pot), "air");
  EXPECT_EQ(calls, 4) << "blown up";
  // Two cells above the old pot position, with stone put below that position, so the falling pot
  // comes to rest in a known cell.
  const Vec3s high = w.at(pot, 0, 2, 0);
  w.ts->set_node(w.at(pot, 0, -1, 0), {.name = "default:stone"});
  w.ts->map().set_node_raw(high, qv::Node{*w.reg().content_id("quivratools:pot")});
  qv::builtin::check_for_falling(w.server(), high);
  EXPECT_EQ(w.ts.node(high), "air");
  // The rolls happen as soon as the node leaves its cell, before the falling pot has landed.
  EXPECT_EQ(calls, 6) << "lifted off to fall";
  w.ts.step(2);
  ASSERT_EQ(w.ts.node(pot), "quivratools:pot");
  ASSERT_TRUE(w.ts.dig("alice", pot));
  // The count went from 6 to 8 across both the landing and the digging, so landing itself rolls
  // nothing.
  EXPECT_EQ(calls, 8) << "dug where it landed";
}

TEST(Doompick, RemovesWhatItPointsAtUnlessProtected) {
  ItemWorld w;
  // Water is pointed at directly here, which shows that the pick also removes a liquid.
  const Vec3s water = w.at(w.feet(), 0, 0, 2), guarded = w.at(w.feet(), 1, 0, 2);
  w.ts->set_node(water, {.name = "default:water_source"});
  w.ts->set_node(guarded, {.name = "default:stone"});
  w.ts->protection().add_check([guarded](Vec3s p, const std::string&) -> std::optional<bool> {
    if (p == guarded) return true;
    return std::nullopt;
  });
  w.ts.wield("alice", "quivratools:doompick");
  ASSERT_TRUE(w.ts.use("alice", qv::PointedThing::node(water, w.at(water, 0, 1, 0))));
  EXPECT_EQ(w.ts.node(water), "air");
  ASSERT_TRUE(w.ts.use("alice", qv::PointedThing::node(guarded, w.at(guarded, 0, 1, 0))));
  EXPECT_EQ(w.ts.node(guarded), "default:stone");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "quivratools:doompick");
}

TEST(DungeonSpawners, BuildTheLairOnDryGrassOnly) {
  // The count left tells three outcomes apart: building costs one spawner, the wrong grass also
  // costs one but builds nothing, and the sky or a protected box costs none.
  struct Case {
    const char* label;
    const char* ground;  // nullptr: pointing at nothing
    bool protect;
    bool built;
    int left;
  } cases[] = {
      {"dry grass", "default:dirt_with_dry_grass", false, true, 1},
      {"other grass", "default:dirt_with_grass", false, false, 1},
      {"the sky", nullptr, false, false, 2},
      {"protected box", "default:dirt_with_dry_grass", true, false, 2},
  };
  ItemWorld w;
  const Vec3s start = w.feet();
  for (const Case& c : cases) {
    // The pointer difference is the row's index, so the sites start at x offsets 2, 26, 50 and 74.
    // Each loaded area spans 21 cells, from -3 to 17, so neighbouring sites don't overlap.
    const Vec3s ground = w.at(start, 2 + 24 * static_cast<int>(&c - cases), -1, 2);
    // The area is loaded before nodes are set or read there, since the later sites lie far from
    // where the player joined.
    w.ts.load_area(w.at(ground, -3, -1, -3), w.at(ground, 17, 10, 17));
    w.ts.teleport("alice", {ground.x - 1.5f, ground.y + 1.0f, ground.z - 2.0f});
    if (c.protect) {
      // A single protected cell at the far end of the building area, well away from the node
      // pointed at. It must stop the whole lair, so the box has to be checked before the first
      // block is placed.
      const Vec3s corner = w.at(ground, 15, 8, 15);
      w.ts->protection().add_check([corner](Vec3s p, const std::string&) -> std::optional<bool> {
        if (p == corner) return true;
        return std::nullopt;
      });
    }
    // Left as it is, this points at nothing, which is what the sky row needs.
    qv::PointedThing pt;
    if (c.ground) {
      w.ts->set_node(ground, {.name = c.ground});
      pt = qv::PointedThing::node(ground, w.at(ground, 0, 1, 0));
    }
    w.ts.wield("alice", "quivratools:dungeon_spawner 2");
    ASSERT_TRUE(w.ts.use("alice", pt)) << c.label;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.left) << c.label;
    // One cell next to the ground node and one deep inside the lair are compared with the
    // expectation, so a half-built lair fails too.
    EXPECT_EQ(w.ts.node(w.at(ground, 0, 1, 0)) == "quivra_mapgen:dungeon_tile", c.built) << c.label;
    EXPECT_EQ(w.ts.node(w.at(ground, 13, 2, 13)) == "quivra_mapgen:chest", c.built) << c.label;
    if (c.protect) {
      EXPECT_EQ(w.ts.chat_lines("alice").back(), "This area is protected.");
    }
  }
}

}  // namespace
}  // namespace ashenvael::quivratools
