// Creature kinds and hits through the server loop: defaults and scaling, the punch rules
// (damage, wear, immunity, knock-back, retaliation), death, drops and the kill hook.
#include <gtest/gtest.h>

#include <numbers>

#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs::test {
namespace {

// Checks what a definition turns into at registration and what a hit does to a creature. Most
// tests punch through the server's object manager with capabilities made by caps(), then read
// health, state, tool wear, tags, dropped items or the log. The punch gets its capabilities apart
// from the wielded item, so the sword matters for wear and immunity while the passed values set
// the damage. The cow's fixed 10 health makes the expected numbers plain subtraction.
constexpr const char* kMinimal = "testmobs:minimal";
constexpr const char* kSword = "testmobs:sword";

// The first kind sets just type, look and collision box, so every other value read from it is a
// default. The second exists for the rotation check.
void register_minimal(qv::ModContext& ctx) {
  register_mob(ctx, kMinimal,
               {.type = "animal", .visual = "mesh", .mesh = "m.x", .textures = {{"a.png"}},
                .collisionbox = {-0.4f, -0.5f, -0.4f, 0.4f, 0.5f, 0.4f}});
  register_mob(ctx, "testmobs:side", {.type = "animal", .textures = {{"a.png"}}, .rotate = 90, .drawtype = "side"});
}

qv::ToolCapabilities caps(int fleshy, float interval) {
  qv::ToolCapabilities c;
  c.full_punch_interval = interval;
  c.damage_groups = {{"fleshy", fleshy}};
  return c;
}

void register_sword(qv::ModContext& ctx) {
  ctx.registry().register_tool(kSword, {.type = qv::ItemDef::Type::Tool, .description = "Sword",
                                        .tool_capabilities = caps(6, 0.8f)});
}

TEST(MobDefinition, AMinimalDefinitionGetsTheDefaults) {
  MobWorld w({}, {}, {}, register_minimal);
  const MobDefinition* d = mob_definition(w.server(), kMinimal);
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->stepheight, 1.1f);
  EXPECT_FLOAT_EQ(d->jump_height, 4);
  EXPECT_FLOAT_EQ(d->lifetimer, 180);
  EXPECT_EQ(d->hp_min, 5);
  EXPECT_EQ(d->hp_max, 10);
  EXPECT_FLOAT_EQ(d->view_range, 5);
  EXPECT_FLOAT_EQ(d->walk_velocity, 1);
  EXPECT_FLOAT_EQ(d->run_velocity, 2);
  EXPECT_EQ(d->damage, 1);
  EXPECT_EQ(d->armor, 100);
  EXPECT_EQ(d->fall_damage, 1);
  EXPECT_FLOAT_EQ(d->fall_speed, -10);
  EXPECT_EQ(d->floats, 1);
  EXPECT_EQ(d->walk_chance, 50);
  EXPECT_FLOAT_EQ(d->reach, 3);
  EXPECT_EQ(d->blood_amount, 5);
  EXPECT_EQ(d->blood_texture, "mobs_blood.png");
  EXPECT_EQ(d->attack_type, "");
  EXPECT_TRUE(d->follow.empty());
  EXPECT_EQ(d->fly_in, std::vector<std::string>{"air"});
  EXPECT_EQ(d->owner, "");
  // Without an egg the infotext is the bare type, which is the state in which register_egg may
  // extend it.
  EXPECT_EQ(d->infotext, "animal");
  EXPECT_TRUE(w.server().state<MobsState>().spawning_mobs.count(kMinimal));
  // The 90 given in the definition is in degrees and is stored as pi / 2 radians.
  EXPECT_FLOAT_EQ(mob_definition(w.server(), "testmobs:side")->rotate, std::numbers::pi_v<float> / 2);
}

TEST(MobDefinition, DifficultyScalesHealthAndDamage) {
  MobWorld w({{"mob_difficulty", "2"}}, {}, {}, register_minimal);
  const MobDefinition* d = mob_definition(w.server(), kMinimal);
  // The default bounds of 5 and 10 are multiplied by the difficulty of 2.
  EXPECT_EQ(d->hp_min, 10);
  EXPECT_EQ(d->hp_max, 20);
  EXPECT_EQ(d->damage, 1);
}

