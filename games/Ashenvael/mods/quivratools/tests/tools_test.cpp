// Mana costs, gloves, lantern and magnetic gloves, the ice items and the letter, the mirror,
// relics, ocarinas and medallions, through the server loop.
#include <gtest/gtest.h>

#include "builtin/game/book.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/quivratools/tests/fixture.h"

namespace ashenvael::quivratools {
namespace {

using qv::Vec3s;
using test::ToolWorld;

// Builds the pointing by hand instead of from a look direction, so a test picks both the node that
// is hit and the cell in front of it. The lantern is checked on the second cell, the magnetic
// gloves on the first.
qv::PointedThing at_node(Vec3s under, Vec3s above) { return qv::PointedThing::node(under, above); }

TEST(Mana, ExactCostsAndRefusals) {
  ToolWorld w;
  w.join();
  EXPECT_EQ(w.mana(), 100) << "a new player starts full";
  // A cost of 0 is refused like one that can't be paid, so a caller with a free tool has to skip
  // the call rather than read false as "not enough mana".
  EXPECT_FALSE(mana::subtract(w.server(), "alice", 0));
  EXPECT_FALSE(mana::subtract(w.server(), "nobody", 1));
  // Exactly the price of one use: 15 - 15 = 0 must be accepted, which pins the comparison at the
  // boundary. The next subtraction then starts from an empty pool and fails.
  w.set_mana(15);
  w.ts.wield("alice", "quivratools:lantern");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.mana(), 0) << "15 pays for one lantern use";
  EXPECT_FALSE(mana::subtract(w.server(), "alice", 15));
  w.set_mana(99);
  const qv::Vec3f before = w.ts.player("alice").get_pos();
  w.ts.wield("alice", "quivratools:mirror");
  // The use itself still reports true here although the mirror refuses, so the return value does
  // not tell whether a tool did its work. That is why position and mana are compared separately.
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.ts.player("alice").get_pos(), before) << "99 is not 100";
  EXPECT_EQ(w.mana(), 99);
  // The extra 0.05 s carries the clock past the one-second mark, so one point is added: 99 + 1 =
  // 100.
  w.ts.step(1.05);
  EXPECT_EQ(w.mana(), 100) << "one a second while alive";
}

TEST(Lantern, FireForManaWhereTheFrontIsAirAndOpen) {
  ToolWorld w;
  w.join();
  // The floor block lies one below the feet and one to the side; the cell above it is level with
  // the feet and is where the flame should appear.
  const Vec3s floor = w.at(w.feet(), 1, -1, 0), above = w.at(w.feet(), 1, 0, 0);
  w.ts->set_node(floor, {.name = "default:stone"});
  w.ts.wield("alice", "quivratools:lantern");
  ASSERT_TRUE(w.ts.use("alice", at_node(floor, above)));
  EXPECT_EQ(w.ts.node(above), "fire:basic_flame");
  // Anything but air in the front cell keeps the flame out, yet the price is still taken.
  w.ts->set_node(above, {.name = "test:plant"});
  ASSERT_TRUE(w.ts.use("alice", at_node(floor, above)));
  EXPECT_EQ(w.ts.node(above), "test:plant") << "a plant in front: the mana goes, nothing burns";
  // Two uses so far, one that lit a fire and one that did not: 100 - 15 - 15 = 70.
  EXPECT_EQ(w.mana(), 70);
  w.ts->set_node(above, {.name = "air"});
  // The check answers true only for the front cell and gives no opinion on others. The floor block
  // stays unprotected, so a refusal shows that the lantern asks about the cell it would fill, not
  // the one pointed at.
  w.ts->protection().add_check([above](Vec3s p, const std::string&) -> std::optional<bool> {
    if (p == above) return true;
    return std::nullopt;
  });
  ASSERT_TRUE(w.ts.use("alice", at_node(floor, above)));
  EXPECT_EQ(w.ts.node(above), "air");
  EXPECT_EQ(w.ts.chat_lines("alice").back(), "This area is protected.");
}

