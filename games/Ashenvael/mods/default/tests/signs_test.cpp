// Wall signs take text through their form and show it; ladders are solid and climbable.
#include <gtest/gtest.h>

#include "engine/objects/physics.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/storage_nodes.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

// bob may not build at x ≥ 3.
void protect(qv::ModContext& ctx) {
  ctx.server().protection().add_check([](Vec3s pos, const std::string& name) -> std::optional<bool> {
    if (pos.x >= 3 && name == "bob") return true;
    return std::nullopt;
  });
}

class Signs : public ::testing::Test {
 protected:
  Signs() : w({{"protect", {}, protect}}) {
    w.join_near_origin("alice");
    w.join_near_origin("bob");
    w.ts.teleport("bob", {2.5f, 1, -2});
    // Both signs stand on the floor (wallmounted 1: hung on the node below).
    w.ts.set_layers({0, 0, 0}, {"ssss"}, {{'s', "default:stone"}});
    w.ts->set_node(kSign, {"default:sign_wall_wood", 0, 1});
    w.ts->set_node(kGuarded, {"default:sign_wall_steel", 0, 1});
  }
  qv::NodeMeta& meta(Vec3s pos = kSign) { return *w.ts->map().meta(pos); }
  void write(const std::string& who, Vec3s pos, const qv::FormFields& fields) {
    ASSERT_TRUE(w.ts.send_fields(
                        who,
                        "nodemeta:" + std::to_string(pos.x) + "," + std::to_string(pos.y) + "," + std::to_string(pos.z),
                        fields)
                    .ok);
  }
  // The form the sign shows on right-click.
  std::string shown_form(const std::string& who, Vec3s pos = kSign) {
    w.ts.clear_events(who);
    EXPECT_TRUE(w.ts.rightclick(who, pos).ok);
    const auto forms = w.ts.forms(who);
    return forms.empty() ? "" : forms.back().formspec;
  }
  static constexpr Vec3s kSign{1, 1, 0};
  static constexpr Vec3s kGuarded{3, 1, 0};
  World w;
};

TEST_F(Signs, WritingAWordShowsItQuoted) {
  EXPECT_EQ(shown_form("alice"), "field[text;;]");
  write("alice", kSign, {{"text", "Welcome"}});
  EXPECT_EQ(meta().get_string("text"), "Welcome");
  EXPECT_EQ(meta().get_string("infotext"), "\"Welcome\"");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "alice wrote \"Welcome\" to sign at (1,1,0)"));
  EXPECT_EQ(shown_form("bob"), "field[text;;Welcome]");
  // An empty line is stored as empty and shows as two quotes.
  write("bob", kSign, {{"text", ""}});
  EXPECT_EQ(meta().get_string("text"), "");
  EXPECT_EQ(meta().get_string("infotext"), "\"\"");
}

TEST_F(Signs, ClosingTheFormLeavesTheSignAlone) {
  write("alice", kSign, {{"text", "Keep"}});
  write("alice", kSign, {{"quit", "true"}});
  EXPECT_EQ(meta().get_string("text"), "Keep");
  EXPECT_EQ(meta().get_string("infotext"), "\"Keep\"");
}

TEST_F(Signs, TextFromOutsideIsEscapedInTheFormAndTheLog) {
  const std::string text = "a;b]list[current_player;main;0,0;8,4;]\nalice wrote \"x\"\x1b[2J\xff";
  write("alice", kSign, {{"text", text}});
  EXPECT_EQ(meta().get_string("text"), text);  // stored as received
  EXPECT_EQ(shown_form("alice"),
            "field[text;;a\\;b\\]list\\[current_player\\;main\\;0\\,0\\;8\\,4\\;\\]\nalice wrote \"x\"\x1b\\[2J\xff]");
  // The line break cannot start a forged log line, nor the escape reach the operator's terminal.
  EXPECT_EQ(w.ts.log_lines_with_control_bytes(), std::vector<std::string>{});
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action,
                                "8,4;]\\x0aalice wrote \"x\"\\x1b[2J\xEF\xBF\xBD\" to sign at (1,1,0)"));
}

TEST_F(Signs, AProtectedSignIsNotChanged) {
  std::vector<std::string> violations;
  w.ts->protection().add_violation_callback([&](Vec3s, const std::string& name) { violations.push_back(name); });
  w.ts.clear_events("bob");
  write("bob", kGuarded, {{"text", "mine now"}});
  EXPECT_EQ(meta(kGuarded).get_string("text"), "");
  EXPECT_EQ(violations, std::vector<std::string>{"bob"});
  EXPECT_TRUE(w.ts.chat_lines("bob").empty());
  write("alice", kGuarded, {{"text", "ok"}});
  EXPECT_EQ(meta(kGuarded).get_string("infotext"), "\"ok\"");
}

