// The race chooser through the server loop: the form at join, its input by race, gender, closing
// and movement buttons, the skin, the kits under scripted rolls, and the command `race`.
#include <gtest/gtest.h>

#include "builtin/game/player_model.h"
#include "games/Fernholt/mods/braxclasses/tests/fixture.h"

namespace fernholt::braxclasses::test {
namespace {

// Registers every kit item the game does not carry yet, so kits can be checked whole.
qv::ModSpec kit_stand_ins() {
  // Built as a mod so that the registrations happen during start-up, through the same registry the
  // kits look items up in.
  return {"kitstandins", {}, [](qv::ModContext& ctx) {
            for (const char* race : {"dwarf", "elf", "man", "orc", "hobbit", "wizard"})
              for (const KitStep& step : kit_of(race)) {
                // Collects the fixed items and those of every roll, so that no kit loses an item
                // whichever numbers are drawn.
                std::vector<KitItem> items = step.always;
                for (const KitRoll& r : step.by_roll) items.insert(items.end(), r.items.begin(), r.items.end());
                // The leading colon lets a mod register a name outside its own prefix. Known names
                // are skipped, which also takes care of items that occur in several kits.
                for (const KitItem& item : items)
                  if (!ctx.registry().is_known(item.name))
                    ctx.registry().register_craftitem(":" + item.name, {.description = item.name});
              }
          }};
}

// The chooser has its movement buttons, and grants their privileges, only in this mode.
qv::testing::TestServerOptions single() {
  qv::testing::TestServerOptions o;
  o.singleplayer = true;
  return o;
}

// The stacks in "main", as item strings, in slot order.
std::vector<std::string> main_list(RaceWorld& w, const std::string& name) {
  std::vector<std::string> out;
  const qv::InventoryList* list = w.ts.player(name).inventory().get_list("main");
  if (!list) return out;
  // Empty slots are skipped, so a test compares contents and order but not slot numbers. A single
  // item is written without a count, a stack as "braxthrowing:arrow 99".
  for (int i = 0; i < list->size(); ++i)
    if (!list->get_stack(i).empty()) out.push_back(list->get_stack(i).to_string());
  return out;
}

// A player without model state gives an empty list, which then fails a comparison instead of
// crashing the test.
std::vector<std::string> textures(RaceWorld& w, const std::string& name) {
  const qv::builtin::PlayerModelState* st = qv::builtin::player_model_state(w.server(), name);
  return st ? st->textures : std::vector<std::string>{};
}

TEST(RaceChooser, ComesOneSecondAfterJoiningAndAnswersByRaceGenderAndClosing) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // privileges held before joining
    // Sent as they stand in one event. A race button arrives with "gender" and "quit", a closed
    // form with "quit" alone, and a changed drop-down or a movement button with "gender" but
    // without "quit".
    qv::FormFields fields;
    std::vector<std::string> held;
    std::vector<std::string> not_held;
    std::string skin;  // "" = the chooser changed no skin
    // Whether "main" holds anything afterwards. A refused choice must leave it empty, not just
    // withhold the privileges.
    bool kit;
  };
  const Case cases[] = {
      {"orc, female", {}, {{"orc", "Orc"}, {"gender", "Female"}, {"quit", "true"}},
       {"GAMEorc", "GAMEfemale"}, {"GAMEmale", "GAMEman"}, "orc_skin.png", true},
      {"elf, female", {}, {{"elf", "Elf"}, {"gender", "Female"}, {"quit", "true"}},
       {"GAMEelf", "GAMEfemale"}, {}, "elf_skinf.png", true},
      {"dwarf, male", {}, {{"dwarf", "Dwarf"}, {"gender", "Male"}, {"quit", "true"}},
       {"GAMEdwarf", "GAMEmale"}, {}, "dwarf_skin.png", true},
      {"closed", {}, {{"quit", "true"}}, {"GAMEman", "GAMEmale"}, {}, "man_skin.png", true},
      {"a changed drop-down", {}, {{"gender", "Female"}}, {}, {"GAMEfemale", "GAMEman"}, "", false},
      {"fly in single player", {}, {{"fly", "Fly"}, {"gender", "Male"}}, {"fly"}, {"GAMEman", "fast"}, "", false},
      {"all three",
       {},
       {{"fast_fly_noclip", "x"}, {"gender", "Male"}},
       {"fast", "fly", "noclip"},
       {"GAMEman"},
       "",
       false},
      {"already chosen",
       {"GAMEelf", "GAMEmale"},
       {{"orc", "Orc"}, {"gender", "Female"}, {"quit", "true"}},
       {"GAMEelf", "GAMEmale"},
       {"GAMEorc", "GAMEfemale"},
       "",
       false},
      {"a race but no gender",
       {"GAMEelf"},
       {{"dwarf", "Dwarf"}, {"gender", "Female"}, {"quit", "true"}},
       {"GAMEelf"},
       {"GAMEdwarf", "GAMEmale", "GAMEfemale"},
       "",
       false},
      {"a race but no gender, closed",
       {"GAMEelf"},
       {{"quit", "true"}},
       {"GAMEelf"},
       {"GAMEman", "GAMEmale"},
       "",
       false},
  };
  for (const Case& c : cases) {
    // A new world for each case, since a race once chosen blocks every later choice and would
    // spoil the next case.
    RaceWorld w({kit_stand_ins()}, single());
    w.ts.join("alice");
    // The first join creates the account that the privileges are set on. The second join is the
    // one under test, because race_join reads the privileges as the player enters.
    w.set_privs("alice", c.before);
    w.ts.leave("alice");
    w.ts.join("alice");
    w.ts.clear_events("alice");
    // The chooser is due one second after joining: at 0.9 seconds it must not be there yet, and
    // the next step takes the time to 1.1.
    w.ts.step(0.9);
    EXPECT_EQ(w.last_form("alice", "race_selector"), "") << c.what;
    w.ts.step(0.2);
    const std::string form = w.last_form("alice", "race_selector");
    // Looks at the gender and not the race, as race_join does. The cases with GAMEelf alone
    // therefore still get the form, though their input is then refused.
    const bool chosen = std::find(c.before.begin(), c.before.end(), "GAMEmale") != c.before.end();
    EXPECT_EQ(form.empty(), chosen) << c.what << ": the chooser comes after one second unless chosen";
    if (!chosen) {
      EXPECT_NE(form.find("fast_fly_noclip"), std::string::npos) << "movement buttons in single player";
    }
    // A chosen player's event is forged: the form was never shown.
    w.ts.send_fields("alice", "race_selector", c.fields);
    for (const auto& p : c.held) EXPECT_TRUE(w.holds("alice", p)) << c.what << " holds " << p;
    for (const auto& p : c.not_held) EXPECT_FALSE(w.holds("alice", p)) << c.what << " lacks " << p;
    // Joining gives these players no items, so anything in "main" comes from the kit of an
    // accepted choice.
    EXPECT_EQ(!main_list(w, "alice").empty(), c.kit) << c.what;
    if (!c.skin.empty()) {
      // Checks all four slots: the skin at the bottom and the three layers above it transparent.
      EXPECT_EQ(textures(w, "alice"), (std::vector<std::string>{c.skin, "braxarmor_trans.png", "braxarmor_trans.png",
                                                                "braxarmor_trans.png"}))
          << c.what;
      // The armour's record must agree with the model, because the skin at later joins is set
      // through that record.
      EXPECT_EQ(braxarmor::skin_layers(w.server(), "alice")->skin, c.skin);
    }
  }
}