TEST(HeldTools, GlovesAndLanternByTheirSurroundings) {
  // A null node in the placed column means the cell must keep what at_feet put there. The same
  // at_feet value is expected again once the tool is put away, so one row describes the cell
  // before, during and after.
  struct Case {
    const char* label;
    const char* tool;
    const char* wall;        // beside the feet, or nullptr
    const char* at_feet;     // what fills the feet and the cell above
    const char* placed;      // the temporary node expected at feet (gloves) or above (lantern)
    int wear_per_step;
  } cases[] = {
      {"gloves in open air", "quivratools:climbing_gloves", nullptr, "air", nullptr, 5},
      {"gloves beside a stone wall", "quivratools:climbing_gloves", "default:stone", "air", "quivratools:climbable", 5},
      {"gloves in water beside a wall", "quivratools:climbing_gloves", "default:stone", "default:water_source", nullptr, 5},
      {"lantern in air", "quivratools:lantern", nullptr, "air", "quivratools:light", 30},
      {"lantern wading in deep water", "quivratools:lantern", nullptr, "default:water_source", nullptr, 0},
  };
  for (const Case& c : cases) {
    // A fresh world for each row keeps wear and temporary nodes of one case out of the next.
    ToolWorld w;
    w.join();
    // The view makes this a comparison of text; comparing the two char pointers directly would
    // compare addresses.
    const bool lantern = std::string_view(c.tool) == "quivratools:lantern";
    const Vec3s feet = w.feet(), up = w.at(feet, 0, 1, 0);
    w.ts->set_node(feet, {.name = c.at_feet});
    w.ts->set_node(up, {.name = c.at_feet});
    if (c.wall) w.ts->set_node(w.at(feet, 1, 0, 0), {.name = c.wall});
    w.ts.wield("alice", c.tool);
    w.ts.step(0.25, 0.25f);  // one step, longer than usual: the wear is per step, not per second
    // The gloves wear by 5 even in open air or water, where they place nothing, while the lantern
    // in deep water places no light and wears by 0. Wear therefore can't be derived from whether a
    // node was placed.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, c.wear_per_step) << c.label;
    // The two tools work one cell apart: the gloves make the feet cell climbable, the lantern
    // lights the cell above it.
    const Vec3s spot = lantern ? up : feet;
    EXPECT_EQ(w.ts.node(spot), c.placed ? c.placed : c.at_feet) << c.label;
    // The cleaning handler takes the temporary node once the tool is put away.
    w.ts.wield("alice", "default:stick");
    // Another item is in hand by now, so nothing renews the temporary node while these 2.1 s pass.
    w.ts.step(2.1);
    EXPECT_EQ(w.ts.node(spot), c.at_feet) << c.label << " after cleaning";
  }
}

TEST(MagneticGloves, SwitchPullRefuseAndSetDown) {
  ToolWorld w;
  w.join();
  w.ts.wield("alice", "quivratools:magglv_n");
  // Sneaking changes what a use means: the glove swaps to its other pole and leaves the pointed
  // block alone. The flag is cleared below before the block is really moved.
  w.ts.set_sneak("alice", true);
  const Vec3s tile = w.at(w.feet(), 0, -1, 2), above = w.at(tile, 0, 1, 0);
  w.ts->set_node(tile, {.name = "test:floortile"});
  ASSERT_TRUE(w.ts.use("alice", at_node(tile, above)));
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "quivratools:magglv_s");
  EXPECT_EQ(w.ts.node(tile), "test:floortile") << "switching moves nothing";
  w.ts.set_sneak("alice", false);
  // The switch left the other glove in the hand, so the first one has to be wielded again for the
  // pull.
  w.ts.wield("alice", "quivratools:magglv_n");
  ASSERT_TRUE(w.ts.use("alice", at_node(tile, above)));
  EXPECT_EQ(w.ts.node(tile), "air");
  // The block has left the map and exists only as this carrier entity until it is set down.
  EXPECT_EQ(w.entities(kBlockDummy), 1);
  w.ts.step(0.6);
  EXPECT_EQ(w.entities(kBlockDummy), 0);
  // Where the block ends up depends on the flight, so the test counts tiles in a box of 7 by 6 by
  // 9 cells around the start instead of naming a cell. Exactly one rules out both a lost block and
  // a duplicated one.
  int tiles = 0;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -4; dy <= 1; ++dy)
      for (int dz = -4; dz <= 4; ++dz) tiles += w.ts.node(w.at(tile, dx, dy, dz)) == "test:floortile";
  EXPECT_EQ(tiles, 1) << "set down once where the carrier got to";
  // A wall tile does not move; a protected tile is refused.
  w.ts->set_node(tile, {.name = "test:greenwall"});
  // The use goes through without error, but the wall stays in the map; the last check of this test
  // also confirms that no carrier was left behind.
  ASSERT_TRUE(w.ts.use("alice", at_node(tile, above)));
  EXPECT_EQ(w.ts.node(tile), "test:greenwall");
  // A neighbouring cell with a block that does move, so protection is the one reason left for the
  // refusal.
  const Vec3s guarded = w.at(tile, 1, 0, 0);
  w.ts->set_node(guarded, {.name = "test:floortile"});
  w.ts->protection().add_check([guarded](Vec3s p, const std::string&) -> std::optional<bool> {
    if (p == guarded) return true;
    return std::nullopt;
  });
  ASSERT_TRUE(w.ts.use("alice", at_node(guarded, w.at(guarded, 0, 1, 0))));
  EXPECT_EQ(w.ts.node(guarded), "test:floortile");
  EXPECT_EQ(w.entities(kBlockDummy), 0);
}

