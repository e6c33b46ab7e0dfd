// Base nodes: covered dirt under what stands on it, snow on grass, grass heights, the bookshelf's
// rules, the wall sign, placed apples, and the hand's and tools' dig times.
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/catalogue.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

using qv::InventoryLocation;

// The cases run side by side in one world, each in its own column at z = 4, two apart in x: the
// first at x = 0, the thirteenth at x = 24. The gap keeps one case's upper node from standing
// beside the next case's ground, so a row can be added without disturbing the others.
TEST(CoveredDirt, GrassAndDirtByWhatStandsOnThem) {
  World w;
  w.join_near_origin("alice");
  const struct {
    const char* above;  // "" = nothing set: air
    const char* from;
    const char* to;
  } cases[] = {
      {"", "default:dirt", "default:dirt_with_grass"},
      {"default:glass", "default:dirt", "default:dirt_with_grass"},
      {"default:snow", "default:dirt", "default:dirt_with_snow"},
      {"default:snowblock", "default:dirt", "default:dirt"},
      {"default:water_source", "default:dirt", "default:dirt"},
      {"default:stone", "default:dirt", "default:dirt"},
      {"default:glass", "default:dirt_with_grass", "default:dirt_with_grass"},
      {"default:leaves", "default:dirt_with_grass", "default:dirt_with_grass"},
      {"default:torch", "default:dirt_with_grass", "default:dirt_with_grass"},
      {"", "default:dirt_with_grass", "default:dirt_with_grass"},
      {"default:stone", "default:dirt_with_grass", "default:dirt"},
      {"default:water_source", "default:dirt_with_grass", "default:dirt"},
      {"default:snowblock", "default:dirt_with_grass", "default:dirt"},
  };
  int16_t x = 0;
  for (const auto& c : cases) {
    const Vec3s ground{x, 0, 4};
    w.ts->set_node(ground, {c.from, 0, 0});
    // An empty string has the terminating zero as its first character, so this test skips the row
    // and the cell above the ground stays as it was.
    if (*c.above) w.ts->set_node(ground + Vec3s{0, 1, 0}, {c.above, 0, 0});
    w.ts.step(0.1);
    // The starting node picks which of the two conversions runs. The string_view makes this a
    // comparison of characters; with two plain char pointers, == would compare addresses.
    if (std::string_view(c.from) == "default:dirt")
      dirt_to_grass(w.server(), ground);
    else
      grass_to_dirt(w.server(), ground);
    // A snow layer set on grass has already covered it.
    const std::string want = std::string_view(c.above) == "default:snow" ? "default:dirt_with_snow" : c.to;
    EXPECT_EQ(w.ts.node(ground), want) << c.from << " under " << c.above;
    x += 2;
  }
}

// Neither conversion function is called here: setting the snow must change the grass by itself.
// Bare dirt under the same snow stays dirt, since its change to dirt_with_snow comes from
// dirt_to_grass, as in the table above.
TEST(CoveredDirt, SnowSetOnGrassCoversItAtOnce) {
  World w;
  w.join_near_origin("alice");
  // The first string is the layer at y = 0 and the second the one on top of it. Characters run
  // along x, so the grass is at x = 0 and the dirt at x = 1, both under snow.
  w.ts.set_layers({0, 0, 0}, {"gd", "ss"}, {{'g', "default:dirt_with_grass"}, {'d', "default:dirt"}, {'s', "default:snow"}});
  EXPECT_EQ(w.ts.node({0, 0, 0}), "default:dirt_with_snow");
  EXPECT_EQ(w.ts.node({1, 0, 0}), "default:dirt");
}

// The node sits at the highest y of the world, so there is no loaded node above it to read.
// grass_to_dirt must not take that missing neighbour for a covering one.
TEST(CoveredDirt, GrassUnderTheEdgeOfTheLoadedWorldStays) {
  World w;
  w.join_near_origin("alice");
  const Vec3s top{0, qv::kWorldMax, 0};
  // The area is loaded by hand, because the one player joins near the origin and this node is at
  // the top of the world.
  w.ts.load_area(top, top);
  w.ts->set_node(top, {"default:dirt_with_grass", 0, 0});
  grass_to_dirt(w.server(), top);
  EXPECT_EQ(w.ts.node(top), "default:dirt_with_grass");
}

