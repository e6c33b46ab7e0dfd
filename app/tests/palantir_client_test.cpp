// Fernholt's teleport stones through a player's client: the stone's form shown to the client, its
// drop-down changed there, and what the server does with the values the client sends. The owner
// travels; a player who may not travel (a server with more than one player, no race the network
// allows, no privilege) is flung into the air with a drawn health.
#include <gtest/gtest.h>

#include <cmath>

#include "app/games.h"
#include "engine/client/client_env.h"
#include "testing/test_server.h"

namespace qv::app {
namespace {

// What the client sends goes straight to the test server, as the named player's.
class TestLink final : public ServerLink {
 public:
  TestLink(testing::TestServer& ts, std::string player) : ts_(ts), player_(std::move(player)) {}
  void send_chat(const std::string& text) override { ts_.chat(player_, text); }
  void send_fields(const std::string& formname, const FormFields& fields) override {
    ts_.send_fields(player_, formname, fields);
  }
  void send_respawn(int mode) override { ts_->respawn(ts_.ref(player_), mode); }

 private:
  testing::TestServer& ts_;
  std::string player_;
};

constexpr int kY = 100;  // high above the generated ground, in the air

// An anchor of 16 mithril blocks and 6 tilkal round the cell (x, kY + 2, 2) where a stone goes.
void build_anchor(testing::TestServer& ts, int x) {
  ts.load_area({x - 3, kY - 3, -3}, {x + 3, kY + 4, 5});
  for (int dx = -2; dx <= 2; ++dx)
    for (int z = 1; z <= 3; ++z) ts->set_node({x + dx, kY, z}, {"braxores:mithril_block"});
  ts->set_node({x, kY + 1, 2}, {"braxores:mithril_block"});
  for (Vec3s p : {Vec3s{x - 2, kY + 1, 2}, Vec3s{x - 1, kY + 1, 2}, Vec3s{x + 1, kY + 1, 2},
                  Vec3s{x + 2, kY + 1, 2}, Vec3s{x - 1, kY + 1, 1}, Vec3s{x + 1, kY + 1, 1}})
    ts->set_node(p, {"braxores:tilkal"});
}

std::string node_form(Vec3s p) {
  return "nodemeta:" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

// alice places and names a stone at (x, kY + 2, 2) on the network "Rings", allowing no race.
void set_up_stone(testing::TestServer& ts, int x, const std::string& name) {
  const Vec3s stone{x, kY + 2, 2};
  build_anchor(ts, x);
  ts.teleport("alice", Vec3f(Vec3s{x, kY, 0}));
  ts.wield("alice", "braxblocks:palantir");
  ASSERT_TRUE(ts.place("alice", stone - Vec3s{0, 1, 0}, stone).ok);
  ASSERT_EQ(ts.node(stone), "braxblocks:palantir");
  ts.send_fields("alice", node_form(stone), {{"network", "Rings"}, {"palantir", name}, {"exit", "Proceed"}});
  for (const char* race : {"dwarves", "elves", "men", "orcs", "hobbits"})
    ts.send_fields("alice", node_form(stone), {{race, "false"}});
  ts.send_fields("alice", node_form(stone), {{"exit", "Proceed"}, {"quit", "true"}});
}

TEST(TeleportStoneClient, TheOwnerTravelsAndAPlayerWhoMayNotIsFlungWithADrawnHealth) {
  const GameEntry* game = find_game("Fernholt");
  ASSERT_TRUE(game);
  testing::TestServer ts(game->spec(), {.builtin_layer = builtin_layer(nullptr)});
  ts.join("alice");
  ts.join("bob");
  set_up_stone(ts, 0, "Amon");
  set_up_stone(ts, 8, "Barad");
  struct Case {
    const char* player;
    bool travels;
  } cases[] = {{"alice", true}, {"bob", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    ts.teleport(c.player, Vec3f(Vec3s{0, kY, 0}));
    ts->objects().set_hp(ts.server(), ts.ref(c.player), 20);
    TestLink link(ts, c.player);
    ClientEnv client(link, c.player);
    ts.clear_events(c.player);
    ASSERT_TRUE(ts.rightclick(c.player, {0, kY + 2, 2}).ok);
    const auto forms = ts.forms(c.player);
    ASSERT_FALSE(forms.empty());
    client.on_show_form(forms.back().formname, forms.back().formspec);
    const FormInput sent = client.choose("teleports", 2);
    ASSERT_TRUE(sent.ok) << sent.error;
    EXPECT_EQ(sent.fields.at("teleports"), "Barad");
    const Vec3f at = ts.player(c.player).get_pos();
    const int hp = ts.player(c.player).get_hp();
    if (c.travels) {
      EXPECT_EQ(round_to_node(at), (Vec3s{8, kY + 3, 2}));
      EXPECT_EQ(hp, 20);
    } else {
      EXPECT_LE(std::abs(at.x), 50);
      EXPECT_LE(std::abs(at.z - 2), 50);
      EXPECT_GE(at.y, kY + 2 + 20);
      EXPECT_LE(at.y, kY + 2 + 50);
      EXPECT_GE(hp, 1);
      EXPECT_LE(hp, 10);
    }
  }
}

}  // namespace
}  // namespace qv::app