TEST(RaceChooser, TheChoiceIsAnnouncedLoggedAndStaysAcrossJoins) {
  // Without the single-player option this is an ordinary server, so the form must come without
  // movement buttons.
  RaceWorld w({kit_stand_ins()});
  w.ts.join("alice");
  w.ts.step(1.1);
  // "quit" without a gender is the closed form, which makes the player a male man.
  w.ts.send_fields("alice", "race_selector", {{"quit", "true"}});
  EXPECT_TRUE(w.chat_has("alice", "You are now a member of the race of men, go forth into the world."));
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "alice chose to be a man"));
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::None, "the default select: man/male for alice"));
  EXPECT_EQ(w.last_form("alice", "race_selector").find("fast_fly_noclip"), std::string::npos)
      << "no movement buttons on a server";
  w.ts.leave("alice");
  w.ts.join("alice");
  // Removes the form shown at the first join, so a form found below could only come from the
  // second one.
  w.ts.clear_events("alice");
  // Goes past the one second after which a chooser would come.
  w.ts.step(1.5);
  EXPECT_EQ(w.last_form("alice", "race_selector"), "") << "rejoining shows no chooser";
  // At a join race_join sets only the skin layer, so finding the skin on the model shows that the
  // layer was really drawn.
  EXPECT_EQ(textures(w, "alice")[0], "man_skin.png") << "the race skin is drawn by the armour refresh";
}

