// Big chests: which placements join, the facing and the halves' places, the contents and the
// form, the halves' rebuild and removal, locked big chests, joins over what stands there, digging and
// blasts.
#include "games/Ashenvael/mods/paired_chests/paired_chests.h"

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::paired_chests {
namespace {

using qv::ItemStack;
using qv::Vec3s;

// The path climbs three levels, from the source file to tests, to paired_chests and then to mods,
// so the mod folder is found wherever the tree is checked out. Moving this file to another depth
// breaks it.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The node where the first chest of each case stands: y is 1, so it rests on the stone that
// ChestWorld lays at y 0.
constexpr Vec3s kU{0, 1, 2};

// A world with the mod loaded, two players and a 7 by 7 stone floor (x -3..3, z -1..5). Options
// passed in replace the default ones whole, so a case that gives its own settings has to repeat
// time_speed.
struct ChestWorld : default_::test::World {
  explicit ChestWorld(qv::testing::TestServerOptions o = {.settings = {{"time_speed", "0"}}})
      : World({{"paired_chests", mods_dir() / "paired_chests", init}}, std::move(o)) {
    join_near_origin("alice");
    join_near_origin("bob");
    for (int x = -3; x <= 3; ++x)
      for (int z = -1; z <= 5; ++z) ts->set_node({static_cast<int16_t>(x), 0, static_cast<int16_t>(z)}, {"default:stone", 0, 0});
  }
  // A chest of the kind at kU with this facing, placed by alice (so a locked one is hers).
  void chest_at_u(const std::string& item = "default:chest", uint8_t facing = 0) {
    ts.wield("alice", item);
    // The placement goes through the player so that the chest gets its usual metadata and owner.
    // The facing is forced afterwards with swap_node, which leaves that metadata in place; the
    // later checks for alice as owner depend on it.
    ts.place("alice", kU - Vec3s{0, 1, 0}, kU);
    ts->map().swap_node(kU, qv::Node{*ts->map().nodes().id(item), 0, facing});
  }
  // Sneaking is the default here because a join needs it. The sneak state stays set on the player
  // afterwards, so a case that later wants a plain click has to clear it.
  qv::ActionResult place(const std::string& who, const std::string& item, Vec3s under, Vec3s above, bool sneak = true) {
    ts.wield(who, item);
    ts.set_sneak(who, sneak);
    return ts.place(who, under, above);
  }
  qv::NodeInfo node(Vec3s p) { return ts->node_info(p); }
  qv::NodeMeta* meta(Vec3s p) { return ts->map().meta(p); }
};

// Without sneak a click on a chest opens it, as on any node with a form.
TEST(Joining, OnlyASneakingSidePlacementOfTheSameKindJoins) {
  // The first two rows differ in sneak alone. Placing on top, or mixing plain and locked, still
  // places the new chest but as an ordinary separate one, so only the first and last rows end in
  // two halves.
  struct Case {
    const char* at_u;
    const char* item;
    Vec3s above;
    bool sneak;
    const char* u_after;
    const char* above_after;
  } cases[] = {
      {"default:chest", "default:chest", kU + Vec3s{1, 0, 0}, true, "paired_chests:chest_left", "paired_chests:chest_right"},
      {"default:chest", "default:chest", kU + Vec3s{1, 0, 0}, false, "default:chest", "air"},
      {"default:chest", "default:chest", kU + Vec3s{0, 1, 0}, true, "default:chest", "default:chest"},
      {"default:chest", "default:chest_locked", kU + Vec3s{1, 0, 0}, true, "default:chest", "default:chest_locked"},
      {"default:chest_locked", "default:chest", kU + Vec3s{1, 0, 0}, true, "default:chest_locked", "default:chest"},
      {"default:chest_locked", "default:chest_locked", kU + Vec3s{1, 0, 0}, true, "paired_chests:chest_locked_left",
       "paired_chests:chest_locked_right"},
  };
  for (const Case& c : cases) {
    ChestWorld w;
    w.chest_at_u(c.at_u);
    // Dropping earlier events makes the check on forms below speak of this one click.
    w.ts.clear_events("alice");
    w.place("alice", c.item, kU, c.above, c.sneak);
    SCOPED_TRACE(std::string(c.item) + " against " + c.at_u + (c.sneak ? " sneaking" : "") + " at " +
                 qv::to_string(c.above));
    EXPECT_EQ(w.node(kU).name, c.u_after);
    EXPECT_EQ(w.node(c.above).name, c.above_after);
    const bool placed = std::string(c.above_after) != "air";
    // The item and the form exclude each other: a placed chest leaves an empty hand and opens
    // nothing, while the click without sneak keeps the one chest in hand and shows a form.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, placed ? 0 : 1);
    EXPECT_EQ(w.ts.forms("alice").empty(), placed);
  }
}

TEST(Joining, AHalfIsNoChestToJoin) {
  ChestWorld w;
  w.chest_at_u();
  w.place("alice", "default:chest", kU, kU + Vec3s{1, 0, 0});
  // On this side a plain chest with facing 0 would have joined and made the new chest the left
  // half. The node at kU is already a half, so the third chest stays single and the pair is
  // unchanged.
  w.place("alice", "default:chest", kU, kU + Vec3s{-1, 0, 0});
  EXPECT_EQ(w.node(kU + Vec3s{-1, 0, 0}).name, "default:chest");
  EXPECT_EQ(w.node(kU).name, "paired_chests:chest_left");
}

TEST(Joining, InCreativeModeAJoinKeepsThePlacedItem) {
  ChestWorld w({.settings = {{"time_speed", "0"}, {"creative_mode", "true"}}});
  w.chest_at_u();
  w.place("alice", "default:chest", kU, kU + Vec3s{1, 0, 0});
  EXPECT_EQ(w.node(kU).name, "paired_chests:chest_left");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
}

// The facing of the pair must fit the axis of the join: a chest with facing 1 joined along x turns
// to facing 0. The left half is whichever chest has the other at right_offset(facing), so joining
// at x - 1 with facing 0 makes the new chest the left one and kU the right one.
TEST(Joining, TheFacingAndWhichChestIsTheLeftHalf) {
  struct Case {
    uint8_t chest_facing;
    Vec3s at;  // the new chest, relative to kU
    Vec3s left;
    int facing;
  } cases[] = {
      {0, {1, 0, 0}, kU, 0},
      {0, {-1, 0, 0}, kU + Vec3s{-1, 0, 0}, 0},
      {1, {1, 0, 0}, kU, 0},
      {3, {0, 0, 1}, kU, 3},
      {3, {0, 0, -1}, kU + Vec3s{0, 0, -1}, 3},
  };
  for (const Case& c : cases) {
    ChestWorld w;
    w.chest_at_u("default:chest", c.chest_facing);
    w.place("alice", "default:chest", kU, kU + c.at);
    SCOPED_TRACE("facing " + std::to_string(c.chest_facing) + " joined at " + qv::to_string(c.at));
    EXPECT_EQ(w.node(c.left).name, "paired_chests:chest_left");
    EXPECT_EQ(w.node(c.left).param2, c.facing);
    EXPECT_EQ(w.node(c.left + right_offset(c.facing)).name, "paired_chests:chest_right");
  }
}

TEST(BigChests, TheContentsFillTheFirstSlotsOfSixtyFiveAndTheFormShowsThem) {
  ChestWorld w;
  w.chest_at_u();
  w.meta(kU)->inventory().set_stack("main", 0, ItemStack("default:dirt", 7));
  // Slots 0 and 31 mark both ends of the range that must keep its place through the join; slots 32
  // to 64 are then expected to be empty.
  w.meta(kU)->inventory().set_stack("main", 31, ItemStack("default:stick", 3));
  w.place("alice", "default:chest", kU, kU + Vec3s{1, 0, 0});
  qv::NodeMeta* m = w.meta(kU);
  EXPECT_EQ(m->inventory().get_size("main"), 65);
  EXPECT_EQ(m->inventory().get_stack("main", 0).to_string(), "default:dirt 7");
  EXPECT_EQ(m->inventory().get_stack("main", 31).to_string(), "default:stick 3");
  for (int i = 32; i < 65; ++i) EXPECT_TRUE(m->inventory().get_stack("main", i).empty());
  EXPECT_EQ(m->get_string("infotext"), "Big Chest");
  EXPECT_EQ(m->get_string("formspec"), big_chest_form());
}

TEST(BigChests, ALoneRightHalfGoesAndAMissingOneComesBack) {
  ChestWorld w;
  // No step is run before the check, so the lone half has to vanish as part of being set and not
  // in a later periodic check.
  w.ts->set_node({3, 1, 4}, {"paired_chests:chest_right", 0, 0});
  EXPECT_EQ(w.ts.node({3, 1, 4}), "air");
  w.chest_at_u();
  w.place("alice", "default:chest", kU, kU + Vec3s{1, 0, 0});
  // The raw write takes the right half away without digging it, so the left half stays. The 3.1
  // seconds of stepping then give the periodic check time to put the right half back.
  w.ts->map().set_node_raw(kU + Vec3s{1, 0, 0}, qv::Node{qv::kContentAir});
  w.ts.step(3.1);
  EXPECT_EQ(w.ts.node(kU + Vec3s{1, 0, 0}), "paired_chests:chest_right");
  // Its left half dug: the right half follows.
  ASSERT_TRUE(w.ts.dig("alice", kU).ok);
  EXPECT_EQ(w.ts.node(kU + Vec3s{1, 0, 0}), "air");
  // Both chests were used up when placed, so the two counted here come from the dig. A dug pair
  // returns both chests, while a blast returns one.
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("default:chest"), 2);
}

TEST(BigChests, ABlastGivesTheContentsAndOneChest) {
  ChestWorld w;
  w.chest_at_u();
  w.meta(kU)->inventory().set_stack("main", 0, ItemStack("default:dirt", 7));
  w.place("alice", "default:chest", kU, kU + Vec3s{1, 0, 0});
  const auto* hook = default_::blast_hook_of(w.ts->registry().node_def("paired_chests:chest_left"));
  ASSERT_TRUE(hook);
  std::vector<std::string> drops;
  // The hook is called directly and must do the whole work: list the contents first, then the
  // chest, and clear both halves from the map.
  for (const auto& s : hook->on_blast(w.server(), kU, 4.0f)) drops.push_back(s.to_string());
  EXPECT_EQ(drops, (std::vector<std::string>{"default:dirt 7", "default:chest"}));
  EXPECT_EQ(w.ts.node(kU), "air");
  EXPECT_EQ(w.ts.node(kU + Vec3s{1, 0, 0}), "air");
  // The locked big chest withstands it.
  ChestWorld l;
  l.chest_at_u("default:chest_locked");
  l.place("alice", "default:chest_locked", kU, kU + Vec3s{1, 0, 0});
  const auto* locked = default_::blast_hook_of(l.ts->registry().node_def("paired_chests:chest_locked_left"));
  ASSERT_TRUE(locked);
  EXPECT_TRUE(locked->on_blast(l.server(), kU, 4.0f).empty());
  EXPECT_EQ(l.ts.node(kU), "paired_chests:chest_locked_left");
}

// An empty secret gives a key without the secret field, which is a different case from holding no
// key at all.
ItemStack key_with(const std::string& secret) {
  ItemStack key("default:key", 1);
  if (!secret.empty()) key.meta.set("secret", secret);
  return key;
}

// A click opens the locked big chest for its owner and the server's administrator (setting
// `name`), a key cut for it through the key hook; its inventory keeps the locked chest's rule.
TEST(LockedBigChests, ClicksKeysAndTheInventoryEachFollowTheirRule) {
  // The three results are independent. With protection_bypass bob gets no form from a click or a
  // key but may still take items; with the right key the plain click stays shut while the hook
  // opens the form. Alice, without a key in hand, gets nothing from the key hook even as owner.
  struct Case {
    const char* who;
    bool bypass;
    const char* key;  // nullptr: no key wielded
    const char* admin;
    bool click_opens, key_opens, takes;
  } cases[] = {
      {"alice", false, nullptr, "", true, false, true},      {"bob", false, nullptr, "", false, false, false},
      {"bob", true, nullptr, "", false, false, true},        {"bob", false, "s3cret", "", false, true, true},
      {"bob", false, "wrong", "", false, false, false},      {"bob", false, "", "", false, false, false},
      {"bob", false, nullptr, "bob", true, false, true},  // the administrator holds every privilege
      {"bob", false, nullptr, "carol", false, false, false},
  };
  for (const Case& c : cases) {
    ChestWorld w({.settings = {{"time_speed", "0"}, {"name", c.admin}}});
    w.chest_at_u("default:chest_locked");
    w.place("alice", "default:chest_locked", kU, kU + Vec3s{1, 0, 0});
    EXPECT_EQ(w.meta(kU)->get_string("infotext"), "Big Locked Chest (owned by alice)");
    // The secret is written after the join, straight into the left half, because that is where the
    // lock of a big chest is kept. Slot 40 below exists only in the enlarged inventory.
    w.meta(kU)->set_string("key_lock_secret", "s3cret");
    w.meta(kU)->inventory().set_stack("main", 40, ItemStack("default:diamond", 2));
    if (c.bypass) {
      qv::PrivSet privs = w.ts->get_player_privs(c.who);
      privs.insert("protection_bypass");
      w.ts->set_player_privs(c.who, privs);
    }
    // Alice is still sneaking from the placement, and a sneaking click would not stand for the
    // plain click meant here.
    w.ts.set_sneak(c.who, false);
    if (c.key) w.ts.player(c.who).set_wielded_item(key_with(c.key));
    else w.ts.wield(c.who, "");
    w.ts.clear_events(c.who);
    w.ts.rightclick(c.who, kU);
    SCOPED_TRACE(std::string(c.who) + (c.bypass ? " bypass" : "") + (c.key ? std::string(" key ") + c.key : "") +
                 " admin " + c.admin);
    // A form counts only if both its name and its text belong to the chest at kU. Events are
    // cleared between the click and the key hook, so each result is judged alone.
    auto shown = [&] {
      bool any = false;
      for (const auto& f : w.ts.forms(c.who))
        any |= f.formname == "paired_chests:chest_locked_left" && f.formspec == locked_big_chest_form(kU);
      return any;
    };
    EXPECT_EQ(shown(), c.click_opens);
    w.ts.clear_events(c.who);
    w.ts->registry().node_def("paired_chests:chest_locked_left")->ext.get<default_::KeyHooks>()->on_key_use(w.server(), kU, w.ts.ref(c.who));
    EXPECT_EQ(shown(), c.key_opens);
    // The move runs as the player and is subject to the inventory's own permission rule, whether
    // or not a form was shown. A refused move leaves the count at 0.
    w.ts->inventory_move(w.ts.ref(c.who), qv::InventoryLocation::node(kU), "main", 40,
                         qv::InventoryLocation::current_player(), "main", 20, 2);
    EXPECT_EQ(w.ts.player(c.who).inventory().get_list("main")->count_item("default:diamond"), c.takes ? 2 : 0);
  }
}

// Bob's attempt is refused outright: it does not fall back to placing a separate locked chest
// beside alice's, and he keeps his item.
TEST(LockedBigChests, OnlyTheOwnerJoinsALockedChest) {
  ChestWorld w;
  w.chest_at_u("default:chest_locked");
  w.place("bob", "default:chest_locked", kU, kU + Vec3s{1, 0, 0});
  EXPECT_EQ(w.node(kU).name, "default:chest_locked");
  EXPECT_EQ(w.node(kU + Vec3s{1, 0, 0}).name, "air");
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().count, 1);
}

