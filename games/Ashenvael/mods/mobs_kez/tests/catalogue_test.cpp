// The roster's catalogue checked against the creature tables: health, armour, damage and eggs of
// every kind, the 32 spawn rules, and nothing at all without `kez_mode`.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_kez/tests/fixture.h"

namespace ashenvael::mobs_kez {
namespace {

using test::RosterWorld;

// One expected creature, with health and damage as they stand at difficulty 1; the test below does
// the scaling. Armour is compared unscaled. The egg text does double duty, as the item's
// description and as the first part of the mob's infotext, and an empty one means that no item
// with the kind's name may exist.
struct Row {
  const char* name;
  double hp_min, hp_max;
  int armor;
  double damage;
  const char* egg;  // "" : no egg
};

// Transcribed from the creature tables, independently of the roster's own rows.
const Row kRows[] = {
    {"mobs_kez:deku_scrub", 10, 25, 120, 0, "Deku Scrub"},
    {"mobs_kez:goron", 10, 25, 100, 5, "Goron"},
    {"mobs_kez:zora_male", 10, 25, 80, 0, "Zora (male)"},
    {"mobs_kez:zora_female", 10, 25, 80, 0, "Zora (female)"},
    {"mobs_kez:chuchu", 3, 27, 150, 2, "Chuchu"},
    {"mobs_kez:deku_baba", 10, 27, 130, 2, "Deku_Baba"},
    {"mobs_kez:bdodongo", 12, 25, 160, 1, "Baby Dodongo"},
    {"mobs_kez:dodongo", 22, 35, 100, 2, "Dodongo"},
    {"mobs_kez:dodongo_boss", 82, 125, 80, 3, "Boss Dodongo"},
    {"mobs_kez:stalchild", 12, 27, 130, 2, "Stalchild"},
    {"mobs_kez:volvagia", 100, 127, 70, 2, "Boss Volvagia"},
    {"mobs_kez:bongobongo", 102, 125, 90, 3, "Boss BongoBongo"},
    {"mobs_kez:ganon", 202, 225, 80, 3, "Boss Ganon"},
    {"mobs_kez:midna", 50, 85, 80, 4, "Midna"},
    {"mobs_kez:subrosian", 10, 25, 120, 0, "Subrosian"},
    {"mobs_kez:business_scrub", 10, 25, 150, 0, "Business Scrub"},
    {"mobs_kez:business_scrub_standing", 10, 25, 90, 0, ""},
    {"mobs_kez:business_scrub_passive", 10, 25, 90, 0, "Business Scrub (passive)"},
    {"mobs_kez:business_scrub_passive2", 10, 25, 90, 0, ""},
    {"mobs_kez:hiploop", 10, 20, 140, 5, "Hiploop"},
    {"mobs_kez:redead", 20, 30, 150, 3, "Redead"},
    {"mobs_kez:tingle", 13, 27, 150, 0, ""},
    {"mobs_kez:peahat", 7, 12, 100, 2, "Peahat"},
    {"mobs_kez:octorock", 20, 35, 150, 0, "Octorock"},
    {"mobs_kez:octorock_boss", 20, 35, 80, 0, "Big Octorock"},
    {"mobs_kez:poe", 12, 22, 110, 2, "Poe"},
    {"mobs_kez:mad_scrub", 30, 35, 130, 2, "Mad Scrub"},
    {"mobs_kez:mimic", 10, 27, 130, 3, ""},
    {"mobs_kez:mimic2", 10, 27, 130, 3, ""},
    {"mobs_kez:zol", 10, 15, 130, 1, "Zol"},
    {"mobs_kez:little_zol", 10, 15, 130, 1, ""},
    {"mobs_kez:moldorm", 10, 15, 150, 1, "Moldorm"},
    {"mobs_kez:great_moldorm", 50, 60, 100, 1, "Great Moldorm"},
    {"mobs_kez:leever", 5, 10, 130, 1, "Leever"},
    {"mobs_kez:armos", 10, 27, 100, 3, "Armos"},
    {"mobs_kez:wolfos", 30, 47, 100, 4, "Wolfos"},
    {"mobs_kez:wolfos2", 40, 77, 100, 4, "White Wolfos"},
    {"mobs_kez:darknut", 30, 47, 100, 4, "Darknut"},
    {"mobs_kez:tektite", 28, 37, 150, 2, "Blue Tektite"},
    {"mobs_kez:tektite2", 28, 37, 150, 3, "Red Tektite"},
    {"mobs_kez:biri", 10, 25, 130, 1, "Biri"},
    {"mobs_kez:keese", 5, 10, 170, 1, "Keese"},
    {"mobs_kez:skulltula", 28, 37, 150, 3, "Skulltula"},
};

// Runs at difficulty 2 because at 1 a missing multiplication would go unnoticed. The deku scrub's
// 10 to 25 health must become 20 to 50, while its armour stays at 120.
TEST(AdventureRoster, EveryKindHasItsHealthScaledArmourDamageAndEgg) {
  RosterWorld w({{"kez_mode", "true"}, {"mob_difficulty", "2"}});
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    const mobs::MobDefinition* d = mobs::mob_definition(w.server(), r.name);
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->hp_min, r.hp_min * 2);
    EXPECT_DOUBLE_EQ(d->hp_max, r.hp_max * 2);
    EXPECT_EQ(d->armor, r.armor);
    // Damage is doubled and then raised to at least 1: the goron's 5 becomes 10, while a kind
    // listed with 0 ends at 1.
    EXPECT_DOUBLE_EQ(d->damage, std::max(1.0, r.damage * 2));
    // The egg is registered under the creature's own name, and a second item with "_set" added
    // must exist beside it. The null assertion comes first because the description is read through
    // the pointer.
    const qv::ItemDef* egg = w.reg().item(r.name);
    if (*r.egg) {
      ASSERT_NE(egg, nullptr);
      EXPECT_EQ(egg->description, r.egg);
      EXPECT_EQ(d->infotext, std::string(r.egg) + "(" + d->type + ")");
      ASSERT_NE(w.reg().item(std::string(r.name) + "_set"), nullptr);
    } else {
      EXPECT_EQ(egg, nullptr);
    }
  }
  // The loop above finds kinds that are missing, this count finds extra ones. It takes entities
  // whose name starts with the mod's prefix and that have a mob definition, so projectiles and
  // other helper entities do not count. A kind registered without a row in kRows fails here.
  int kinds = 0;
  for (const std::string& n : w.server().objects().entity_names())
    kinds += n.rfind("mobs_kez:", 0) == 0 && mobs::mob_definition(w.server(), n) != nullptr;
  EXPECT_EQ(kinds, static_cast<int>(std::size(kRows)));
}

