// Doors saved in the older two-node layout become present doors when their block loads.
#include "games/Ashenvael/mods/doors/tests/fixture.h"

namespace ashenvael::doors::test {
namespace {

// The older layout's nodes, as a world saved before the present doors holds them.
void old_doors(qv::ModContext& ctx) {
  // The leading colon lets a mod register names outside its own prefix. The olddoors mod needs it,
  // because the saved map must hold names that begin with "doors:".
  for (const char* name : {":doors:door_wood_b_1", ":doors:door_wood_b_2", ":doors:door_wood_t_1",
                           ":doors:door_wood_t_2", ":doors:door_steel_b_1", ":doors:door_steel_t_1"})
    ctx.registry().register_node(name, {.description = "old door", .paramtype2 = "facedir"});
}

// The first three fields are what the old world holds, with right as an integer in the node's
// metadata. The rest is expected after loading; the lower node's param2 must stay as it was.
struct OldDoor {
  const char* lower;
  int right;
  int param2;
  const char* converted;
  int state;
  int hidden_param2;
};

// Runs one world twice: first with the old nodes and without the doors mod, then with that mod in
// place of olddoors. The old suffix and right together give the state: _b_1 becomes 0 or 3 and
// _b_2 becomes 1 or 2. In states 0 and 3 the hidden node keeps the door's param2; in 1 and 2 it
// gets one less, wrapping at 4, so 3 gives 2 and 0 gives 3.
TEST(LegacyConversion, AWorldSavedWithTheOldDoorsLoadsThemAsPresentDoors) {
  const OldDoor cases[] = {
      {"doors:door_wood_b_1", 0, 1, "doors:door_wood_a", 0, 1},
      {"doors:door_wood_b_1", 1, 2, "doors:door_wood_a", 3, 2},
      {"doors:door_wood_b_2", 0, 1, "doors:door_wood_b", 1, 0},
      {"doors:door_wood_b_2", 1, 3, "doors:door_wood_b", 2, 2},
      {"doors:door_wood_b_2", 1, 0, "doors:door_wood_b", 2, 3},
  };
  qv::testing::TestServer ts(
      qv::GameSpec{
          "Ashenvael", "Ashenvael", {{"default", mods_dir() / "default", default_::init}, {"olddoors", {}, old_doors}}},
      world_options());
  ts.load_area({-8, 0, -8}, {8, 4, 8});
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The doors stand at x 0, 2, 4, 6 and 8, inside the loaded area and with a gap between them.
    const Vec3s pos{static_cast<int16_t>(2 * i), 1, 0};
    const auto& c = cases[i];
    ASSERT_TRUE(ts->set_node(pos, {c.lower, 0, static_cast<uint8_t>(c.param2)}));
    // The third character from the end is the b of "b_1"; changing it to t names the matching
    // upper node.
    const std::string upper = std::string(c.lower).replace(std::string(c.lower).size() - 3, 1, "t");
    ASSERT_TRUE(ts->set_node(pos + Vec3s{0, 1, 0}, {upper, 0, static_cast<uint8_t>(c.param2)}));
    ts->map().meta(pos)->set_int("right", c.right);
    ts->map().meta(pos)->set_string("infotext", "door " + std::to_string(i));
    // The upper node gets a text of its own so that the check after the restart can tell whether
    // it was cleared while the lower one's was kept.
    ts->map().meta(pos + Vec3s{0, 1, 0})->set_string("infotext", "upper");
  }
  // This door has neither a right value nor an upper node, so it covers conversion with those
  // absent, together with a stored owner.
  ASSERT_TRUE(ts->set_node({0, 1, 4}, {"doors:door_steel_b_1", 0, 0}));
  ts->map().meta({0, 1, 4})->set_string("doors_owner", "alice");
  ts.stop();
  ASSERT_TRUE(ts.restart({{"default", mods_dir() / "default", default_::init}, {"doors", mods_dir() / "doors", init}}));
  ts.join("alice");
  // Conversion happens when a block loads, so a player is put beside the doors and the server is
  // stepped before the nodes are read.
  ts.teleport("alice", {0.5f, 1, -2.5f});
  ts.step(0.5);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const Vec3s pos{static_cast<int16_t>(2 * i), 1, 0};
    SCOPED_TRACE(std::string(c.lower) + " right " + std::to_string(c.right) + " param2 " + std::to_string(c.param2));
    EXPECT_EQ(ts.node(pos), c.converted);
    EXPECT_EQ(ts->node_info(pos).param2, c.param2);
    const qv::NodeMeta* meta = ts->map().find_meta(pos);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->get_int("state"), c.state);
    EXPECT_EQ(meta->get_string("infotext"), "door " + std::to_string(i));
    EXPECT_EQ(ts.node(pos + Vec3s{0, 1, 0}), kHidden);
    EXPECT_EQ(ts->node_info(pos + Vec3s{0, 1, 0}).param2, c.hidden_param2);
    const qv::NodeMeta* upper = ts->map().find_meta(pos + Vec3s{0, 1, 0});
    // Either outcome counts as cleared: no metadata at all, or metadata without the text.
    EXPECT_TRUE(!upper || upper->get_string("infotext").empty());
  }
  // Every registered door has its handler; the owner of a protected door stays.
  EXPECT_EQ(ts.node({0, 1, 4}), "doors:door_steel_a");
  EXPECT_EQ(ts->map().find_meta({0, 1, 4})->get_string("doors_owner"), "alice");
  // The converted doors work: the first opens.
  ASSERT_TRUE(get(ts.server(), {0, 1, 0})->open());
  EXPECT_EQ(ts.node({0, 1, 0}), "doors:door_wood_b");
}

}  // namespace
}  // namespace ashenvael::doors::test
