// Potions: one timeline of drinks, respawns and leaves with what the state and chat show.
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"
#include "games/Fernholt/mods/braxweapons/tests/targets.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::braxpotion {
namespace {

// Drives potions through timelines of drinks, deaths, respawns and absences, then checks the
// command output and the potion arrows. Each timeline in kTimelines gets its own PotionWorld, so
// nothing carries over between them. For each step the runner advances the clock, calls act,
// drinks, and only then compares the state, the physics factor, the chat and the health. mods_dir
// climbs three levels from this source file to the mods folder from which the worlds load.
inline std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

struct PotionWorld : default_::test::World {
  PotionWorld()
      : World({{"braxthrowing", mods_dir() / "braxthrowing", braxthrowing::init},
               {"braxpotion", mods_dir() / "braxpotion", init},
               fernholt::test::target_stand_in()},
              {.settings = {{"enable_damage", "true"}}}) {
    join_near_origin("alice");
  }
  qv::PlayerObject& alice() { return ts.player("alice"); }
  // Names other than the four tested fall through to hp, so a misspelt field would quietly compare
  // health. The lookup throws if alice has no state, as after leaving.
  double field(const std::string& f) {
    const PotionState& s = braxpotion(server()).players.at("alice");
    return f == "speed" ? s.speed : f == "jump" ? s.jump : f == "gravity" ? s.gravity : f == "air" ? s.air : s.hp;
  }
  void drink(const std::string& potion) {
    // Two are held so that the check can tell one being used from none or both.
    ts.wield("alice", potion + " 2");
    ts.use("alice");
    EXPECT_EQ(alice().get_wielded_item().count, 1) << potion;
  }
  // Searches the whole chat log for an exact line, so it proves the line was sent by now, not at
  // this moment.
  bool said(const std::string& text) {
    for (const auto& l : ts.chat_lines("alice"))
      if (l == text) return true;
    return false;
  }
};

// At `at` seconds: the action, then the checks.
struct Step {
  // Steps must be listed in rising time, because the runner can only move the clock forward. Equal
  // times are fine and run in order.
  double at;
  const char* other = nullptr;   // first: "respawn", "revive", "leave", "join", "hp=N"
  const char* drink = nullptr;   // then: a potion item
  const char* field = nullptr;   // a state field and its value
  // Read only when field is set.
  double value = 0;
  const char* said = nullptr;    // a chat line sent by then
  // -1 leaves the health unchecked, since 0 is a real expectation for a dead player.
  int hp = -1;                   // the player's health
};
struct Timeline {
  const char* name;
  std::vector<Step> steps;
  // -1 skips the count, while 0 demands that no such line was sent.
  int worn_off = -1;  // worn-off lines at the end
};

// Physics values start from 1. Two miruvors make 1.3 and 1.6; the first ends at 240 s and the
// second at 250 s, hence the checks at 241 and 251. In the leave case the first drink's end at 240
// s must not touch the new session, so jump still reads 1.3 at 241 and falls to 1 only after 21 +
// 240 = 261 s. The respawn case expects no worn-off line at all, while a revive keeps the effect
// and its ending.
const Timeline kTimelines[] = {
    {"two miruvors ten seconds apart",
     {{.at = 0, .drink = "braxpotion:miruvor_power1", .field = "jump", .value = 1.3,
       .said = "You are under the effects of the Miruvor potion."},
      {.at = 10, .drink = "braxpotion:miruvor_power1", .field = "jump", .value = 1.6},
      {.at = 241, .field = "jump", .value = 1.3, .said = "The effects of the Miruvor potion have worn off."},
      {.at = 251, .field = "jump", .value = 1}},
     2},
    {"spider poison 3",
     {{.at = 0, .drink = "braxpotion:spiderpoison_power3", .field = "speed", .value = 0},
      {.at = 1, .field = "jump", .value = 0},
      {.at = 21, .field = "speed", .value = 1}}},
    {"ent draught corruption 3",
     {{.at = 0, .drink = "braxpotion:entdraught_corruption3", .field = "speed", .value = -2},
      {.at = 1, .field = "jump", .value = 2},
      {.at = 241, .field = "speed", .value = 1}}},
    {"athelas brew 3 at 18",
     {{.at = 0, .other = "hp=18", .drink = "braxpotion:athelasbrew_power3"},
      {.at = 1.3, .hp = 20},
      {.at = 5, .field = "hp", .value = 4, .hp = 20},
      {.at = 101, .field = "hp", .value = 0}}},
    {"orc draught kills",
     {{.at = 0, .other = "hp=5", .drink = "braxpotion:orcdraught_power1"}, {.at = 7, .hp = 0}}},
    {"a dead player is not healed",
     {{.at = 0, .drink = "braxpotion:athelasbrew_power3"}, {.at = 0.5, .other = "hp=0"}, {.at = 5, .hp = 0}}},
    {"limpe power and corruption",
     {{.at = 0, .drink = "braxpotion:limpe_power1"},
      {.at = 0, .drink = "braxpotion:limpe_corruption1", .field = "air", .value = 0},
      {.at = 5}}},
    {"respawn after miruvor 2",
     {{.at = 0, .drink = "braxpotion:miruvor_power2"},
      {.at = 30, .other = "respawn", .field = "jump", .value = 1},
      {.at = 241, .field = "jump", .value = 1}},
     0},
    {"revive after miruvor 2",
     {{.at = 0, .drink = "braxpotion:miruvor_power2"},
      {.at = 30, .other = "revive", .field = "jump", .value = 1.6},
      {.at = 241, .field = "jump", .value = 1, .said = "The effects of the Miruvor potion have worn off."}}},
    {"respawn during athelas brew",
     {{.at = 0, .drink = "braxpotion:athelasbrew_power1"},
      {.at = 5, .other = "respawn", .field = "hp", .value = 0},
      {.at = 25, .field = "hp", .value = 0}}},
    {"leave and come back during miruvor",
     {{.at = 0, .drink = "braxpotion:miruvor_power1"},
      {.at = 10, .other = "leave"},
      {.at = 20, .other = "join", .field = "jump", .value = 1},
      {.at = 21, .drink = "braxpotion:miruvor_power1", .field = "jump", .value = 1.3},
      {.at = 241, .field = "jump", .value = 1.3},
      {.at = 262, .field = "jump", .value = 1}},
     1},
};

void act(PotionWorld& w, const std::string& what) {
  if (what == "respawn" || what == "revive") {
    // The player has to be dead before respawning. Type 2 is the revive that on_respawn lets pass
    // without a reset; type 1 clears the effects.
    w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 0);
    w.ts->respawn(w.ts.ref("alice"), what == "revive" ? 2 : 1);
  } else if (what == "leave") {
    w.ts.leave("alice");
  } else if (what == "join") {
    w.join_near_origin("alice");
  } else if (what.rfind("hp=", 0) == 0) {
    w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), std::stoi(what.substr(3)));
  }
}

