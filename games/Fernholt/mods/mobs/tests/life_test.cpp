// The life of a creature through the server loop: saving and reloading over a changed kind,
// children, peaceful mode, the map saves beside a fight, far-away removal, expiry, the knock-back
// pause and the kind's own step.
#include <gtest/gtest.h>

#include "engine/core/serialize.h"
#include "games/Fernholt/mods/mobs/tests/fixture.h"

namespace fernholt::mobs::test {
namespace {

std::vector<qv::ObjectHandle> all_of(CreatureWorld& w, const std::string& kind) {
  std::vector<qv::ObjectHandle> out;
  for (qv::ObjectHandle r : w.server().objects().all_objects())
    if (const qv::EntityObject* e = w.server().objects().get_entity(r); e && e->name() == kind) out.push_back(r);
  return out;
}

TEST(MobSaving, OnlyOwnValuesAreSavedAndAReloadFollowsTheChangedKind) {
  auto kinds = std::make_shared<Adjustments>();
  CreatureWorld w(CreatureWorld::Shared{kinds});
  w.join_far();
  Mob m = w.mob(w.add(kSheep));
  m.self.health = 7;
  m.self.own.owner = "alice";
  m.self.child = true;
  m.self.set_field("game_name", "Dolly");
  const std::vector<std::string> texture = m.self.base_texture;
  auto saved = qv::deserialize(w.server().objects().get_entity(m.ref)->def().get_staticdata(w.server(), m.ref));
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(saved.value->get("damage").is_nil()) << "a definition value never written is not saved";
  EXPECT_TRUE(saved.value->get("hp_max").is_nil());
  EXPECT_EQ(saved.value->get("owner").as_string(), "alice");
  EXPECT_EQ(saved.value->get("game_name").as_string(), "Dolly");
  (*kinds)[kSheep] = [](MobDefinition& d) {
    d.damage = 9;
    d.hp_max = 30;
    d.drops = {{.name = "farming:wheat"}};
  };
  ASSERT_TRUE(w.ts.restart());
  w.join_far();
  w.ts.step(0.2);
  auto back = all_of(w, kSheep);
  ASSERT_EQ(back.size(), 1u);
  Mob r = w.mob(back[0]);
  EXPECT_EQ(r.self.health, 7);
  EXPECT_EQ(r.self.owner(), "alice");
  EXPECT_EQ(r.self.base_texture, texture);
  EXPECT_FLOAT_EQ(r.self.damage(), 9);
  EXPECT_EQ(r.self.hp_max(), 30);
  EXPECT_EQ(r.self.def().drops.size(), 1u);
  EXPECT_EQ(r.self.field("game_name").as_string(), "Dolly");
  EXPECT_EQ(r.self.state, "stand");
  // A child stays half size with a halved box.
  EXPECT_TRUE(r.self.child);
  EXPECT_FLOAT_EQ(r.self.visual_size.x, 0.5f);
  EXPECT_FLOAT_EQ(r.self.collisionbox[4], 0.25f);
  EXPECT_FLOAT_EQ(r.object.properties().collisionbox.y2, 0.25f);
  // Text that is no table restores nothing.
  Mob junk = w.mob(w.add(kSheep, {-3, 1.5f, 0}, "os.exit()"));
  EXPECT_EQ(junk.self.owner(), "");
  EXPECT_GE(junk.self.health, 10);
}

TEST(MobSaving, AShornCreatureReloadsWithItsGottenLook) {
  CreatureWorld w({}, {{kSheep, [](MobDefinition& d) {
                          d.gotten_texture = {"shorn.png"};
                          d.gotten_mesh = "shorn.b3d";
                        }}});
  Mob m = w.mob(w.add(kSheep, {3, 1.5f, 0}, "return {gotten = true}"));
  EXPECT_EQ(m.object.properties().textures, std::vector<std::string>{"shorn.png"});
  EXPECT_EQ(m.object.properties().mesh, "shorn.b3d");
}

TEST(MobSaving, PeacefulModeAndFarRemovalAtLoad) {
  struct Case {
    SettingList settings;
    bool tamed_sheep_stays, wild_sheep_stays, orc_stays;
  };
  const Case cases[] = {
      {{{"only_peaceful_mobs", "true"}}, true, true, false},
      {{{"remove_far_mobs", "true"}}, true, false, false},
      {{}, true, true, true},
  };
  for (const Case& c : cases) {
    CreatureWorld w;
    w.join_far();
    Mob tame = w.mob(w.add(kSheep, {3, 1.5f, 0}));
    tame.self.tamed = true;
    w.add(kSheep, {-3, 1.5f, 0});
    w.add(kOrc, {0, 1.5f, 3});
    w.ts.stop();
    for (auto& [k, v] : c.settings) w.ts.settings().set(k, v);
    ASSERT_TRUE(w.ts.restart());
    w.join_far();
    w.ts.step(0.2);
    int sheep = static_cast<int>(all_of(w, kSheep).size());
    EXPECT_EQ(sheep, int(c.tamed_sheep_stays) + int(c.wild_sheep_stays));
    EXPECT_EQ(all_of(w, kOrc).size(), c.orc_stays ? 1u : 0u);
  }
}

// The map saves every few seconds; a save stores the creature standing yet leaves the live one
// fighting (a guard seeks no players of its own, so only its answer to the punch keeps it at it).
TEST(MobSaving, APunchedCreatureFightsOnThroughTheMapSaves) {
  CreatureWorld w({}, {{kGuard, [](MobDefinition& d) { d.damage = 0; }}});
  qv::ObjectHandle alice = w.ts.join("alice");
  w.ts.teleport("alice", {0, 1, 0});
  Mob guard = w.mob(w.add(kGuard, {1.5f, 1.5f, 0}));
  qv::ToolCapabilities t;
  t.full_punch_interval = 1.0f;
  t.damage_groups = {{"fleshy", 1}};
  w.server().objects().punch(w.server(), guard.ref, alice, 1.0f, &t, {1, 0, 0});
  ASSERT_EQ(guard.self.state, "attack");
  w.ts.step(17);  // three saves
  EXPECT_EQ(guard.self.state, "attack");
  EXPECT_EQ(guard.self.attack, alice);
  auto saved = qv::deserialize(guard.object.last_staticdata());
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.value->get("state").as_string(), "stand");
  EXPECT_TRUE(saved.value->get("remove_ok").as_bool());
}

// With remove_far_mobs the saves leave the creatures beside the player; an untamed one goes when
// the player leaves its block, a tamed one is stored and comes back.
TEST(MobSaving, FarRemovalOnlyWhenThePlayerLeavesTheBlock) {
  CreatureWorld w(SettingList{{"remove_far_mobs", "true"}});
  w.join_far();
  qv::ObjectHandle left = w.add(kSheep, {3, 1.5f, 0});
  w.mob(w.add(kSheep, {-3, 1.5f, 0})).self.tamed = true;
  w.ts.teleport("alice", {100.5f, 1, 0});
  w.ts.step(1);
  EXPECT_FALSE(w.exists(left));
  for (int x = 95; x <= 110; ++x)
    for (int z = -6; z <= 6; ++z) w.set({static_cast<int16_t>(x), 0, static_cast<int16_t>(z)}, "default:stone");
  qv::ObjectHandle beside = w.add(kSheep, {102, 1.5f, 0});
  w.ts.step(60, 0.5f);
  EXPECT_TRUE(w.exists(beside));
  w.ts.teleport("alice", {0, 1, 17});
  w.ts.step(1);
  EXPECT_FALSE(w.exists(beside));
  auto sheep = all_of(w, kSheep);
  ASSERT_EQ(sheep.size(), 1u);
  EXPECT_TRUE(w.mob(sheep[0]).self.tamed);
}

TEST(MobStep, ExpiryAwayFromPlayersButNotForNpcsTamedOrNear) {
  CreatureWorld w;
  qv::ObjectHandle alice = w.join_far();
  qv::ObjectHandle wild = w.add(kSheep, {3, 1.5f, 0});
  qv::ObjectHandle npc = w.add(kElf, {-3, 1.5f, 0});
  Mob tame = w.mob(w.add(kSheep, {0, 1.5f, 5}));
  tame.self.tamed = true;
  w.ts.step(181, 0.5f);
  EXPECT_FALSE(w.exists(wild));
  EXPECT_TRUE(w.exists(npc));
  EXPECT_TRUE(w.exists(tame.ref));
  EXPECT_EQ(w.log_count("lifetimer expired, removed testmobs:sheep"), 1);
  // A player within 15 nodes gives another 20 seconds.
  qv::ObjectHandle near = w.add(kSheep, {3, 1.5f, 0});
  w.ts.teleport("alice", {3, 1, 8});
  w.ts.step(181, 0.5f);
  ASSERT_TRUE(w.exists(near));
  EXPECT_GT(w.mob(near).self.lifetimer, 0);
  EXPECT_LE(w.mob(near).self.lifetimer, 20);
  (void)alice;
}

TEST(MobStep, KnockBackPauseSkipsWholeStepsAndTheKindsOwnStepCanTakeOver) {
  auto calls = std::make_shared<int>(0);
  CreatureWorld w({}, {{kGuard, [calls](MobDefinition& d) {
                          d.do_custom = [calls](Mob&, float) {
                            ++*calls;
                            return false;
                          };
                        }}});
  w.join_far();
  Mob m = w.mob(w.add(kGuard, {3, 5.5f, 0}));
  struct Case {
    float pause;
    int skipped;
  };
  for (const Case& c : {Case{0.4f, 1}, Case{1.2f, 3}}) {
    *calls = 0;
    m.self.pause_timer = c.pause;
    w.ts.step(1.0);
    EXPECT_EQ(*calls, 10 - c.skipped) << c.pause;
  }
  // Its own step returned false: no turn ran, so it never picked a state or a target, yet it fell.
  EXPECT_LT(m.pos().y, 5.5f);
  EXPECT_EQ(m.self.timer, 0);
}

}  // namespace
}  // namespace fernholt::mobs::test
