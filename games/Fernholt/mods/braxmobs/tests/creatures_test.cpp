// The creature records of the peoples, monsters and bosses against their tables; chance
// settings; daylight, armour and small blows; the spider's poison; the darkball's fire.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxmobs/creatures.h"
#include "games/Fernholt/mods/braxmobs/peoples.h"
#include "games/Fernholt/mods/braxmobs/tests/fixture.h"
#include "games/Fernholt/mods/mobs/projectiles.h"

namespace fernholt::braxmobs::test {
namespace {

// Counts the periodic handlers whose label is exactly the creature's name plus " spawning", so
// "braxmobs:orc" does not pick up "braxmobs:raiding_orc", nor "braxmobs:dwarf" the rules of
// "braxmobs:dwarf1". When a vector is given, the chance of each match is appended in the order of
// the handler list.
int spawn_rules(qv::Server& s, const std::string& name, std::vector<int>* chances = nullptr) {
  int n = 0;
  for (const auto& d : s.periodic_handler_defs())
    if (d.label == name + " spawning") {
      ++n;
      if (chances) chances->push_back(d.chance);
    }
  return n;
}

TEST(CreatureRecords, MatchTheirTables) {
  struct Case {
    const char* name;
    const char* type;
    const char* race;
    int hp_min, hp_max;
    float armor;
    size_t drops, texture_sets;
    int rules;
  };
  // Each row pins a definition's figures: health range, armour percentage, and the number of
  // drops, texture sets and spawn rules. A change to a creature's record in any of these needs the
  // same change here; an empty race is how the monsters are written.
  const Case cases[] = {
      {"braxmobs:rohan_guard", "npc", "GAMEman", 20, 30, 100, 11, 4, 1},
      {"braxmobs:gondor_guard", "npc", "GAMEman", 20, 30, 100, 15, 4, 1},
      {"braxmobs:ithilien_ranger", "npc", "GAMEman", 25, 40, 100, 10, 4, 1},
      {"braxmobs:dunlending", "npc", "GAMEorc", 17, 27, 200, 14, 4, 1},
      {"braxmobs:orc", "npc", "GAMEorc", 15, 35, 200, 9, 9, 4},
      {"braxmobs:raiding_orc", "npc", "GAMEorc", 15, 35, 200, 11, 3, 3},
      {"braxmobs:uruk_hai", "npc", "GAMEorc", 25, 40, 100, 10, 4, 2},
      {"braxmobs:half_troll", "npc", "GAMEorc", 20, 30, 100, 9, 1, 4},
      {"braxmobs:battle_troll", "npc", "GAMEorc", 45, 60, 100, 7, 1, 1},
      {"braxmobs:troll", "npc", "GAMEorc", 50, 65, 100, 11, 4, 4},
      {"braxmobs:ent", "npc", "ents", 50, 70, 100, 11, 1, 1},
      {"braxmobs:spider", "monster", "", 20, 40, 200, 3, 3, 1},
      {"braxmobs:nazgul", "monster", "", 90, 110, 100, 7, 1, 1},
      {"braxmobs:witch_king", "monster", "", 250, 350, 100, 7, 1, 1},
      {"braxmobs:balrog", "monster", "", 1000, 1250, 100, 16, 1, 1},
      {"braxmobs:dead_men", "monster", "", 1, 1, 1, 0, 1, 1},
      {"braxmobs:dwarf", "npc", "GAMEdwarf", 20, 30, 175, 7, 3, 2},
      {"braxmobs:dwarf1", "npc", "GAMEdwarf", 30, 40, 75, 7, 3, 2},
      {"braxmobs:dwarf2", "npc", "GAMEdwarf", 25, 25, 100, 7, 3, 2},
      {"braxmobs:elf", "npc", "GAMEelf", 20, 35, 200, 10, 3, 1},
      {"braxmobs:elf1", "npc", "GAMEelf", 20, 35, 100, 10, 3, 1},
      {"braxmobs:elf2", "npc", "GAMEelf", 20, 35, 150, 10, 3, 1},
      {"braxmobs:hobbit", "npc", "GAMEhobbit", 20, 30, 175, 3, 3, 1},
      {"braxmobs:hobbit1", "npc", "GAMEhobbit", 30, 40, 75, 3, 3, 1},
      {"braxmobs:hobbit2", "npc", "GAMEhobbit", 25, 25, 100, 3, 3, 1},
      {"braxmobs:elf_trader", "npc", "GAMEelf", 20, 50, 200, 0, 1, 1},
      {"braxmobs:human_trader", "npc", "GAMEman", 15, 35, 100, 0, 1, 2},
      {"braxmobs:hobbit_trader", "npc", "GAMEhobbit", 5, 15, 300, 0, 1, 1},
      {"braxmobs:dwarf_trader", "npc", "GAMEdwarf", 20, 30, 200, 0, 1, 1},
  };
  PeoplesWorld w;
  for (const Case& c : cases) {
    const mobs::MobDefinition* d = mobs::mob_definition(w.server(), c.name);
    // An assert, because the lines below follow the pointer.
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->type, c.type) << c.name;
    EXPECT_EQ(d->race, c.race) << c.name;
    EXPECT_EQ(d->hp_min, c.hp_min) << c.name;
    EXPECT_EQ(d->hp_max, c.hp_max) << c.name;
    EXPECT_EQ(d->armor, c.armor) << c.name;
    EXPECT_EQ(d->drops.size(), c.drops) << c.name;
    EXPECT_EQ(d->textures.size(), c.texture_sets) << c.name;
    EXPECT_EQ(spawn_rules(w.server(), c.name), c.rules) << c.name;
  }
  EXPECT_NE(w.server().objects().entity_def(kDarkball), nullptr);
}

TEST(CreatureRecords, AChanceSettingReplacesEveryRuleAndZeroRegistersNone) {
  // The troll's 100 replaces the chance of all four of its rules, while 0 for the orc and the
  // balrog must leave them with no handler at all. The uruk_hai has no setting here and keeps its
  // two rules, which shows that the other creatures' settings do not touch it.
  PeoplesWorld w({}, {{"braxmobs:orc_chance", "0"}, {"braxmobs:balrog_chance", "0"}, {"braxmobs:troll_chance", "100"}});
  EXPECT_EQ(spawn_rules(w.server(), "braxmobs:orc"), 0);
  EXPECT_EQ(spawn_rules(w.server(), "braxmobs:balrog"), 0);
  std::vector<int> chances;
  EXPECT_EQ(spawn_rules(w.server(), "braxmobs:troll", &chances), 4);
  EXPECT_EQ(chances, (std::vector<int>{100, 100, 100, 100}));
  EXPECT_EQ(spawn_rules(w.server(), "braxmobs:uruk_hai"), 2);
}

// A player far enough that no creature near the origin sees it.
void watch_from_afar(PeoplesWorld& w) {
  w.ts.join("watcher");
  w.ts.teleport("watcher", {0, 1, 17});
  // Fixes the time of day, without which the daylight test would depend on the world's starting
  // hour.
  w.ts->set_time_of_day(0.5f);
}

TEST(CreatureLife, DaylightKillsTrollsAndWearsDownRaidingOrcs) {
  PeoplesWorld w;
  watch_from_afar(w);
  const qv::ObjectHandle troll = w.add("braxmobs:troll", {3, 1.01f, 0});
  const qv::ObjectHandle raider = w.add("braxmobs:raiding_orc", {-3, 2, 0});
  // Health is drawn from a range at creation, so the loss must be measured from this creature's
  // own start.
  const double start = w.mob(raider).self.health;
  w.ts.step(2.5);
  EXPECT_EQ(w.server().objects().get(troll), nullptr);
  ASSERT_NE(w.server().objects().get(raider), nullptr);
  const double lost = start - w.mob(raider).self.health;
  // The bounds and the parity together allow losses of 2, 4 or 6: damage comes in even amounts
  // over the 2.5 seconds. The least starting health is 15, so the raider outlives even the
  // greatest of these.
  EXPECT_GE(lost, 2);
  EXPECT_LE(lost, 6);
  EXPECT_EQ(static_cast<int>(lost) % 2, 0);
}

// The same blow against different armour: damage × armour / 100, cut to whole points.
TEST(CreatureLife, ArmourScalesABlowAndTheDeadMenShrugOffSmallOnes) {
  struct Case {
    const char* kind;
    float fleshy;
    double lost;
  };
  // Worked from the armour in the record table: 3 × 100 / 100 = 3 for the guard, 3 × 200 / 100 = 6
  // for the two orcs and the dunlending, and 99 × 1 / 100 = 0.99, cut to 0, for the dead men.
  const Case cases[] = {{"braxmobs:rohan_guard", 3, 3}, {"braxmobs:orc", 3, 6},          {"braxmobs:dunlending", 3, 6},
                        {"braxmobs:raiding_orc", 3, 6}, {"braxmobs:dead_men", 99, 0}};
  PeoplesWorld w;
  w.join_with("alice", {"GAMEman"});
  w.ts.teleport("alice", {0.5f, 1, -1.5f});
  for (const Case& c : cases) {
    const qv::ObjectHandle t = w.add(c.kind, {0.5f, 1.5f, 0.5f});
    const double before = w.mob(t).self.health;
    // The time since the last punch passed below equals this full interval, so the blow lands at
    // full strength and armour alone changes it.
    const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", c.fleshy}}};
    w.server().objects().punch(w.server(), t, w.ts.ref("alice"), 1.0f, &caps, {0, 0, 1});
    ASSERT_NE(w.server().objects().get(t), nullptr) << c.kind;
    EXPECT_EQ(before - w.mob(t).self.health, c.lost) << c.kind;
    // Clears the spot for the next creature, which is placed at the same position.
    w.server().objects().remove(t);
    w.ts.step(0.1);
  }
  // A blow of 100 lets one point through, which is all a dead man has.
  const qv::ObjectHandle dead = w.add("braxmobs:dead_men", {0.5f, 1.5f, 0.5f});
  // 100 × 1 / 100 gives exactly 1, and the dead men's health range is 1 to 1.
  const qv::ToolCapabilities hard{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 100}}};
  w.server().objects().punch(w.server(), dead, w.ts.ref("alice"), 1.0f, &hard, {0, 0, 1});
  w.ts.step(0.1);
  EXPECT_EQ(w.server().objects().get(dead), nullptr);
}

