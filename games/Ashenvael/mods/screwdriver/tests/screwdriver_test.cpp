// Turning nodes with the screwdriver through the server's use (face mode) and place (axis mode)
// actions: the param2 walk, the wear of 329 per turn, the refusals that wear nothing, the hook's
// three answers, creative mode and the chests.
#include "games/Ashenvael/mods/screwdriver/screwdriver.h"

#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::screwdriver {
namespace {

using qv::NodeDef;
using qv::Vec3s;

// Two steps up from this source file: out of tests/, into the mod's own directory.
std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

constexpr int kWear = 329;  // 65535 / 199, rounded

// Stand-in nodes for what other mods define: a door refuses through a false hook, decor nodes
// use the ready-made hooks, a sealed node has a dig test that refuses.
void stand_ins(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // Every node that should get past the paramtype2 check starts from this definition, so each
  // differs from test:block only in the one property under test.
  auto facedir = [] {
    NodeDef d;
    d.paramtype2 = "facedir";
    return d;
  };
  // The leading colon is a registration prefix, not part of the name; the tests say test:block.
  reg.register_node(":test:block", facedir());
  NodeDef wall;
  wall.paramtype2 = "wallmounted";
  reg.register_node(":test:wallmounted", wall);
  reg.register_node(":test:plain", {});
  NodeDef door = facedir();
  // The hook is present but its function is empty, which handler treats differently from no hook
  // at all.
  door.ext.set(OnRotate::never());
  reg.register_node(":test:door", std::move(door));
  NodeDef simple = facedir();
  simple.ext.set(OnRotate::with(rotate_simple));
  reg.register_node(":test:simple", std::move(simple));
  NodeDef fixed_only = facedir();
  fixed_only.ext.set(OnRotate::with(disallow));
  reg.register_node(":test:disallow", std::move(fixed_only));
  NodeDef sealed = facedir();
  sealed.can_dig = [](qv::Server&, Vec3s, qv::ObjectHandle) { return false; };
  reg.register_node(":test:sealed", std::move(sealed));
  NodeDef leveled_box = facedir();
  leveled_box.drawtype = "nodebox";
  // Has no hook and no dig test, so the box type alone makes the fallback refuse.
  leveled_box.node_box = {.type = "leveled"};
  reg.register_node(":test:leveled_box", std::move(leveled_box));
  // Turns itself: sets param2 5 whatever the mode, and the screwdriver changes nothing more.
  NodeDef own = facedir();
  // Answers Done after writing the node itself. The value 5 differs from both walks' results for
  // the starting param2 of 1 (2 and 4), so an overwrite by the screwdriver would show.
  own.ext.set(OnRotate::with([](qv::Server& s, Vec3s pos, qv::NodeInfo node, qv::ObjectHandle, RotateMode, uint8_t) {
    node.param2 = 5;
    s.set_node(pos, node);
    return RotateAnswer::Done;
  }));
  reg.register_node(":test:own", std::move(own));
  // Everything from x = 5 on is protected against everyone. The other tests stay at x 0 and 1.
  ctx.server().protection().add_check([](Vec3s p, const std::string&) -> std::optional<bool> { return p.x >= 5; });
}

// Kept in the server's state, so each world counts from zero.
struct Violations {
  int count = 0;
};

struct ScrewWorld : default_::test::World {
  explicit ScrewWorld(qv::testing::TestServerOptions o = {})
      : World({{"screwdriver", mod_dir(), init}, {"test", {}, stand_ins}},
              default_::test::world_options(std::move(o))) {
    ts.join("alice");
    ts.teleport("alice", {0, 1, -2});
    ts.wield("alice", "screwdriver:screwdriver");
    ts->protection().add_violation_callback([this](Vec3s, const std::string&) { ++ts->state<Violations>().count; });
  }
  // The node is placed by name first, then swapped for the same content with the wanted param2.
  // The content id is read back from the map because the name alone doesn't give it.
  void put(Vec3s pos, const std::string& name, int param2) {
    ts.set_layers(pos, {"n"}, {{'n', name}});
    ts->map().swap_node(pos, qv::Node(ts->map().get_node(pos).content, 0, static_cast<uint8_t>(param2)));
  }
  // Goes through the player's real actions, so the callbacks that init puts on the tool are
  // covered along with handler.
  void turn(Vec3s pos, RotateMode mode) {
    const auto pointed = qv::PointedThing::node(pos, pos + Vec3s{0, 1, 0});
    if (mode == RotateMode::Face)
      ts.use("alice", pointed);
    else
      ts.place("alice", pointed.under, pointed.above);
  }
  int param2(Vec3s pos) { return ts->map().get_node(pos).param2; }
  int wear() { return ts.player("alice").get_wielded_item().wear; }
};

TEST(Screwdriver, FaceModeWalksTheTurnAndAxisModeTheAxisKeepingTheHighBits) {
  // The pairs hit the edges: 3 wraps its turn to 0, 23 wraps from the last axis to the first, 35
  // keeps its 32, and 26 lies on axis 6, which face mode turns within and axis mode sends to 0.
  struct Case {
    int from;
    RotateMode mode;
    int to;
  } cases[] = {
      {3, RotateMode::Face, 0},   {22, RotateMode::Face, 23}, {3, RotateMode::Axis, 4}, {23, RotateMode::Axis, 0},
      {35, RotateMode::Face, 32}, {35, RotateMode::Axis, 36}, {0, RotateMode::Face, 1}, {20, RotateMode::Axis, 0},
      {26, RotateMode::Face, 27}, {26, RotateMode::Axis, 0},
  };
  for (const auto& c : cases) {
    // A new world for each case, so the wear read below comes from a single turn.
    ScrewWorld w;
    w.put({0, 1, 0}, "test:block", c.from);
    w.turn({0, 1, 0}, c.mode);
    EXPECT_EQ(w.param2({0, 1, 0}), c.to) << c.from << (c.mode == RotateMode::Face ? " face" : " axis");
    EXPECT_EQ(w.wear(), kWear) << c.from;
  }
}

TEST(Screwdriver, RefusedTurnsChangeNothingAndWearNothing) {
  // Each row trips one refusal of handler or of a hook. `violation` is true only for the protected
  // place: the other refusals must not be reported as protection breaches.
  struct Case {
    const char* what;
    const char* node;
    Vec3s pos;
    RotateMode mode;
    bool violation;
  } cases[] = {
      {"wallmounted", "test:wallmounted", {0, 1, 0}, RotateMode::Face, false},
      {"no paramtype2", "test:plain", {0, 1, 0}, RotateMode::Face, false},
      {"door (hook false)", "test:door", {0, 1, 0}, RotateMode::Axis, false},
      {"rotate_simple in axis mode", "test:simple", {0, 1, 0}, RotateMode::Axis, false},
      {"disallow", "test:disallow", {0, 1, 0}, RotateMode::Face, false},
      {"protected", "test:block", {5, 1, 0}, RotateMode::Face, true},
      {"dig test refuses", "test:sealed", {0, 1, 0}, RotateMode::Face, false},
      {"node box not fixed", "test:leveled_box", {0, 1, 0}, RotateMode::Face, false},
  };
  for (const auto& c : cases) {
    ScrewWorld w;
    // Alice follows the node's x, so the protected case at x = 5 isn't refused for being out of
    // reach.
    w.ts.teleport("alice", {static_cast<float>(c.pos.x), 1, -2});
    // Starts at 1 so that any turn would show: face mode would give 2, axis mode 4.
    w.put(c.pos, c.node, 1);
    w.turn(c.pos, c.mode);
    EXPECT_EQ(w.param2(c.pos), 1) << c.what;
    EXPECT_EQ(w.wear(), 0) << c.what;
    EXPECT_EQ(w.ts->state<Violations>().count > 0, c.violation) << c.what;
  }
}

TEST(Screwdriver, HooksTurnOrTakeOverAndTheToolWears) {
  ScrewWorld w;
  w.put({0, 1, 0}, "test:simple", 1);
  w.put({1, 1, 0}, "test:own", 1);
  w.turn({0, 1, 0}, RotateMode::Face);
  EXPECT_EQ(w.param2({0, 1, 0}), 2);
  w.turn({1, 1, 0}, RotateMode::Axis);
  EXPECT_EQ(w.param2({1, 1, 0}), 5);  // the hook's own value, not the axis walk's 4
  // Done and Set cost the same: one turn's wear each.
  EXPECT_EQ(w.wear(), 2 * kWear);
}

// The node turns as usual, from axis 0 to axis 1 (param2 4); only the wear is left out.
TEST(Screwdriver, CreativeModeNeverWears) {
  ScrewWorld w({.settings = {{"creative_mode", "true"}}});
  w.put({0, 1, 0}, "test:block", 0);
  w.turn({0, 1, 0}, RotateMode::Axis);
  EXPECT_EQ(w.param2({0, 1, 0}), 4);
  EXPECT_EQ(w.wear(), 0);
}

TEST(Screwdriver, TheTwoHundredthTurnBreaksIt) {
  ScrewWorld w;
  w.put({0, 1, 0}, "test:block", 0);
  // 199 turns of 329 leave 65471, still within the scale of 65535. One more would make 65800, so
  // the tool is used up and the hand is empty.
  for (int i = 0; i < 199; ++i) w.turn({0, 1, 0}, RotateMode::Face);
  EXPECT_EQ(w.wear(), 199 * kWear);
  w.turn({0, 1, 0}, RotateMode::Face);
  EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
}

// Placing while pointing at a chest must reach the screwdriver rather than open the chest's form.
// Whether the chest then turns depends on its contents.
TEST(Screwdriver, AnEmptyChestTurnsInsteadOfOpeningAndAFullOneDoesNeither) {
  ScrewWorld w;
  w.put({0, 1, 0}, "default:chest", 0);
  w.put({1, 1, 0}, "default:chest", 0);
  // A single item in the first slot is enough to count as full here.
  w.ts->map().meta({1, 1, 0})->inventory().set_stack("main", 0, qv::ItemStack("default:dirt"));
  // Drops what was recorded before the turns, so the check for forms below sees only what they
  // caused.
  w.ts.clear_events("alice");
  w.turn({0, 1, 0}, RotateMode::Axis);
  w.turn({1, 1, 0}, RotateMode::Axis);
  EXPECT_EQ(w.param2({0, 1, 0}), 4);
  EXPECT_EQ(w.param2({1, 1, 0}), 0);
  EXPECT_TRUE(w.ts.forms("alice").empty());
  // One turn's wear for two attempts: the refused chest costs nothing.
  EXPECT_EQ(w.wear(), kWear);
}

TEST(Screwdriver, OldNamesAndTheRecipe) {
  ScrewWorld w;
  EXPECT_EQ(w.ts->registry().resolve_alias("screwdriver:screwdriver3"), "screwdriver:screwdriver");
  std::vector<qv::ItemStack> grid(9);
  // Slots 1 and 4 of a grid three wide are the middle cells of the first two rows, so the
  // one-column recipe must also match away from the left edge. default:stick stands in for the
  // recipe's group:stick.
  grid[1] = qv::ItemStack("default:steel_ingot");
  grid[4] = qv::ItemStack("default:stick");
  auto r = w.ts->crafts().get_craft_result(w.ts->registry(), qv::CraftMethod::Normal, 3, grid);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output.to_string(), "screwdriver:screwdriver");
}

}  // namespace
}  // namespace ashenvael::screwdriver
