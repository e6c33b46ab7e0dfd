// The tomb rules under a second game's parameters: a take that empties the tomb shares it, a
// punch that empties it leaves it standing, a share time of 0 never shares, and no privilege
// passes the owner rule.
#include "builtin/game/tombs.h"

#include <gtest/gtest.h>

#include "builtin/game/tests/fixture.h"
#include "engine/world/node_meta.h"

namespace qv::builtin {
namespace {

constexpr Vec3s kAt{1, 1, 0};

// No bypass privilege, no item for an emptying punch and no removal are set, so those rules keep
// their defaults.
TombRules grave_rules(double share) {
  return {.share_time = share, .zero_share_never = true, .shared_suffix = "'s old bones"};
}

// Builds a world with one tomb owned by alice, holding five lumps, with its timer set to 10
// seconds. Both players stand close by. The share time is the only thing that differs between
// tests.
std::unique_ptr<testing::TestServer> grave_world(double share) {
  auto ts = test::make_server({}, [share](ModContext& ctx) {
    NodeDef def{.groups = {{"dig_immediate", 3}}};
    apply_tomb_rules(def, grave_rules(share));
    ctx.registry().register_node("t:grave", std::move(def));
  });
  for (const char* who : {"alice", "bob"}) {
    ts->join(who);
    ts->teleport(who, {0.5f, 1, -2});
  }
  ts->server().set_node(kAt, {"t:grave", 0, 0});
  NodeMeta* m = ts->server().map().meta(kAt);
  m->set_string("owner", "alice");
  m->set_string("infotext", "Pile of Bones");
  m->inventory().set_size("main", 32);
  m->inventory().set_stack("main", 0, ItemStack("t:lump", 5));
  ts->server().map().start_timer(kAt, 10);
  return ts;
}

const NodeMeta& meta(testing::TestServer& ts) { return *ts->map().find_meta(kAt); }

TEST(TombRules, AnEmptyingTakeSharesAnEmptyingPunchKeepsTheOwner) {
  auto ts = grave_world(1200);
  // Moving all five empties the list, so after_take runs share: the owner is cleared and the name
  // goes into the infotext.
  ts->server().inventory_move(ts->ref("alice"), InventoryLocation::node(kAt), "main", 0,
                              InventoryLocation::current_player(), "main", 5, 5);
  EXPECT_EQ(ts->node(kAt), "t:grave");
  EXPECT_EQ(meta(*ts).get_string("owner"), "");
  EXPECT_EQ(meta(*ts).get_string("infotext"), "alice's old bones");

  auto punched = grave_world(1200);
  // The punch moves the lumps too, but goes through neither the take callback nor share. With no
  // item set for an emptied tomb, it returns before the node is removed.
  punched->punch_node("alice", kAt);
  EXPECT_EQ(punched->node(kAt), "t:grave");
  EXPECT_TRUE(meta(*punched).inventory().is_empty("main"));
  EXPECT_EQ(meta(*punched).get_string("owner"), "alice");
  EXPECT_EQ(punched->player("alice").inventory().get_list("main")->count_item("t:lump"), 5);
}

TEST(TombRules, NoPrivilegePassesWithoutABypassAndAZeroShareTimeNeverShares) {
  auto ts = grave_world(0);
  PrivSet privs = ts->server().get_player_privs("bob");
  privs.insert("protection_bypass");
  ts->server().set_player_privs("bob", privs);
  // Bob holds protection_bypass, but the rules name no bypass privilege, so holding it counts for
  // nothing.
  EXPECT_FALSE(tomb_owner_passes(ts->server(), kAt, ts->ref("bob"), grave_rules(0)));
  // This runs past the 10 seconds. tomb_timer sees a share time of 0 and returns false, so the
  // tomb keeps its owner and the timer is not started again.
  ts->step(30, 5.0f);
  EXPECT_EQ(meta(*ts).get_string("owner"), "alice");
  EXPECT_FALSE(ts->server().map().timer(kAt).is_started());
}

}  // namespace
}  // namespace qv::builtin
