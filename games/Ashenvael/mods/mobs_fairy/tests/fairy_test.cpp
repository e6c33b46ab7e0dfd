// The fairy through the server loop: its healing touch and the bottle catch.
#include <gtest/gtest.h>

#include <set>

#include "games/Ashenvael/mods/mobs_fairy/mobs_fairy.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs_fairy {
namespace {

using mobs::test::MobWorld;

// The bottle is only an item under the name that the catch compares with; nothing else of its own
// mod is needed.
void content(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(":bucket:bucket_empty", {.description = "Empty Bottle"});
  init(ctx);
}

struct Meadow : MobWorld {
  Meadow() : MobWorld(mobs::test::SettingList{{"enable_damage", "true"}}, {}, {}, content) {}
};

// Both players are about 0.87 nodes from the fairy, well inside kTouch. Alice goes from 5 to 15,
// and bob, already full, shows that healing stops at the maximum and that one fairy serves several
// players.
TEST(Fairy, HealsEveryPlayerWithinReachByTenAndVanishes) {
  Meadow w;
  w.ts.join("bob");
  w.ts.teleport("alice", {0, 1, 0});
  w.ts.teleport("bob", {1, 1, 0});
  w.server().objects().set_hp(w.server(), w.ts.ref("alice"), 5);
  qv::ObjectHandle fairy = w.add(kFairy, {0.5f, 1.5f, 0.5f});
  w.ts.step(0.3);
  EXPECT_FALSE(w.exists(fairy));
  EXPECT_EQ(w.ts.player("alice").get_hp(), 15);
  EXPECT_EQ(w.ts.player("bob").get_hp(), 20) << "a player at full health stays at the maximum";
}

TEST(Fairy, AnEmptyBottleCatchesItOneTimeInThreeOnTheGround) {
  Meadow w;
  qv::ObjectHandle fairy = w.add(kFairy, {2, 2.5f, 0});
  int clicks = 0;
  // Each click starts again with 99 bottles, so a miss must leave 99 and the catch 98. The limit
  // of 60 keeps a broken catch from looping forever; at one in three, an honest run of 60 misses
  // is next to impossible.
  while (w.exists(fairy) && clicks < 60) {
    w.ts.wield("alice", "bucket:bucket_empty 99");
    w.server().rightclick_object(w.ts.ref("alice"), fairy);
    ++clicks;
    if (w.exists(fairy)) {
      EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 99) << "a miss keeps the bottle";
    }
  }
  ASSERT_FALSE(w.exists(fairy));
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 98);
  EXPECT_EQ(w.items_near({2, 2.5f, 0}), std::vector<std::string>{kFairy});
  EXPECT_TRUE(w.ts.chat_lines("alice").size() <= 1) << "nothing is said";
}

// Ten clicks, because a single one that failed could also be an unlucky draw.
TEST(Fairy, ANetDoesNothing) {
  Meadow w;
  qv::ObjectHandle fairy = w.add(kFairy, {2, 2.5f, 0});
  for (int i = 0; i < 10; ++i) {
    w.ts.wield("alice", mobs::kNet);
    w.server().rightclick_object(w.ts.ref("alice"), fairy);
  }
  EXPECT_TRUE(w.exists(fairy));
}

// The rule beside trees runs over the trunks and spawns only into air cells touching one.
TEST(Fairy, TheTreeRuleVisitsTrunksAndSpawnsInTheAirBesideThem) {
  Meadow w;
  // Noon, so that the open air around the trunks is bright.
  w.ts->set_time_of_day(0.5f);
  const qv::Vec3s trunk[] = {{8, 1, 8}, {8, 2, 8}};
  for (qv::Vec3s t : trunk) w.server().map().set_node(t, w.node("default:tree"));
  const qv::PeriodicHandlerDef* rule = nullptr;
  // The fairy has several rules, so the label alone is not enough; the node list picks out the one
  // that runs on trunks.
  for (const auto& h : w.server().periodic_handler_defs())
    if (h.label == std::string(kFairy) + " spawning" && h.nodenames == std::vector<std::string>{"default:tree"})
      rule = &h;
  ASSERT_NE(rule, nullptr);
  // A chance of 1 means that the handler itself skips no trunk. Any rarity lies inside the action,
  // which is why it is called 20000 times below.
  EXPECT_EQ(rule->chance, 1);
  std::set<qv::Vec3s> cells;
  for (int i = 0; i < 20000; ++i) {
    rule->action(w.server(), trunk[i % 2], {"default:tree"}, 0, 0);
    for (qv::ObjectHandle r : w.server().objects().get_objects_inside_radius({8, 3, 8}, 4)) {
      const qv::EntityObject* e = w.server().objects().get_entity(r);
      if (!e || e->name() != kFairy) continue;
      // Undoes the height of 1.5 at which a fairy appears above its cell: one at 3.5 belongs to
      // cell height 2.
      const qv::Vec3s cell = qv::round_to_node(e->get_pos() - qv::Vec3f{0, 1.5f, 0});
      cells.insert(cell);
      EXPECT_EQ(w.server().node_info(cell).name, "air");
      bool touches = false;
      // Diagonal neighbours count too, so the allowed cells are the cube of 27 around each trunk.
      for (qv::Vec3s t : trunk) touches |= std::abs(t.x - cell.x) <= 1 && std::abs(t.y - cell.y) <= 1 && std::abs(t.z - cell.z) <= 1;
      EXPECT_TRUE(touches) << cell.x << "," << cell.y << "," << cell.z;
      // Every fairy found is removed and the removal flushed in the same round, so the next round
      // starts without it and cannot record it twice.
      w.server().objects().remove(r);
    }
    w.server().objects().flush_removals();
  }
  // More than one cell must turn up, or the rule could be picking the same side of the trunk every
  // time.
  EXPECT_GE(cells.size(), 3u);
}

}  // namespace
}  // namespace ashenvael::mobs_fairy