TEST(MobHelpers, TranslationLimitsAndTagColours) {
  EXPECT_EQ(intllib("@1 at full health (@2)", {"cow", "10"}), "cow at full health (10)");
  // A placeholder without a matching argument stays in the text as it is.
  EXPECT_EQ(intllib("@1 and @3", {"a"}), "a and @3");
  // One node decides on the positive x side: 30927 is inside and 30928 is not. On y, -30913 is
  // already outside.
  EXPECT_TRUE(within_limits({30927, 0, 0}, 0));
  EXPECT_FALSE(within_limits({30928, 0, 0}, 0));
  EXPECT_FALSE(within_limits({0, -30913, 0}, 0));
  MobWorld w;
  Mob m = w.mob(w.add(kCow));
  struct Case {
    double health;
    // The cow's maximum is 10, so these values sit at the edges of the colour bands: 8 is green, 7
    // and 6 are yellow, 5 and 3 are orange, and 2 is red.
    qv::Color colour;
  } cases[] = {{8, {255, 0, 255, 0}}, {7, {255, 255, 255, 0}}, {6, {255, 255, 255, 0}}, {5, {255, 255, 0x66, 0}},
               {3, {255, 255, 0x66, 0}}, {2, {255, 255, 0, 0}}};
  for (const Case& c : cases) {
    m.self.health = c.health;
    update_tag(m);
    EXPECT_EQ(*m.object.properties().nametag_color, c.colour) << c.health;
  }
}

TEST(MobLifeCycle, ANewCreatureRollsHealthPicksALookAndStands) {
  MobWorld w;
  qv::ObjectHandle ref = w.add(kCow);
  Mob m = w.mob(ref);
  EXPECT_EQ(m.self.get_health(), 10);
  EXPECT_EQ(m.object.get_hp(), 10);
  EXPECT_EQ(m.self.get_state(), "stand");
  EXPECT_TRUE(m.self.remove_ok.value_or(false));
  ASSERT_TRUE(m.self.base_texture);
  // Which look is picked is random, so either one is accepted.
  EXPECT_TRUE(*m.self.base_texture == std::vector<std::string>{"mobs_cow.png"} ||
              *m.self.base_texture == std::vector<std::string>{"mobs_cow2.png"});
  EXPECT_EQ(m.object.get_armor_groups().at("immortal"), 1);
  EXPECT_EQ(m.object.properties().infotext, "Cow(animal)");
}

// One punch and its outcome: since is the time in seconds since the last punch, damage is what the
// cow loses, and wear is what the sword gains.
struct PunchCase {
  const char* what;
  int fleshy;
  float interval, since;
  int armor;
  double damage;
  int wear;
};

// Damage is fleshy times the share of the interval that has passed, times armour / 100. Half the
// interval gives 6 * 0.4 / 0.8 = 3, and time 0 gives 8 * 0.2 / 0.8 = 2; waiting longer than the
// interval adds nothing. Wear follows the interval alone, at 120 times its value rounded down. The
// floats 1.4f and 0.7f lie just below 1.4 and 0.7, which is why 167 and 83 are expected and not
// 168 and 84.
TEST(MobPunch, DamageAndWearFollowTheWeaponAndArmour) {
  const PunchCase cases[] = {
      {"a full hit", 6, 0.8f, 0.8f, 100, 6, 96},
      {"half the interval", 6, 0.8f, 0.4f, 100, 3, 96},
      {"armour 50", 6, 0.8f, 0.8f, 50, 3, 96},
      {"time 0 counts as 0.2", 8, 0.8f, 0, 100, 2, 96},
      {"interval 1.4", 3, 1.4f, 2, 100, 3, 167},
      {"interval 1.0", 3, 1.0f, 2, 100, 3, 120},
      {"interval 0.7", 3, 0.7f, 2, 100, 3, 83},
  };
  for (const PunchCase& c : cases) {
    // Health is raised to 20 so that the cow survives every case with room to spare.
    MobWorld w({}, [&](MobDefinition& d) { d.armor = c.armor; d.hp_min = d.hp_max = 20; }, {}, register_sword);
    w.ts.wield("alice", kSword);
    qv::ObjectHandle cow = w.add(kCow);
    qv::ToolCapabilities cp = caps(c.fleshy, c.interval);
    w.server().objects().punch(w.server(), cow, w.ts.ref("alice"), c.since, &cp, {1, 0, 0});
    EXPECT_EQ(w.mob(cow).self.get_health(), 20 - c.damage) << c.what;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, c.wear) << c.what;
  }
}