// What each node freezes or melts into, carried on its definition; "" for none.
TEST(FreezeMeltData, SnowIceAndWaterCarryWhatTheyTurnInto) {
  World w;
  const struct {
    const char* node;
    const char* into;
  } cases[] = {
      {"default:ice", "default:water_source"},
      {"default:snow", "default:water_flowing"},
      {"default:snowblock", "default:water_source"},
      {"default:water_source", "default:ice"},
      {"default:water_flowing", "default:snow"},
      {"default:river_water_source", ""},
      {"default:river_water_flowing", ""},
      {"default:lava_source", ""},
      {"default:dirt_with_snow", ""},
  };
  for (const auto& c : cases) {
    const qv::NodeDef* def = w.reg().node_def(c.node);
    // The assertion ends the test on an unregistered name, before def is dereferenced on the next
    // line.
    ASSERT_NE(def, nullptr) << c.node;
    // The lookup gives null for a definition that carries no such data, and the comparison below
    // reads that as "". A row with "" therefore passes both when the data is absent and when its
    // node name is empty.
    const FreezeMelt* fm = def->ext.get<FreezeMelt>();
    EXPECT_EQ(fm ? fm->node : "", c.into) << c.node;
  }
}

TEST(Grass, PlacingTakesOneAndGivesTheFirstHeightBack) {
  World w;
  w.join_near_origin("alice");
  w.ts.set_layers({0, 0, 0}, {"dd"}, {{'d', "default:dirt"}});
  w.ts.wield("alice", "default:grass_1 10");
  // The first position is the node pointed at, the second the cell to be filled. The assertion
  // stops the test here if nothing was placed, since the checks below read that cell.
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "default:grass_1 9");
  const qv::NodeInfo placed = w.ts->node_info({0, 1, 0});
  // The height that ends up in the world may differ from the item's, so only the common prefix is
  // checked. The stack must still be grass_1, as the item line above demands.
  EXPECT_TRUE(placed.name.starts_with("default:grass_")) << placed.name;
  EXPECT_EQ(placed.param2, 40);
  // Onto the placed tuft again: it is buildable-to, so it is replaced and one more is used;
  // a node that cannot take it leaves the stack whole.
  w.ts->set_node({1, 1, 0}, {"default:stone", 0, 0});
  // The target cell is itself filled with stone, so the placing has nowhere to go.
  w.ts->set_node({1, 2, 0}, {"default:stone", 0, 0});
  // The stack is set back to 10, so a refused placing shows as 10 and a wrongly accepted one as 9.
  w.ts.wield("alice", "default:grass_1 10");
  w.ts.place("alice", {1, 1, 0}, {1, 2, 0});
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), "default:grass_1 10");
}

// Nothing here sets param2 by hand, so the 1 must come from the placing itself.
TEST(Apple, APlacedAppleIsMarked) {
  World w;
  w.join_near_origin("alice");
  w.ts.set_layers({0, 0, 0}, {"d"}, {{'d', "default:dirt"}});
  w.ts.wield("alice", "default:apple");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(w.ts->node_info({0, 1, 0}).param2, 1);
}

// Each test gets a fresh world with one bookshelf at the origin and alice near it. The shelf's
// metadata and "books" list must exist once the constructor is done, because the helpers use them
// without a check.
class Bookshelf : public ::testing::Test {
 protected:
  Bookshelf() {
    w.join_near_origin("alice");
    w.ts.set_layers({0, 0, 0}, {"b"}, {{'b', "default:bookshelf"}});
  }
  // Asks for 99 items, more than the tests put in a slot, so the shelf's own rule decides how many
  // move and the rest stay with alice. The tests judge the outcome by the two inventories, not by
  // the returned result.
  qv::ActionResult put(int from, int to) {
    return w.ts->inventory_move(w.ts.ref("alice"), InventoryLocation::current_player(), "main", from,
                                InventoryLocation::node(kShelf), "books", to, 99);
  }
  // Returns the live list and looks it up again on each call, so a check after put() sees the new
  // contents.
  const qv::InventoryList& books() { return *w.ts->map().find_meta(kShelf)->inventory().get_list("books"); }
  static constexpr Vec3s kShelf{0, 0, 0};
  World w;
};

TEST_F(Bookshelf, OneBookASlotAndNothingElse) {
  auto& main = *w.ts.player("alice").inventory().get_list("main");
  main.set_stack(0, ItemStack("default:book", 5));
  main.set_stack(1, ItemStack("default:stick", 1));
  EXPECT_EQ(w.ts->map().find_meta(kShelf)->get_string("formspec"), kBookshelfFormspec);
  EXPECT_EQ(books().size(), 16);
  // Of the five books one goes in and four stay: the limit cuts the move down instead of refusing
  // it.
  put(0, 0);
  EXPECT_EQ(books().get_stack(0).to_string(), "default:book");
  EXPECT_EQ(main.get_stack(0).count, 4);
  put(0, 0);
  EXPECT_EQ(books().get_stack(0).count, 1) << "a second book into a full slot";
  put(1, 1);
  EXPECT_TRUE(books().get_stack(1).empty()) << "a stick";
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "alice moves stuff to bookshelf at (0,0,0)"));
  // It cannot be dug while it holds a book.
  w.ts.wield("alice", "default:axe_steel");
  // The book from the first put is still in the shelf, and that alone must make the dig fail. The
  // node check after it shows that the refusal left the shelf standing.
  EXPECT_FALSE(w.ts.dig("alice", kShelf).ok);
  EXPECT_EQ(w.ts.node(kShelf), "default:bookshelf");
}

