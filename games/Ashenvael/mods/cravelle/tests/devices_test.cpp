// Decor and devices through the server: curtains, paintings, flint and steel, the doors, the
// cobweb, the hive, the item frame, the rope and the seats.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/cravelle/tests/fixture.h"
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::cravelle::test {
namespace {

using qv::PointedThing;

// Several object searches and position checks below write this out as {0, 1, 1}; they have to move
// with it.
constexpr Vec3s kAt{0, 1, 1};

TEST(Decor, ACurtainKeepsItsWallThroughClicksAndDigsClosed) {
  FurnitureWorld w;
  // The wall the curtain hangs on, one node along +x.
  w.ts->set_node(kAt + Vec3s{1, 0, 0}, {"default:stone", 0, 0});
  w.ts.wield("alice", "cravelle:curtain_red");
  ASSERT_TRUE(w.ts.place("alice", kAt + Vec3s{1, 0, 0}, kAt).ok);
  // Remembered from the placing, since each click swaps the node and could lose the direction it
  // hangs in.
  const uint8_t mounting = w.ts->node_info(kAt).param2;
  // An odd number of clicks leaves the curtain open, so the dig below shows that an open one still
  // yields the closed item.
  for (const char* expected : {"cravelle:curtain_open_red", "cravelle:curtain_red", "cravelle:curtain_open_red"}) {
    w.ts.rightclick("bob", kAt);
    EXPECT_EQ(w.ts.node(kAt), expected);
    EXPECT_EQ(w.ts->node_info(kAt).param2, mounting);
  }
  w.ts.wield("bob", "");
  ASSERT_TRUE(w.ts.dig("bob", kAt).ok);
  EXPECT_EQ(w.main("bob").count_item("cravelle:curtain_red"), 1);
}

TEST(Decor, APaintingShowsOneOfFourPicturesAndDigsAsThePainting) {
  FurnitureWorld w;
  std::set<std::string> seen;
  // Enough tries to see all four: if the pictures are equally likely, a given one is missed 24
  // times running about once in 1000.
  for (int i = 0; i < 24; ++i) {
    ASSERT_TRUE(w.place("alice", "cravelle:painting", kAt).ok);
    seen.insert(w.ts.node(kAt));
    // An empty hand, so that the dug painting lands in it and can be read as the wielded item.
    w.ts.wield("alice", "");
    ASSERT_TRUE(w.ts.dig("alice", kAt).ok);
    // Whichever picture hung there, the item is number 1, so paintings stack again after digging.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "cravelle:painting_1");
  }
  EXPECT_EQ(seen, (std::set<std::string>{"cravelle:painting_1", "cravelle:painting_2", "cravelle:painting_3",
                                         "cravelle:painting_4"}));
  // The further pictures exist only as nodes to be placed, and are kept out of the creative
  // inventory.
  EXPECT_EQ(w.reg().get_item_group("cravelle:painting_3", "not_in_creative_inventory"), 1);
}

TEST(Decor, FlintAndSteelLightsFancyFireAndAlwaysWears) {
  struct Case {
    const char* what;
    const char* beside;  // what stands where the fire would go
    bool protect;
    bool fire;
    bool message;
  } cases[] = {
      {"the side of a block", "air", false, true, false},
      {"a block under water", "default:water_source", false, false, false},
      {"a protected place", "air", true, false, true},
  };
  FurnitureWorld w;
  bool protect = false;
  // The check reads `protect` by reference, so it is added once and each row switches it. While it
  // is off the check gives no verdict.
  w.ts->protection().add_check([&](Vec3s, const std::string&) { return protect ? std::optional<bool>(true) : std::nullopt; });
  for (const Case& c : cases) {
    w.ts->set_node(kAt, {"default:stone", 0, 0});
    w.ts->set_node(kAt + Vec3s{1, 0, 0}, {c.beside, 0, 0});
    protect = c.protect;
    w.ts.clear_events("alice");
    // A new tool for each row: the wear of 1000 below is then that of a single use.
    w.ts.wield("alice", "cravelle:flint_steel");
    w.ts.use("alice", PointedThing::node(kAt, kAt + Vec3s{1, 0, 0}));
    // Compares two truths, so a fire that should not be there fails as well as a missing one.
    EXPECT_EQ(w.ts.node(kAt + Vec3s{1, 0, 0}) == "cravelle:fire", c.fire) << c.what;
    // The tool wears in all three rows, also where no fire is lit.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 1000) << c.what;
    const auto chat = w.ts.chat_lines("alice");
    // The size test comes first because back() on an empty list is undefined. Water refuses the
    // fire silently; only protection is reported.
    EXPECT_EQ(!chat.empty() && chat.back() == "This area is protected.", c.message) << c.what;
  }
  // Fancy fire neither spreads nor goes out, and drops nothing.
  protect = false;
  w.ts->set_node(kAt + Vec3s{1, 0, 0}, {"cravelle:fire", 0, 0});
  // Something that burns next to the fire, to give spreading a chance.
  w.ts->set_node(kAt + Vec3s{2, 0, 0}, {"default:wood", 0, 0});
  // Twenty seconds in steps of one.
  w.ts.step(20, 1.0f);
  EXPECT_EQ(w.ts.node(kAt + Vec3s{1, 0, 0}), "cravelle:fire");
  EXPECT_EQ(w.ts.node(kAt + Vec3s{2, 0, 0}), "default:wood");
  EXPECT_EQ(w.reg().node_def("cravelle:fire")->drop.item, std::optional<std::string>(""));
}

TEST(Decor, OnlyThePrisonDoorIsProtected) {
  FurnitureWorld w;
  for (const char* kind : {"japanese", "prison", "screen", "slide", "woodglass"}) {
    // The name is put together from the kind, for example "doors:prison_door_a"; the details are
    // read from the extension data that the doors mod attaches to the node.
    const qv::NodeDef* d = w.reg().node_def(std::string("doors:") + kind + "_door_a");
    ASSERT_NE(d, nullptr) << kind;
    const auto* info = d->ext.get<doors::DoorInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->protected_door, std::string(kind) == "prison") << kind;
  }
  EXPECT_EQ(w.reg().item("doors:woodglass_door")->description, "Woodglass Door");
}

TEST(Decor, TheCobwebNeverFlowsAndSlowsAWalker) {
  FurnitureWorld w;
  w.ts->set_node(kAt, {"cravelle:cobweb", 0, 0});
  // Time for a liquid to spread, if the cobweb behaved as a flowing one.
  w.ts.step(5, 0.5f);
  for (Vec3s d : {Vec3s{1, 0, 0}, Vec3s{-1, 0, 0}, Vec3s{0, -1, 0} + Vec3s{0, 0, 1}, Vec3s{0, 0, -1}})
    EXPECT_EQ(w.ts.node(kAt + d) == "cravelle:cobweb", false);
  // The slowing comes from the liquid viscosity; this reads the definition only and moves nobody.
  EXPECT_EQ(w.reg().node_def("cravelle:cobweb")->liquid_viscosity, 8);
}

// ---- hive ----

// The hive's 10 s check (one hive in five) run directly, twenty times.
TEST(Hive, HoneyGathersBetweenTwoFlowersUpToTwelve) {
  // Twenty runs are more than the twelve that two flowers yield, so the last row also shows that
  // the honey stops at its limit.
  struct Case {
    int flowers;
    int honey_after;
  } cases[] = {{0, 0}, {1, 0}, {2, 12}};
  FurnitureWorld w;
  // Found by its label, so renaming the handler ends the test at the assertion below.
  const qv::PeriodicHandlerDef* check = nullptr;
  for (const auto& d : w.server().periodic_handler_defs())
    if (d.label == "cravelle:hive honey") check = &d;
  ASSERT_NE(check, nullptr);
  // Calling the action directly skips both the interval and the chance, so they are checked here
  // on their own.
  EXPECT_EQ(check->interval, 10.0f);
  EXPECT_EQ(check->chance, 5);
  for (const Case& c : cases) {
    w.ts->set_node(kAt, {"cravelle:hive", 0, 0});
    // Fills x 2 first, then x 3: with one flower 2 - 2 < 1 gives a rose and 3 - 2 < 1 does not, so
    // air replaces whatever the row before left there.
    for (int16_t x = 2; x <= 3; ++x)
      w.ts->set_node({x, 1, 4}, {x - 2 < c.flowers ? "cravelle:potted_rose" : "air", 0, 0});
    for (int i = 0; i < 20; ++i) check->action(w.server(), kAt, w.ts->node_info(kAt), 0, 0);
    EXPECT_EQ(w.meta(kAt).inventory().get_stack("honey", 0).count, c.honey_after) << c.flowers;
    // Takes the honey away with the hive, so that the next row starts from none.
    w.ts->map().remove_node(kAt);
  }
}

TEST(Hive, NothingGoesInItHoldsItsHoneyAndItStings) {
  FurnitureWorld w;
  w.ts->set_node(kAt, {"cravelle:hive", 0, 0});
  EXPECT_EQ(w.meta(kAt).get_string("infotext"), "Artificial Hive");
  w.give("alice", 2, "mobs:honey");
  // Even honey itself is refused: the slot is for taking out only.
  EXPECT_FALSE(w.put("alice", 2, kAt, "honey").ok);
  // Written straight to the list, which gets past the refusal just shown.
  w.meta(kAt).inventory().set_stack("honey", 0, qv::ItemStack("mobs:honey", 2));
  w.ts.wield("alice", "default:axe_steel");
  // The axe is a proper tool for the job; it is the honey inside that holds the hive in place.
  EXPECT_FALSE(w.ts.dig("alice", kAt).ok);
  const int hp = w.ts.player("alice").get_hp();
  w.ts.punch_node("alice", kAt);
  EXPECT_EQ(w.ts.player("alice").get_hp(), hp - 4);
}

// ---- item frame ----

struct FrameWorld : FurnitureWorld {
  // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
  // constructor. Alice places the frame and so owns it.
  FrameWorld() { EXPECT_TRUE(place("alice", "cravelle:frame", kAt).ok); }
  // The first texture of each display at the frame, which is the name of the item shown. Every
  // display adds an entry, so comparing with a list of one also proves that no second display was
  // left behind.
  std::vector<std::string> displays() {
    std::vector<std::string> out;
    for (ObjectHandle h : ts->objects().get_objects_inside_radius({0, 1, 1}, 0.5f))
      if (auto* e = ts->objects().get_entity(h); e && e->name() == "cravelle:f_item")
        out.push_back(e->properties().textures.at(0));
    return out;
  }
};

TEST(ItemFrame, TheOwnerShowsAnItemAndSwapsIt) {
  FrameWorld w;
  EXPECT_EQ(w.meta(kAt).get_string("infotext"), "Item frame (owned by alice)");
  w.ts.wield("alice", "default:apple 10");
  ASSERT_TRUE(w.ts.rightclick("alice", kAt).ok);
  // One apple of the ten goes into the frame.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 9);
  EXPECT_EQ(w.meta(kAt).get_string("item"), "default:apple");
  EXPECT_EQ(w.displays(), (std::vector<std::string>{"default:apple"}));
  w.ts.wield("alice", "default:sword_steel");
  w.ts.rightclick("alice", kAt);
  // The apple's display has to go when the sword's comes, or two names would be listed.
  EXPECT_EQ(w.displays(), (std::vector<std::string>{"default:sword_steel"}));
  w.ts.wield("alice", "");
  // With an empty hand the click only takes the item out, leaving neither display nor stored name.
  w.ts.rightclick("alice", kAt);
  EXPECT_TRUE(w.displays().empty());
  EXPECT_EQ(w.meta(kAt).get_string("item"), "");
}

TEST(ItemFrame, OthersCannotUseOrDigIt) {
  FrameWorld w;
  w.ts.wield("alice", "default:apple");
  w.ts.rightclick("alice", kAt);
  w.ts.wield("bob", "default:stick");
  w.ts.rightclick("bob", kAt);
  // Bob tries both ways in: the right-click that swaps an item and the punch.
  w.ts.punch_node("bob", kAt);
  EXPECT_EQ(w.meta(kAt).get_string("item"), "default:apple");
  w.ts.wield("bob", "default:axe_steel");
  EXPECT_FALSE(w.ts.dig("bob", kAt).ok);
  w.ts.wield("alice", "default:axe_steel");
  EXPECT_TRUE(w.ts.dig("alice", kAt).ok);
  // Digging the frame must remove the display too, as it is an object of its own and not part of
  // the node.
  EXPECT_TRUE(w.displays().empty());
}

TEST(ItemFrame, ALostDisplayComesBackWithinFifteenSeconds) {
  FrameWorld w;
  w.ts.wield("alice", "default:apple");
  w.ts.rightclick("alice", kAt);
  // Removes the object only; the frame's metadata still names the apple, and the display is made
  // again from that.
  for (ObjectHandle h : w.ts->objects().get_objects_inside_radius({0, 1, 1}, 0.5f)) w.ts->objects().remove(h);
  // Half a second more than the fifteen promised, in steps of half a second.
  w.ts.step(15.5, 0.5f);
  EXPECT_EQ(w.displays(), (std::vector<std::string>{"default:apple"}));
}

// ---- rope ----

TEST(Rope, UnrollsDownToTheFloorAndReelsInFromThePunchedOne) {
  FurnitureWorld w;
  // A ledge at y 5 with four air cells below it down to the floor at y 0.
  w.ts->set_node({0, 5, 1}, {"default:stone", 0, 0});
  w.ts.teleport("alice", {0.5f, 1, -0.5f});
  w.ts.wield("alice", "cravelle:rope 10");
  // Points at the ledge's underside, so the first rope goes to y 4.
  ASSERT_TRUE(w.ts.place("alice", {0, 5, 1}, {0, 4, 1}).ok);
  for (int y = 1; y <= 4; ++y) EXPECT_EQ(w.ts.node({0, static_cast<int16_t>(y), 1}), "cravelle:rope") << y;
  // Four cells, y 4 to 1, take four of the ten ropes.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 6);
  // Also clears away the six ropes left over, so the count below holds only those reeled in.
  w.ts.wield("alice", "");
  w.ts.punch_node("alice", {0, 2, 1});  // the third from the top
  EXPECT_EQ(w.ts.node({0, 3, 1}), "cravelle:rope");
  EXPECT_EQ(w.ts.node({0, 2, 1}), "air");
  // Those at y 2 and y 1; the two above the punched one stay hanging.
  EXPECT_EQ(w.main().count_item("cravelle:rope"), 2);
  // On a floor a single rope.
  w.ts.wield("alice", "cravelle:rope 5");
  // The cell above the floor takes one rope and the next cell down is not air, which ends the
  // unrolling.
  ASSERT_TRUE(w.ts.place("alice", {2, 0, 1}, {2, 1, 1}).ok);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 4);
}

