// Creature kinds and hits through the server's punch path: defaults, damage by tool and armour,
// immunity, wear, knock-back, flight, retaliation and the call for help by race, death and drops.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "games/Fernholt/mods/mobs/tests/fixture.h"

namespace fernholt::mobs::test {
namespace {

// Capabilities with "fleshy" as the one damage group. Tests hand them straight to the punch call,
// so the puncher needs no matching item in hand unless the weapon's name or wear matters.
qv::ToolCapabilities caps(int fleshy, float interval) {
  qv::ToolCapabilities c;
  c.full_punch_interval = interval;
  c.damage_groups = {{"fleshy", fleshy}};
  return c;
}

// Runs as the fixture's `more`, after the standard kinds are registered. "testmobs:plain" gives
// nothing but textures, so its other fields show the defaults; "testmobs:still" gives explicit
// zeros and false, which must not be mistaken for fields left out.
void register_swords(qv::ModContext& ctx) {
  ctx.registry().register_tool("testmobs:sword", {.type = qv::ItemDef::Type::Tool, .description = "Sword",
                                                  .stack_max = 1, .tool_capabilities = caps(6, 1.4f)});
  ctx.registry().register_tool("testmobs:dagger", {.type = qv::ItemDef::Type::Tool, .description = "Dagger",
                                                   .stack_max = 1, .tool_capabilities = caps(4, 1.0f)});
  register_mob(ctx, "testmobs:plain", {.textures = {{"a.png"}}});
  register_mob(ctx, "testmobs:still", {.fall_damage = 0, .jump = false, .floats = 0, .rotate = 90, .textures = {{"a.png"}}});
}

TEST(MobDefinition, LeftOutFieldsTakeTheDefaultsAndGivenZerosStay) {
  CreatureWorld w({}, {}, register_swords);
  const MobDefinition* plain = mob_definition(w.server(), "testmobs:plain");
  const MobDefinition* still = mob_definition(w.server(), "testmobs:still");
  // The lookups return pointers, so both are checked before they are read; a kind that failed to
  // register stops the test here instead of crashing it.
  ASSERT_TRUE(plain && still);
  EXPECT_TRUE(plain->jump);
  EXPECT_FALSE(still->jump);
  EXPECT_FLOAT_EQ(plain->fall_damage, 1);
  EXPECT_FLOAT_EQ(still->fall_damage, 0);
  EXPECT_FLOAT_EQ(still->floats, 0);
  EXPECT_FLOAT_EQ(plain->stepheight, 0.6f);
  EXPECT_FLOAT_EQ(plain->jump_height, 6);
  EXPECT_EQ(plain->hp_min, 5);
  EXPECT_EQ(plain->hp_max, 10);
  // Given in degrees, kept in radians: 90 becomes pi / 2.
  EXPECT_FLOAT_EQ(still->rotate, std::numbers::pi_v<float> / 2);
  EXPECT_EQ(plain->extra["game_name"].as_string(), "mob");
  EXPECT_EQ(plain->extra["id"].as_number(), 0);
  EXPECT_TRUE(w.server().state<MobsState>().spawning_mobs.count("testmobs:plain"));
  Mob m = w.mob(w.add("testmobs:plain"));
  // The starting health lies between hp_min and hp_max, here 5 to 10, so a range is checked. Tests
  // that need an exact number set both limits to the same value.
  EXPECT_GE(m.self.health, 5);
  EXPECT_LE(m.self.health, 10);
  // The object carries the "immortal" group beside its armour, and its own hit points merely
  // mirror `self.health`, which is the value the creature code works with.
  EXPECT_EQ(m.object.get_armor_groups().at("immortal"), 1);
  EXPECT_EQ(m.object.get_armor_groups().at("fleshy"), 100);
  EXPECT_EQ(m.object.get_hp(), static_cast<int>(m.self.health));
}

TEST(MobText, PlaceholdersTakeTheArguments) {
  EXPECT_EQ(S("@1 at full health (@2)", {"sheep", "10"}), "sheep at full health (10)");
  // `@(1)` means the same as `@1`, while `@@` yields a plain `@`. So `@@2` becomes the text "@2"
  // and the second argument "b" is never used.
  EXPECT_EQ(S("@(1) and @@2", {"a", "b"}), "a and @2");
  EXPECT_EQ(S("@3 stays", {"a"}), "@3 stays");
  EXPECT_EQ(S("no @1 without arguments"), "no @1 without arguments");
}

// The loss is fleshy damage × min(since / interval, 1) × armour / 100, made whole. Fleshy 10 after
// 0.7 s of 1.4 gives 5 at armour 100 and 10 at armour 200; waiting 3 s counts as one full punch,
// so 10. A time of 0 gives 10 × 0.2 / 1.4 = 1.43, so 1, and 9 at armour 50 gives 4.5, so 4. A
// higher armour value therefore means more damage.
TEST(MobPunch, DamageFollowsTheShareOfAFullPunchAndTheArmour) {
  struct Case {
    float armor;
    int fleshy;
    float interval, since;
    double lost;
  };
  const Case cases[] = {
      {100, 10, 1.4f, 0.7f, 5}, {200, 10, 1.4f, 0.7f, 10}, {100, 10, 1.4f, 3.0f, 10},
      {100, 10, 1.4f, 0.0f, 1},  // a time of 0 counts as 0.2
      {50, 9, 1.0f, 1.0f, 4},
  };
  for (const Case& c : cases) {
    // Equal limits of 40 make the starting health certain, so the loss is 40 minus what is left.
    // The sheep's usual 10 would not outlast the cases that cost 10.
    CreatureWorld w({}, {{kSheep, [&](MobDefinition& d) { d.armor = c.armor; d.hp_min = d.hp_max = 40; }}});
    qv::ObjectHandle alice = w.join_far();
    Mob m = w.mob(w.add(kSheep));
    const qv::ToolCapabilities t = caps(c.fleshy, c.interval);
    w.server().objects().punch(w.server(), m.ref, alice, c.since, &t, {0, 0, 0});
    EXPECT_EQ(40 - w.mob(m.ref).self.health, c.lost) << c.armor << " " << c.since;
  }
}

// Wear is 120 per second of the weapon's full punch interval: 1.4 gives 168 and 1.0 gives 120. It
// does not depend on the damage, so a hit that an immunity reduces to 0 wears the sword just as
// much.
TEST(MobPunch, WeaponsWearByTheirIntervalAndImmunityReplacesTheDamage) {
  struct Case {
    const char* weapon;
    std::vector<MobImmunity> immune;
    int wear;
    double lost;
  };
  // An immunity entry without a number means no damage; with a number, that number replaces the
  // computed damage. In the last case the dagger's entry is passed over and the sword's 3 stands
  // in for its 6.
  const Case cases[] = {
      {"testmobs:sword", {}, 168, 6},
      {"testmobs:dagger", {}, 120, 4},
      {"testmobs:sword", {{"testmobs:sword"}}, 168, 0},
      {"testmobs:sword", {{"testmobs:dagger", 1}, {"testmobs:sword", 3}}, 168, 3},
  };
  for (const Case& c : cases) {
    CreatureWorld w({}, {{kSheep, [&](MobDefinition& d) { d.immune_to = c.immune; d.hp_min = d.hp_max = 40; }}},
                    register_swords);
    qv::ObjectHandle alice = w.join_far();
    w.ts.wield("alice", c.weapon);
    Mob m = w.mob(w.add(kSheep));
    // The capabilities come from the wielded item, as in a real punch. The weapon's name is not an
    // argument of the punch, so immunity and wear depend on what alice holds. Five seconds is past
    // both intervals, which makes each hit a full one.
    const qv::ToolCapabilities t = w.ts.player("alice").get_wielded_item().get_tool_capabilities(w.reg());
    w.server().objects().punch(w.server(), m.ref, alice, 5, &t, {1, 0, 0});
    EXPECT_EQ(40 - w.mob(m.ref).self.health, c.lost) << c.weapon;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, c.wear) << c.weapon;
  }
}

// The push strength r is 1.4 minus the interval, never below 0. An interval of 1.0 gives r = 0.4,
// so a push of 5 × 0.4 = 2 along the punch direction; an interval of 1.4 gives 0 and leaves just
// the lift of 2. Time since the last punch must exceed the interval, so 1.0 against 1.0 does
// nothing.
TEST(MobPunch, KnockBackOnlyForFullPunchesWithShortIntervals) {
  struct Case {
    float interval, since;
    qv::Vec3f velocity;
    float pause;
  };
  const Case cases[] = {
      {1.4f, 3.0f, {0, 2, 0}, 0},       // a slow weapon only lifts
      {1.0f, 3.0f, {2, 2, 0}, 0.4f},    // r = 0.4: pushed 5 r and paused r
      {1.0f, 1.0f, {0, 0, 0}, 0},       // a creature's melee hit (not past the interval)
  };
  for (const Case& c : cases) {
    // Running away is switched off because it would set a velocity of its own and hide the
    // knock-back. The results are read without a server step in between, so gravity has not yet
    // changed them either.
    CreatureWorld w({}, {{kSheep, [](MobDefinition& d) { d.hp_min = d.hp_max = 40; d.runaway = false; }}});
    qv::ObjectHandle alice = w.join_far();
    Mob m = w.mob(w.add(kSheep));
    m.object.set_velocity({0, 0, 0});
    const qv::ToolCapabilities t = caps(1, c.interval);
    w.server().objects().punch(w.server(), m.ref, alice, c.since, &t, {1, 0, 0});
    EXPECT_NEAR(m.object.get_velocity().x, c.velocity.x, 1e-4) << c.interval << " " << c.since;
    EXPECT_NEAR(m.object.get_velocity().y, c.velocity.y, 1e-4);
    EXPECT_NEAR(m.self.pause_timer, c.pause, 1e-4);
  }
}

// Help does not work both ways: an ent answers the call of a punched orc, but the guard, who
// shares the orc's race, does not answer an ent. A punched sheep calls nobody and runs.
TEST(MobPunch, RetaliationAndHelpByRace) {
  struct Case {
    const char* punched;
    std::vector<const char*> join;   // who attacks the puncher
    std::vector<const char*> stay;   // who does not
  };
  const Case cases[] = {
      {kOrc, {kGuard, kEnt}, {kElf, kOrc}},  // an orc of type "monster" is no friend, even of an orc
      {kEnt, {kEnt}, {kGuard, kElf, kOrc}},
      {kSheep, {}, {kGuard, kEnt, kElf, kOrc, kSheep}},
  };
  for (const Case& c : cases) {
    CreatureWorld w;
    qv::ObjectHandle alice = w.ts.join("alice");
    w.ts.teleport("alice", {0, 1, 0});
    std::map<std::string, qv::ObjectHandle> present;
    float x = -6;
    // The bystanders stand at x = -6, -3, 0, 3 and 6 with z = 4. The farthest is about 8 nodes
    // from the target at x = 1, within the view range of 10 that the fighting kinds have, so a
    // creature that stays out does so by race or type and not by distance.
    for (const char* kind : {kOrc, kGuard, kEnt, kElf, kSheep}) {
      present[kind] = w.add(kind, {x, 1.5f, 4});
      x += 3;
    }
    // A second creature of the punched kind shows who answers besides the punched one.
    qv::ObjectHandle target = w.add(c.punched, {1, 1.5f, 0});
    const qv::ToolCapabilities t = caps(1, 1.0f);
    // No server step follows before the checks, so a state of "attack" can come from this punch
    // but not from a creature's own search for a target.
    w.server().objects().punch(w.server(), target, alice, 1.0f, &t, {1, 0, 0});
    // Wrapped in std::string so that the names are compared by their text; comparing two `const
    // char*` would compare addresses.
    if (std::string(c.punched) != kSheep) {
      EXPECT_EQ(w.mob(target).self.state, "attack");
      EXPECT_EQ(w.mob(target).self.attack, alice);
    } else {
      EXPECT_EQ(w.mob(target).self.state, "runaway");
    }
    for (const char* kind : c.join) EXPECT_EQ(w.mob(present[kind]).self.attack, alice) << c.punched << " calls " << kind;
    for (const char* kind : c.stay) EXPECT_NE(w.mob(present[kind]).self.state, "attack") << c.punched << " calls " << kind;
  }
}

TEST(MobPunch, TheOwnerAndOtherCreaturesOfAnUnownedOneAreNotAttackedBack) {
  CreatureWorld w;
  qv::ObjectHandle alice = w.join_far();
  Mob owned = w.mob(w.add(kOrc));
  owned.self.own.owner = "alice";
  const qv::ToolCapabilities t = caps(1, 1.0f);
  w.server().objects().punch(w.server(), owned.ref, alice, 1.0f, &t, {0, 0, 0});
  EXPECT_NE(owned.self.state, "attack");
  Mob other = w.mob(w.add(kOrc, {-3, 1.5f, 0}));
  Mob hitter = w.mob(w.add(kGuard, {-5, 1.5f, 0}));
  w.server().objects().punch(w.server(), other.ref, hitter.ref, 1.0f, &t, {0, 0, 0});
  EXPECT_NE(other.self.state, "attack") << "a creature has the player name \"\", the unowned orc's owner";
  // Without tool capabilities nothing happens but the console line.
  const double before = other.self.health;
  // Called directly, past the object's punch path, to hand over a null tool pointer. The call
  // returns without touching the health and logs its line once.
  mob_punch(other, alice, 1.0f, nullptr, std::nullopt);
  EXPECT_EQ(other.self.health, before);
  EXPECT_EQ(w.log_count("[MOBS] mod profiling enabled, damage not enabled"), 1);
}

TEST(MobDeath, DropsRollPerEntryToolsComeOneAStackAndTheTagShowsHealth) {
  CreatureWorld w({}, {{kSheep, [](MobDefinition& d) {
                          // Each entry rolls on its own with a chance of 1 in `chance`, so 1 is
                          // certain and 1000000 practically never comes. Entries of the same item
                          // are not merged: the wheat stays as a stack of 2 and a single one.
                          d.drops = {{.name = "farming:wheat", .chance = 1, .min = 2, .max = 2},
                                     {.name = "farming:wheat", .chance = 1, .min = 1, .max = 1},
                                     {.name = "testmobs:sword", .chance = 1, .min = 2, .max = 2},
                                     {.name = "farming:wheat", .chance = 1000000, .min = 50, .max = 50},
                                     {.name = "nomod:relic", .chance = 1, .min = 1, .max = 1}};
                        }}},
                  register_swords);
  // The sword is registered after the sheep that drops it, yet it does drop below. Drop names
  // therefore cannot be judged while the kind is being registered; the check has to come once
  // later registrations are in.
  EXPECT_EQ(w.log_count("testmobs:sheep drops nomod:relic, which no mod registers; it is left out"), 1);
  w.join_far();
  Mob m = w.mob(w.add(kSheep));
  m.self.health = 3;
  // The result has three meanings: no value when health is unchanged, false when it changed and
  // the creature lives, true when it died. The first call also records the 3, which is why the
  // repeated call below reports nothing.
  EXPECT_EQ(check_for_death(m), std::optional<bool>(false));
  EXPECT_EQ(m.object.properties().nametag, "health: 3 of 10");
  EXPECT_EQ(m.object.properties().nametag_color, (qv::Color{255, 0xFF, 0x66, 0x00}));
  EXPECT_EQ(check_for_death(m), std::nullopt) << "unchanged health is no news";
  m.self.health = 12;
  EXPECT_EQ(check_for_death(m), std::optional<bool>(false));
  EXPECT_EQ(m.self.health, 10) << "healing is cut to hp_max";
  w.ts.step(2.5);  // two environment checks bring the put-aside (empty) tag back
  EXPECT_EQ(w.mob(m.ref).self.htimer, 0);
  EXPECT_FALSE(w.mob(m.ref).self.nametag2.has_value());
  EXPECT_EQ(w.mob(m.ref).object.properties().nametag, "");
  // The place is noted while the creature still exists, since its position cannot be asked for
  // after the death check has removed it.
  const qv::Vec3f at = w.mob(m.ref).pos();
  w.mob(m.ref).self.health = 0;
  Mob again = w.mob(m.ref);
  EXPECT_EQ(check_for_death(again), std::optional<bool>(true));
  w.ts.step(0.1);
  EXPECT_FALSE(w.exists(m.ref));
  // `items_near` sorts its result, so the list can be compared whole whatever order the items fell
  // in. The two swords lie apart because their stack limit is 1.
  EXPECT_EQ(w.items_near(at, 4), (std::vector<std::string>{"farming:wheat", "farming:wheat 2", "testmobs:sword",
                                                           "testmobs:sword"}));
}

// A creature's blast round (0, 3, 0), radius 2: every node one away lies inside whatever the
// ragged edge draws. Stone and a chest holding items go; obsidian and a protected node stay; a
// node with a blast hook is handed to it; a protected centre spares everything.
TEST(MobExplosion, SparesProtectedNodesAndHandsHookedNodesOver) {
  for (bool centre_protected : {false, true}) {
    auto hooked = std::make_shared<std::vector<qv::Vec3s>>();
    CreatureWorld w({}, {}, [hooked, centre_protected](qv::ModContext& ctx) {
      qv::NodeDef def{.description = "Hooked", .groups = {{"cracky", 1}}};
      def.ext.set(BlastHook{.on_blast = [hooked](qv::Server&, qv::Vec3s p) { hooked->push_back(p); }});
      ctx.registry().register_node("testmobs:hooked", std::move(def));
      // A protection check answers true for protected and no value for no opinion. This one speaks
      // up just for the empty name, the one the blast asks with, as it acts for no player.
      ctx.server().protection().add_check(
          [centre_protected](qv::Vec3s p, const std::string& name) -> std::optional<bool> {
            if (!name.empty()) return std::nullopt;
            if (p == qv::Vec3s{-1, 3, 0} || (centre_protected && p == qv::Vec3s{0, 3, 0})) return true;
            return std::nullopt;
          });
    });
    // The five nodes lie on five different sides of the centre, each exactly one away, so each
    // case is decided by the node's own kind or protection.
    w.set({1, 3, 0}, "default:stone");
    w.set({-1, 3, 0}, "default:stone");
    w.set({0, 4, 0}, "default:obsidian");
    w.set({0, 3, 1}, "testmobs:hooked");
    w.set({0, 3, -1}, "default:chest");
    qv::NodeMeta* meta = w.server().map().meta({0, 3, -1});
    ASSERT_NE(meta, nullptr);
    // The chest is given its list here before the items go in, as a list needs slots to hold them.
    // The stored stone is what makes this a full chest.
    meta->inventory().set_size("main", 32);
    meta->inventory().add_item(w.reg(), "main", qv::ItemStack("default:stone", 5));
    explosion(w.server(), {0, 3, 0}, 2);
    const std::string why = centre_protected ? " (centre protected)" : "";
    EXPECT_EQ(w.ts.node({1, 3, 0}), centre_protected ? "default:stone" : "air") << why;
    EXPECT_EQ(w.ts.node({-1, 3, 0}), "default:stone") << "protected" << why;
    EXPECT_EQ(w.ts.node({0, 4, 0}), "default:obsidian") << why;
    EXPECT_EQ(w.ts.node({0, 3, 1}), "testmobs:hooked") << why;
    // Comparing the whole list checks the position and also that the hook is called exactly once,
    // or not at all when the centre is protected.
    const std::vector<qv::Vec3s> handed = centre_protected ? std::vector<qv::Vec3s>{} : std::vector<qv::Vec3s>{{0, 3, 1}};
    EXPECT_EQ(*hooked, handed) << why;
    EXPECT_EQ(w.ts.node({0, 3, -1}), centre_protected ? "default:chest" : "air") << "a chest holding items" << why;
  }
}

// A monster with the explode attack beside a player: after its fuse it blows up one node below
// itself. A chest holding items in the blast goes; a node with a blast hook takes the blast and
// ends it, so what comes after it (z outermost, x innermost) stays.
TEST(MobExplosion, AnExplodingCreatureDestroysFullChestsAndAHookEndsTheBlast) {
  for (bool hooked : {false, true}) {
    SCOPED_TRACE(hooked ? "hooked node before the chest" : "no hook");
    auto handed = std::make_shared<int>(0);
    CreatureWorld w({},
                    {{kOrc,
                      [](MobDefinition& d) {
                        // Alice stands two nodes away, inside the reach of 3, which starts the
                        // fuse. Health of 60 lets the creature outlast its own blast, so this test
                        // is about the nodes alone.
                        d.attack_type = "explode";
                        d.reach = 3;
                        d.explosion_radius = 2;
                        d.hp_min = d.hp_max = 60;
                      }}},
                    [handed](qv::ModContext& ctx) {
                      qv::NodeDef def{.description = "Hooked", .groups = {{"cracky", 1}}};
                      def.ext.set(BlastHook{.on_blast = [handed](qv::Server&, qv::Vec3s) { ++*handed; }});
                      ctx.registry().register_node("testmobs:hooked", std::move(def));
                    });
    w.ts.join("alice");
    w.ts.teleport("alice", {-2, 1, 0});
    w.ts->set_time_of_day(0.5f);
    // At z = -1 the hooked node is visited before the chest and the stone, which are both at z =
    // 1. With it present the blast ends there and the two stay; without it both are destroyed.
    if (hooked) w.set({0, 1, -1}, "testmobs:hooked");
    w.set({0, 2, 1}, "default:stone");
    w.set({0, 1, 1}, "default:chest");
    qv::NodeMeta* meta = w.server().map().meta({0, 1, 1});
    ASSERT_NE(meta, nullptr);
    meta->inventory().set_size("main", 32);
    meta->inventory().add_item(w.reg(), "main", qv::ItemStack("default:stone", 5));
    const qv::ObjectHandle orc = w.add(kOrc, {0, 1.5f, 0});
    // Allows up to 60 steps of 0.1 s, six seconds, and stops as soon as the creature is gone. If
    // the fuse never runs out, the assertion below fails instead of the loop going on forever.
    for (int i = 0; i < 60 && w.exists(orc); ++i) w.ts.step(0.1);
    ASSERT_FALSE(w.exists(orc)) << "it exploded";
    EXPECT_EQ(*handed, hooked ? 1 : 0);
    EXPECT_EQ(w.ts.node({0, 1, 1}), hooked ? "default:chest" : "air");
    EXPECT_EQ(w.ts.node({0, 2, 1}), hooked ? "default:stone" : "air");
  }
}

// The explode attack's blast punches the creature itself. One that survives it and one that it
// kills both blow up one node below themselves; only the killed one leaves its drops.
TEST(MobExplosion, ACreatureKilledByItsOwnBlastStillExplodesAndLeavesItsDrops) {
  // The two health values choose the outcome: 60 outlasts the blast's damage and 5 does not.
  // Everything else is the same, so a difference in the items comes from how the creature ended.
  for (int hp : {60, 5}) {
    const bool killed = hp == 5;
    SCOPED_TRACE(killed ? "killed by its own blast" : "survives its blast");
    CreatureWorld w({}, {{kOrc, [hp](MobDefinition& d) {
                            d.attack_type = "explode";
                            d.reach = 3;
                            d.explosion_radius = 2;
                            d.hp_min = d.hp_max = hp;
                            d.drops = {{.name = "farming:wheat"}};
                          }}});
    w.ts.join("alice");
    w.ts.teleport("alice", {-2, 1, 0});
    w.ts->set_time_of_day(0.5f);
    w.set({0, 1, 1}, "default:stone");
    const qv::ObjectHandle orc = w.add(kOrc, {0, 1.5f, 0});
    for (int i = 0; i < 60 && w.exists(orc); ++i) w.ts.step(0.1);
    ASSERT_FALSE(w.exists(orc)) << "it exploded";
    EXPECT_EQ(w.ts.node({0, 1, 1}), "air") << "the blast destroyed the stone beside it";
    const std::vector<std::string> items = w.items_near({0, 1.5f, 0}, 6);
    // Counting wheat by name leaves out whatever the destroyed stone may drop. The survivor is
    // removed by the explosion and not by a death, so it leaves none.
    EXPECT_EQ(std::count(items.begin(), items.end(), "farming:wheat"), killed ? 1 : 0);
  }
}

}  // namespace
}  // namespace fernholt::mobs::test