TEST(Spider, ABottleDrawsPoisonOnlyWhenMainHasRoom) {
  struct Case {
    bool full;
    const char* wielded_after;
    int poison;
  };
  // One bottle of the three is exchanged for one poison. With a full inventory the two bottles
  // left would still hold their slot, so the poison has nowhere to go and all three bottles stay.
  const Case cases[] = {{false, "vessels:glass_bottle 2", 1}, {true, "vessels:glass_bottle 3", 0}};
  for (const Case& c : cases) {
    PeoplesWorld w([](qv::ModContext& ctx) {
      // Registers only what the loaded mods have not supplied; item + 1 skips the leading colon to
      // give the plain name.
      for (const char* item : {":vessels:glass_bottle", ":braxmobs:spiderpoison"})
        if (!ctx.registry().item(item + 1)) ctx.registry().register_craftitem(item, {.description = item + 1});
    });
    w.join_with("alice", {"GAMEman"});
    w.ts.teleport("alice", {0.5f, 1, -1.5f});
    qv::Inventory& inv = w.ts.player("alice").inventory();
    if (c.full)
      for (int i = 1; i < inv.get_size("main"); ++i) inv.set_stack("main", i, qv::ItemStack("default:dirt", 1));
    w.ts.wield("alice", "vessels:glass_bottle 3");
    const qv::ObjectHandle spider = w.add("braxmobs:spider", {0.5f, 1.5f, 0.5f});
    const double health = w.mob(spider).self.health;
    ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("alice"), spider).ok);
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), c.wielded_after);
    int poison = 0;
    for (const auto& s : inv.get_stacks("main")) poison += s.name == "braxmobs:spiderpoison" ? s.count : 0;
    EXPECT_EQ(poison, c.poison);
    // Drawing poison is no attack: the spider's health stays the same in both cases.
    EXPECT_EQ(w.mob(spider).self.health, health);
  }
}

