// Turning nodes with Fernholt's screwdriver through the server's use (face) and place (axis)
// actions: the facing walk, 300 wear a turn up to the 219th, refusals that wear nothing.
#include "games/Fernholt/mods/screwdriver/screwdriver.h"

#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::screwdriver {
namespace {

using qv::NodeDef;
using qv::Vec3s;

std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

// Stand-ins for nodes of other mods: a stair-like block and a box of another kind.
void stand_ins(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  NodeDef block;
  block.paramtype2 = "facedir";
  reg.register_node(":test:stair", block);
  // Copies the facedir block, so the kind of box is what must make the turn refuse it.
  NodeDef leveled = block;
  leveled.drawtype = "nodebox";
  leveled.node_box = {.type = "leveled"};
  reg.register_node(":test:leveled", leveled);
}

// Held in the server's state and raised by the violation callback, which lets a test tell a
// protection refusal from one due to the node's kind.
struct Violations {
  int count = 0;
};

struct ScrewWorld : default_::test::World {
  ScrewWorld()
      : World({{"screwdriver", mod_dir(), init}, {"test", {}, stand_ins}, default_::test::guard_for_bob()}) {
    // Alice has to be in the world before she can be given the tool.
    join_near_origin("alice");
    ts.wield("alice", "screwdriver:screwdriver");
    ts->protection().add_violation_callback([this](Vec3s, const std::string&) { ++ts->state<Violations>().count; });
  }
  // Places the node by name first, then swaps the same content back in with the wanted param2. It
  // writes straight to the map, so a protected position can be filled too.
  void put(Vec3s pos, const std::string& name, int param2) {
    ts.set_layers(pos, {"n"}, {{'n', name}});
    ts->map().swap_node(pos, qv::Node(ts->map().get_node(pos).content, 0, static_cast<uint8_t>(param2)));
  }
  // Goes through the player's use or place action rather than calling the mod's turn directly, so
  // the tool's registered callbacks are tested as well. The node is pointed at from above.
  void turn(Vec3s pos, TurnMode mode, const std::string& who = "alice") {
    if (mode == TurnMode::Face)
      ts.use(who, qv::PointedThing::node(pos, pos + Vec3s{0, 1, 0}));
    else
      ts.place(who, pos, pos + Vec3s{0, 1, 0});
  }
  int param2(Vec3s pos) { return ts->map().get_node(pos).param2; }
  qv::ItemStack tool(const std::string& who = "alice") { return ts.player(who).get_wielded_item(); }
};

TEST(FernholtScrewdriver, FourFaceTurnsComeBackAndSixAxisTurnsWalkTheAxes) {
  ScrewWorld w;
  const Vec3s at{0, 1, 0};
  w.put(at, "test:stair", 2);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    w.turn(at, TurnMode::Face);
    seen.push_back(w.param2(at));
  }
  // Starting from 2, the facing wraps inside 0 to 3 and is back at 2 after four turns.
  EXPECT_EQ(seen, (std::vector<int>{3, 0, 1, 2}));
  seen.clear();
  for (int i = 0; i < 6; ++i) {
    w.turn(at, TurnMode::Axis);
    seen.push_back(w.param2(at));
  }
  // The first axis turn takes 2 to 4, not 6: the facing within the axis is dropped. The sixth
  // wraps from 20 to 0.
  EXPECT_EQ(seen, (std::vector<int>{4, 8, 12, 16, 20, 0}));
  // Four face turns and six axis turns cost the same, 3000 wear together.
  EXPECT_EQ(w.tool().wear, 10 * kWearPerTurn);
  // A facing past the six axes goes back to the first axis; a face turn keeps its axis.
  w.put(at, "test:stair", 30);
  w.turn(at, TurnMode::Axis);
  // 30 is 7 * 4 + 2, beyond the last axis, which starts at 20, so the turn lands on 0.
  EXPECT_EQ(w.param2(at), 0);
  w.put(at, "test:stair", 31);
  w.turn(at, TurnMode::Face);
  // 31 is 7 * 4 + 3; the facing wraps from 3 to 0 and the 28 stays.
  EXPECT_EQ(w.param2(at), 28);
}

TEST(FernholtScrewdriver, ANewToolMakes219TurnsInCreativeModeToo) {
  ScrewWorld w;
  w.ts.settings().set("creative_mode", "true");
  const Vec3s at{0, 1, 0};
  w.put(at, "test:stair", 0);
  // Stops one turn short of the end, with 65400 wear on the tool.
  for (int i = 0; i < 218; ++i) w.turn(at, TurnMode::Face);
  EXPECT_EQ(w.tool().name, "screwdriver:screwdriver");
  EXPECT_EQ(w.tool().wear, 218 * kWearPerTurn);
  w.turn(at, TurnMode::Face);
  EXPECT_TRUE(w.tool().empty());
  // The turn that uses up the tool still moves the node: 219 % 4 is 3.
  EXPECT_EQ(w.param2(at), 219 % 4);
}

TEST(FernholtScrewdriver, RefusedTurnsChangeNothingAndWearNothing) {
  struct Case {
    const char* what;
    const char* node;
    Vec3s pos;
    const char* who;
    bool violation;
  } cases[] = {
      {"torch keeps its wall", "default:torch", {0, 1, 0}, "alice", false},
      {"plain stone", "default:stone", {0, 1, 0}, "alice", false},
      {"box not fixed", "test:leveled", {0, 1, 0}, "alice", false},
      {"protected", "test:stair", {3, 1, 0}, "bob", true},
  };
  for (const auto& c : cases) {
    ScrewWorld w;
    // The constructor equips alice only, so bob needs to join and get a tool of his own.
    if (std::string(c.who) == "bob") {
      w.join_near_origin("bob");
      w.ts.wield("bob", "screwdriver:screwdriver");
    }
    w.put(c.pos, c.node, 1);
    w.turn(c.pos, TurnMode::Face, c.who);
    // An accepted face turn would have made this 2.
    EXPECT_EQ(w.param2(c.pos), 1) << c.what;
    EXPECT_EQ(w.tool(c.who).wear, 0) << c.what;
    // Only the protected row may report a violation; the other three must be refused because of
    // the node itself.
    EXPECT_EQ(w.ts->state<Violations>().count > 0, c.violation) << c.what;
  }
}

TEST(FernholtScrewdriver, TurningKeepsTheNodesMetadataAndTheRecipeMakesOne) {
  ScrewWorld w;
  const Vec3s at{0, 1, 0};
  w.put(at, "test:stair", 0);
  // Written before the turn, so the text survives only if turning leaves the metadata alone.
  w.ts->map().meta(at)->set_string("infotext", "kept");
  w.turn(at, TurnMode::Axis);
  EXPECT_EQ(w.param2(at), 4);
  EXPECT_EQ(w.ts->map().find_meta(at)->get_string("infotext"), "kept");
  const qv::ItemStack none, steel("default:steel_ingot"), stick("default:stick");
  // The nine cells are listed row by row for a grid three wide, matching the diagonal recipe.
  const auto out = w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3,
                                                   {none, none, steel, none, steel, none, stick, none, none});
  EXPECT_EQ(out.output.name, "screwdriver:screwdriver");
  EXPECT_EQ(w.ts->registry().resolve_alias("screwdriver:screwdriver3"), "screwdriver:screwdriver");
}

}  // namespace
}  // namespace fernholt::screwdriver