TEST(MagneticGloves, ALostCarrierLosesTheBlock) {
  ToolWorld w;
  w.join();
  w.ts.wield("alice", "quivratools:magglv_s");
  const Vec3s tile = w.at(w.feet(), 0, -1, 2);
  w.ts->set_node(tile, {.name = "test:floortile"});
  ASSERT_TRUE(w.ts.use("alice", at_node(tile, w.at(tile, 0, 1, 0))));
  // Takes the carrier away in mid-flight, before the time at which it would set its block down.
  for (qv::ObjectHandle ref : w.ts->objects().all_objects())
    if (auto* e = w.ts->objects().get_entity(ref); e && e->name() == kBlockDummy) w.ts->objects().remove(ref);
  // The same wait that is long enough for a block to be set down in the test above, so finding
  // none here is not a matter of looking too early.
  w.ts.step(0.6);
  EXPECT_EQ(w.ts.node(tile), "air");
  int tiles = 0;
  // A larger box than in the test above, 9 by 7 by 13 cells, because a count of zero only means
  // something if the search covers the places the block could have reached.
  for (int dx = -4; dx <= 4; ++dx)
    for (int dy = -4; dy <= 2; ++dy)
      for (int dz = -4; dz <= 8; ++dz) tiles += w.ts.node(w.at(tile, dx, dy, dz)) == "test:floortile";
  EXPECT_EQ(tiles, 0) << "set down nowhere";
  // A dropped item would be a second way for the block to come back, so the entities are searched
  // as well as the map.
  for (qv::ObjectHandle ref : w.ts->objects().all_objects())
    if (auto* e = w.ts->objects().get_entity(ref)) {
      EXPECT_NE(e->name(), "__builtin:item") << "nor dropped";
    }
}