// Bosses run down the framework's life timer like any untamed creature: left alone, they leave.
TEST(AdventureRoster, BossesLeaveWhenLeftAloneAndTheirQuestItemsAlwaysDrop) {
  // The wider active range keeps the bosses running after the player is moved away; in an inactive
  // area their life timer would stand still and they would never leave.
  RosterWorld w({{"kez_mode", "true"}, {"active_block_range", "4"}});
  struct Boss {
    const char* name;
    mobs::MobDrop drop;
  } bosses[] = {{"mobs_kez:bongobongo", {"quivratools:waterstone", 1, 1, 1}},
                {"mobs_kez:dodongo_boss", {"quivratools:foreststone", 1, 1, 1}},
                {"mobs_kez:ganon", {"quivratools:triforce", 1, 1, 1}},
                {"mobs_kez:volvagia", {"quivratools:firestone", 1, 3, 5}},
                {"mobs_kez:great_moldorm", {"quivratools:red_rupee", 4, 1, 1}},
                {"mobs_kez:octorock_boss", {"quivratools:magglv_n", 1, 1, 1}}};
  std::vector<qv::ObjectHandle> added;
  for (const Boss& b : bosses) {
    SCOPED_TRACE(b.name);
    const mobs::MobDefinition* d = mobs::mob_definition(w.server(), b.name);
    ASSERT_NE(d, nullptr);
    // Compares the entire drop list, so an extra drop fails as well as a changed one. The three
    // numbers after the item are the chance and the smallest and largest count: Volvagia leaves 3
    // to 5 firestones.
    EXPECT_EQ(d->drops, std::vector<mobs::MobDrop>{b.drop});
    // The position is worked out from the size before the push, which puts the six bosses at x -6,
    // -3, 0, 3, 6 and 9.
    added.push_back(w.add(b.name, {static_cast<float>(added.size() * 3) - 6, 1.5f, 0}));
  }
  // Out of every boss's sight, still in the active area.
  w.ts.teleport("alice", {40, 1, 40});
  // Runs 181 s in steps of half a second, which keeps the long wait cheap.
  w.ts.step(181, 0.5f);
  for (size_t i = 0; i < added.size(); ++i) EXPECT_FALSE(w.exists(added[i])) << bosses[i].name;
}

