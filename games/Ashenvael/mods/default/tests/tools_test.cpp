// Tools: dig times and reach of each material, digging through the server, and the keys.
#include <gtest/gtest.h>

#include "engine/content/dig.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

// The tests on this fixture only read the registry, so sharing a world cannot make one depend on
// another. A test that digs, places or wears items should build its own World, as the later ones
// do.
class Tools : public SharedWorldTest<Tools> {
 protected:
  // Seconds to dig the node with the tool ("" = the hand); negative when it cannot.
  float dig_time(const std::string& tool, const std::string& node) {
    // The time is computed from the node's groups and the item's capabilities alone, with no
    // player or map involved. Both names must be registered and the item must have
    // tool_capabilities, because the pointers are used unchecked.
    const qv::ItemDef* t = reg().item(tool);
    const qv::NodeDef* n = reg().node_def(node);
    qv::DigParams p = qv::get_dig_params(n->groups, *t->tool_capabilities);
    // Failure is marked by the sign, because 0 is a real result: a sapling dug by hand takes 0
    // seconds.
    return p.diggable ? p.time : -1;
  }
};

TEST_F(Tools, WhoDigsWhatAndHowFast) {
  struct Case {
    const char* tool;
    const char* node;
    float seconds;  // < 0: cannot
  } cases[] = {
      {"", "default:tree", 3.5f},          {"", "default:dirt", 0.7f},
      {"", "default:stone", -1},           {"", "default:leaves", 0.4f},
      {"", "default:sapling", 0},          {"default:pick_wood", "default:stone", 1.6f},
      {"default:pick_wood", "default:stone_with_iron", -1},
      {"default:pick_stone", "default:stone_with_iron", 2.0f},
      {"default:pick_stone", "default:obsidian", -1},
      {"default:pick_steel", "default:obsidian", 4.0f},
      {"default:pick_steel", "default:diamondblock", -1},
      {"default:pick_mese", "default:diamondblock", 2.4f},
      {"default:pick_diamond", "default:stone", 0.5f / 3},  // two levels above: a third of the time
      {"default:shovel_wood", "default:dirt", 0.6f},       {"default:axe_stone", "default:tree", 2.0f},
      {"default:sword_steel", "default:leaves", 0.35f / 2},
  };
  for (const Case& c : cases) {
    // Negative rows check only that the tool cannot dig, not the exact value. A row with 0 seconds
    // goes to the other branch and must be diggable.
    if (c.seconds < 0)
      EXPECT_LT(dig_time(c.tool, c.node), 0) << c.tool << " on " << c.node;
    else
      EXPECT_NEAR(dig_time(c.tool, c.node), c.seconds, 1e-4) << c.tool << " on " << c.node;
  }
}

TEST_F(Tools, BetterMaterialsDigFasterAndHitHarder) {
  // Steel and diamond are not part of this ordering; the loop at the end covers them, but only for
  // their registration as tools.
  const char* order[] = {"wood", "stone", "bronze", "mese"};
  const std::pair<const char*, const char*> kinds[] = {
      {"pick", "default:stone"}, {"shovel", "default:dirt"}, {"axe", "default:wood"}, {"sword", "default:leaves"}};
  for (auto [kind, node] : kinds) {
    // The limits start over for each kind, since a pick's time on stone says nothing about a
    // shovel's on dirt. 1e9 and 0 let the first material pass.
    float last_time = 1e9f;
    int last_damage = 0;
    for (const char* mat : order) {
      const std::string tool = std::string("default:") + kind + "_" + mat;
      // Stops here on an unregistered name, before dig_time would use the null item.
      ASSERT_TRUE(reg().item(tool)) << tool;
      const float t = dig_time(tool, node);
      EXPECT_GT(t, 0) << tool;
      // Ties are allowed for both time and damage: a better material may equal the one before it
      // but must not fall behind.
      EXPECT_LE(t, last_time) << tool;
      // at() throws when a tool has no "fleshy" damage, so a missing group fails the test instead
      // of counting as 0.
      const int dmg = reg().item(tool)->tool_capabilities->damage_groups.at("fleshy");
      EXPECT_GE(dmg, last_damage) << tool;
      last_time = t;
      last_damage = dmg;
    }
  }
  for (const char* mat : {"wood", "stone", "steel", "bronze", "mese", "diamond"})
    for (const char* kind : {"pick", "shovel", "axe", "sword"})
      EXPECT_EQ(reg().item(std::string("default:") + kind + "_" + mat)->type, qv::ItemDef::Type::Tool);
}