// A moved block replaces whatever stands where its carrier got to, unless that cell is protected.
TEST(CarriedBlocks, ReplaceWhatStandsWhereTheyLand) {
  // The gloves and the wand share one kind of carrier but leave different things: the gloves put
  // back the tile they took, the wand leaves ice. With protection on, both must leave the stone
  // that stands there.
  struct Case {
    const char* tool;
    bool protect;
    const char* after;  // the landing cell afterwards
  } cases[] = {
      {"quivratools:magglv_s", false, "test:floortile"},
      {"quivratools:magglv_s", true, "default:stone"},
      {"quivratools:wand", false, "default:ice"},
      {"quivratools:wand", true, "default:stone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + (c.protect ? " protected" : ""));
    ToolWorld w;
    w.join();
    w.set_mana(100);
    const Vec3s tile = w.at(w.feet(), 0, -1, 2);
    w.ts->set_node(tile, {.name = "test:floortile"});
    w.ts.wield("alice", c.tool);
    ASSERT_TRUE(w.ts.use("alice", at_node(tile, w.at(tile, 0, 1, 0))));
    // Hold the carrier still and build a stone block where it is.
    qv::ObjectHandle carrier;
    for (qv::ObjectHandle ref : w.ts->objects().all_objects())
      if (auto* e = w.ts->objects().get_entity(ref); e && e->name() == kBlockDummy) carrier = ref;
    auto* e = w.ts->objects().get_entity(carrier);
    // The handle keeps its default value when the search finds no carrier; stopping here gives a
    // clear failure instead of a null dereference.
    ASSERT_TRUE(e);
    // Velocity and acceleration both have to go: with acceleration left on, the carrier would pick
    // up speed again and leave the cell the test has chosen.
    e->set_velocity({0, 0, 0});
    e->set_acceleration({0, 0, 0});
    // With collisions off, the stone about to be built around the carrier can't push it out of
    // place.
    e->edit_properties().physical = false;
    // Read after the carrier has been stopped, so the cell worked out here is still the one it
    // occupies when its time is up.
    const Vec3s landing = qv::round_to_node(e->get_pos());
    w.ts->set_node(landing, {.name = "default:stone"});
    // Added only after the throw, so the use itself is not refused and protection is tested at the
    // moment of landing.
    if (c.protect)
      w.ts->protection().add_check([landing](Vec3s p, const std::string&) -> std::optional<bool> {
        if (p == landing) return true;
        return std::nullopt;
      });
    // Long enough for both tools: the gloves set down within 0.6 s and the wand within 1.05 s in
    // the other tests.
    w.ts.step(1.1);
    EXPECT_EQ(w.entities(kBlockDummy), 0);
    EXPECT_EQ(w.ts.node(landing), c.after);
  }
}

TEST(IceItems, InEveryModeAndTheRodSetsIceWhereItGot) {
  // The flag passed to the world decides whether the rupees are registered. Crafting, the letter
  // and the carrier entity must work with either value.
  for (bool kez : {false, true}) {
    ToolWorld w(kez);
    w.join();
    auto& p = w.ts.player("alice");
    // One ice block placed straight in the first grid slot; crafting it must yield 9 fragments.
    p.inventory().set_stack("craft", 0, {"default:ice"});
    w.ts.step(0.1);
    ASSERT_TRUE(w.ts.craft("alice")) << kez;
    EXPECT_TRUE(p.inventory().contains_item("main", qv::ItemStack("quivratools:ice_fragment", 9))) << kez;
    EXPECT_EQ(w.reg().is_known("quivratools:green_rupee"), kez);
    EXPECT_TRUE(w.reg().is_known("quivratools:letter_written"));
    EXPECT_TRUE(w.ts->objects().entity_def(kBlockDummy)) << "the rod's carrier exists in every mode";
  }
  // The wand is tried in the mode without rupees, where the loop above has already found its
  // carrier registered.
  ToolWorld w(false);
  w.join();
  w.ts.wield("alice", "quivratools:wand");
  // One below the price, then exactly the price: 29 throws nothing and 30 throws one carrier.
  w.set_mana(29);
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.entities(kBlockDummy), 0) << "29 mana throws nothing";
  w.set_mana(30);
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.entities(kBlockDummy), 1);
  w.ts.step(1.05);
  EXPECT_EQ(w.entities(kBlockDummy), 0);
  int ice = 0;
  // The carrier's end point isn't predicted, so a box of 25 by 18 by 25 cells around the player is
  // searched. One hit means the rod left a single block.
  for (int dx = -12; dx <= 12; ++dx)
    for (int dy = -14; dy <= 3; ++dy)
      for (int dz = -12; dz <= 12; ++dz) ice += w.ts.node(w.at(w.feet(), dx, dy, dz)) == "default:ice";
  EXPECT_EQ(ice, 1);
}

// Turns a text or a number field into a string, so page counts can be compared like titles. An
// item without a record gives a readable marker, which makes a failed comparison say what was
// wrong.
std::string record_field(const qv::ItemStack& s, const char* key) {
  auto r = qv::builtin::book::read_book_record(s);
  return r ? r->get(key).as_string_or(qv::format_number(r->get(key).as_number())) : "(no record)";
}