// Legend: 'L' leaves, 'S' stone, 'C' a chest, '.' air.
struct FireCase {
  const char* what;
  // Within a layer the characters run along x and the lines along z, so the middle character of
  // the second layer is the node at the ball.
  std::vector<std::string> layers;  // y = 1, 2, 3 over x, z = -1..1 around (0, 2, 0)
  bool protect_corner;
  std::vector<std::string> after;   // 'F' flame
};

TEST(Darkball, FireSpreadsThroughTheWholeBlockOnlyFromSomethingFlammable) {
  // The node at the ball decides: air there burns only the air of the 3 × 3 × 3 block, while
  // leaves there burn stone and chest as well. The protected corner is the last character of the
  // third layer, at (1, 3, 1).
  const FireCase cases[] = {
      {"air at the ball: only the air burns", {"SSS\nSSS\nSSS", "...\n...\n...", "S.S\n...\nS.S"}, false,
       {"SSS\nSSS\nSSS", "FFF\nFFF\nFFF", "SFS\nFFF\nSFS"}},
      {"leaves at the ball: everything burns", {"SSS\nSSS\nSSS", "S..\n.L.\n...", "..S\n...\n..."}, false,
       {"FFF\nFFF\nFFF", "FFF\nFFF\nFFF", "FFF\nFFF\nFFF"}},
      {"a chest burns, a protected corner is spared", {"CSS\nSSS\nSSS", "...\n.L.\n...", "...\n...\n..S"}, true,
       {"FFF\nFFF\nFFF", "FFF\nFFF\nFFF", "FFF\nFFF\nFFS"}},
  };
  const std::map<char, std::string> legend = {
      {'L', "default:leaves"}, {'S', "default:stone"}, {'C', "default:chest"}, {'.', "air"}};
  for (const FireCase& c : cases) {
    PeoplesWorld w([](qv::ModContext& ctx) {
      ctx.registry().register_node(":fire:basic_flame", {.description = "Flame", .walkable = false});
    });
    if (c.protect_corner)
      w.server().protection().add_check([](qv::Vec3s p, const std::string&) -> std::optional<bool> {
        // True marks this one corner as protected; no value leaves every other position undecided
        // by this check.
        if (p == qv::Vec3s{1, 3, 1}) return true;
        return std::nullopt;
      });
    w.ts.set_layers({-1, 1, -1}, c.layers, legend);
    darkball_fire(w.server(), {0, 2, 0});
    for (int y = 0; y < 3; ++y)
      for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
          // A row takes 4 characters with its line break: z = 2, x = 1 is index 9, the middle of
          // the third row. Indices run from 0 while the world block starts at (-1, 1, -1), hence
          // the offsets in the lookup below.
          const char want = c.after[static_cast<size_t>(y)][static_cast<size_t>(z * 4 + x)];
          const std::string expect = want == 'F' ? "fire:basic_flame" : legend.at(want);
          EXPECT_EQ(w.ts.node({static_cast<int16_t>(x - 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(z - 1)}),
                    expect)
              << c.what << " at " << x - 1 << "," << y + 1 << "," << z - 1;
        }
  }
}