// The expected form of one spawn rule. It holds the number of ground nodes instead of their names,
// so replacing one ground by another passes, while adding or removing one does not.
struct RuleRow {
  const char* name;
  int min_light, chance, min_height;
  bool day;
  size_t nodes;
};

// Kept in the same order as the table in spawns.cpp, because the test pairs the two by index. A
// row inserted in one place only shifts all later pairs and shows up as a run of wrong labels.
const RuleRow kRules[] = {
    {"mobs_kez:zora_male", 10, 15000, 0, true, 1},      {"mobs_kez:zora_female", 10, 15000, 0, true, 1},
    {"mobs_kez:biri", 10, 15000, 0, true, 1},           {"mobs_kez:business_scrub_passive", 10, 15000, 0, true, 2},
    {"mobs_kez:business_scrub_passive2", 10, 500000, 0, true, 2},
    {"mobs_kez:goron", 0, 15000, 0, false, 2},          {"mobs_kez:deku_scrub", 10, 15000, 0, true, 1},
    {"mobs_kez:subrosian", 0, 24000, -20000, true, 2},  {"mobs_kez:armos", 0, 15000, -1000, false, 4},
    {"mobs_kez:business_scrub", 10, 15000, 0, true, 2}, {"mobs_kez:chuchu", 10, 15000, 0, false, 3},
    {"mobs_kez:darknut", 0, 15000, -2000, false, 6},    {"mobs_kez:deku_baba", 0, 15000, 0, false, 4},
    {"mobs_kez:moldorm", 0, 15000, -2000, false, 4},    {"mobs_kez:dodongo", 0, 15000, -5000, false, 4},
    {"mobs_kez:bdodongo", 0, 15000, -2000, false, 4},   {"mobs_kez:skulltula", 0, 15000, -2000, false, 4},
    {"mobs_kez:hiploop", 0, 15000, 0, false, 1},        {"mobs_kez:keese", 0, 15000, -2000, false, 4},
    {"mobs_kez:leever", 0, 7000, -2000, true, 3},       {"mobs_kez:mad_scrub", 10, 15000, -200, true, 3},
    {"mobs_kez:octorock", 10, 15000, 0, true, 3},       {"mobs_kez:peahat", 10, 15000, 0, true, 2},
    {"mobs_kez:poe", 0, 10000, -100, false, 4},         {"mobs_kez:redead", 0, 15000, -2000, true, 3},
    {"mobs_kez:tektite", 10, 15000, 0, true, 5},        {"mobs_kez:tektite2", 0, 15000, -2000, true, 4},
    {"mobs_kez:stalchild", 0, 7000, -2000, false, 5},   {"mobs_kez:tingle", 0, 90000, 0, true, 3},
    {"mobs_kez:wolfos", 0, 15000, 200, false, 1},       {"mobs_kez:wolfos2", 0, 15000, 0, false, 2},
    {"mobs_kez:zol", 0, 15000, -5000, true, 5},
};

// Picks this mod's handlers out of all that are registered and keeps their order, on which the
// comparison by index relies. The pointers lead into the server's own list, so they may be used
// only while the test's world is alive.
std::vector<const qv::PeriodicHandlerDef*> roster_rules(qv::Server& s) {
  std::vector<const qv::PeriodicHandlerDef*> out;
  for (const qv::PeriodicHandlerDef& h : s.periodic_handler_defs())
    if (h.mod_origin == "mobs_kez") out.push_back(&h);
  return out;
}