// A join writes the right half over whatever stands beside the chest, but never reaches past the
// chest's side nor into protection.
TEST(Joining, WritesOverWhatStandsThereButNotPastTheSideNorIntoProtection) {
  // Rows one and two replace a solid node and even a locked chest. Row three aims two nodes away
  // from the chest, and row four protects just the target node, not the chest itself.
  struct Case {
    Vec3s above;
    const char* there;
    bool protect;
    bool joins;
  } cases[] = {
      {kU + Vec3s{1, 0, 0}, "default:stone", false, true},
      {kU + Vec3s{1, 0, 0}, "default:chest_locked", false, true},
      {kU + Vec3s{2, 0, 0}, "air", false, false},
      {kU + Vec3s{1, 0, 0}, "air", true, false},
  };
  for (const Case& c : cases) {
    ChestWorld w;
    w.chest_at_u();
    w.ts->set_node(c.above, {c.there, 0, 0});
    // The check ignores the player's name, so the node counts as protected for everyone, bob
    // included.
    if (c.protect)
      w.ts->protection().add_check([a = c.above](Vec3s p, const std::string&) -> std::optional<bool> { return p == a; });
    w.place("bob", "default:chest", kU, c.above);
    SCOPED_TRACE(qv::to_string(c.above) + " " + c.there + (c.protect ? " protected" : ""));
    EXPECT_EQ(w.node(kU).name, c.joins ? "paired_chests:chest_left" : "default:chest");
    if (c.joins)
      EXPECT_EQ(w.node(c.above).name, "paired_chests:chest_right");
    else if (std::string(c.there) != "air")
      EXPECT_EQ(w.node(c.above).name, c.there);
    else
      EXPECT_NE(w.node(c.above).name, "paired_chests:chest_right");
  }
}

}  // namespace
}  // namespace ashenvael::paired_chests