// A flying ball strikes the first node that is not air and burns around it; a creature in its
// way does not stop it.
TEST(Darkball, FliesThroughAGuardAndBurnsWhereItStrikes) {
  PeoplesWorld w([](qv::ModContext& ctx) {
    ctx.registry().register_node(":fire:basic_flame", {.description = "Flame", .walkable = false});
  });
  watch_from_afar(w);
  w.ts.set_layers({4, 1, 0}, {"L"}, {{'L', "default:leaves"}});
  w.server().set_node({4, 1, 1}, {.name = "default:chest"});
  qv::NodeMeta* chest = w.server().map().meta({4, 1, 1});
  ASSERT_NE(chest, nullptr);
  chest->inventory().set_size("main", 32);
  chest->inventory().add_item(w.reg(), "main", qv::ItemStack("default:stone", 5));
  // Stands at x = 2, between the ball's start at 0 and the leaves at 4.
  const qv::ObjectHandle guard = w.add("braxmobs:rohan_guard", {2, 1.5f, 0});
  const qv::ObjectHandle ball = w.server().objects().add_entity(w.server(), {0, 1, 0}, kDarkball);
  mobs::arm_arrow(w.server(), ball);
  w.server().objects().get(ball)->set_velocity({5, 0, 0});
  // At 5 nodes a second this allows 7.5 nodes of flight, well past the leaves 4 away, so the ball
  // must have struck by now.
  w.ts.step(1.5);
  EXPECT_EQ(w.server().objects().get(ball), nullptr);
  EXPECT_NE(w.server().objects().get(guard), nullptr);
  EXPECT_EQ(w.ts.node({4, 1, 0}), "fire:basic_flame");
  EXPECT_EQ(w.ts.node({4, 0, 0}), "fire:basic_flame") << "the floor under flammable leaves burns too";
  EXPECT_EQ(w.ts.node({4, 1, 1}), "fire:basic_flame") << "a chest holding items burns too";
}

}  // namespace
}  // namespace fernholt::braxmobs::test