// The value in immune_to replaces the computed damage. With 0 the cow stays at 10, the sword wears
// and the cow fights back; with -2 it goes to 12, without wear or anger.
TEST(MobPunch, ImmunityDealsItsValueAndNegativeHeals) {
  struct Case {
    int immune;
    double health;
    int wear;
  } cases[] = {{0, 10, 96}, {-2, 12, 0}};
  for (const Case& c : cases) {
    // passive is off so that the first case can show the cow answering the hit.
    MobWorld w({}, [&](MobDefinition& d) { d.immune_to = {{kSword, c.immune}}; d.passive = false; }, {}, register_sword);
    w.ts.wield("alice", kSword);
    qv::ObjectHandle cow = w.add(kCow);
    w.ts.clear_events("alice");
    qv::ToolCapabilities cp = caps(6, 0.8f);
    w.server().objects().punch(w.server(), cow, w.ts.ref("alice"), 1, &cp, {});
    Mob m = w.mob(cow);
    EXPECT_EQ(m.self.get_health(), c.health) << c.immune;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, c.wear) << c.immune;
    EXPECT_EQ(m.self.get_state(), c.immune == 0 ? "attack" : "stand") << "an immune hit still provokes";
  }
}

// A slow weapon with interval 1.4 just lifts the cow, while interval 1.0 also pushes it along the
// punch direction and pauses it for 0.4 seconds.
TEST(MobPunch, KnockBackByInterval) {
  struct Case {
    float interval;
    qv::Vec3f velocity;
    float pause;
  } cases[] = {{1.4f, {0, 2, 0}, 0}, {1.0f, {2, 2, 0}, 0.4f}};
  for (const Case& c : cases) {
    // A passive cow does not turn on the player, so its velocity comes from the hit alone.
    MobWorld w({}, [](MobDefinition& d) { d.passive = true; });
    qv::ObjectHandle cow = w.add(kCow);
    // Cleared first so that movement from before the punch does not mix into the result.
    w.mob(cow).object.set_velocity({0, 0, 0});
    qv::ToolCapabilities cp = caps(3, c.interval);
    w.server().objects().punch(w.server(), cow, w.ts.ref("alice"), 2, &cp, {1, 0, 0});
    Mob m = w.mob(cow);
    EXPECT_NEAR(m.object.get_velocity().x, c.velocity.x, 1e-4) << c.interval;
    EXPECT_NEAR(m.object.get_velocity().y, c.velocity.y, 1e-4) << c.interval;
    EXPECT_NEAR(m.self.pause_timer.value_or(0), c.pause, 1e-4) << c.interval;
  }
}

TEST(MobPunch, ASwordHitShowsHealthForTwoTicksThenTheOldTag) {
  MobWorld w({}, [](MobDefinition& d) { d.passive = true; });
  qv::ObjectHandle cow = w.add(kCow);
  w.mob(cow).self.nametag = "Daisy";
  qv::ToolCapabilities cp = caps(3, 1);
  w.server().objects().punch(w.server(), cow, w.ts.ref("alice"), 1, &cp, {});
  // The hit of 3 leaves 7 of 10, and the health text takes the place of the name at once.
  EXPECT_EQ(w.mob(cow).object.properties().nametag, "\xE2\x99\xA5 7 / 10");
  EXPECT_EQ(w.mob(cow).object.get_hp(), 7);
  w.ts.step(1.05);
  EXPECT_EQ(w.mob(cow).object.properties().nametag, "\xE2\x99\xA5 7 / 10");
  // After 1.05 seconds the health was still shown; by 2.15 seconds the second tick has passed and
  // the name is back.
  w.ts.step(1.1);
  EXPECT_EQ(w.mob(cow).object.properties().nametag, "Daisy");
}

TEST(MobPunch, RetaliationSparesTheOwnerAndCallsKin) {
  MobWorld w({}, [](MobDefinition& d) { d.group_attack = true; });
  qv::ObjectHandle a = w.add(kCow, {3, 1.5f, 0}), b = w.add(kCow, {3, 1.5f, 2}), c = w.add(kCow, {3, 1.5f, -2});
  qv::ObjectHandle owned = w.add(kCow, {-3, 1.5f, 0});
  // Two cows belong to the hitter: one is struck directly, and the other stands beside the cow
  // that is struck later.
  w.mob(owned).self.owner = "alice";
  w.mob(c).self.owner = "alice";
  qv::ToolCapabilities cp = caps(1, 1);
  // This punch has to come first, because the later one sets the unowned cow b attacking and its
  // calm could no longer be checked.
  w.server().objects().punch(w.server(), owned, w.ts.ref("alice"), 1, &cp, {});
  EXPECT_NE(w.mob(owned).self.get_state(), "attack") << "the owner's hit is not answered";
  EXPECT_NE(w.mob(b).self.get_state(), "attack");
  w.server().objects().punch(w.server(), a, w.ts.ref("alice"), 1, &cp, {});
  EXPECT_EQ(w.mob(a).self.get_state(), "attack");
  EXPECT_EQ(w.mob(b).self.get_state(), "attack");
  // Called kin take the hitter as their target, not just the attack state.
  EXPECT_EQ(w.mob(b).self.attack, w.ts.ref("alice"));
  EXPECT_NE(w.mob(c).self.get_state(), "attack") << "kin owned by the hitter stay calm";
}