TEST(RaceChooser, AGenderWithoutARaceKeepsTheDefaultSkinAndRaceReopensTheChooser) {
  RaceWorld w;
  w.ts.join("alice");
  // A gender alone is enough for race_join to skip the chooser, but no race matches, so no skin is
  // set either.
  w.set_privs("alice", {"GAMEmale"});
  w.ts.leave("alice");
  w.ts.join("alice");
  w.ts.clear_events("alice");
  w.ts.step(1.5);
  EXPECT_EQ(w.last_form("alice", "race_selector"), "");
  EXPECT_EQ(textures(w, "alice")[0], "character.png");
  // The way back for such a player: has_race is still false, so a choice made in the reopened form
  // is accepted.
  w.ts.chat("alice", "/race");
  EXPECT_FALSE(w.last_form("alice", "race_selector").empty());
  // The command returns an empty message along with the form, and that must not appear as a blank
  // chat line.
  EXPECT_TRUE(w.ts.chat_lines("alice").empty());
}

// No command that grants or revokes privileges takes the race away: the chooser never comes
// again and hands out no second kit.
TEST(RaceChooser, NoPrivilegeCommandResetsARace) {
  RaceWorld w({kit_stand_ins()});
  w.ts.join("alice");
  w.ts.step(1.1);
  w.ts.send_fields("alice", "race_selector", {{"dwarf", "Dwarf"}, {"gender", "Male"}, {"quit", "true"}});
  // The rolls are random here, so the kit is recorded and compared later instead of being written
  // out.
  const std::vector<std::string> kit = main_list(w, "alice");
  ASSERT_FALSE(kit.empty());
  std::vector<std::string> lines;
  // Picks the commands by name from the registry instead of listing them, so a grant or revoke
  // command added by another mod is tried too.
  for (const qv::ChatCommandDef* d : w.reg().all_chatcommands()) {
    if (d->name.find("grant") == std::string::npos && d->name.find("revoke") == std::string::npos) continue;
    // Names ending in "me", such as grantme, act on the caller and take no player name; the others
    // get "alice " before the privileges.
    const bool self = d->name.ends_with("me");
    for (const char* rest : {"all", "GAMEdwarf, GAMEmale"})
      lines.push_back("/" + d->name + " " + (self ? "" : "alice ") + rest);
  }
  // Four commands with two privilege lists each make eight lines. Fewer would mean that the search
  // by name missed a command and the loop below proves too little.
  ASSERT_GE(lines.size(), 8u) << "grant, grantme, revoke and revokeme";
  for (const std::string& line : lines) {
    // Renewed before every line, since a revoke in the line before may have taken away the right
    // to use these commands.
    w.set_privs("alice", {"privs"});
    w.ts.chat("alice", line);
    EXPECT_TRUE(w.holds("alice", "GAMEdwarf")) << line;
    EXPECT_TRUE(w.holds("alice", "GAMEmale")) << line;
    w.ts.clear_events("alice");
    // With the race intact the command answers in words. If the race were lost it would open the
    // chooser instead, and a new choice would bring a new kit.
    w.ts.chat("alice", "/race");
    EXPECT_EQ(w.last_form("alice", "race_selector"), "") << line;
    EXPECT_TRUE(w.chat_has("alice", "Race of alice: Dwarf")) << line;
    // Sends a choice although no form is open. The race test in on_chooser_fields must refuse it,
    // so neither the items nor the privileges change.
    w.ts.send_fields("alice", "race_selector", {{"orc", "Orc"}, {"gender", "Female"}, {"quit", "true"}});
    EXPECT_EQ(main_list(w, "alice"), kit) << line << ": no second kit";
    EXPECT_FALSE(w.holds("alice", "GAMEorc")) << line;
  }
}

TEST(RaceCommand, ReportsTheFirstHeldRaceOrWhyThereIsNone) {
  RaceWorld w;
  w.join_with("alice", {});
  // Holds two reported privileges. The wizard stands first in the command's table, so the elf is
  // not mentioned.
  w.join_with("wiz", {"GAMEwizard", "GAMEelf"});
  w.join_with("dora", {"GAMEdwarf", "GAMEhobbit"});
  w.join_with("carol", {});
  struct Case {
    const char* param;
    const char* reply;
  };
  // carol has an account but no race, while nobody has never joined and has no account, so the two
  // get different replies.
  const Case cases[] = {
      {"wiz", "Race of wiz: Wizard"},
      {"dora", "Race of dora: Dwarf"},
      {"carol", "carol has not chosen a race!"},
      {"nobody", "nobody does not exist!"},
  };
  for (const Case& c : cases) {
    // Each reply must come from the command sent next, not from an earlier case.
    w.ts.clear_events("alice");
    w.ts.chat("alice", std::string("/race ") + c.param);
    EXPECT_TRUE(w.chat_has("alice", c.reply)) << c.param;
  }
  w.ts.clear_events("wiz");
  // Without a name the command reports on the caller.
  w.ts.chat("wiz", "/race");
  EXPECT_TRUE(w.chat_has("wiz", "Race of wiz: Wizard"));
}