namespace fernholt::braxmobs::test {
namespace {

// Only the creatures with the guard death callback report a kill of the player they fought.
TEST(CreatureDeath, KillsAreReportedOnlyByCreaturesThatReportThem) {
  struct Case {
    const char* kind;
    bool reports;
  };
  const Case cases[] = {{"braxmobs:rohan_guard", true}, {"braxmobs:troll", false},  {"braxmobs:witch_king", true},
                        {"braxmobs:nazgul", false},     {"braxmobs:dead_men", false}, {"braxmobs:ent", true},
                        {"braxmobs:elf2", true}};
  PeoplesWorld w;
  w.join_with("victim", {"GAMEorc"});
  w.ts.teleport("victim", {0.5f, 1, -3});
  // The record belongs to the victim and lasts through the loop, so the count is cumulative: the
  // rows give 1, 1, 2, 2, 2, 3 and 4.
  double expected = 0;
  for (const Case& c : cases) {
    mobs::Mob m = w.mob(w.add(c.kind, {0.5f, 1.5f, 0.5f}));
    // The kill is expected on the record of the creature's current target, so the victim is set as
    // the one it is attacking; the death itself comes from the empty health.
    m.self.attack = w.ts.ref("victim");
    m.self.state = "attack";
    m.self.health = 0;
    EXPECT_EQ(mobs::check_for_death(m), std::optional<bool>(true)) << c.kind;
    expected += c.reports;
    const qv::Value& kills = braxachievements::player_record(w.server(), "victim").get("kill");
    EXPECT_EQ(kills.is_number() ? kills.as_number() : 0, expected) << c.kind;
    w.ts.step(0.1);
  }
}

// The Rohan guard and the orc answer their owner's punch with the orders form and keep their
// health; the Gondor guard takes the blow.
TEST(CreatureHooks, AnOwnersPunchOpensTheOrdersOfSomeGuardsAndHurtsOthers) {
  struct Case {
    const char* kind;
    bool orders;
  };
  const Case cases[] = {{"braxmobs:rohan_guard", true}, {"braxmobs:orc", true}, {"braxmobs:gondor_guard", false},
                        {"braxmobs:hobbit1", true}};
  PeoplesWorld w;
  w.join_with("owner", {"GAMEman"});
  w.ts.teleport("owner", {0.5f, 1, -1.5f});
  for (const Case& c : cases) {
    const qv::ObjectHandle g = w.add(c.kind, {0.5f, 1.5f, 0.5f});
    mobs::Mob m = w.mob(g);
    // Ownership is written straight into the creature, skipping the hire. The health of 20 gives
    // the check below a fixed figure in place of the random start.
    m.self.own.owner = "owner";
    m.self.tamed = true;
    m.self.health = 20;
    // Forgets the events of the previous case, so that a form shown by an earlier guard cannot
    // count for this one.
    w.ts.clear_events("owner");
    // With the Gondor guard's armour of 100 the full 2 points get through, leaving 18.
    const qv::ToolCapabilities fist{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 2}}};
    w.server().objects().punch(w.server(), g, w.ts.ref("owner"), 1.0f, &fist, {0, 0, 1});
    EXPECT_EQ(!w.last_form("owner", kSettingsForm).empty(), c.orders) << c.kind;
    EXPECT_EQ(w.mob(g).self.health == 20, c.orders) << c.kind;
    w.server().objects().remove(g);
    w.ts.step(0.1);
  }
}

