// Fernholt gravestones, bone dust and skeletons through the server: the owner rule for takes,
// moves and digs, refused puts, the punch taking whole stacks until one does not fit, emptying
// through the form sharing the grave, the share timer (read at each run, 0 = never), bone dust
// growth and the skeleton's placing and removal.
#include "games/Fernholt/mods/bones/bones.h"

#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::bones {
namespace {

using qv::InventoryLocation;
using qv::ItemStack;
using qv::Vec3s;

std::filesystem::path mod_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path(); }

constexpr Vec3s kAt{1, 1, 0};

ItemStack stack(const std::string& text) { return ItemStack::parse(text).value_or(ItemStack()); }

// Crop stages and a low ceiling stand in for the farming mods.
void crops(qv::ModContext& ctx) {
  for (const char* n : {"braxfarming:corn_2", "braxfarming:corn_21", "braxfarming:corn_32", "farming:wheat_7",
                        "farming:wheat_8"})
    ctx.registry().register_node(std::string(":") + n, {.drawtype = "plantlike", .walkable = false});
}

struct GraveWorld : default_::test::World {
  explicit GraveWorld(std::vector<std::pair<std::string, std::string>> settings = {})
      : World({{"bones", mod_dir(), init}, {"crops", {}, crops}, default_::test::guard_for_bob()},
              {.settings = settings}) {
    join_near_origin("alice");
    join_near_origin("bob");
    ts->set_node({1, 0, 0}, {"default:stone", 0, 0});
  }
  // A grave at kAt owned by alice holding these stacks, its timer running every 10 s.
  void make_grave(std::vector<std::string> stacks, bool timer = true) {
    ts->set_node(kAt, {kGravestone, 0, 0});
    qv::NodeMeta* m = ts->map().meta(kAt);
    m->set_string("owner", "alice");
    for (size_t i = 0; i < stacks.size(); ++i) m->inventory().set_stack("main", static_cast<int>(i), stack(stacks[i]));
    if (timer) ts->map().start_timer(kAt, 10);
  }
  const qv::NodeMeta* meta() { return ts->map().find_meta(kAt); }
  qv::InventoryList& main(const std::string& who) { return *ts.player(who).inventory().get_list("main"); }
  void take(const std::string& who, int slot) {
    ts->inventory_move(ts.ref(who), InventoryLocation::node(kAt), "main", slot, InventoryLocation::current_player(),
                       "main", 10 + slot, 99);
  }
};

TEST(FernholtGravestone, ABuiltGraveIsEverybodysAndHoldsThirtyTwoSlotsAndItsForm) {
  GraveWorld w;
  w.ts->set_node(kAt, {kGravestone, 0, 0});
  EXPECT_EQ(w.meta()->get_string("infotext"), "Pile of Bones");
  EXPECT_EQ(w.meta()->get_string("formspec"), kGraveFormspec);
  EXPECT_EQ(w.meta()->inventory().get_list("main")->size(), kGraveSlots);
  w.ts.wield("bob", "");
  EXPECT_TRUE(w.ts.dig("bob", kAt).ok);
}

TEST(FernholtGravestone, OnlyTheOwnerTakesMovesDigsAndPunchesNobodyPuts) {
  for (const char* who : {"alice", "bob"}) {
    const bool owner = std::string(who) == "alice";
    GraveWorld w;
    w.make_grave({"default:dirt 5", "default:stone 2"});
    SCOPED_TRACE(who);
    w.ts->inventory_move(w.ts.ref(who), InventoryLocation::node(kAt), "main", 0, InventoryLocation::node(kAt), "main",
                         7, 5);
    EXPECT_EQ(w.meta()->inventory().get_stack("main", 7).count, owner ? 5 : 0);
    w.main(who).set_stack(0, stack("default:cobble 3"));
    w.ts->inventory_move(w.ts.ref(who), InventoryLocation::current_player(), "main", 0, InventoryLocation::node(kAt),
                         "main", 20, 3);
    EXPECT_EQ(w.main(who).count_item("default:cobble"), 3);
    w.ts.punch_node(who, kAt);
    EXPECT_EQ(w.main(who).count_item("default:dirt"), owner ? 5 : 0);
    EXPECT_EQ(w.main(who).count_item("default:stone"), owner ? 2 : 0);
    // A punch that empties the grave keeps its owner and text.
    EXPECT_EQ(w.meta()->get_string("owner"), "alice");
    EXPECT_EQ(w.meta()->get_string("infotext"), "Pile of Bones");
    w.ts.wield(who, "");
    EXPECT_EQ(w.ts.dig(who, kAt).ok, owner);
  }
}

TEST(FernholtGravestone, APunchStopsAtTheFirstStackThatDoesNotFit) {
  GraveWorld w;
  w.make_grave({"default:dirt 5", "default:stone 99", "default:cobble 1"});
  auto& main = w.main("alice");
  for (int i = 0; i < main.size(); ++i) main.set_stack(i, stack(i == 0 ? "default:stone 50" : "default:sand 99"));
  w.ts.punch_node("alice", kAt);
  EXPECT_EQ(w.meta()->inventory().get_stack("main", 0).to_string(), "default:dirt 5");
  EXPECT_EQ(w.meta()->inventory().get_stack("main", 2).to_string(), "default:cobble");
}

TEST(FernholtGravestone, EmptyingThroughTheFormSharesTheGrave) {
  GraveWorld w;
  w.make_grave({"default:dirt 5"});
  w.take("alice", 0);
  EXPECT_EQ(w.meta()->get_string("owner"), "");
  EXPECT_EQ(w.meta()->get_string("infotext"), "alice's old bones");
}