TEST(StartingKits, EachKitUnderFixedRolls) {
  struct Case {
    const char* race;
    int roll;
    std::vector<std::string> items;
  };
  // The same number is used for every roll of a kit, so an elf rolling 2 gets the tin axe, the
  // lebethron bow and 99 arrows. The wizard's 5 falls on the empty entry, so there is no potions
  // book. The items are listed in the order they are handed out.
  const Case cases[] = {
      {"dwarf", 1, {"braxores:mithrilpick", "braxores:copperaxe", "braxweapons:gold_spear", "default:shovel_stone",
                    "braxarmor:chestplate_bronze", "braxinventory:master_book"}},
      {"dwarf", 6, {"default:pick_steel", "default:axe_steel", "default:sword_steel", "braxores:coppershovel",
                    "braxarmor:chestplate_gold", "braxinventory:master_book"}},
      {"elf", 2, {"default:pick_steel", "braxores:tinaxe", "braxores:coppershovel", "braxthrowing:bow_wood_lebethron",
                  "braxthrowing:arrow 99", "braxinventory:master_book"}},
      {"man", 5, {"braxores:tinpick", "default:axe_steel", "braxores:tinshovel", "default:sandstone 99",
                  "default:sandstonebrick 99", "braxmobs:horsearah1", "braxinventory:master_book"}},
      {"orc", 3, {"braxweapons:orc_sword", "braxores:tinaxe", "braxores:tinshovel", "braxblocks:orc_brick 99",
                  "braxfarming:orc_food 5", "braxfarming:orc_medicine 3", "braxblocks:orc_torch 50",
                  "braxmobs:meat_raw 10", "braxinventory:master_book"}},
      {"hobbit", 4, {"default:pick_wood", "default:axe_steel", "default:shovel_bronze", "farming:hoe_steel",
                     "braxfarming:pipe", "braxfarming:pipeweed_cooked 2", "braxfarming:pipeweed_seed 5",
                     "braxfarming:tomatoes_seed 5", "braxfarming:potato_seed 5", "braxinventory:brewing_book",
                     "braxinventory:master_book", "braxinventory:small"}},
      {"wizard", 5, {"braxores:copperpick", "braxores:copperaxe", "default:shovel_steel", "default:sword_steel",
                     "braxinventory:master_book"}},
  };
  for (const Case& c : cases) {
    RaceWorld w({kit_stand_ins()});
    // A roll of 1 to 6 is the case's roll; any other draw (a count) is its lowest value.
    w.server().state<BraxclassesState>().roll = [roll = c.roll](int lo, int hi) { return lo == 1 && hi == 6 ? roll : lo; };
    w.ts.join("alice");
    // Calls the kit directly, without the chooser, which also reaches the wizard kit that no
    // button offers.
    give_kit(w.server(), w.ts.ref("alice"), c.race);
    EXPECT_EQ(main_list(w, "alice"), c.items) << c.race << " rolling " << c.roll;
  }
}

TEST(StartingKits, UnregisteredItemsAreLeftOutAndReportedOnce) {
  RaceWorld w;
  // Every draw gives its lower bound, so each step rolls a 1: mithril pick, copper axe with gold
  // spear, stone shovel, bronze chestplate, then the book.
  w.server().state<BraxclassesState>().roll = [](int lo, int) { return lo; };
  w.ts.join("alice");
  w.ts.join("bob");
  give_kit(w.server(), w.ts.ref("alice"), "dwarf");
  // The second kit meets the same unregistered items again, which is what tests that a name is
  // reported once per server and not once per player.
  give_kit(w.server(), w.ts.ref("bob"), "dwarf");
  // Only the shovel and the chestplate of that list are registered here. The rest is skipped
  // without stopping the kit, since the chestplate comes after two steps that gave nothing.
  EXPECT_EQ(main_list(w, "alice"), (std::vector<std::string>{"default:shovel_stone", "braxarmor:chestplate_bronze"}));
  int warnings = 0;
  // Adds 1 for each log line that names the book, so a second warning for bob would make the count
  // 2.
  for (const auto& l : w.ts.log_lines()) warnings += l.find("braxinventory:master_book is not registered") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace fernholt::braxclasses::test