TEST(Letters, WritingPagesOwnersAndForgedFields) {
  ToolWorld w(false);
  w.join("alice");
  w.join("bob");
  auto& a = w.ts.player("alice");
  // Three blanks in one stack, so that saving has to split off one letter and leave two in the
  // hand.
  w.ts.wield("alice", "quivratools:letter 3");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.ts.forms("alice").back().formname, kLetterForm);
  // An empty title saves nothing.
  w.ts.send_fields("alice", kLetterForm, {{"save", ""}, {"title", ""}, {"text", "hello"}});
  EXPECT_EQ(a.get_wielded_item().to_string(), "quivratools:letter 3");
  std::string fifteen;
  // Fifteen lines joined by 14 line breaks, with none at the end. That is one line more than a
  // page holds, so the letter gets two pages.
  for (int i = 1; i <= 15; ++i) fifteen += "line " + std::to_string(i) + (i < 15 ? "\n" : "");
  w.ts.send_fields("alice", kLetterForm, {{"save", ""}, {"title", std::string(100, 'T')}, {"text", fifteen}});
  EXPECT_EQ(a.get_wielded_item().to_string(), "quivratools:letter 2") << "two blank letters stay in the hand";
  qv::ItemStack letter;
  // The hand still holds the blanks, so the written letter went to another slot and is looked up
  // by name.
  for (const auto& s : a.inventory().get_stacks("main"))
    if (s.name == "quivratools:letter_written") letter = s;
  ASSERT_FALSE(letter.empty());
  EXPECT_EQ(record_field(letter, "page_max"), "2");
  EXPECT_EQ(record_field(letter, "title").size(), 80u) << "titles are cut at 80 bytes";
  EXPECT_EQ(record_field(letter, "owner"), "alice");
  // Bob reads it page by page; forward from the last page wraps to 1, back from 1 to the last.
  w.ts.player("bob").set_wielded_item(letter);
  ASSERT_TRUE(w.ts.use("bob"));
  // Reading opens on page 1 of 2, so next gives 2, next again wraps to 1, and previous wraps back
  // to 2. The rows run in this order on the same item, each starting from the page the one before
  // it left.
  struct {
    const char* field;
    const char* page;
  } turns[] = {{"book_next", "2"}, {"book_next", "1"}, {"book_prev", "2"}};
  for (const auto& t : turns) {
    w.ts.send_fields("bob", kLetterForm, {{t.field, ""}});
    // The current page is kept in the record of the held item, and the form shown must agree with
    // it.
    EXPECT_EQ(record_field(w.ts.player("bob").get_wielded_item(), "page"), t.page) << t.field;
    EXPECT_NE(w.ts.forms("bob").back().formspec.find(std::string("Page ") + t.page + " of 2"), std::string::npos);
  }
  // The last turn ended on page 2, the page that holds the fifteenth line.
  EXPECT_NE(w.ts.forms("bob").back().formspec.find("line 15"), std::string::npos);
  // Bob cannot save alice's letter.
  w.ts.send_fields("bob", kLetterForm, {{"save", ""}, {"title", "mine"}, {"text", "forged"}});
  EXPECT_EQ(record_field(w.ts.player("bob").get_wielded_item(), "owner"), "alice");
  // Forged fields with a sword in the slot the letter was opened from change nothing.
  w.ts.wield("bob", "quivratools:letter");
  // Opening the form with a real letter first matters: the fields sent below then belong to a form
  // the server did show, and only the held item has changed.
  ASSERT_TRUE(w.ts.use("bob"));
  w.ts.wield("bob", "quivratools:ice_sword");
  w.ts.send_fields("bob", kLetterForm, {{"save", ""}, {"title", "x"}, {"text", "y"}});
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().name, "quivratools:ice_sword");
  // The name alone would not reveal a letter record written onto the sword, so the record is
  // checked too.
  EXPECT_FALSE(qv::builtin::book::read_book_record(w.ts.player("bob").get_wielded_item()));
}

TEST(Letters, FourteenLinesAreOnePage) {
  // The page count follows the line breaks: 13 of them give one page, with or without text after
  // the last, and 14 give two. A long text without a break stays on one page whatever its length.
  struct {
    std::string text;
    const char* pages;
  } cases[] = {{"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn", "1"}, {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n", "1"},
               {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\n", "2"}, {std::string(20000, 'x'), "1"}};
  for (const auto& c : cases) {
    ToolWorld w(false);
    w.join();
    w.ts.wield("alice", "quivratools:letter");
    ASSERT_TRUE(w.ts.use("alice"));
    w.ts.send_fields("alice", kLetterForm, {{"save", ""}, {"title", "t"}, {"text", c.text}});
    // A single blank leaves the hand empty when it is used up, so here the written letter is found
    // in the hand, unlike with the stack of three above.
    const qv::ItemStack s = w.ts.player("alice").get_wielded_item();
    EXPECT_EQ(record_field(s, "page_max"), c.pages) << c.text.size();
    // Stored text is held to 10000 bytes; the row with 20000 characters is the one that tests this
    // limit.
    EXPECT_LE(record_field(s, "text").size(), 10000u);
  }
}

TEST(Mirror, DownToTheRealmAndBackUp) {
  struct {
    // The turning point lies between the last two rows: from -20000 the mirror still leads down to
    // -21000, while one node lower it leads up to 5.
    float from_y, to_y;
  } cases[] = {{1, -21000}, {-20000, -21000}, {-20001, 5}};
  for (const auto& c : cases) {
    ToolWorld w;
    w.join();
    // Starting at 0.5 on both horizontal axes keeps the player below the smallest allowed target
    // of 1, so the range check below fails if the mirror changes the height alone.
    w.ts.teleport("alice", {0.5f, c.from_y, 0.5f});
    w.ts.wield("alice", "quivratools:mirror");
    ASSERT_TRUE(w.ts.use("alice"));
    const qv::Vec3f p = w.ts.player("alice").get_pos();
    EXPECT_EQ(p.y, c.to_y) << c.from_y;
    // Both horizontal coordinates get the same value, so arrivals lie on a diagonal between 1 and
    // 50.
    EXPECT_EQ(p.x, p.z);
    EXPECT_GE(p.x, 1);
    EXPECT_LE(p.x, 50);
    EXPECT_EQ(w.mana(), 0);
  }
}

TEST(Relics, TriforceOrbsOcarinasAndNoWeather) {
  ToolWorld w;
  w.join();
  w.ts.wield("alice", "quivratools:triforce");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.ts.use("alice"));
  // Three uses at five orbs each, and the relic is still in the hand afterwards.
  EXPECT_EQ(w.entities("experience:orb"), 15);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "quivratools:triforce");
  w.ts.wield("alice", "quivratools:ocarina2");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.ts.chat_lines("alice").back(), "weather not enabled!");
  w.ts.wield("alice", "quivratools:ocarina3");
  ASSERT_TRUE(w.ts.use("alice"));
  ASSERT_TRUE(w.ts.use("alice"));
  // The second use adds another horse and does not replace the first.
  EXPECT_EQ(w.entities("vehicles:horse"), 2);
  w.ts.wield("alice", "quivratools:ocarina4");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.entities("mobs_kez:business_scrub_passive"), 1);
}