TEST(ToolsInPlay, DiggingNeedsTheRightToolAndWearsIt) {
  World w;
  w.join_near_origin();
  auto& ts = w.ts;
  ts.set_layers({0, 0, 0}, {"xx"}, {{'x', "default:stone"}});
  ts.wield("alice", "");
  // The failed dig comes first and must leave the node in place, because the wooden pick then digs
  // the same one.
  EXPECT_FALSE(ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(ts.node({0, 0, 0}), "default:stone");
  ts.wield("alice", "default:pick_wood");
  ASSERT_TRUE(ts.dig("alice", {0, 0, 0}).ok);
  EXPECT_EQ(ts.node({0, 0, 0}), "air");
  EXPECT_GT(ts.player("alice").get_wielded_item().wear, 0);
  // Exactly one cobble shows that the refused attempt by hand yielded nothing and that stone drops
  // cobble rather than itself.
  EXPECT_EQ(ts.player("alice").inventory().get_list("main")->count_item("default:cobble"), 1);
}

// A lockable test node: the owner binds it with the skeleton key; keys report their use.
struct LockLog {
  // One entry per key use, "open" or "refused", in order. It lives in the server's state, so the
  // hooks and the test reach the same log.
  std::vector<std::string> used;
};

void lock_mod(qv::ModContext& ctx) {
  qv::NodeDef def{.description = "Lock", .groups = {{"cracky", 3}}};
  def.ext.set(KeyHooks{
      .on_key_use = [](Server& s, Vec3s pos, ObjectHandle player) {
        // The secret is read from whatever the player wields at that moment, so the key must still
        // be in hand when the hook runs.
        const std::string secret = key_secret(s.objects().get_player(player)->get_wielded_item());
        s.state<LockLog>().used.push_back(secret == s.map().meta(pos)->get_string("key_lock_secret") ? "open" : "refused");
      },
      .on_skeleton_key_use = [](Server& s, Vec3s pos, ObjectHandle player,
                                const std::string& fresh) -> std::optional<KeyLock> {
        qv::NodeMeta* meta = s.map().meta(pos);
        // Refused before anything is written, so an attempt by someone else leaves the lock
        // without a secret.
        if (s.objects().get_player(player)->name() != "alice") return std::nullopt;
        // The fresh secret is used only the first time. Later skeleton keys get the stored one
        // back, so keys made earlier go on matching the lock.
        if (meta->get_string("key_lock_secret").empty()) meta->set_string("key_lock_secret", fresh);
        return KeyLock{meta->get_string("key_lock_secret"), "a test lock", "alice"};
      }});
  ctx.registry().register_node("lockmod:lock", std::move(def));
}

TEST(Keys, SkeletonKeyYieldsAKeyThatOpensItsLock) {
  World w({{"lockmod", {}, lock_mod}});
  w.join_near_origin("alice");
  w.join_near_origin("bob");
  auto& ts = w.ts;
  ts->set_node({0, 0, 0}, {"lockmod:lock", 0, 0});
  ts.wield("bob", "default:skeleton_key");
  // Bob tries while the lock has no secret yet, so it is the owner check that turns him away.
  ts.use("bob", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(ts.player("bob").get_wielded_item().name, "default:skeleton_key");  // not the owner
  ts.wield("alice", "default:skeleton_key");
  ts.use("alice", qv::PointedThing::node({0, 0, 0}, {0, 1, 0}));
  // Using the skeleton key has replaced it in alice's hand with the finished key.
  const qv::ItemStack key = ts.player("alice").get_wielded_item();
  ASSERT_EQ(key.name, "default:key");
  EXPECT_EQ(key_secret(key), ts->map().meta({0, 0, 0})->get_string("key_lock_secret"));
  EXPECT_EQ(key.meta.get("secret").size(), 32u);
  EXPECT_EQ(key.get_description(w.reg()), "Key to alice's a test lock");
  // A key is tried on a lock by placing it against the node, not by use(); this is the call that
  // logs "open".
  ASSERT_TRUE(ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  // Bob gets a plain key that was not made from this lock, so its secret does not match and the
  // log gains "refused".
  ts.wield("bob", "default:key");
  ts.place("bob", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(ts->state<LockLog>().used, (std::vector<std::string>{"open", "refused"}));
}

}  // namespace
}  // namespace ashenvael::default_::test

namespace ashenvael::default_::test {
namespace {

// A stand-in for the crop framework: its soil and a hoe that uses the base mod's action.
void farming_mod(qv::ModContext& ctx) {
  ctx.registry().register_node("farming:soil", {.description = "Soil", .groups = {{"crumbly", 3}, {"soil", 2}}});
  // The hoe passes 30 to the base action, and the wear expected at the end of the test below
  // depends on it.
  ctx.registry().register_tool("farming:hoe", {.description = "Hoe",
                                               .on_use = [](Server& s, ItemStack st, ObjectHandle u,
                                                            const PointedThing& pt) { return hoe_on_use(s, st, u, pt, 30); }});
}

TEST(Hoe, TillsOnlyOpenSoilFromAbove) {
  World w({{"farming", {}, farming_mod}});
  w.join_near_origin();
  auto& ts = w.ts;
  // The second layer puts dirt on top of the stone at x 2, so the last case tills a node at y 1.
  ts.set_layers({0, 0, 0}, {"gdx", "..d"}, {{'g', "default:dirt_with_grass"}, {'d', "default:dirt"}, {'x', "default:stone"}});
  ts.wield("alice", "farming:hoe");
  struct Case {
    Vec3s under, above;
    const char* after;
  } cases[] = {
      {{0, 0, 0}, {0, 1, 0}, "farming:soil"},
      {{1, 0, 0}, {1, 0, -1}, "default:dirt"},  // a side face
      {{2, 0, 0}, {2, 1, 0}, "default:stone"},  // no soil
      {{2, 1, 0}, {2, 2, 0}, "farming:soil"},
  };
  // In the side face case the dirt has nothing over it and would till from above; only the face
  // pointed at differs.
  for (const Case& c : cases) {
    ts.use("alice", qv::PointedThing::node(c.under, c.above));
    EXPECT_EQ(ts.node(c.under), c.after) << qv::to_string(c.under);
  }
  // One hoe is used for all four cases, and only the two that till add wear, each kMaxWear / 29
  // for a hoe of 30. The division is done first, so its rounding is doubled as well.
  EXPECT_EQ(ts.player("alice").get_wielded_item().wear, 2 * (qv::kMaxWear / 29));
}

}  // namespace
}  // namespace ashenvael::default_::test
