// Tombstones: the owner rule for takes and digs, refused puts, the last take against the
// owner's punch, a punch stopping at the first stack that does not fit, the share timer, and
// explosions leaving the tomb alone.
#include "games/Ashenvael/mods/bones/bones.h"

#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::bones {
namespace {

using qv::InventoryLocation;
using qv::ItemStack;
using qv::Vec3s;

// Three parents up from this file: tests, then bones, then mods.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// The cell directly above the stone that the TombWorld constructor sets at {1, 0, 0}.
constexpr Vec3s kAt{1, 1, 0};

// Text that does not parse becomes an empty stack, so a typo in a test shows up as missing items
// and not as an error.
ItemStack stack(const std::string& text) { return ItemStack::parse(text).value_or(ItemStack()); }

struct TombWorld : default_::test::World {
  // An empty `share` leaves `share_bones_time` out of the settings altogether, so the mod's own
  // default is what gets tested.
  explicit TombWorld(std::string share = "")
      : World({{"bones", mods_dir() / "bones", init}},
              {.settings = share.empty() ? std::vector<std::pair<std::string, std::string>>{{"time_speed", "0"}}
                                         : std::vector<std::pair<std::string, std::string>>{
                                               {"time_speed", "0"}, {"share_bones_time", share}}}) {
    join_near_origin("alice");
    join_near_origin("bob");
    // This stone is the node pointed at when a test places a tombstone at kAt.
    ts->set_node({1, 0, 0}, {"default:stone", 0, 0});
  }
  // alice's tomb at kAt holding these stacks, its timer running every 10 s.
  void make_tomb(std::vector<std::string> stacks, bool timer = true) {
    // A death makes no tomb, so the owner, the infotext and the list are written by hand here. The
    // node is set before its metadata is filled.
    ts->set_node(kAt, {kTomb, 0, 0});
    qv::NodeMeta* m = ts->map().meta(kAt);
    m->set_string("owner", "alice");
    m->set_string("infotext", "Tomb of alice");
    m->inventory().set_size("main", 32);
    for (size_t i = 0; i < stacks.size(); ++i) m->inventory().set_stack("main", static_cast<int>(i), stack(stacks[i]));
    // Firing every 10 s puts the tests' times on exact ticks: 1190 s is 119 of them, one short of
    // the share time, and 1200 s is 120.
    if (timer) ts->map().start_timer(kAt, 10);
  }
  const qv::NodeMeta* meta() { return ts->map().find_meta(kAt); }
  qv::InventoryList& main(const std::string& who) { return *ts.player(who).inventory().get_list("main"); }
  // Slot n goes to the taker's slot 10 + n, so two takes from one tomb do not land on each other.
  // The count of 99 asks for more than the tests put in a stack, so a permitted take moves the
  // whole of it.
  qv::ActionResult take(const std::string& who, int slot = 0) {
    return ts->inventory_move(ts.ref(who), InventoryLocation::node(kAt), "main", slot,
                              InventoryLocation::current_player(), "main", 10 + slot, 99);
  }
  // The changed set is written back whole, so it starts from the privileges the player already
  // has.
  void grant(const std::string& who, const std::string& priv) {
    qv::PrivSet privs = ts->get_player_privs(who);
    privs.insert(priv);
    ts->set_player_privs(who, privs);
  }
};

TEST(Tombs, OnlyTheOwnerABypasserOrAnyoneAfterTheShareTimeTakesAndDigs) {
  // alice needs nothing but her ownership. bob is refused until he has either the privilege or the
  // end of the share time, each tried alone.
  struct Case {
    const char* who;
    bool bypass, shared;
    bool allowed;
  } cases[] = {
      {"alice", false, false, true},
      {"bob", false, false, false},
      {"bob", true, false, true},
      {"bob", false, true, true},
  };
  for (const Case& c : cases) {
    TombWorld w;
    if (c.bypass) w.grant(c.who, "protection_bypass");
    w.make_tomb({"default:dirt 5", "default:stone 2"});
    // 240 steps of 5 s bring the 10 s timer exactly to the default share time.
    if (c.shared) w.ts.step(1200, 5.0f);
    SCOPED_TRACE(std::string(c.who) + (c.bypass ? " bypass" : "") + (c.shared ? " shared" : ""));
    w.take(c.who, 0);
    EXPECT_EQ(w.main(c.who).count_item("default:dirt"), c.allowed ? 5 : 0);
    // For an allowed player this empties the list, and the node turns to air. For the stranger
    // both takes fail and the tomb still stands.
    w.take(c.who, 1);
    EXPECT_EQ(w.ts.node(kAt), c.allowed ? "air" : kTomb);
    // The last take removes the tomb and gives no tombstone.
    EXPECT_EQ(w.main(c.who).count_item(kTomb), 0);
    // What follows applies to the refused stranger. The list is emptied through the metadata,
    // which leaves the node in place, so the failed dig comes from ownership and not from
    // remaining contents.
    if (c.allowed) continue;
    // Even empty, it is not the stranger's to dig.
    w.ts->map().meta(kAt)->inventory().set_list("main", {});
    EXPECT_FALSE(w.ts.dig(c.who, kAt).ok);
    EXPECT_EQ(w.ts.node(kAt), kTomb);
  }
}

TEST(Tombs, NobodyPutsItemsIn) {
  for (const char* who : {"alice", "bob"}) {
    TombWorld w;
    w.make_tomb({"default:dirt 5"});
    w.main(who).set_stack(0, stack("default:cobble 3"));
    // Slot 5 is empty, so a refusal cannot come from an occupied slot. The two checks below show
    // that nothing arrived and that the player lost nothing. The owner is refused just like the
    // stranger.
    w.ts->inventory_move(w.ts.ref(who), InventoryLocation::current_player(), "main", 0, InventoryLocation::node(kAt),
                         "main", 5, 3);
    EXPECT_EQ(w.meta()->inventory().get_stack("main", 5).to_string(), "") << who;
    EXPECT_EQ(w.main(who).count_item("default:cobble"), 3) << who;
  }
}

TEST(Tombs, TheOwnersPunchMovesWholeStacksInSlotOrder) {
  // With 32 free slots the dirt, the stone and the tombstone all fit. With 1 the dirt fills it,
  // the stone stays behind and the tomb stands. With 2 both stacks fit but the tombstone does not,
  // so it is looked for on the ground.
  struct Case {
    int free_slots;  // in alice's "main", the rest full of sticks
    int dirt_got, stone_got;
    bool tomb_item, removed;
  } cases[] = {{32, 5, 2, true, true}, {1, 5, 0, false, false}, {2, 5, 2, false, true}};
  for (const Case& c : cases) {
    TombWorld w;
    w.make_tomb({"default:dirt 5", "default:stone 2"});
    // The sticks fill the slots from `free_slots` upwards, so the free ones are the first in the
    // list.
    for (int i = c.free_slots; i < 32; ++i) w.main("alice").set_stack(i, stack("default:stick 99"));
    w.ts.punch_node("bob", kAt);
    EXPECT_EQ(w.meta()->inventory().get_stack("main", 0).count, 5) << "a stranger's punch does nothing";
    w.ts.punch_node("alice", kAt);
    SCOPED_TRACE(std::to_string(c.free_slots) + " free slots");
    EXPECT_EQ(w.main("alice").count_item("default:dirt"), c.dirt_got);
    EXPECT_EQ(w.main("alice").count_item("default:stone"), c.stone_got);
    // A tombstone counts whether it went into the inventory or lies as a dropped item within 2
    // nodes, so the total is 1 whenever the tomb was removed.
    int tombs = w.main("alice").count_item(kTomb);
    for (auto h : w.ts->objects().get_objects_inside_radius(qv::Vec3f(kAt), 2))
      if (auto* e = dynamic_cast<const qv::EntityObject*>(w.ts->objects().get(h)); e && e->name() == "__builtin:item")
        ++tombs;
    EXPECT_EQ(tombs, c.removed ? 1 : 0);
    EXPECT_EQ(w.ts.node(kAt) == "air", c.removed);
    (void)c.tomb_item;
  }
}

TEST(Tombs, ATombWithoutInfotextIgnoresPunches) {
  TombWorld w;
  w.make_tomb({"default:dirt 5"});
  // The owner field still names alice, so the empty infotext alone makes the punch do nothing.
  w.ts->map().meta(kAt)->set_string("infotext", "");
  w.ts.punch_node("alice", kAt);
  EXPECT_EQ(w.ts.node(kAt), kTomb);
  EXPECT_EQ(w.main("alice").count_item("default:dirt"), 0);
}

// A share time above 2500 s never comes: the tomb goes at 2500 s, with whatever it holds.
TEST(Tombs, TheTimerSharesAtTheShareTimeOrRemovesTheTombAt2500Seconds) {
  // The empty tomb at 1200 outlasts 2600 s because sharing stops its timer, so the removal time is
  // not reached. At 3000 the order is reversed: the tomb is still alice's at 2490 and gone at
  // 2500.
  struct Case {
    const char* share;
    bool items;
    double at;            // seconds stepped
    const char* node;     // afterwards
    const char* owner;
  } cases[] = {
      {"1200", true, 1190, kTomb, "alice"}, {"1200", true, 1200, kTomb, ""},
      {"1200", false, 2600, kTomb, ""},  // shared at 1200, then never removed by time
      {"3000", true, 2490, kTomb, "alice"}, {"3000", true, 2500, "air", ""},
      {"3000", false, 2500, "air", ""},     {"soon", true, 1200, kTomb, ""},  // not a number: 1200
  };
  for (const Case& c : cases) {
    TombWorld w(c.share);
    w.make_tomb(c.items ? std::vector<std::string>{"default:dirt 5"} : std::vector<std::string>{});
    w.ts.step(c.at, 5.0f);
    SCOPED_TRACE(std::string(c.share) + (c.items ? " with items" : " empty") + " after " + std::to_string(c.at));
    ASSERT_EQ(w.ts.node(kAt), c.node);
    // A removed tomb has no metadata left to check.
    if (w.ts.node(kAt) != kTomb) continue;
    EXPECT_EQ(w.meta()->get_string("owner"), c.owner);
    if (std::string(c.owner).empty()) {
      // Sharing clears the owner field, but the former owner's name lives on in the infotext.
      EXPECT_EQ(w.meta()->get_string("infotext"), "alice's tomb");
      EXPECT_FALSE(w.ts->map().timer(kAt).is_started());
    }
  }
}

TEST(Tombs, ATombFromAnItemBelongsToEveryoneAndExplosionsLeaveTombs) {
  TombWorld w;
  w.ts.wield("bob", std::string(kTomb));
  ASSERT_TRUE(w.ts.place("bob", {1, 0, 0}, kAt).ok);
  // bob placed this tomb from an item, yet alice may dig it, since placing sets no owner. The dig
  // also clears the cell for make_tomb.
  EXPECT_TRUE(w.ts.dig("alice", kAt).ok);
  w.make_tomb({"default:dirt 5"});
  const auto* hook = default_::blast_hook_of(w.ts->registry().node_def(kTomb));
  ASSERT_TRUE(hook);
  // The hook is called directly, with no explosion around it, so this checks its own answer and
  // that it leaves the node standing.
  EXPECT_TRUE(hook->on_blast(w.server(), kAt, 9.0f).empty());
  EXPECT_EQ(w.ts.node(kAt), kTomb);
}

}  // namespace
}  // namespace ashenvael::bones