// Two wall signs in one world whose protection is set up at construction: kSign is open to alice,
// while kGuarded refuses bob. Both players must have joined before write() asks for their handles.
class Sign : public ::testing::Test {
 protected:
  Sign() : w({guard_for_bob()}) {
    w.join_near_origin("alice");
    w.ts.join("bob");
    w.ts->set_node(kSign, {"default:sign_wall", 0, 1});
    w.ts->set_node(kGuarded, {"default:sign_wall", 0, 1});
  }
  const qv::NodeMeta& meta(Vec3s p) { return *w.ts->map().find_meta(p); }
  // Calls the handler on the node's definition directly, with an empty form name, so a test can
  // send any set of fields without first opening the sign.
  void write(const char* who, Vec3s p, const qv::FormFields& fields) {
    const qv::NodeDef* def = w.reg().node_def("default:sign_wall");
    def->on_receive_fields(w.server(), p, "", fields, w.ts.ref(who));
  }
  static constexpr Vec3s kSign{0, 1, 0}, kGuarded{3, 1, 0};
  World w;
};

TEST_F(Sign, TextShownQuotedAndLogged) {
  // The form keeps ${text} as a literal placeholder; the sign's words are stored apart, in the
  // "text" field. The infotext puts quotes around them, so an unwritten sign shows just the two
  // quote marks.
  EXPECT_EQ(meta(kSign).get_string("formspec"), "field[text;;${text}]");
  EXPECT_EQ(meta(kSign).get_string("infotext"), "\"\"");
  write("alice", kSign, {{"text", "Hello"}});
  EXPECT_EQ(meta(kSign).get_string("infotext"), "\"Hello\"");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "alice wrote \"Hello\" to sign at (0,1,0)"));
  // Closing the form sends fields without "text". The handler must tell a missing field from an
  // empty one, or leaving the form would wipe the sign.
  write("alice", kSign, {{"quit", "true"}});
  EXPECT_EQ(meta(kSign).get_string("text"), "Hello") << "no text field: nothing changes";
}

TEST_F(Sign, LongTextsAreCutAndControlsAreEscapedInTheLog) {
  write("alice", kSign, {{"text", std::string(600, 'a')}});
  // The limit is 512 bytes, so 88 of the 600 letters are dropped and the rest is kept; the text is
  // not refused as a whole.
  EXPECT_EQ(meta(kSign).get_string("text").size(), 512u);
  write("alice", kSign, {{"text", "one\nalice wrote \"x\" to sign at (9,9,9)\x1b[2J\xff"}});
  EXPECT_EQ(w.ts.log_lines_with_control_bytes(), std::vector<std::string>{});
  // The line break becomes the four characters \x0a and the escape byte \x1b, so the text stays
  // within one log line. The byte 0xff is not valid UTF-8 and turns into the replacement
  // character, the bytes EF BF BD. Quotes inside the text are left as they are.
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "one\\x0aalice wrote \"x\" to sign at (9,9,9)\\x1b[2J\xEF\xBF\xBD\""));
}

// A refused write must do two things: leave the text empty and report the player's name exactly
// once, which the comparison with a list of one name checks.
TEST_F(Sign, AProtectedSignRefusesAndReports) {
  std::vector<std::string> violations;
  w.ts->protection().add_violation_callback([&](Vec3s, const std::string& name) { violations.push_back(name); });
  write("bob", kGuarded, {{"text", "mine now"}});
  EXPECT_EQ(meta(kGuarded).get_string("text"), "");
  EXPECT_EQ(violations, std::vector<std::string>{"bob"});
}

