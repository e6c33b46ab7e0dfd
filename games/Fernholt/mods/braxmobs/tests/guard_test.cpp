// The guard step's target choices (wild and owned), the dispatcher and the death callback.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxmobs/peoples.h"
#include "games/Fernholt/mods/braxmobs/tests/fixture.h"

namespace fernholt::braxmobs::test {
namespace {

// Checks whom a guard attacks, what a right-click on it does and what its death leaves behind, on
// a live world stepped by hand. `TargetWorld` parks four players out of sight, and `attacks`
// brings one candidate at a time close, steps the world and compares the guard's target with that
// candidate. Wild guards are probed as they spawn. An owned guard is placed through the naming
// form, and its orders are changed through the settings form between probes, so those probes
// depend on their order.
constexpr qv::Vec3f kGuardAt{0, 1.5f, 0};
constexpr qv::Vec3f kNear{3, 1.5f, 0};
constexpr qv::Vec3f kAway{0, 1, 17};  // out of sight, yet the floor's blocks stay active

// A world with one guard at the origin and players of every race kept out of sight.
struct TargetWorld : PeoplesWorld {
  explicit TargetWorld(mobs::test::SettingList settings = {}) : PeoplesWorld({}, std::move(settings)) {
    join_with("orcplayer", {"GAMEorc"});
    join_with("manplayer", {"GAMEman"});
    join_with("elfplayer", {"GAMEelf"});
    join_with("nobody", {});
    // Parked before a test adds its guard, so that the first probe finds no player nearby.
    for (const char* p : {"orcplayer", "manplayer", "elfplayer", "nobody"}) ts.teleport(p, kAway);
    ts->set_time_of_day(0.5f);
  }
  // Does the guard pick the candidate (a player's name or a creature kind) standing 3 nodes away?
  bool attacks(qv::ObjectHandle guard, const std::string& candidate) {
    // Each probe starts from a standing guard without a target. Otherwise the choice made for the
    // previous candidate could carry over and decide this one.
    auto g = mob(guard);
    g.self.state = "stand";
    g.self.attack = {};
    g.self.timer = 0;
    qv::ObjectHandle target;
    // A colon marks a creature kind such as `testmobs:elf_guard`, which is spawned for the probe.
    // A name without one belongs to a player who has already joined and is moved in.
    if (candidate.find(':') == std::string::npos) {
      ts.teleport(candidate, kNear);
      target = ts.ref(candidate);
    } else {
      target = add(candidate, kNear);
    }
    ts.step(1.1);
    // Compares handles, so a guard that went for something else counts as not attacking. The
    // result is taken before the candidate leaves, since its departure could change the guard's
    // target.
    const bool hit = mob(guard).self.attack == target;
    if (candidate.find(':') == std::string::npos) ts.teleport(candidate, kAway);
    else remove(target);
    return hit;
  }
};

TEST(GuardTargets, WildGuardsChooseByRaceAndTheAlliesMatrix) {
  struct Case {
    const char* guard;
    const char* candidate;
    bool attacked;
  };
  const Case cases[] = {
      {kElfGuard, "orcplayer", true},       {kElfGuard, "manplayer", false},     {kElfGuard, "elfplayer", false},
      {kElfGuard, "nobody", true},          {kElfGuard, mobs::test::kGuard, true},  // an orc NPC
      {kElfGuard, kManGuard, false},        {kElfGuard, kElfGuard, false},       {kElfGuard, mobs::test::kEnt, false},
      {kElfGuard, kNoRaceGuard, true},      {kElfGuard, mobs::test::kOrc, true},  // a monster
      {kElfGuard, mobs::test::kSheep, false}, {kOrcGuard, "manplayer", true},    {kOrcGuard, "elfplayer", true},
      {kOrcGuard, "orcplayer", false},      {kOrcGuard, kElfGuard, true},        {kOrcGuard, mobs::test::kEnt, false},
  };
  TargetWorld w;
  std::map<std::string, qv::ObjectHandle> guards;
  for (const Case& c : cases) {
    // The map holds one guard at a time. When the kind changes, the old guard has to go first: an
    // elf guard left at the origin would itself be a target for the orc guard. The cases are
    // grouped by guard kind, so this happens once.
    if (!guards.contains(c.guard)) {
      for (auto& [name, ref] : guards) w.remove(ref);
      guards.clear();
      guards[c.guard] = w.add(c.guard, kGuardAt);
    }
    EXPECT_EQ(w.attacks(guards[c.guard], c.candidate), c.attacked) << c.guard << " → " << c.candidate;
  }
}

TEST(GuardTargets, NothingIsChosenWithDamageOffOrOutOfSight) {
  {
    // An orc player is a target in the matrix above, so a miss here comes from the setting.
    TargetWorld w(mobs::test::SettingList{{"enable_damage", "false"}});
    EXPECT_FALSE(w.attacks(w.add(kElfGuard, kGuardAt), "orcplayer"));
  }
  TargetWorld w;
  const qv::ObjectHandle g = w.add(kElfGuard, kGuardAt);
  // A wall 4 high and 5 wide at x = 1 cuts the line from the guard at x = 0 to the candidate at x
  // = 3.
  for (int16_t y = 1; y <= 4; ++y)
    for (int16_t z = -2; z <= 2; ++z) w.set({1, y, z}, "default:stone");
  EXPECT_FALSE(w.attacks(g, "orcplayer"));
}

TEST(GuardTargets, TheNearestWinsAndTiesGoToTheEnginesOrder) {
  TargetWorld w;
  const qv::ObjectHandle g = w.add(kElfGuard, kGuardAt);
  const qv::ObjectHandle far = w.add(mobs::test::kOrc, {5, 1.5f, 0});
  const qv::ObjectHandle near = w.add(mobs::test::kOrc, {0, 1.5f, 3});
  // `near` and `tie` are both 3 nodes from the guard, on opposite sides, and `far` is 5 away.
  const qv::ObjectHandle tie = w.add(mobs::test::kOrc, {0, 1.5f, -3});
  w.ts.step(1.1);
  // Which of the two equals wins is not fixed by the test. It asks the engine for its own listing
  // and expects the first of the pair found there. The radius of 10 also takes in the guard and
  // `far`, hence the filter by handle.
  qv::ObjectHandle first;
  for (qv::ObjectHandle r : w.server().objects().get_objects_inside_radius(kGuardAt, 10))
    if (r == near || r == tie) {
      first = r;
      break;
    }
  EXPECT_EQ(w.mob(g).self.attack, first);
  EXPECT_NE(w.mob(g).self.attack, far);
}

TEST(GuardTargets, OwnedGuardsFollowTheirOwnersChoices) {
  TargetWorld w;
  w.ts.teleport("elfplayer", {0.5f, 1, -2});
  const qv::ObjectHandle g = w.place_named("elfplayer", kElfGuard, "Lin", 0, 0);
  ASSERT_TRUE(g);
  // The owner has to stand close to place the guard, then leaves so that the probes see only their
  // candidate.
  w.ts.teleport("elfplayer", kAway);
  auto m = w.mob(g);
  // Before the owner opens the orders form: monsters only.
  EXPECT_TRUE(w.attacks(g, mobs::test::kOrc));
  EXPECT_FALSE(w.attacks(g, mobs::test::kGuard));
  EXPECT_FALSE(w.attacks(g, "orcplayer"));
  // Called for its effect on the guard; the returned form is dropped. The orc NPC spared two lines
  // above is attacked afterwards. The guard without a race stays spared, although a wild elf guard
  // attacks it.
  get_guard_formspec(m);
  EXPECT_TRUE(w.attacks(g, mobs::test::kGuard));
  EXPECT_TRUE(w.attacks(g, kOrcGuard));
  EXPECT_FALSE(w.attacks(g, kManGuard));
  EXPECT_FALSE(w.attacks(g, mobs::test::kEnt));
  EXPECT_FALSE(w.attacks(g, kNoRaceGuard));
  EXPECT_FALSE(w.attacks(g, "orcplayer"));  // no player flags yet
  struct Case {
    qv::FormFields fields;
    const char* player;
    bool attacked;
  };
  // The orders add up from row to row, so the order matters. The orc flag makes orcplayer a
  // target, then the whitelist overrides the flag. The third row empties the whitelist and
  // blacklists two names, with an empty entry between them. The last row shows the whitelist
  // beating the blacklist that still names manplayer.
  const Case cases[] = {
      {{{"attack_player_GAMEorc", "true"}}, "orcplayer", true},
      {{{"whitelist", "orcplayer"}}, "orcplayer", false},
      {{{"whitelist", ""}, {"blacklist", "manplayer;;elfplayer"}}, "manplayer", true},
      {{}, "elfplayer", false},  // the owner, though blacklisted
      {{{"whitelist", "manplayer"}}, "manplayer", false},
  };
  for (const Case& c : cases) {
    // Names the guard the settings form applies to. It is set before each send, so the test does
    // not rely on what the previous one left there.
    w.server().state<BraxmobsState>().edited_guard["elfplayer"] = g;
    w.ts.send_fields("elfplayer", kSettingsForm, c.fields);
    EXPECT_EQ(w.attacks(g, c.player), c.attacked) << c.player;
  }
}

TEST(GuardDispatcher, FeedsHiresOpensOrdersOrSpeaks) {
  TargetWorld w;
  const qv::ObjectHandle g = w.add(kElfGuard, {1, 1.5f, -2});
  w.ts.teleport("elfplayer", {0.5f, 1, -2});
  w.ts.teleport("orcplayer", {0.5f, 1, -2.5f});
  auto& e = w.mob(g).self;
  const int full = e.hp_max();
  // Feeding: at full health nothing is eaten; 2 below, one bread fills it.
  w.ts.wield("elfplayer", "farming:bread 3");
  e.health = full;
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("elfplayer"), g));
  EXPECT_TRUE(w.chat_has("elfplayer", "NPC at full health."));
  EXPECT_EQ(w.ts.player("elfplayer").get_wielded_item().count, 3);
  e.health = full - 2;
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("elfplayer"), g));
  EXPECT_EQ(e.health, full);
  EXPECT_EQ(w.ts.player("elfplayer").get_wielded_item().count, 2);
  // Gold from an elf opens the offer; from an orc nothing at all.
  w.ts.wield("orcplayer", "default:gold_ingot 5");
  // Earlier output is dropped, so the empty lists below speak for this click alone. The click
  // still counts as handled.
  w.ts.clear_events("orcplayer");
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("orcplayer"), g));
  EXPECT_TRUE(w.ts.forms("orcplayer").empty());
  EXPECT_TRUE(w.ts.chat_lines("orcplayer").empty());
  w.ts.wield("elfplayer", "default:gold_ingot 5");
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("elfplayer"), g));
  EXPECT_EQ(w.last_form("elfplayer", kHiringForm), get_hiring_formspec(20));
  // Empty-handed: a name from the people's pool, kept, and a saying.
  const PeopleTable& elves = *people(w.server(), "elf");
  ASSERT_FALSE(elves.names.empty());
  ASSERT_GE(elves.messages.size(), 2u);
  w.ts.wield("elfplayer", "");
  // The highest draw picks the last name and the last saying. The second click draws lowest and
  // gets the first saying, yet still shows the last name, which proves the name was kept and not
  // drawn again.
  w.server().state<BraxmobsState>().random = [](int, int hi) { return hi; };
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("elfplayer"), g));
  EXPECT_TRUE(w.chat_has("elfplayer", "[NPC] <" + elves.names.back() + "> " + elves.messages.back()));
  w.server().state<BraxmobsState>().random = [](int lo, int) { return lo; };
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("elfplayer"), g));
  EXPECT_TRUE(w.chat_has("elfplayer", "[NPC] <" + elves.names.back() + "> " + elves.messages.front()));
}

TEST(GuardDeath, RemovesTheRecordAndReportsTheKillOfItsTarget) {
  TargetWorld w;
  w.ts.teleport("elfplayer", {0.5f, 1, -2});
  const qv::ObjectHandle g = w.place_named("elfplayer", kElfGuard, "Lin", 0, 0);
  ASSERT_TRUE(g);
  ASSERT_TRUE(w.st().player_guards["elfplayer"].contains("Lin"));
  auto m = w.mob(g);
  // The death is staged: a target, the attack state and zero health, then a direct call to the
  // death check, so no world step is needed. The kill is booked under the name of the target,
  // orcplayer, not of the owner.
  m.self.attack = w.ts.ref("orcplayer");
  m.self.state = "attack";
  m.self.health = 0;
  mobs::check_for_death(m);
  EXPECT_FALSE(w.st().player_guards["elfplayer"].contains("Lin"));
  EXPECT_TRUE(w.saved_guards().get("elfplayer").get("Lin").is_nil());
  EXPECT_EQ(braxachievements::player_record(w.server(), "orcplayer").get("kill").as_number(), 1);
}

}  // namespace
}  // namespace fernholt::braxmobs::test