TEST(Medallions, EtherHurtsCreaturesNeverPlayers) {
  ToolWorld w;
  w.join("alice");
  w.join("bob");
  const qv::Vec3f x = w.ts.player("alice").get_pos();
  // Bob stands about 2.2 nodes from alice, nearer than the creature at about 6.1, so distance
  // can't be what spares him.
  w.ts.teleport("bob", x + qv::Vec3f{2, 1, 0});
  const qv::ObjectHandle creature = w.ts->objects().add_entity(w.server(), x + qv::Vec3f{6, 1, 0}, "test:creature");
  w.ts.wield("alice", "quivratools:medallion");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.mana(), 0);
  // Stops just short of one second. The next step reaches 1.05 s, which brackets the moment at
  // which the eight sparks appear.
  w.ts.step(0.95);
  EXPECT_EQ(w.entities("quivratools:spark"), 0);
  w.ts.step(0.1);
  EXPECT_EQ(w.entities("quivratools:spark"), 8);
  w.ts.step(0.6);
  EXPECT_LT(w.ts->objects().get(creature)->get_hp(), 50);
  EXPECT_EQ(w.ts.player("bob").get_hp(), 20);
  EXPECT_EQ(w.ts.player("alice").get_hp(), 20);
  // The strikes are counted in the lightning mod's own state, since they aren't among the entities
  // counted above.
  EXPECT_EQ(w.ts->state<lightning::State>().strikes.size(), 5u);
}

TEST(Medallions, QuakeStonesSettleIntoStoneWhereOpen) {
  ToolWorld w;
  w.join();
  // A floor under the whole fall area.
  const Vec3s f = w.at(w.feet(), 0, -1, 0);
  for (int dx = -6; dx <= 6; ++dx)
    for (int dz = -6; dz <= 6; ++dz) w.ts->set_node(w.at(f, dx, 0, dz), {.name = "default:stone"});
  w.ts.wield("alice", "quivratools:medallion2");
  ASSERT_TRUE(w.ts.use("alice"));
  // The player leaves right after the use, yet the blocks are later looked for around the old
  // place: the fall area does not follow its user.
  w.ts.teleport("alice", {40, 1, 40});
  w.ts.step(0.55);
  EXPECT_EQ(w.entities("quivratools:stone"), 3);
  w.ts.step(10);
  int blocks = 0;
  // Starts one above the floor. With the floor layer included, its own 13 by 13 = 169 stones would
  // satisfy the check even if nothing had settled.
  for (int dx = -6; dx <= 6; ++dx)
    for (int dy = 1; dy <= 8; ++dy)
      for (int dz = -6; dz <= 6; ++dz) blocks += w.ts.node(w.at(f, dx, dy, dz)) == "default:stone";
  EXPECT_GT(blocks, 0) << "settled stones become blocks";
  // By now about 16.5 s have passed since the use, and stones that did not become blocks must be
  // gone as well.
  w.ts.step(6);
  EXPECT_EQ(w.entities("quivratools:stone"), 0);
}

}  // namespace
}  // namespace ashenvael::quivratools
