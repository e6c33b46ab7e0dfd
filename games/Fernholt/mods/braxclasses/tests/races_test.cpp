// Race privileges, the friendship tests and the conversion of old privilege names at join.
#include <gtest/gtest.h>

#include "games/Fernholt/mods/braxclasses/tests/fixture.h"

namespace fernholt::braxclasses::test {
namespace {

TEST(RacePrivileges, AreRegisteredHiddenFromTheGrantAndGivenToNobody) {
  RaceWorld w;
  for (const char* p : {"GAMEwizard", "GAMEmale", "GAMEfemale", "GAMEdwarf", "GAMEelf", "GAMEman", "GAMEorc", "GAMEhobbit"}) {
    const qv::Privilege* def = w.reg().privilege(p);
    // Stops the test on a missing privilege, since the next lines dereference the definition.
    ASSERT_NE(def, nullptr) << p;
    EXPECT_FALSE(def->give_to_singleplayer) << p;
    EXPECT_FALSE(def->give_to_admin) << p;
  }
  EXPECT_EQ(w.reg().privilege("GAMEman")->description, "A human player");
  w.ts.join("alice");
  EXPECT_FALSE(w.holds("alice", "GAMEelf"));
}

TEST(RaceTests, PlayerTestFollowsTheMatrixRowOfTheAskingRace) {
  RaceWorld w;
  w.join_with("elf", {"GAMEelf"});
  w.join_with("orc", {"GAMEorc"});
  w.join_with("wizard", {"GAMEwizard"});
  // Holds two hostile races at once, to show that one matching held race is enough: this player
  // passes for elf and for orc, though neither race accepts the other.
  w.join_with("both", {"GAMEorc", "GAMEelf"});
  struct Case {
    const char* player;
    const char* race;
    bool expected;
  };
  // Each row asks whether the player counts as friend to `race`. Elves are accepted by men,
  // hobbits, dwarves and elves but not by orcs; the wizard privilege gives no friendship with
  // elves or orcs. An unknown race such as "ents" and an empty one answer false.
  const Case cases[] = {
      {"elf", "GAMEman", true},    {"elf", "GAMEhobbit", true}, {"elf", "GAMEdwarf", true},
      {"elf", "GAMEelf", true},    {"elf", "GAMEorc", false},   {"orc", "GAMEorc", true},
      {"orc", "GAMEelf", false},   {"orc", "GAMEman", false},   {"wizard", "GAMEelf", false},
      {"wizard", "GAMEorc", false}, {"both", "GAMEelf", true},  {"both", "GAMEorc", true},
      {"elf", "ents", false},      {"elf", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(player_same_race_or_ally(w.server(), c.player, c.race), c.expected) << c.player << " / " << c.race;
  // This test looks for a held privilege in the given list and does not consult alliances, so the
  // wizard passes as soon as the list names GAMEwizard.
  EXPECT_TRUE(player_race_in_table(w.server(), "elf", {"GAMEdwarf", "GAMEelf"}));
  EXPECT_FALSE(player_race_in_table(w.server(), "wizard", {"GAMEdwarf"}));
  EXPECT_TRUE(player_race_in_table(w.server(), "wizard", {"GAMEwizard"}));
}

TEST(RaceTests, EntityTestOverRaceAndTypePairs) {
  RaceWorld w;
  struct Case {
    RaceRecord entity;
    const char* race;
    bool expected;
  };
  // The type matters as much as the race: an orc "npc" is a friend to orcs, an orc "monster" is
  // not, and an elf "animal" is no friend to elves. Ents are the odd case, accepted as "monster"
  // by ents and as "npc" even by orcs. An empty race on either side gives false.
  const Case cases[] = {
      {{"ents", "monster"}, "ents", true},   {{"GAMEelf", "npc"}, "ents", false},
      {{"ents", "npc"}, "GAMEorc", true},    {{"GAMEorc", "monster"}, "GAMEorc", false},
      {{"GAMEorc", "npc"}, "GAMEorc", true}, {{"GAMEman", "npc"}, "GAMEelf", true},
      {{"GAMEorc", "npc"}, "GAMEelf", false}, {{"GAMEelf", "animal"}, "GAMEelf", false},
      {{"", "npc"}, "GAMEelf", false},       {{"GAMEelf", "npc"}, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entity_same_race_or_ally(w.server(), c.entity, c.race), c.expected)
        << c.entity.race << "/" << c.entity.type << " asked by " << c.race;
  // Objects: players take the player test, entities the record their source gives.
  qv::ObjectHandle elf = w.join_with("elf", {"GAMEelf"});
  // The same elf handle passes the general object test and fails the npc test, which does not
  // accept players.
  EXPECT_TRUE(obj_same_race_or_ally(w.server(), elf, "GAMEman"));
  EXPECT_FALSE(npc_same_race_or_ally(w.server(), elf, "GAMEman"));
  // The source ignores the handle it is given, so the empty handles below are answered as a dwarf
  // npc: friend to hobbits, not to orcs.
  set_race_record_source(w.server(), [](qv::Server&, qv::ObjectHandle) { return RaceRecord{"GAMEdwarf", "npc"}; });
  EXPECT_TRUE(npc_same_race_or_ally(w.server(), qv::ObjectHandle{}, "GAMEhobbit"));
  EXPECT_FALSE(npc_same_race_or_ally(w.server(), qv::ObjectHandle{}, "GAMEorc"));
}

TEST(OldPrivileges, OnlyTheFirstHeldPairIsConvertedAtJoin) {
  struct Case {
    std::vector<std::string> old;
    std::vector<std::string> after_held;
    std::vector<std::string> after_gone;
  };
  // Conversion needs a gender and a race together; "elf" or "male" alone stays as it is. With
  // female, male and elf held, the male pair wins and "female" is left over. With male, dwarf and
  // hobbit held, dwarf comes first and "hobbit" is left over.
  const Case cases[] = {
      {{"female", "male", "elf"}, {"GAMEelf", "GAMEmale", "female"}, {"male", "elf", "GAMEfemale"}},
      {{"female", "orc"}, {"GAMEorc", "GAMEfemale"}, {"female", "orc"}},
      {{"male", "dwarf", "hobbit"}, {"GAMEdwarf", "GAMEmale", "hobbit"}, {"male", "dwarf", "GAMEhobbit"}},
      {{"elf"}, {"elf"}, {"GAMEelf"}},
      {{"male"}, {"male"}, {"GAMEmale"}},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps converted privileges from leaking into the next.
    RaceWorld w;
    w.ts.join("alice");
    // The first join creates the player so that old names can be granted; leaving and joining
    // again then runs the conversion with those names in place.
    w.set_privs("alice", c.old);
    w.ts.leave("alice");
    w.ts.join("alice");
    for (const auto& p : c.after_held) EXPECT_TRUE(w.holds("alice", p)) << p;
    for (const auto& p : c.after_gone) EXPECT_FALSE(w.holds("alice", p)) << p;
  }
}

}  // namespace
}  // namespace fernholt::braxclasses::test