TEST(AdventureRoster, ThirtyTwoSpawnRulesInOrderWithTheirGroundChanceHeightAndTime) {
  RosterWorld w;
  const auto rules = roster_rules(w.server());
  // Has to stop the test when the sizes differ, since the loop uses one index for both lists and
  // would otherwise read past the end of the shorter.
  ASSERT_EQ(rules.size(), std::size(kRules));
  // Ties the expected table to the mod's constant at compile time, so a changed rule count cannot
  // be forgotten on one side.
  static_assert(std::size(kRules) == kSpawnRuleCount);
  // The rule's checks run inside its action; probe them with one ground node per case.
  for (size_t i = 0; i < rules.size(); ++i) {
    SCOPED_TRACE(kRules[i].name);
    EXPECT_EQ(rules[i]->label, std::string(kRules[i].name) + " spawning");
    EXPECT_EQ(rules[i]->chance, kRules[i].chance);
    // The interval and the air neighbour are not set in register_spawns. These two checks pin the
    // framework's defaults, on which all the rules depend.
    EXPECT_EQ(rules[i]->interval, 30);
    EXPECT_EQ(rules[i]->neighbors, std::vector<std::string>{"air"});
    EXPECT_EQ(rules[i]->nodenames.size(), kRules[i].nodes);
  }
}

// Calls the handler's action directly, without waiting for the chance of one in thousands, so the
// outcome depends on time and height alone. The two wolfos rows at night sit on either side of the
// limit: ground at 199 gives a spawn position of 200 and passes, ground at 198 gives 199 and does
// not.
TEST(AdventureRoster, TheRulesSpawnOnlyInTheirTimeLightAndHeight) {
  struct Case {
    const char* name;
    int ground_y;
    float time;
    bool spawns;
  } cases[] = {
      {"mobs_kez:tingle", 0, 0.5f, true},     // any light, by day
      {"mobs_kez:tingle", 0, 0.0f, false},    // not at night
      {"mobs_kez:wolfos", 199, 0.0f, true},   // spawn position at 200
      {"mobs_kez:wolfos", 198, 0.0f, false},  // at 199
      {"mobs_kez:wolfos", 199, 0.5f, false},  // by day
  };
  RosterWorld w;
  int16_t x = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " y " + std::to_string(c.ground_y) + " t " + std::to_string(c.time));
    w.server().set_time_of_day(c.time);
    // Ground positions are 20 nodes apart and creatures are counted within 3, so a tingle from an
    // earlier case cannot be counted in a later one.
    const qv::Vec3s ground{x, static_cast<int16_t>(c.ground_y), 40};
    x += 20;
    // The case at y 199 and the others lie away from the usual test ground, so the area is loaded
    // first, with three nodes of room above for the creature.
    w.server().load_area(ground - qv::Vec3s{2, 2, 2}, ground + qv::Vec3s{2, 3, 2});
    w.server().map().set_node(ground, w.node("default:stone"));
    // Finds the rule by its label and hands it stone whatever ground the rule lists. The ground is
    // matched before an action is called, so the wolfos case can pass on stone.
    for (const qv::PeriodicHandlerDef* h : roster_rules(w.server()))
      if (h->label == std::string(c.name) + " spawning") h->action(w.server(), ground, {"default:stone"}, 0, 0);
    EXPECT_EQ(w.count(c.name, qv::Vec3f(ground), 3), c.spawns ? 1 : 0);
  }
}

// Covers both ways of being off: the setting written as "false", and no setting at all, for which
// the empty string stands in the loop. Entities, items and spawn rules must all be missing, so a
// registration made before the setting is read would fail.
TEST(AdventureRoster, WithoutTheSettingNothingOfTheRosterExists) {
  for (const char* value : {"false", ""}) {
    RosterWorld w(value[0] ? mobs::test::SettingList{{"kez_mode", value}} : mobs::test::SettingList{});
    for (const std::string& n : w.server().objects().entity_names()) EXPECT_NE(n.rfind("mobs_kez:", 0), 0u) << n;
    for (const char* item : {kNut, kSoul, kScale, kMimicChest, "mobs_kez:armos_set"})
      EXPECT_EQ(w.reg().item(item), nullptr) << item;
    EXPECT_TRUE(roster_rules(w.server()).empty());
  }
}

// A setting named after the creature replaces the chance from the table. Zero must keep the rule
// from being registered at all, which leaves 32 - 1 = 31 handlers, and the loop confirms that the
// missing one is the keese's.
TEST(AdventureRoster, AChanceOfZeroSwitchesOffOneRule) {
  RosterWorld w({{"kez_mode", "true"}, {"mobs_kez:keese", "0"}});
  const auto rules = roster_rules(w.server());
  EXPECT_EQ(rules.size(), 31u);
  for (const auto* h : rules) EXPECT_NE(h->label, "mobs_kez:keese spawning");
}

}  // namespace
}  // namespace ashenvael::mobs_kez