TEST(Potions, Timelines) {
  for (const Timeline& t : kTimelines) {
    PotionWorld w;
    double now = 0;
    for (const Step& s : t.steps) {
      // Gaps above 20 s run in steps of 1 s to save time, shorter ones in steps of 0.1 s. From 10
      // to 241 is coarse, while from 1 to 21 is exactly 20 and stays fine.
      if (s.at > now) w.ts.step(s.at - now, s.at - now > 20 ? 1.0f : 0.1f);
      now = s.at;
      // The action comes before the drink, so hp=18 is in place when the brew starts to heal.
      if (s.other) act(w, s.other);
      if (s.drink) w.drink(s.drink);
      const std::string where = std::string(t.name) + " at " + std::to_string(s.at);
      if (s.field) {
        EXPECT_NEAR(w.field(s.field), s.value, 1e-9) << where << " " << s.field;
        // Speed and jump are also compared with the factor on the player object, which catches a
        // total that changed without a refresh.
        if (std::string_view(s.field) == "jump" || std::string_view(s.field) == "speed") {
          const auto& factors = w.alice().physics_factors();
          // Joining sets no factor, so a player who has not drunk yet has no entry and counts as
          // the default.
          const qv::PhysicsFactor f = factors.count("braxpotion") ? factors.at("braxpotion") : qv::PhysicsFactor{};
          // The factor is stored as a float, and 1.3 as a float is off by about 5e-8. The 1e-9
          // used for the state would be too strict here.
          EXPECT_NEAR(std::string_view(s.field) == "jump" ? f.jump : f.speed, s.value, 1e-6) << where;
        }
      }
      if (s.said) {
        EXPECT_TRUE(w.said(s.said)) << where << ": " << s.said;
      }
      if (s.hp >= 0) {
        EXPECT_EQ(w.alice().get_hp(), s.hp) << where;
      }
    }
    if (t.worn_off >= 0) {
      int lines = 0;
      // Each matching line adds 1, whichever potion it names.
      for (const auto& l : w.ts.chat_lines("alice")) lines += l.find("worn off") != std::string::npos;
      EXPECT_EQ(lines, t.worn_off) << t.name;
    }
  }
}