TEST(FernholtGravestone, TheShareTimerReadsTheSettingAtEachRun) {
  struct Case {
    const char* share;  // "" = unset
    double at;
    const char* owner;
  } cases[] = {{"", 1190, "alice"}, {"", 1200, ""}, {"0", 3000, "alice"}, {"lots", 1200, ""}, {"60", 60, ""}};
  for (const Case& c : cases) {
    GraveWorld w(*c.share ? std::vector<std::pair<std::string, std::string>>{{"share_bones_time", c.share}}
                          : std::vector<std::pair<std::string, std::string>>{});
    w.make_grave({"default:dirt 5"});
    w.ts.step(c.at, 5.0f);
    SCOPED_TRACE(std::string(c.share) + " after " + std::to_string(c.at));
    EXPECT_EQ(w.meta()->get_string("owner"), c.owner);
    if (!*c.owner) {
      EXPECT_EQ(w.meta()->get_string("infotext"), "alice's old bones");
    }
    if (std::string(c.share) == "0") {
      EXPECT_FALSE(w.ts->map().timer(kAt).is_started());
    }
  }
  // Changed while the grave waits: the next run uses the new value; no grave is ever removed.
  GraveWorld w;
  w.make_grave({});
  w.ts.step(100, 5.0f);
  w.ts.settings().set("share_bones_time", "200");
  w.ts.step(100, 5.0f);
  EXPECT_EQ(w.meta()->get_string("owner"), "");
  EXPECT_EQ(w.ts.node(kAt), kGravestone);
}

TEST(FernholtBoneDust, PushesACropOneStageAndIsAlwaysUsed) {
  struct Case {
    const char* node;
    const char* after;
  } cases[] = {{"braxfarming:corn_2", "braxfarming:corn_21"}, {"braxfarming:corn_21", "braxfarming:corn_32"},
               {"farming:wheat_7", "farming:wheat_8"},        {"farming:wheat_8", "farming:wheat_8"},
               {"default:stone", "default:stone"}};
  for (const Case& c : cases) {
    GraveWorld w(std::vector<std::pair<std::string, std::string>>{{"creative_mode", "true"}});
    w.ts->set_node({0, 1, 0}, {c.node, 0, 0});
    w.ts.wield("alice", "bones:bonedust 5");
    w.ts.use("alice", qv::PointedThing::node({0, 1, 0}, {0, 2, 0}));
    EXPECT_EQ(w.ts.node({0, 1, 0}), c.after) << c.node;
    EXPECT_EQ(w.ts.node({0, 0, 0}), "air") << "no stalk below";
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 4) << c.node;
  }
  // Not on another's protected crop.
  GraveWorld w;
  w.ts->set_node({3, 1, 0}, {"farming:wheat_7", 0, 0});
  w.ts.wield("bob", "bones:bonedust 5");
  w.ts.use("bob", qv::PointedThing::node({3, 1, 0}, {3, 2, 0}));
  EXPECT_EQ(w.ts.node({3, 1, 0}), "farming:wheat_7");
  EXPECT_EQ(w.ts.player("bob").get_wielded_item().count, 5);
}

TEST(FernholtSkeleton, PlacedWithItsHeadUnlessBlockedAndRemovedWithItsBody) {
  GraveWorld w;
  w.ts->set_node({0, 0, 0}, {"default:stone", 0, 0});
  w.ts.wield("alice", "bones:skeleton_body 3");
  w.ts.set_layers({0, 2, 0}, {"s"}, {{'s', "default:stone"}});
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});  // the cell above the body's is stone: nothing
  EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  w.ts->map().remove_node({0, 2, 0});
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "bones:skeleton_body");
  EXPECT_EQ(w.ts.node({0, 2, 0}), "bones:skeleton");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 2);
  w.ts.wield("alice", "");
  w.ts.dig("alice", {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 2, 0}), "air");
  // A head replaced by another block stays when the body goes; bob may not place in protection.
  w.ts.wield("alice", "bones:skeleton_body");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  w.ts->set_node({0, 2, 0}, {"default:dirt", 0, 0});
  w.ts.dig("alice", {0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 2, 0}), "default:dirt");
  w.ts->set_node({3, 0, 0}, {"default:stone", 0, 0});
  w.ts.wield("bob", "bones:skeleton_body");
  w.ts.place("bob", {3, 0, 0}, {3, 1, 0});
  EXPECT_EQ(w.ts.node({3, 1, 0}), "air");
}

// Only the head's cell must be air: the body takes the place of whatever stands in front of the face.
TEST(FernholtSkeleton, TheBodyReplacesWhatStandsInItsCell) {
  GraveWorld w;
  int16_t x = -1;
  for (const char* there : {"default:torch", "default:glass"}) {
    w.ts->set_node({x, 0, 0}, {"default:stone", 0, 0});
    w.ts->set_node({x, 1, 0}, {there, 0, 1});
    w.ts.wield("alice", "bones:skeleton_body 2");
    w.ts.place("alice", {x, 0, 0}, {x, 1, 0});
    EXPECT_EQ(w.ts.node({x, 1, 0}), "bones:skeleton_body") << there;
    EXPECT_EQ(w.ts.node({x, 2, 0}), "bones:skeleton") << there;
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1) << there;
    --x;
  }
}

}  // namespace
}  // namespace fernholt::bones