TEST(Rope, StopsAtProtectedCells) {
  FurnitureWorld w;
  w.ts->set_node({0, 5, 1}, {"default:stone", 0, 0});
  // Protects everything from y 2 down, for every player.
  w.ts->protection().add_check([](Vec3s p, const std::string&) { return p.y <= 2 ? std::optional<bool>(true) : std::nullopt; });
  w.ts.wield("alice", "cravelle:rope 10");
  ASSERT_TRUE(w.ts.place("alice", {0, 5, 1}, {0, 4, 1}).ok);
  // Ropes go to y 4 and y 3; the protected cell at y 2 ends the loop before a third is taken from
  // the stack.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 8);
  EXPECT_EQ(w.ts.node({0, 2, 1}), "air");
  // Reeling in stops at the first protected rope.
  w.ts->set_node({0, 2, 1}, {"cravelle:rope", 0, 0});
  w.ts.wield("alice", "");
  w.ts.punch_node("alice", {0, 4, 1});
  EXPECT_EQ(w.ts.node({0, 3, 1}), "air");
  EXPECT_EQ(w.ts.node({0, 2, 1}), "cravelle:rope");
  EXPECT_EQ(w.main().count_item("cravelle:rope"), 2);
}

// Ropes that find no room in "main" are lost: none is dropped.
TEST(Rope, ReeledInRopesWithoutRoomAreLost) {
  // Three ropes are reeled in for each row. A stack holds 99, so a first slot with 98 has room for
  // one more.
  struct Case {
    const char* first_slot;  // the rest of "main" is full of dirt
    int kept;
  } cases[] = {{"", 3}, {"cravelle:rope 98", 1}, {"default:dirt 99", 0}};
  for (const Case& c : cases) {
    FurnitureWorld w;
    qv::InventoryList& main = w.main();
    for (int i = 1; i < main.size(); ++i) main.set_stack(i, qv::ItemStack("default:dirt", 99));
    main.set_stack(0, qv::ItemStack::from_string(w.reg(), c.first_slot));
    // Taken off again below, so that the 98 ropes set up in the second row do not count as kept.
    const int before = main.count_item("cravelle:rope");
    for (int16_t y = 1; y <= 3; ++y) w.ts->set_node({0, y, 1}, {"cravelle:rope", 0, 0});
    w.ts.punch_node("alice", {0, 3, 1});
    EXPECT_EQ(w.ts.node({0, 1, 1}), "air") << c.first_slot;
    EXPECT_EQ(main.count_item("cravelle:rope") - before, c.kept) << c.first_slot;
    int dropped = 0;
    for (qv::ObjectHandle h : w.ts->objects().all_objects())
      if (const auto* e = w.ts->objects().get_entity(h); e && e->name() == "__builtin:item") ++dropped;
    EXPECT_EQ(dropped, 0) << c.first_slot;
  }
}