// A wild guard gives a friendly player a name of its people and one of its sayings, the same
// name each time; a player of a race that is no friend gets no answer.
TEST(CreatureHooks, AWildDwarfSpeaksToDwarvesOnly) {
  PeoplesWorld w;
  w.join_with("durin", {"GAMEdwarf"});
  w.join_with("grub", {"GAMEorc"});
  w.ts.teleport("durin", {0.5f, 1, -1.5f});
  w.ts.teleport("grub", {1.5f, 1, -1.5f});
  const qv::ObjectHandle d = w.add("braxmobs:dwarf", {0.5f, 1.5f, 0.5f});
  const PeopleTable* dwarves = people(w.server(), "dwarf");
  // Two clicks, so that a name drawn anew on the second would show: both lines must carry the name
  // read below.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("durin"), d).ok);
  const std::string name = w.mob(d).self.field("game_name").as_string();
  EXPECT_NE(std::find(dwarves->names.begin(), dwarves->names.end(), name), dwarves->names.end());
  const auto lines = w.ts.chat_lines("durin");
  int spoken = 0;
  for (const std::string& l : lines) {
    if (l.rfind("[NPC] <" + name + "> ", 0) != 0) continue;
    // The 9 is the 7 characters of "[NPC] <" plus the 2 of "> ", so a name of 5 letters puts the
    // saying at 14.
    const std::string saying = l.substr(name.size() + 9);
    EXPECT_NE(std::find(dwarves->messages.begin(), dwarves->messages.end(), saying), dwarves->messages.end()) << l;
    ++spoken;
  }
  EXPECT_EQ(spoken, 2);
  // The click is still handled for the orc player; only the [NPC] line must be missing from the
  // chat.
  ASSERT_TRUE(w.server().rightclick_object(w.ts.ref("grub"), d).ok);
  for (const std::string& l : w.ts.chat_lines("grub")) EXPECT_EQ(l.find("[NPC]"), std::string::npos) << l;
}

}  // namespace
}  // namespace fernholt::braxmobs::test

namespace fernholt::braxmobs::test {
namespace {

// A darkball is armed only from its eighth step: a player right at the shooter is safe before.
TEST(Darkball, CannotHitAPlayerDuringItsFirstSevenSteps) {
  PeoplesWorld w([](qv::ModContext& ctx) {
    ctx.registry().register_node(":fire:basic_flame", {.description = "Flame", .walkable = false});
  });
  w.join_with("alice", {"GAMEman"});
  w.ts.teleport("alice", {0.5f, 1, 0.5f});
  // The ball is given no velocity and starts where the player is, so the number of steps alone
  // decides when it strikes.
  const qv::ObjectHandle ball = w.server().objects().add_entity(w.server(), {0.5f, 1.5f, 0.5f}, kDarkball);
  mobs::arm_arrow(w.server(), ball);
  for (int i = 0; i < 7; ++i) w.ts.step(0.1);
  EXPECT_NE(w.server().objects().get(ball), nullptr);
  EXPECT_EQ(w.ts.node({0, 2, 0}), "air");
  w.ts.step(0.1);
  EXPECT_EQ(w.server().objects().get(ball), nullptr);
  EXPECT_EQ(w.ts.node({1, 2, 1}), "fire:basic_flame") << "the air round the ball burns";
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:stone");
}

}  // namespace
}  // namespace fernholt::braxmobs::test
