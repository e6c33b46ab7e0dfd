// Arrows, feeding and taming, and the name tag, through the server loop.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/mobs/projectiles.h"
#include "games/Fernholt/mods/mobs/tests/fixture.h"

namespace fernholt::mobs::test {
namespace {

// Shared by the test and the arrow's callbacks through a shared_ptr, since the callbacks stay
// registered with the server after the setup function has returned.
struct Hits {
  int players = 0, mobs = 0, nodes = 0;
};

// Builds the setup function that CreatureWorld passes on as `more`, so the ball is registered
// after the fixture's creature kinds. Each callback captures `hits` by value again, which keeps
// the counts alive for as long as the callbacks themselves.
std::function<void(qv::ModContext&)> arrow_kind(std::shared_ptr<Hits> hits) {
  return [hits](qv::ModContext& ctx) {
    register_arrow(ctx, "testmobs:ball",
                   {.textures = {"ball.png"},
                    .velocity = 5,
                    .hit_player = [hits](qv::Server&, qv::ObjectHandle, qv::ObjectHandle) { ++hits->players; },
                    .hit_mob = [hits](qv::Server&, qv::ObjectHandle, qv::ObjectHandle) { ++hits->mobs; },
                    .hit_node = [hits](qv::Server&, qv::ObjectHandle, qv::Vec3s, const std::string&) { ++hits->nodes; }});
  };
}

// The ball starts half a node above alice's position with an item 0.3 beside it, so both are close
// by from the first step and the step count decides when a hit comes. `step(total, dt)` runs total
// / dt steps, so each call with (0.1, 0.1f) is one arrow step.
TEST(MobArrow, ArmsOnItsEighthStepNeverHitsItemsOrItsKindAndEndsAtNodesOrAfter150Steps) {
  auto hits = std::make_shared<Hits>();
  CreatureWorld w({}, {}, arrow_kind(hits));
  w.ts.join("alice");
  w.ts.teleport("alice", {0, 5, 0});
  qv::builtin::spawn_item_entity(w.server(), {0.3f, 5.5f, 0}, qv::ItemStack("farming:wheat"));
  w.add("testmobs:ball", {0.2f, 5.6f, 0.2f});  // another ball, never armed: gone at its first step
  qv::ObjectHandle ball = w.add("testmobs:ball", {0, 5.5f, 0});
  arm_arrow(w.server(), ball);
  for (int step = 1; step <= 7; ++step) w.ts.step(0.1, 0.1f);
  EXPECT_EQ(hits->players, 0) << "not armed before its eighth step";
  EXPECT_TRUE(w.exists(ball));
  w.ts.step(0.1, 0.1f);
  EXPECT_EQ(hits->players, 1);
  EXPECT_EQ(hits->mobs, 0) << "the dropped item is never hit";
  EXPECT_FALSE(w.exists(ball));
  // In water it hits the node at once; alone in the air it lasts 150 steps.
  w.set({5, 5, 5}, "default:water_source");
  // The ball is put into the water node itself and one step is enough: the delay that holds back
  // the hit on a player does not hold back the hit on a node.
  qv::ObjectHandle wet = w.add("testmobs:ball", {5, 5, 5});
  arm_arrow(w.server(), wet);
  w.ts.step(0.1, 0.1f);
  EXPECT_EQ(hits->nodes, 1);
  EXPECT_FALSE(w.exists(wet));
  // Away from alice, the floor and the water, so age is what ends it. 14.8 s in steps of 0.1 are
  // 148 steps, still under the limit; another 0.4 s makes 152, past it. The two steps to spare on
  // either side keep time rounding from deciding the result.
  qv::ObjectHandle lone = w.add("testmobs:ball", {-6, 8, -6});
  arm_arrow(w.server(), lone);
  w.ts.step(14.8, 0.1f);
  EXPECT_TRUE(w.exists(lone));
  w.ts.step(0.4, 0.1f);
  EXPECT_FALSE(w.exists(lone));
}

TEST(MobFeeding, EightFeedingsTameOnceAndMakeTheFeederTheOwner) {
  CreatureWorld w({}, {{kSheep, [](MobDefinition& d) {
                          d.on_rightclick = [](Mob& m, qv::ObjectHandle clicker) { feed_tame(m, clicker, 8, true, true); };
                        }}});
  w.ts.join("alice");
  w.ts.teleport("alice", {2, 1, 0});
  w.ts.wield("alice", "farming:wheat 20");
  // `m.self` refers to the live creature's state, so the checks below see what the click handler
  // changed without fetching the creature again.
  Mob m = w.mob(w.add(kSheep, {3, 1.0f, 0}));
  // Set beforehand, so that the check below proves the feedings clear it instead of finding the
  // starting value.
  m.self.gotten = true;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("alice"), m.ref));
  EXPECT_EQ(w.chat_count("alice", "sheep has been tamed!"), 1);
  EXPECT_EQ(w.chat_count("alice", "sheep at full health (10)"), 1) << "the message pauses five checks";
  EXPECT_TRUE(m.self.tamed);
  EXPECT_EQ(m.self.owner(), "alice");
  EXPECT_TRUE(m.self.horny);
  EXPECT_FALSE(m.self.gotten);
  EXPECT_EQ(m.self.food, 0);
  // Each feeding takes one wheat from the hand: 20 - 8 = 12.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 12);
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("alice"), m.ref));
  EXPECT_EQ(m.self.food, 1) << "the ninth feeding starts a new count";
  EXPECT_EQ(w.chat_count("alice", "sheep has been tamed!"), 1);
}