// ---- seats ----

TEST(Seats, AStillPlayerSitsAndStandsUp) {
  FurnitureWorld w;
  // Param2 1 picks the second yaw of the seat's table, the 7.9 checked below.
  w.ts->set_node(kAt, {"cravelle:chair", 0, 1});
  qv::PlayerObject& alice = w.ts.player("alice");
  // Sitting asks for a velocity of exactly zero on all three axes.
  alice.set_velocity({0, 0, 0});
  w.ts.rightclick("alice", kAt);
  EXPECT_TRUE(default_::player_attached(w.server(), "alice"));
  EXPECT_EQ(alice.get_pos(), (qv::Vec3f{0, 1, 1}));
  EXPECT_FLOAT_EQ(alice.get_look_yaw(), 7.9f);
  w.ts.rightclick("alice", kAt);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  // Standing up puts the player at the bottom of the seat's node: y 1 - 0.5.
  EXPECT_EQ(alice.get_pos(), (qv::Vec3f{0, 0.5f, 1}));
}

TEST(Seats, WhoCannotSit) {
  struct Case {
    const char* what;
    const char* seat;
    // 0 to 3 are the four ways a seat on the floor can face; the wall cushion's 8 lies beyond them
    // and is refused.
    uint8_t param2;
    qv::Vec3f velocity;
    bool item_on_it;
    bool sits;
  } cases[] = {
      {"walking", "cravelle:chair", 0, {1, 0, 0}, false, false},
      {"falling", "cravelle:chair", 0, {0, -2, 0}, false, false},
      {"cushion on a wall", "cravelle:cushion", 8, {0, 0, 0}, false, false},
      {"a dropped item on the chair", "cravelle:chair", 0, {0, 0, 0}, true, false},
      {"a floor cushion", "cravelle:cushion", 2, {0, 0, 0}, false, true},
  };
  FurnitureWorld w;
  for (const Case& c : cases) {
    // Ends any sitting from the row before, since a click by a seated player would stand them up
    // instead of testing the seat.
    stand_up(w.server(), w.ts.ref("alice"));
    // Clears away a dropped apple from an earlier row, which would keep the seat taken; players
    // are left alone.
    for (ObjectHandle h : w.ts->objects().get_objects_inside_radius({0, 1, 1}, 2))
      if (!w.ts->objects().get_player(h)) w.ts->objects().remove(h);
    w.ts.teleport("alice", {0.5f, 1, -2});
    w.ts->set_node(kAt, {c.seat, 0, c.param2});
    // 0.2 above the seat's centre, well inside the radius of 0.5 that counts as occupied.
    if (c.item_on_it) qv::builtin::add_item(w.server(), {0, 1.2f, 1}, qv::ItemStack("default:apple"));
    // Set right before the click with no step between, so no movement can change it first.
    w.ts.player("alice").set_velocity(c.velocity);
    w.ts.rightclick("alice", kAt);
    EXPECT_EQ(default_::player_attached(w.server(), "alice"), c.sits) << c.what;
    if (c.item_on_it) {
      w.ts.wield("alice", "default:axe_steel");
      // The same apple also keeps the chair from being dug, even with a fitting tool.
      EXPECT_FALSE(w.ts.dig("alice", kAt).ok) << c.what;
    }
  }
}