TEST(MobPunch, ABlastSelfPunchHurtsButAttacksNobody) {
  MobWorld w;
  qv::ObjectHandle cow = w.add(kCow);
  Mob m = w.mob(cow);
  MobBlastAnswer a = do_tnt(m, 4);
  // The cow has already taken the 4 damage by itself, so the answer asks for knock-back but for no
  // further damage.
  EXPECT_FALSE(a.damage);
  EXPECT_TRUE(a.knockback);
  EXPECT_TRUE(a.drops.empty());
  EXPECT_EQ(w.mob(cow).self.get_health(), 6);
  // The blast counts as a punch by the cow on itself, so there is nobody to turn on.
  EXPECT_EQ(w.mob(cow).self.get_state(), "stand");
  const auto* hook = w.server().objects().entity_def(kCow)->ext.get<default_::EntityBlastHook>();
  ASSERT_NE(hook, nullptr);
  // The same path through the hook that the entity definition carries: 6 health minus 2 leaves 4.
  hook->on_blast(w.server(), cow, 2);
  EXPECT_EQ(w.mob(cow).self.get_health(), 4);
}

TEST(MobDeath, AKillByAHitDropsRawItemsAndCallsTheHookOnce) {
  MobWorld w;
  qv::ObjectHandle cow = w.add(kCow);
  // Twice the cow's health, so one hit kills.
  qv::ToolCapabilities cp = caps(20, 1);
  w.server().objects().punch(w.server(), cow, w.ts.ref("alice"), 1, &cp, {});
  EXPECT_FALSE(w.exists(cow));
  // The drop has chance 1 and both bounds at 2, so the list is exactly this one stack.
  EXPECT_EQ(w.items_near({3, 1.5f, 0}), std::vector<std::string>{"mobs:meat_raw 2"});
  EXPECT_EQ(w.log_count("killed testmobs:cow"), 1);
}

TEST(MobDeath, ADeathInLavaDropsCookedItemsAndCallsNothing) {
  // More than the cow's 10 health, so a single dose of lava damage is enough.
  MobWorld w({}, [](MobDefinition& d) { d.lava_damage = 20; });
  w.server().map().set_node({3, 1, 0}, w.node("default:lava_source"));
  qv::ObjectHandle cow = w.add(kCow, {3, 1.5f, 0});
  // Stops as soon as the cow is gone and gives up after 3 seconds, so a cow that survives fails
  // the test instead of hanging it.
  for (int i = 0; i < 30 && w.exists(cow); ++i) w.ts.step(0.1);
  EXPECT_FALSE(w.exists(cow));
  auto items = w.items_near({3, 1.5f, 0}, 4);
  // Searches the list instead of comparing all of it, so other items lying nearby do not matter.
  EXPECT_NE(std::find(items.begin(), items.end(), "mobs:meat 2"), items.end());
  EXPECT_EQ(w.log_count("killed"), 0);
}

TEST(MobDeath, OnDieReplacesTheEndingAndTheCheckRunsOnce) {
  int calls = 0;
  // This handler does not remove the cow, so m stays usable for the second check.
  MobWorld w({}, [&](MobDefinition& d) { d.on_die = [&](Mob&, qv::Vec3f) { ++calls; }; });
  qv::ObjectHandle cow = w.add(kCow);
  Mob m = w.mob(cow);
  m.self.health = 0;
  EXPECT_EQ(check_for_death(m, DeathCause::Other), std::optional<bool>(true));
  // The second call finds the death already dealt with and returns no answer, so neither the
  // handler nor the drops can run twice.
  EXPECT_EQ(check_for_death(m, DeathCause::Other), std::nullopt);
  EXPECT_EQ(calls, 1);
  // The list is emptied once its items have dropped, and a single stack lies on the ground.
  EXPECT_TRUE(m.self.get_drops().empty());
  EXPECT_EQ(w.items_near({3, 1.5f, 0}).size(), 1u);
}

}  // namespace
}  // namespace ashenvael::mobs::test