// Feeding heals by 4 and leaves the change to the next death check, which shows the new health.
TEST(MobFeeding, TheNextCheckShowsTheHealthAFeedingGave) {
  CreatureWorld w({}, {{kSheep, [](MobDefinition& d) {
                          d.on_rightclick = [](Mob& m, qv::ObjectHandle clicker) {
                            feed_tame(m, clicker, 8, true, true);
                          };
                        }}});
  w.ts.join("alice");
  w.ts.teleport("alice", {2, 1, 0});
  w.ts.wield("alice", "farming:wheat 5");
  Mob m = w.mob(w.add(kSheep, {3, 1.0f, 0}));
  // Both values are lowered together so that the drop to 3 is not itself a change for the death
  // check. The feeding then gives 3 + 4 = 7, under the maximum of 10, so nothing is cut off.
  m.self.health = m.self.old_health = 3;
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("alice"), m.ref));
  EXPECT_EQ(m.self.health, 7);
  w.ts.step(1.1);  // the creature's next turn
  EXPECT_EQ(w.mob(m.ref).object.properties().nametag, "health: 7 of 10");
}

TEST(MobNametag, OnlyTheOwnerNamesTheCreatureWithATag) {
  // The leading colon in the item name lets testmobs register under the `mobs` prefix; it is not
  // part of the name, as the wielded "mobs:nametag" shows.
  CreatureWorld w({}, {{kSheep, [](MobDefinition& d) {
                          d.on_rightclick = [](Mob& m, qv::ObjectHandle clicker) { feed_tame(m, clicker, 8, true, true); };
                        }}},
                  [](qv::ModContext& ctx) { ctx.registry().register_craftitem(":mobs:nametag", {.description = "Tag"}); });
  for (const char* n : {"alice", "bob"}) {
    w.ts.join(n);
    w.ts.teleport(n, {2, 1, 0});
    w.ts.wield(n, "mobs:nametag 2");
  }
  Mob m = w.mob(w.add(kSheep, {3, 1.0f, 0}));
  // Ownership is set directly, without feeding. Both players hold the same tags at the same place,
  // so the owner is what tells the two clicks apart.
  m.self.own.owner = "alice";
  w.server().rightclick_object(w.ts.ref("bob"), m.ref);
  EXPECT_EQ(w.last_form("bob", "mobs_nametag"), "");
  w.server().rightclick_object(w.ts.ref("alice"), m.ref);
  EXPECT_NE(w.last_form("alice", "mobs_nametag").find("field[0.5,1;7.5,0;name;Enter name:;]"), std::string::npos);
  // An empty name changes nothing and costs no tag: after the one real rename below, the stack is
  // 2 - 1 = 1.
  w.ts.send_fields("alice", "mobs_nametag", {{"name", ""}});
  EXPECT_FALSE(m.self.nametag);
  w.ts.send_fields("bob", "mobs_nametag", {{"name", "Stolen"}});
  EXPECT_FALSE(m.self.nametag) << "bob has no remembered creature";
  w.ts.send_fields("alice", "mobs_nametag", {{"name", "Dolly"}, {"mob_rename", "Rename"}});
  EXPECT_EQ(m.object.properties().nametag, "Dolly");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);

  // The hand changes while the form is open: the tag is taken from what is held at the rename,
  // and with no tag in hand nothing is renamed and the held stack stays.
  w.server().rightclick_object(w.ts.ref("alice"), m.ref);
  // The form was opened with a single tag in hand. A result of 5 - 1 = 4 shows that the new stack
  // is charged and the old one is not written back.
  w.ts.wield("alice", "mobs:nametag 5");
  w.ts.send_fields("alice", "mobs_nametag", {{"name", "Molly"}, {"mob_rename", "Rename"}});
  EXPECT_EQ(m.object.properties().nametag, "Molly");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "mobs:nametag 4");
  w.server().rightclick_object(w.ts.ref("alice"), m.ref);
  w.ts.wield("alice", "default:stick 7");
  w.ts.send_fields("alice", "mobs_nametag", {{"name", "Polly"}, {"mob_rename", "Rename"}});
  EXPECT_EQ(m.object.properties().nametag, "Molly");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "default:stick 7");

  // The creature dies while the form is open: the name goes nowhere and the tag is used up.
  w.ts.wield("alice", "mobs:nametag 3");
  w.server().rightclick_object(w.ts.ref("alice"), m.ref);
  // Removed directly, without a death check, so the form's remembered creature no longer exists
  // when the fields arrive. `m` is not read after this, as its references belong to the removed
  // creature. The tag is still charged: 3 - 1 = 2.
  w.server().objects().remove(m.ref);
  w.ts.step(0.1);
  w.ts.send_fields("alice", "mobs_nametag", {{"name", "Holly"}, {"mob_rename", "Rename"}});
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "mobs:nametag 2");
}

}  // namespace
}  // namespace fernholt::mobs::test