TEST(Seats, ASeatedPlayerStandsUpAtASecondChairOrWhenDying) {
  FurnitureWorld w;
  w.ts->set_node(kAt, {"cravelle:chair", 0, 0});
  w.ts->set_node(kAt + Vec3s{2, 0, 0}, {"cravelle:chair", 0, 0});
  w.ts.player("alice").set_velocity({0, 0, 0});
  w.ts.rightclick("alice", kAt);
  ASSERT_TRUE(default_::player_attached(w.server(), "alice"));
  // Being seated anywhere decides: the click on another chair stands alice up beside that one
  // instead of seating her there.
  w.ts.rightclick("alice", kAt + Vec3s{2, 0, 0});
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  EXPECT_EQ(w.ts.player("alice").get_pos(), (qv::Vec3f{2, 0.5f, 1}));
  w.ts.player("alice").set_velocity({0, 0, 0});
  // Now that she is no longer seated, the same click sits her down.
  w.ts.rightclick("alice", kAt + Vec3s{2, 0, 0});
  ASSERT_TRUE(default_::player_attached(w.server(), "alice"));
  // No step follows: the death handler has to run within this call.
  w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 0);
  EXPECT_FALSE(default_::player_attached(w.server(), "alice"));
  // The lowered view of the seat must not outlast the death; `first` is the offset that sitting
  // sets to {0, -7, 2}.
  EXPECT_EQ(w.ts.player("alice").get_eye_offset().first, (qv::Vec3f{0, 0, 0}));
}

}  // namespace
}  // namespace ashenvael::cravelle::test