// The expected times follow from the tool table. Iron ore takes the stone pick 2.0 s, its time for
// rating 2. The steel pick has 1.60 there and a maxlevel of 2, and the division gives 1.60 / 2 =
// 0.80. The wooden pick has 0 at that rating and cannot dig it. The bronze sword on leaves
// likewise gives 0.35 / 2 = 0.175.
TEST(DigTimes, HandAndToolsByGroupRating) {
  World w;
  w.join_near_origin("alice");
  // A tool whose maxlevel passes the node's level digs faster: the engine divides the time by
  // the difference.
  const struct {
    const char* tool;  // "" = the hand
    const char* node;
    std::optional<float> seconds;  // nothing: cannot dig
  } cases[] = {
      {"", "default:dirt", 0.70f},         {"", "default:sand", 0.70f},
      {"", "default:gravel", 3.00f},       {"", "default:leaves", 0.40f},
      {"", "default:tree", 3.50f},         {"", "default:stone", std::nullopt},
      {"default:pick_wood", "default:cobble", 1.60f},
      {"default:pick_wood", "default:stone_with_iron", std::nullopt},
      {"default:pick_stone", "default:stone_with_iron", 2.0f},
      {"default:pick_steel", "default:stone_with_iron", 0.80f},
      {"default:pick_stone", "default:steelblock", std::nullopt},
      {"default:pick_steel", "default:obsidian", 4.00f},
      {"default:pick_bronze", "default:goldblock", 2.00f},
      {"default:pick_stone", "default:goldblock", std::nullopt},
      {"default:shovel_wood", "default:dirt", 0.60f},
      {"default:axe_wood", "default:cactus", 2.00f},
      {"default:sword_bronze", "default:leaves", 0.175f},
      {"default:pick_steel", "default:cloud", std::nullopt},
  };
  for (const auto& c : cases) {
    // Each row overwrites the same cell and the wielded item, so no row depends on the one before.
    w.ts->set_node({0, 0, 0}, {c.node, 0, 0});
    w.ts.wield("alice", c.tool);
    const std::optional<float> t = w.ts->dig_time(w.ts.ref("alice"), {0, 0, 0});
    // Both sides must agree on whether digging is possible at all before either value is read;
    // past this line, t having a value means c.seconds has one too.
    ASSERT_EQ(t.has_value(), c.seconds.has_value()) << c.tool << " on " << c.node;
    if (t) {
      EXPECT_NEAR(*t, *c.seconds, 1e-4) << c.tool << " on " << c.node;
    }
  }
}

TEST(DigTimes, AWoodenPickDigsStoneIntoCobble) {
  World w;
  w.join_near_origin("alice");
  w.ts.set_layers({0, 0, 0}, {"s"}, {{'s', "default:stone"}});
  // The refused dig must leave the stone in place, as the pick digs the same node next.
  EXPECT_FALSE(w.ts.dig("alice", {0, 0, 0}).ok) << "the hand cannot dig stone";
  w.ts.wield("alice", "default:pick_wood");
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("default:cobble"), 1);
  // Ten uses, three times as many on a node one level below the pick's.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 65535 / 30);
}

// One stone carries two torches, on its top and on its side, so digging it takes the support from
// both at once.
TEST(Torch, EachMountingTakesItsBoxesAndFallsWithItsSupport) {
  World w;
  w.join_near_origin("alice");
  const qv::NodeDef* torch = w.reg().node_def("default:torch");
  ASSERT_TRUE(torch);
  EXPECT_EQ(torch->light_source, 13);
  EXPECT_EQ(torch->selection_box.wall_side[0], (qv::Box{-0.5f, -0.5f, -0.25f, -0.25f, 0.0625f, 0.25f}));
  w.ts.set_layers({0, 0, 0}, {"s"}, {{'s', "default:stone"}});
  w.ts.wield("alice", "default:torch 3");
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(w.ts->node_info({0, 1, 0}).param2, 1) << "on the floor";
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 0, -1}).ok);
  EXPECT_GE(w.ts->node_info({0, 0, -1}).param2, 2) << "on a wall";
  // The hand cannot dig stone, so the support has to be removed with a pick.
  w.ts.wield("alice", "default:pick_wood");
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  // The step gives the server time to drop the torches before the cells are read.
  w.ts.step(0.5);
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  EXPECT_EQ(w.ts.node({0, 0, -1}), "air");
}

TEST(Liquids, RiverWaterSpreadsTwoNodesAndLavaBurns) {
  World w;
  w.join_near_origin("alice");
  std::string floor(9, 's');
  // Nine stones from x = -4 to x = 4. The floor reaches past the expected spread, so air at x = 3
  // shows the water's own range and not a missing floor.
  w.ts.set_layers({-4, 0, 0}, {floor}, {{'s', "default:stone"}});
  w.ts->set_node({0, 1, 0}, {"default:river_water_source", 0, 0});
  w.ts.step(10);
  EXPECT_EQ(w.ts.node({2, 1, 0}), "default:river_water_flowing");
  EXPECT_EQ(w.ts.node({3, 1, 0}), "air");
  EXPECT_EQ(w.reg().node_def("default:lava_source")->damage_per_second, 8);
  EXPECT_EQ(w.reg().node_def("default:lava_source")->light_source, 13);
  EXPECT_FALSE(w.reg().node_def("default:water_flowing")->pointable);
}

}  // namespace
}  // namespace fernholt::default_::test
