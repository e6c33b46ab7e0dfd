// The chest and the locked chest: forms, the locked chest's access rule, keys, digging,
// log lines and explosions.
#include <gtest/gtest.h>

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/storage_nodes.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::default_::test {
namespace {

using qv::InventoryLocation;
using qv::ItemStack;

// Protection violations as the engine hears of them.
struct Violations {
  // One entry for each violation, in order and with repeats. It lives in the server's state, where
  // the tests read it back with ts()->state<Violations>().
  std::vector<std::string> names;
};

// Passed to World as the set-up function of a small extra mod, so it is listening before a test
// acts. Only the player's name is kept; the position is dropped.
void watch_violations(qv::ModContext& ctx) {
  ctx.on(ctx.server().events().on_protection_violation,
         [](qv::Server& s, Vec3s, const std::string& name) { s.state<Violations>().names.push_back(name); });
}

// alice places the chest at kPos on a stone floor; bob stands beside her.
class Chests : public ::testing::Test {
 protected:
  // The floor is one layer at y 0, three rows of 12 stones from x -2 and z -2. The access test
  // needs that width, as it sets ten chests side by side.
  Chests() : w({{"watch", {}, watch_violations}}) {
    w.join_near_origin("alice");
    w.join_near_origin("bob");
    w.ts.set_layers({-2, 0, -2}, {std::string(12, 's') + "\n" + std::string(12, 's') + "\n" + std::string(12, 's')},
                    {{'s', "default:stone"}});
  }
  qv::testing::TestServer& ts() { return w.ts; }
  // Places against the node below, so for kPos at y 1 it points at the stone at y 0; pos needs
  // something solid beneath it. A failed ASSERT leaves only this helper, and the test goes on.
  void place(const std::string& who, const char* node, Vec3s pos) {
    ts().wield(who, node);
    ASSERT_TRUE(ts().place(who, pos - Vec3s{0, 1, 0}, pos).ok);
    ASSERT_EQ(ts().node(pos), node);
  }
  // For positions whose node has metadata, such as a chest already placed; the pointer is
  // dereferenced directly.
  qv::NodeMeta& meta(Vec3s pos = kPos) { return *ts()->map().meta(pos); }
  // Moves slot 5 of the player's "main" (not the wielded slot) into the chest's slot 0.
  bool put(const std::string& who, const std::string& item, Vec3s pos = kPos) {
    auto& inv = ts().player(who).inventory();
    // Overwrites the slot, so what an earlier refused put left there does not add up.
    inv.set_stack("main", 5, ItemStack::from_string(w.reg(), item));
    return ts()
        ->inventory_move(ts().ref(who), InventoryLocation::player(who), "main", 5, InventoryLocation::node(pos), "main",
                         0, 0)
        .ok;
  }
  // The reverse of put, from the chest's slot 0 to the player's slot 6, so a taken stack does not
  // mix with the one put() sets up in slot 5. The result tells whether the move was allowed.
  bool take(const std::string& who, Vec3s pos = kPos) {
    return ts()
        ->inventory_move(ts().ref(who), InventoryLocation::node(pos), "main", 0, InventoryLocation::player(who), "main",
                         6, 0)
        .ok;
  }
  // The forms shown to the player since the last call.
  std::vector<qv::FormEvent> forms(const std::string& who) {
    // A copy, made before clear_events empties the player's record.
    auto f = ts().forms(who);
    ts().clear_events(who);
    return f;
  }
  // alice cuts a key for the chest with a skeleton key; answers the key.
  ItemStack cut_key(Vec3s pos = kPos) {
    ts().wield("alice", "default:skeleton_key");
    EXPECT_TRUE(ts().use("alice", qv::PointedThing::node(pos, pos + Vec3s{0, 1, 0})).ok);
    // Using the skeleton key on the chest puts the cut key in alice's hand, so the wielded item is
    // the result. She goes on holding it, which matters to a later check of her access.
    return ts().player("alice").get_wielded_item();
  }
  // An empty secret leaves the field unset, which gives a key that was never cut for a lock.
  static ItemStack key_with(const std::string& secret) {
    ItemStack key("default:key", 1);
    if (!secret.empty()) key.meta.set("secret", secret);
    return key;
  }
  static constexpr Vec3s kPos{0, 1, 0};
  // gtest builds the fixture anew for each test, so chests, logs and violations do not carry over.
  World w;
};

TEST_F(Chests, ChestStoresThirtyTwoStacksThroughItsForm) {
  place("alice", "default:chest", kPos);
  // 32 slots match the 8 by 4 list that the form shows.
  EXPECT_EQ(meta().inventory().get_size("main"), 32);
  EXPECT_EQ(meta().get_string("formspec"),
            "size[8.2,8.5]\n"
            "dialog[0,0;0,0;bg_no_title2.png;]\n"
            "list[current_name;main;0.15,0.2;8,4;]\n"
            "list[current_player;main;0.15,4.4;8,4;]\n"
            "listring[current_name;main]\n"
            "listring[current_player;main]");
  // bob did not place the chest, so this also shows that it has no owner rule.
  ASSERT_TRUE(ts().rightclick("bob", kPos).ok);
  const auto shown = forms("bob");
  ASSERT_EQ(shown.size(), 1u);
  // The form name holds the node's position because this form comes from the node's metadata; the
  // locked chest's form has a fixed name instead.
  EXPECT_EQ(shown[0].formname, "nodemeta:0,1,0");
  // Everyone fills and empties it.
  EXPECT_TRUE(put("bob", "default:dirt 5"));
  EXPECT_EQ(meta().inventory().get_stack("main", 0).to_string(), "default:dirt 5");
  EXPECT_TRUE(take("alice"));
  EXPECT_EQ(ts().player("alice").inventory().get_stack("main", 6).to_string(), "default:dirt 5");
}

TEST_F(Chests, PlacingALockedChestMakesThePlacerItsOwner) {
  place("alice", "default:chest_locked", kPos);
  EXPECT_EQ(meta().get_string("owner"), "alice");
  EXPECT_EQ(meta().get_string("infotext"), "Locked Chest (owned by alice)");
  EXPECT_EQ(meta().get_string("key_lock_secret"), "");
  EXPECT_EQ(meta().get_string("formspec"), "");  // the script shows its form
  EXPECT_EQ(meta().inventory().get_size("main"), 32);
  // Set without a placer: nobody owns it, so only the privilege opens it.
  ts()->set_node({2, 1, 0}, {"default:chest_locked", 0, 0});
  EXPECT_EQ(meta({2, 1, 0}).get_string("owner"), "");
  EXPECT_FALSE(has_locked_chest_privilege(ts().server(), meta({2, 1, 0}), ts().ref("alice")));
  EXPECT_FALSE(has_locked_chest_privilege(ts().server(), meta({2, 1, 0}), qv::ObjectHandle{}));
}

// Who may open, fill and empty a locked chest of alice's.
TEST_F(Chests, LockedChestAccessRule) {
  struct Case {
    const char* name;
    const char* who;
    bool bypass;
    // What the player holds: nothing, the key cut for this chest, a key with some other secret, or
    // a key with no secret.
    enum class Key { None, Matching, Wrong, Empty } key;
    bool keyed;  // the chest has a lock secret
    bool allowed;
  };
  using K = Case::Key;
  // The order of the rules shows in these rows. The bypass privilege wins even with a wrong key in
  // hand. Otherwise a held key decides before ownership, so alice is refused at her own chest
  // while she holds a wrong one. A key without a secret does not open a chest without one, though
  // the two are equally empty.
  const Case cases[] = {
      {"owner", "alice", false, K::None, true, true},
      {"stranger", "bob", false, K::None, true, false},
      {"stranger with bypass", "bob", true, K::None, true, true},
      {"stranger with bypass and a wrong key", "bob", true, K::Wrong, true, true},
      {"matching key", "bob", false, K::Matching, true, true},
      {"wrong key", "bob", false, K::Wrong, true, false},
      {"owner with a wrong key", "alice", false, K::Wrong, true, false},
      {"key without a secret", "bob", false, K::Empty, true, false},
      {"key without a secret, unkeyed chest", "bob", false, K::Empty, false, false},
      {"owner with a key without a secret", "alice", false, K::Empty, false, false},
  };
  int x = -2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new chest, at x -2 to 7, so contents and lock secrets do not pass from one
    // case to the next.
    const Vec3s pos{x++, 1, 0};
    for (const char* name : {"alice", "bob"}) ts().teleport(name, {pos.x + 0.5f, 1, -1.5f});
    place("alice", "default:chest_locked", pos);
    // Cutting the key is also what gives the chest its secret, so it happens for each keyed case,
    // even when the key is not used. It comes before the hands are set, because it changes what
    // alice holds.
    ItemStack matching = c.keyed ? cut_key(pos) : ItemStack();
    ts().wield("alice", "");
    ts()->set_player_privs(c.who, c.bypass ? qv::PrivSet{"interact", "protection_bypass"} : qv::PrivSet{"interact"});
    switch (c.key) {
      case K::None: ts().wield(c.who, ""); break;
      case K::Matching: ts().player(c.who).set_wielded_item(matching); break;
      case K::Wrong: ts().player(c.who).set_wielded_item(key_with("0123456789abcdef")); break;
      case K::Empty: ts().player(c.who).set_wielded_item(key_with("")); break;
    }
    // The rule is asked directly first, then through opening, putting and taking, which must all
    // give the same answer.
    EXPECT_EQ(has_locked_chest_privilege(ts().server(), meta(pos), ts().ref(c.who)), c.allowed);
    // Throws away earlier forms, so that only those shown by the next right-click are counted.
    forms(c.who);
    ts().rightclick(c.who, pos);
    const auto shown = forms(c.who);
    ASSERT_EQ(shown.size(), c.allowed ? 1u : 0u);
    if (c.allowed) {
      EXPECT_EQ(shown[0].formname, "default:chest_locked");
      EXPECT_EQ(shown[0].formspec, locked_chest_form(pos));
    }
    EXPECT_EQ(put(c.who, "default:dirt 3", pos), c.allowed);
    EXPECT_EQ(meta(pos).inventory().get_stack("main", 0).count, c.allowed ? 3 : 0);
    // A refused action moves nothing and says nothing.
    EXPECT_TRUE(ts().chat_lines(c.who).empty());
    // Filled directly, past the access rule, so that take() has something to move even where put()
    // was refused.
    meta(pos).inventory().set_stack("main", 0, ItemStack("default:dirt", 2));
    EXPECT_EQ(take(c.who, pos), c.allowed);
    // Takes the bypass away again, so that it does not reach the next case.
    ts()->set_player_privs("bob", {"interact"});
  }
}

// The chest's list is named by position, where the plain chest's form says current_name. The
// negative x shows that signs are kept.
TEST_F(Chests, LockedChestFormNamesItsPosition) {
  EXPECT_EQ(locked_chest_form({-3, 12, 40}),
            "size[8.2,8.5]\n"
            "dialog[0,0;0,0;bg_no_title2.png;]\n"
            "list[nodemeta:-3,12,40;main;0.15,0.2;8,4;]\n"
            "list[current_player;main;0.15,4.4;8,4;]");
}

TEST_F(Chests, SkeletonKeyCutsKeysForTheOwnerOnly) {
  place("alice", "default:chest_locked", kPos);
  const ItemStack first = cut_key();
  ASSERT_EQ(first.name, "default:key");
  const std::string secret = key_secret(first);
  EXPECT_FALSE(secret.empty());
  EXPECT_EQ(meta().get_string("key_lock_secret"), secret);
  // A second skeleton key cuts another key for the same lock.
  EXPECT_EQ(key_secret(cut_key()), secret);
  // bob's skeleton key: refused, reported, and he keeps his skeleton key.
  ts().wield("bob", "default:skeleton_key");
  // Removes earlier chat, as the refusal below is compared with the full list of lines.
  ts().clear_events("bob");
  ts().use("bob", qv::PointedThing::node(kPos, kPos + Vec3s{0, 1, 0}));
  EXPECT_EQ(ts().player("bob").get_wielded_item().name, "default:skeleton_key");
  EXPECT_EQ(ts().chat_lines("bob"), std::vector<std::string>{"You do not own this chest."});
  EXPECT_EQ(ts()->state<Violations>().names, std::vector<std::string>{"bob"});
  // The refused attempt must not have cut a new secret, or alice's keys would stop working.
  EXPECT_EQ(meta().get_string("key_lock_secret"), secret);
}

TEST_F(Chests, KeyUseOpensWhenTheSecretMatches) {
  place("alice", "default:chest_locked", kPos);
  const ItemStack key = cut_key();
  // Takes the hook from the node definition and calls it directly, so the lock is tested apart
  // from the use action; the next test goes through that action.
  const KeyHooks* hooks = w.reg().node_def("default:chest_locked")->ext.get<KeyHooks>();
  ASSERT_TRUE(hooks && hooks->on_key_use);
  for (auto [stack, opens] :
       {std::pair{key, true}, std::pair{key_with("other"), false}, std::pair{key_with(""), false}}) {
    ts().player("bob").set_wielded_item(stack);
    forms("bob");
    // The key is not passed in: the hook gets only the player, so the key must be in bob's hand
    // before the call.
    hooks->on_key_use(ts().server(), kPos, ts().ref("bob"));
    EXPECT_EQ(forms("bob").size(), opens ? 1u : 0u) << key_secret(stack);
  }
}

// Using a key on a locked chest (the use action, no sneaking) asks the chest's lock.
TEST_F(Chests, UsingAKeyOnTheChestOpensItWhenTheSecretMatches) {
  place("alice", "default:chest_locked", kPos);
  const ItemStack key = cut_key();
  const qv::PointedThing chest = qv::PointedThing::node(kPos, kPos + Vec3s{0, 1, 0});
  for (auto [stack, opens] : {std::pair{key, true}, std::pair{key_with("other"), false}}) {
    ts().player("bob").set_wielded_item(stack);
    forms("bob");
    ts().use("bob", chest);
    const auto shown = forms("bob");
    ASSERT_EQ(shown.size(), opens ? 1u : 0u) << key_secret(stack);
    if (opens) {
      // The form must list this chest's position, which shows that the key opened the chest it was
      // used on.
      EXPECT_NE(shown[0].formspec.find("list[nodemeta:0,1,0;main;"), std::string::npos);
    }
  }
}

// Tests the two conditions apart: a full chest refuses even its owner, and an emptied locked chest
// still refuses bob.
TEST_F(Chests, DiggingNeedsAnEmptyChestAndAccess) {
  place("alice", "default:chest", kPos);
  place("alice", "default:chest_locked", {1, 1, 0});
  ASSERT_TRUE(put("alice", "default:dirt"));
  ASSERT_TRUE(put("alice", "default:dirt", {1, 1, 0}));
  ts().wield("alice", "");
  EXPECT_FALSE(ts().dig("alice", kPos).ok);
  EXPECT_FALSE(ts().dig("alice", {1, 1, 0}).ok);
  // Replaces the contents with 32 empty stacks, which keeps the list at its full size.
  meta().inventory().set_list("main", std::vector<ItemStack>(32));
  meta({1, 1, 0}).inventory().set_list("main", std::vector<ItemStack>(32));
  EXPECT_FALSE(ts().dig("bob", {1, 1, 0}).ok);
  EXPECT_EQ(ts().node({1, 1, 0}), "default:chest_locked");
  EXPECT_TRUE(ts().dig("alice", {1, 1, 0}).ok);
  EXPECT_TRUE(ts().dig("bob", kPos).ok);
  EXPECT_EQ(ts().player("bob").inventory().get_list("main")->count_item("default:chest"), 1);
}

TEST_F(Chests, InventoryActionsAreLogged) {
  place("alice", "default:chest", kPos);
  place("alice", "default:chest_locked", {1, 1, 0});
  put("bob", "default:dirt 2");
  take("bob");
  // The take above emptied slot 0, so it is filled again to give the move within the chest
  // something to carry.
  put("bob", "default:cobble");
  ts()->inventory_move(ts().ref("bob"), InventoryLocation::node(kPos), "main", 0, InventoryLocation::node(kPos), "main",
                       7, 0);
  put("alice", "default:wood", {1, 1, 0});
  take("alice", {1, 1, 0});
  put("alice", "default:wood", {1, 1, 0});
  ts()->inventory_move(ts().ref("alice"), InventoryLocation::node({1, 1, 0}), "main", 0,
                       InventoryLocation::node({1, 1, 0}), "main", 7, 0);
  // The lines name the item without its count: "default:dirt 2" is logged as default:dirt.
  for (const char* line : {"bob moves default:dirt to chest at (0,1,0)", "bob takes default:dirt from chest at (0,1,0)",
                           "bob moves stuff in chest at (0,1,0)", "alice moves default:wood to locked chest at (1,1,0)",
                           "alice takes default:wood from locked chest at (1,1,0)"})
    EXPECT_TRUE(ts().log_contains(qv::LogLevel::Action, line)) << line;
  // Moves within the locked chest are not logged.
  EXPECT_FALSE(ts().log_contains(qv::LogLevel::Action, "stuff in locked chest"));
  // Shows that the move did take place, so the missing log line is not due to a refusal.
  EXPECT_EQ(meta({1, 1, 0}).inventory().get_stack("main", 7).name, "default:wood");
}

TEST_F(Chests, AnExplosionDestroysTheChestButNotTheLockedChest) {
  place("alice", "default:chest", kPos);
  place("alice", "default:chest_locked", {1, 1, 0});
  put("alice", "default:dirt 7");
  put("alice", "default:wood 3", {1, 1, 0});
  // The locked chest has to withstand a blast with a given intensity and one without.
  for (std::optional<float> intensity : {std::optional<float>(2.5f), std::optional<float>()}) {
    const BlastHook* locked = blast_hook_of(w.reg().node_def("default:chest_locked"));
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->on_blast(ts().server(), {1, 1, 0}, intensity).empty());
    EXPECT_EQ(ts().node({1, 1, 0}), "default:chest_locked");
    EXPECT_EQ(meta({1, 1, 0}).inventory().get_stack("main", 0).to_string(), "default:wood 3");
  }
  const BlastHook* chest = blast_hook_of(w.reg().node_def("default:chest"));
  ASSERT_TRUE(chest);
  // on_blast removes the node itself and returns what falls out, first the contents and then the
  // chest.
  const auto drops = chest->on_blast(ts().server(), kPos, std::nullopt);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0].to_string(), "default:dirt 7");
  EXPECT_EQ(drops[1].to_string(), "default:chest");
  EXPECT_EQ(ts().node(kPos), "air");
}

}  // namespace
}  // namespace ashenvael::default_::test
