// The realm's overrides of base items through the server loop: the shovel's treasure dig, grass
// drops, ores that give experience, and the leaves the setting asks for.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/quivra_mapgen/tests/fixture.h"

namespace ashenvael::quivra_mapgen {
namespace {

using qv::Vec3s;
using test::RealmWorld;

qv::ModSpec item_stand_ins() {
  return {"quivratools", {}, [](qv::ModContext& ctx) {
            // The leading colon goes with names such as fishing:bait_worm, whose prefix is not
            // that of the registering mod.
            for (const char* n : {"quivratools:green_rupee", "quivratools:blue_rupee", "quivratools:red_rupee",
                                  "fishing:bait_worm", "farming:seed_wheat"})
              ctx.registry().register_craftitem(std::string(":") + n, {.description = n});
          }};
}

TEST(Overrides, AShovelDigsTreasureFromDirtOnlyAndNeverOpensWhatItPoints) {
  const struct {
    const char* node;
    const char* after;
    bool protect;
  } cases[] = {{"default:dirt_with_grass", "quivra_mapgen:packed_dirt", false},
               {"default:dirt", "quivra_mapgen:packed_dirt", false},
               {"default:dirt_with_grass", "default:dirt_with_grass", true},
               {"default:stone", "default:stone", false},
               {"default:chest", "default:chest", false}};
  // A protection check stays with the server it was added to, so each case starts a new world.
  for (const auto& c : cases) {
    RealmWorld w;
    w.join_near_origin();
    if (c.protect)
      w.server().protection().add_check([](Vec3s, const std::string&) -> std::optional<bool> { return true; });
    w.ts.set_layers({0, 0, 0}, {"n"}, {{'n', c.node}});
    w.ts.wield("alice", "default:shovel_steel");
    // Old events are dropped so that a form found below can only come from this click.
    w.ts.clear_events("alice");
    w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(w.ts.node({0, 0, 0}), c.after) << c.node;
    // Matters most for default:chest, which would normally show its inventory on such a click;
    // with a shovel in hand it must not.
    EXPECT_TRUE(w.ts.forms("alice").empty()) << c.node;
    // Neither a treasure dig nor a refused one wears the tool.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0) << c.node;
  }
}

TEST(Overrides, TreasureDigsYieldAboutOneInFour) {
  RealmWorld w({}, {}, {item_stand_ins()});
  w.join_near_origin();
  w.ts.wield("alice", "default:shovel_wood");
  int with_loot = 0;
  constexpr int kDigs = 400;
  for (int i = 0; i < kDigs; ++i) {
    // A dig turns the dirt into packed dirt, so fresh dirt is needed each round.
    w.server().set_node({0, 0, 0}, {.name = "default:dirt"});
    const size_t before = w.server().objects().all_objects().size();
    w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
    // Counts rounds and not items: a dig that drops several stacks still adds 1.
    with_loot += w.server().objects().all_objects().size() > before;
    for (qv::ObjectHandle h : w.server().objects().all_objects())
      if (!w.server().objects().get_player(h)) w.server().objects().remove(h);
    // The removals are carried out at once, so the next round's starting count does not include
    // loot from this one.
    w.server().objects().flush_removals();
  }
  // Of 400 digs about 100 should give loot, and 72 to 128 pass. The standard deviation is near
  // 8.7, so the margin is a little over three of them.
  EXPECT_NEAR(with_loot, kDigs * 0.25, kDigs * 0.07);
}

TEST(Overrides, GrassDropsARupeeOrASeedButNeverItself) {
  RealmWorld w({}, {}, {item_stand_ins()});
  w.join_near_origin();
  constexpr int kGrass = 300;
  for (int i = 0; i < kGrass; ++i) {
    // Goes through grass_1 to grass_5 in turn, 60 of each, so every height has to follow the same
    // drop rule.
    w.server().set_node({0, 1, 0}, {.name = "default:grass_" + std::to_string(1 + i % 5)});
    w.server().set_node({0, 1, 0}, {.name = "air"});
  }
  // The divisions are on integers: 300 / 5 expects 60 rupees, give or take 300 / 12, which is 25.
  // The seeds have the same odds. Drops pile up over the loop and are counted once.
  EXPECT_NEAR(dropped(w, "quivratools:green_rupee"), kGrass / 5, kGrass / 12);
  EXPECT_NEAR(dropped(w, "farming:seed_wheat"), kGrass / 5, kGrass / 12);
  EXPECT_EQ(dropped(w, "default:grass"), 0);
  EXPECT_EQ(w.server().registry().item("default:grass_3")->drop.item, "");
}

TEST(Overrides, OresGiveExperienceAndLeavesFollowTheSetting) {
  for (bool leaves : {false, true}) {
    RealmWorld w({.settings = {{"3d_leaves", leaves ? "true" : "false"}}});
    const qv::Registry& reg = w.server().registry();
    for (const char* ore : {"default:stone_with_iron", "default:stone_with_diamond", "default:mese"})
      EXPECT_EQ(qv::group_rating(reg.item(ore)->groups, "xp"), 1) << ore;
    // The experience group is added to mese without losing the level it already had.
    EXPECT_EQ(qv::group_rating(reg.item("default:mese")->groups, "level"), 2);
    // The setting is read when the mods load, so each value needs a new server. With 3D leaves on,
    // default:leaves can be walked through and the jungle leaves use the mesh; with it off,
    // neither holds.
    EXPECT_EQ(reg.item("default:leaves")->walkable, !leaves);
    EXPECT_EQ(reg.item("default:jungleleaves")->mesh == "leaf.obj", leaves);
  }
}

}  // namespace
}  // namespace ashenvael::quivra_mapgen
