// Who may open protected doors and trapdoors: owners, keys, bypass; the skeleton key; digging
// rights; dungeon doors that spend a key at each use.
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/doors/tests/fixture.h"

namespace ashenvael::doors::test {
namespace {

// Exercises access to owned doors and trapdoors, then doors that consume keys. The ProtectedDoors
// fixture joins an owner, singleplayer, and a stranger, bob; placing a piece ties it to whoever
// placed it, and cut_key then fills the lock's secret. From there the tests vary what is in the
// hand and the protection_bypass privilege, acting through clicks, digs or the handle that get()
// answers. The dungeon tests build their own worlds, because creative mode is a setting given when
// a World is made.
constexpr Vec3s kPos{0, 1, 0};

ItemStack key_with(const char* secret) {
  ItemStack key("default:key", 1);
  // A null secret leaves the metadata untouched, which gives a key that was never cut for a lock.
  if (secret) key.meta.set("secret", secret);
  return key;
}

// GoogleTest builds a new fixture for each TEST_F, so doors, secrets, privileges and recorded
// violations do not carry over from one test to the next.
class ProtectedDoors : public ::testing::Test {
 protected:
  ProtectedDoors() {
    w.join("singleplayer");
    w.join("bob");
  }
  // The owner cuts a key with a skeleton key; answers its secret.
  std::string cut_key(Vec3s pos = kPos) {
    // Using the skeleton key on the node changes what the owner holds into a key with the lock's
    // secret, so the secret is read from the hand afterwards. The piece must already stand at pos
    // and belong to singleplayer.
    w.ts.wield("singleplayer", "default:skeleton_key");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that answers a string.
    EXPECT_TRUE(w.ts.use("singleplayer", qv::PointedThing::node(pos, pos + Vec3s{0, 0, -1})).ok);
    return default_::key_secret(w.ts.player("singleplayer").get_wielded_item());
  }
  World w;
};

// A refusal shows as a door still at _a, with no sound and no chat line. Then the same player gets
// through by holding the key, first by right-click and then by using the key on the door.
TEST_F(ProtectedDoors, ASteelDoorIsOwnedAndAKeyCutByTheOwnerOpensIt) {
  ASSERT_TRUE(w.place("singleplayer", "doors:door_steel", kPos).ok);
  EXPECT_EQ(w.meta(kPos, "infotext"), "Owned by singleplayer");
  EXPECT_EQ(w.meta(kPos, "doors_owner"), "singleplayer");
  w.ts.wield("bob", "");
  // Reading the sounds also empties the record; this call drops what bob has heard so far, so that
  // the later check sees just his own click.
  w.sounds("bob");
  ASSERT_TRUE(w.ts.rightclick("bob", kPos).ok);
  EXPECT_EQ(w.node(kPos).name, "doors:door_steel_a");
  EXPECT_TRUE(w.sounds("bob").empty());
  EXPECT_TRUE(w.ts.chat_lines("bob").empty());

  const std::string secret = cut_key();
  ASSERT_FALSE(secret.empty());
  EXPECT_EQ(w.meta(kPos, "key_lock_secret"), secret);
  // Bob gets the very key the owner cut, so the next click differs from the refused one in nothing
  // but his hand.
  w.ts.player("bob").set_wielded_item(w.ts.player("singleplayer").get_wielded_item());
  ASSERT_TRUE(w.ts.rightclick("bob", kPos).ok);
  EXPECT_EQ(w.node(kPos).name, "doors:door_steel_b");
  EXPECT_EQ(w.sounds("bob"), std::vector<std::string>{"doors_steel_door_open"});
  // Used on the door, the key asks the lock, which checks the wielded key again.
  ASSERT_TRUE(w.ts.use("bob", qv::PointedThing::node(kPos, kPos + Vec3s{0, 0, -1})).ok);
  EXPECT_EQ(w.node(kPos).name, "doors:door_steel_a");
  w.ts.player("bob").set_wielded_item(key_with("another lock"));
  // The answer of this use is not looked at; the door staying at _a is the evidence that a key
  // with another secret does nothing.
  w.ts.use("bob", qv::PointedThing::node(kPos, kPos + Vec3s{0, 0, -1}));
  EXPECT_EQ(w.node(kPos).name, "doors:door_steel_a");
}

// Both pieces are tried in one world at the same spot, so each round first clears the nodes and
// the records of the round before.
TEST_F(ProtectedDoors, AStrangersSkeletonKeyIsRefusedAndReported) {
  for (const auto& [node, line] : {std::pair{"doors:door_steel", "You do not own this locked door."},
                                   std::pair{"doors:trapdoor_steel", "You do not own this trapdoor."}}) {
    SCOPED_TRACE(node);
    // set_node clears the place without asking for digging rights. A door fills two nodes, so the
    // one above is cleared as well.
    w.ts->set_node(kPos, {"air"});
    w.ts->set_node(kPos + Vec3s{0, 1, 0}, {"air"});
    // The violation list lives in the server's state and grows across rounds; without this the
    // second round would find bob in it twice.
    w.server().state<Violations>().names.clear();
    ASSERT_TRUE(w.place("singleplayer", node, kPos).ok);
    w.ts.wield("bob", "default:skeleton_key");
    w.ts.clear_events("bob");
    w.ts.use("bob", qv::PointedThing::node(kPos, kPos + Vec3s{0, 0, -1}));
    EXPECT_EQ(w.ts.chat_lines("bob"), std::vector<std::string>{line});
    EXPECT_EQ(w.server().state<Violations>().names, std::vector<std::string>{"bob"});
    // The refused key is neither consumed nor turned into a cut key, and the lock gets no secret
    // from a stranger's attempt.
    EXPECT_EQ(w.ts.player("bob").get_wielded_item().name, "default:skeleton_key");
    EXPECT_EQ(w.meta(kPos, "key_lock_secret"), "");
  }
}

// One attempt on one piece. The door field is a short label and not a node name: "steel" and
// "wood" pick the two doors, and anything else falls to the trapdoor.
struct AccessCase {
  const char* who;
  const char* door;
  std::optional<ItemStack> wielded;  // none: an empty hand
  bool bypass;
  bool opens;
};

// The rows show an order of precedence. The bypass privilege wins over everything; failing that, a
// key in the hand decides alone, so even the owner is refused with a key for another lock; with an
// empty hand, ownership decides. The wooden door has no owner and opens to an empty hand, but
// refuses a key.
TEST_F(ProtectedDoors, TheAccessRule) {
  ASSERT_TRUE(w.place("singleplayer", "doors:door_steel", kPos).ok);
  ASSERT_TRUE(w.place("singleplayer", "doors:door_wood", {2, 1, 0}).ok);
  ASSERT_TRUE(w.place("singleplayer", "doors:trapdoor_steel", {-2, 1, 0}).ok);
  const std::string secret = cut_key();
  const std::string trapdoor_secret = cut_key({-2, 1, 0});
  ASSERT_EQ(trapdoor_secret, w.meta({-2, 1, 0}, "key_lock_secret"));
  // The trapdoor was given its own secret when its key was cut. Overwriting it with the steel
  // door's lets one key value serve the rows of both pieces.
  w.ts->map().meta({-2, 1, 0})->set_string("key_lock_secret", secret);
  const AccessCase cases[] = {
      {"singleplayer", "steel", std::nullopt, false, true},
      {"bob", "steel", std::nullopt, false, false},
      {"bob", "steel", key_with(secret.c_str()), false, true},
      {"singleplayer", "steel", key_with("another lock"), false, false},
      {"bob", "steel", key_with(""), false, false},
      {"bob", "steel", key_with(nullptr), false, false},
      {"bob", "steel", std::nullopt, true, true},
      {"singleplayer", "steel", key_with("another lock"), true, true},
      {"bob", "trapdoor", std::nullopt, false, false},
      {"bob", "trapdoor", key_with(secret.c_str()), false, true},
      {"singleplayer", "trapdoor", std::nullopt, false, true},
      {"bob", "wood", std::nullopt, false, true},
      {"singleplayer", "wood", key_with(secret.c_str()), false, false},
      {"bob", "wood", key_with(""), false, false},
  };
  for (const auto& c : cases) {
    // Building a std::string makes these comparisons look at the text; two const char pointers
    // would be compared by address.
    const Vec3s pos = c.door == std::string("steel")  ? kPos
                      : c.door == std::string("wood") ? Vec3s{2, 1, 0}
                                                      : Vec3s{-2, 1, 0};
    SCOPED_TRACE(std::string(c.who) + " " + c.door + " " + (c.wielded ? c.wielded->meta.get("secret") : "hand"));
    // The privileges are read, changed and written back, so the player's others stay. The erase
    // matters because players recur: bob has the bypass in one row and must be refused at the
    // trapdoor two rows later.
    qv::PrivSet privs = w.ts->get_player_privs(c.who);
    if (c.bypass)
      privs.insert("protection_bypass");
    else
      privs.erase("protection_bypass");
    w.ts->set_player_privs(c.who, privs);
    w.ts.player(c.who).set_wielded_item(c.wielded ? *c.wielded : ItemStack());
    auto door = get(w.server(), pos);
    ASSERT_TRUE(door);
    // The pieces are not reset between rows, so success is a flip from the previous state. The
    // owner opens the steel door in the first row, bob is refused in the second, and his key
    // closes it in the third.
    const bool was_open = door->state();
    EXPECT_EQ(door->toggle(w.ts.ref(c.who)), c.opens);
    EXPECT_EQ(door->state(), c.opens ? !was_open : was_open);
  }
}

TEST_F(ProtectedDoors, OnlyTheOwnerOrABypassDigsAProtectedDoor) {
  ASSERT_TRUE(w.place("singleplayer", "doors:door_steel", kPos).ok);
  ASSERT_TRUE(w.place("singleplayer", "doors:trapdoor_steel", {2, 1, 0}).ok);
  // Both players hold the same strong tool, so the tool cannot be the reason why one dig fails and
  // the other succeeds.
  w.ts.wield("bob", "default:pick_diamond");
  w.ts.wield("singleplayer", "default:pick_diamond");
  for (Vec3s pos : {kPos, Vec3s{2, 1, 0}}) {
    EXPECT_FALSE(w.ts.dig("bob", pos).ok);
    EXPECT_NE(w.node(pos).name, "air");
  }
  // The strangers' refusals come first because both pieces must still stand for them. The trapdoor
  // is then kept for bob, whose same dig succeeds once he has the privilege.
  EXPECT_TRUE(w.ts.dig("singleplayer", kPos).ok);
  EXPECT_EQ(w.node(kPos).name, "air");
  EXPECT_EQ(w.node(kPos + Vec3s{0, 1, 0}).name, "air");
  w.grant("bob", "protection_bypass");
  EXPECT_TRUE(w.ts.dig("bob", {2, 1, 0}).ok);
  EXPECT_EQ(w.node({2, 1, 0}).name, "air");
}

// The taken field is how many items leave the placed stack of five: 5 - 1 leaves 4 normally, and 5
// - 0 leaves 5 in creative mode.
struct CreativeCase {
  bool creative;
  int taken;
};

TEST(ProtectedTrapdoor, PlacingTakesAnItemExceptInCreativeMode) {
  for (const auto& c : {CreativeCase{false, 1}, CreativeCase{true, 0}}) {
    World w({{"watch", {}, watch_violations}}, {.settings = {{"creative_mode", c.creative ? "true" : "false"}}});
    w.join("alice");
    ASSERT_TRUE(w.place("alice", "doors:trapdoor_steel 5", kPos).ok);
    EXPECT_EQ(w.node(kPos).name, "doors:trapdoor_steel");
    EXPECT_EQ(w.meta(kPos, "infotext"), "Owned by alice");
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 5 - c.taken);
  }
}

struct DungeonCase {
  const char* door;
  const char* key;
};

// Each use spends one key, opening or closing, in creative mode too; without it nothing happens.
TEST(DungeonDoors, EachUseSpendsAKey) {
  const DungeonCase cases[] = {{"doors:door_locked", "quivratools:key"},
                               {"doors:door_retro", "quivratools:retro_key"},
                               {"doors:door_boss_locked", "quivratools:key_boss"}};
  auto fake_keys = [](qv::ModContext& ctx) {
    // The leading colon is registration syntax and not part of the stored name: the doors and the
    // hands below use the names without it.
    for (const char* key : {":quivratools:key", ":quivratools:retro_key", ":quivratools:key_boss"})
      ctx.registry().register_craftitem(key, {.description = "Key"});
  };
  for (const bool creative : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.door) + (creative ? " creative" : ""));
      World w({{"quivratools", {}, fake_keys}}, {.settings = {{"creative_mode", creative ? "true" : "false"}}});
      w.join("alice");
      ASSERT_TRUE(w.place("alice", c.door, kPos).ok);
      // The other doors' keys are among the wrong items, so a door that took just any key would
      // fail here. For door_retro none of the four is skipped.
      for (const char* other : {"", "default:stick", "quivratools:key_boss", "quivratools:key"}) {
        if (other == std::string(c.key)) continue;
        w.ts.wield("alice", other);
        w.ts.rightclick("alice", kPos);
        EXPECT_EQ(w.node(kPos).name, std::string(c.door) + "_a") << other;
      }
      // Starting from 3 keys, opening leaves 2 and closing leaves 1.
      w.ts.wield("alice", std::string(c.key) + " 3");
      w.ts.rightclick("alice", kPos);
      EXPECT_EQ(w.node(kPos).name, std::string(c.door) + "_b");
      EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2);
      w.ts.rightclick("alice", kPos);
      EXPECT_EQ(w.node(kPos).name, std::string(c.door) + "_a");
      EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
      // The handle opens a dungeon door without a key.
      EXPECT_TRUE(get(w.server(), kPos)->open());
    }
  }
}

// The second item meets the door that the first click opened, so the check compares with the name
// before the click instead of expecting a fixed one.
TEST(DungeonDoors, TheBossDoorIsPlain) {
  World w;
  w.join("alice");
  ASSERT_TRUE(w.place("alice", "doors:door_boss", kPos).ok);
  for (const char* item : {"", "default:stick"}) {
    w.ts.wield("alice", item);
    const std::string before = w.node(kPos).name;
    w.ts.rightclick("alice", kPos);
    EXPECT_NE(w.node(kPos).name, before) << item;
  }
}

}  // namespace
}  // namespace ashenvael::doors::test