TEST(Potions, EffectCommandListsTheFieldsButAlive) {
  PotionWorld w;
  w.ts.chat("alice", "/effect");
  const auto lines = w.ts.chat_lines("alice");
  ASSERT_FALSE(lines.empty());
  // Compares the whole text, so it fixes the order of the fields as well as a fresh player's
  // values.
  EXPECT_EQ(lines.back(), "effects:\nspeed=1\njump=1\ngravity=1\nair=0\nhp=0");
  w.drink("braxpotion:miruvor_power1");
  w.ts.chat("alice", "/effect");
  EXPECT_NE(w.ts.chat_lines("alice").back().find("jump=1.3"), std::string::npos);
}

TEST(Potions, ArrowsPunchCreaturesAndGivePlayersTheDrinkAfterTheirGrace) {
  PotionWorld w;
  const auto& rows = braxthrowing::arrows(w.server());
  int potion_rows = 0;
  for (const auto& r : rows) potion_rows += r.item.rfind("braxpotion:", 0) == 0;
  // Six families times three strengths times two forms make 36. The prefix filter leaves out
  // arrows whose items belong to other mods.
  EXPECT_EQ(potion_rows, 36);
  w.ts.join("bob");
  w.ts.teleport("bob", {0.5f, 1, 5});
  const qv::ObjectHandle target = fernholt::test::add_target(w.server(), {1.5f, 1, 5});
  // The arrow starts midway between bob and the target, half a unit along x from each, so both are
  // in reach at once.
  const qv::ObjectHandle arrow = w.ts->objects().add_entity(w.server(), {1, 1.5f, 5},
                                                             "braxpotion:miruvor_power1_arrow_entity");
  ASSERT_TRUE(w.ts->objects().get_entity(arrow));
  // The check at 0.2 s still falls within the grace; the further 0.1 s ends it and both are hit.
  w.ts.step(0.2);
  EXPECT_TRUE(w.server().state<fernholt::test::TargetHits>().hits.empty()) << "nobody within the grace";
  w.ts.step(0.1);
  EXPECT_EQ(w.server().state<fernholt::test::TargetHits>().count_on(target), 1);
  EXPECT_EQ(w.server().state<fernholt::test::TargetHits>().hits[0].damage, 20);
  // Bob drank nothing, so the 1 + 0.3 can only come from the arrow.
  EXPECT_NEAR(braxpotion(w.server()).players.at("bob").jump, 1.3, 1e-9);
  EXPECT_FALSE(w.ts->objects().get_entity(arrow));
}

}  // namespace
}  // namespace fernholt::braxpotion