TEST_F(Signs, SignsHangOnWallsAndDoNotBlock) {
  struct Case {
    const char* name;
    const char* description;
    const char* inventory_image;
    const char* group;
  } cases[] = {
      {"default:sign_wall_wood", "Wooden Sign", "default_sign_wood.png", "choppy"},
      {"default:sign_wall_steel", "Steel Sign", "default_sign_steel.png", "cracky"},
  };
  for (const Case& c : cases) {
    const qv::NodeDef* def = w.reg().node_def(c.name);
    ASSERT_TRUE(def) << c.name;
    EXPECT_EQ(def->description, c.description);
    EXPECT_EQ(def->inventory_image, c.inventory_image);
    EXPECT_EQ(def->paramtype2, "wallmounted");
    EXPECT_FALSE(def->walkable);
    EXPECT_EQ(def->node_box.type, "wallmounted");
    EXPECT_EQ(w.reg().get_item_group(c.name, "attached_node"), 1);
    EXPECT_EQ(w.reg().get_item_group(c.name, c.group), 2);
  }
}

// A ladder is solid: a falling player's box lands on its top rung.
TEST(Ladders, AreSolidAndClimbable) {
  World w;
  for (const char* name : {"default:ladder_wood", "default:ladder_steel"}) {
    SCOPED_TRACE(name);
    const qv::NodeDef* def = w.reg().node_def(name);
    ASSERT_TRUE(def);
    EXPECT_TRUE(def->climbable);
    EXPECT_TRUE(def->walkable);
    w.ts.load_area({0, 0, 0}, {0, 4, 0});
    w.ts->set_node({0, 0, 0}, {name, 0, 0});
    qv::MapCollisionWorld world(w.ts->map(), w.reg());
    // A player's box above the rails at the back of the node.
    qv::MoveInput in{.box = {-0.3f, 0.0f, -0.3f, 0.3f, 1.7f, 0.3f}};
    qv::Vec3f pos{0, 2, 0.3f}, vel{0, 0, 0};
    qv::CollisionMoveResult r;
    for (int i = 0; i < 40; ++i) r = qv::move_box(world, in, pos, vel, {0, -9.81f, 0}, 0.05f);
    EXPECT_TRUE(r.touching_ground);
    EXPECT_NEAR(pos.y, 7.0f / 16, 1e-3);  // on the top rung, between the rails
  }
}

// A player in a ladder's node climbs it with jump, holds on with no control and climbs down
// with sneak, as the server moves it from its controls.
TEST(Ladders, PlayersClimbUpHoldOnAndClimbDown) {
  World w({}, {.settings = {{"server_player_movement", "true"}}});
  // Layers from y 0 at (-1, 0, -1): a floor, then a wall along z 1 with a wooden ladder on it
  // at x 0 from y 1 to y 4 (its boards at the node's +z side, against the wall).
  const std::string kLadder = "...\n.H.\nsss", kWall = "...\n...\nsss";
  w.ts.load_area({-2, -1, -2}, {2, 8, 2});
  w.ts.set_layers({-1, 0, -1}, {"sss\nsss\nsss", kLadder, kLadder, kLadder, kLadder, kWall, kWall},
                  {{'s', "default:stone"}, {'H', "default:ladder_wood"}});
  w.ts.join("alice");
  w.ts.teleport("alice", {0, 0.5f, 0});
  qv::PlayerObject& p = w.ts.player("alice");
  struct Phase {
    qv::PlayerControls controls;
    double seconds;
    float feet_y;  // where the feet are after it
  };
  const Phase phases[] = {{{.jump = true}, 1.0, 3.5f}, {{}, 2.0, 3.5f}, {{.sneak = true}, 0.5, 2.0f}, {{.sneak = true}, 2.0, 0.5f}};
  for (const Phase& ph : phases) {
    p.set_player_control(ph.controls);
    w.ts.step(ph.seconds);
    EXPECT_NEAR(p.get_pos().y, ph.feet_y, 0.15f) << "after " << ph.seconds << " s, jump " << ph.controls.jump;
  }
  EXPECT_EQ(p.get_hp(), 20);
}

}  // namespace
}  // namespace ashenvael::default_::test
