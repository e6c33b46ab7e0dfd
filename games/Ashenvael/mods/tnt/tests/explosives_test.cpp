// Explosives through the server loop: explosions on or off, recipes, fuses, gunpowder, ignition
// by fire and lava, the thrown bomb, and the blast meeting chests, doors and furnaces.
#include "builtin/game/falling.h"
#include "games/Ashenvael/mods/bones/bones.h"
#include "games/Ashenvael/mods/tnt/tests/fixture.h"

namespace ashenvael::tnt::test {
namespace {

using qv::ItemStack;
using qv::Server;

// A mod that registers an explosive of its own, as other mods do while explosions are off.
qv::ModSpec keg_mod() {
  // The extra mods load after tnt, so the choice between on and off is already made when the keg
  // registers. The name carries its own namespace, which keeps register_tnt from putting "tnt:"
  // before it.
  return {"test", {}, [](qv::ModContext& ctx) {
            register_tnt(ctx.server(), {.name = "test:keg", .description = "Keg", .radius = 1});
          }};
}

// With explosions on, two blasts are heard: the one boom sets off at the centre and the keg's own.
// With them off, boom and burn do nothing, so the brick at the centre stays and no blast is heard,
// although the keg still stands there as an inert node.
TEST(Enabling, SinglePlayerOnUnlessRefusedServersOffUnlessAsked) {
  struct Case {
    bool singleplayer;
    const char* enable_tnt;  // "" = unset
    bool on;
  } cases[] = {
      {true, "", true},  {true, "true", true},  {true, "false", false},
      {false, "", false}, {false, "true", true}, {false, "false", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.singleplayer ? "single player" : "server") + ", enable_tnt=" + c.enable_tnt);
    WorldOptions o{.singleplayer = c.singleplayer, .extra = {keg_mod()}};
    if (*c.enable_tnt) o.settings.emplace_back("enable_tnt", c.enable_tnt);
    TntWorld w(std::move(o));
    const qv::Registry& reg = w.ts->registry();
    EXPECT_EQ(reg.node_def(kTnt) != nullptr, c.on);
    EXPECT_EQ(reg.node_def(kGunpowder) != nullptr, c.on);
    // Another mod's explosive is there either way; lit only when explosions are on.
    EXPECT_NE(reg.node_def("test:keg"), nullptr);
    EXPECT_EQ(reg.node_def("test:keg_burning") != nullptr, c.on);
    EXPECT_EQ(w.ts.log_contains(qv::LogLevel::Info, "tnt: explosions are off"), !c.on);
    w.ts->set_node(kCentre, {"default:stonebrick"});
    w.ts->set_node(kCentre + Vec3s{5, -1, 0}, {"default:stonebrick"});  // lit explosives fall
    // Five nodes away is past the blast radius of 3 and past the 2 nodes within which a blast
    // folds other explosives into itself. Placed nearer, the keg could merge with the first blast
    // and the count of 2 below would fail.
    w.ts->set_node(kCentre + Vec3s{5, 0, 0}, {"test:keg"});
    w.boom();
    burn(w.server(), kCentre + Vec3s{5, 0, 0});
    // Two seconds outlast the 1 s fuse that burn gives the keg.
    w.ts.step(2);
    EXPECT_EQ(w.ts.node(kCentre), c.on ? "air" : "default:stonebrick");
    EXPECT_EQ(w.heard("tnt_explode"), c.on ? 2 : 0);
  }
}

TEST(Recipes, GunpowderFromCoalAndGravelAndTheBombFromAPlusOfPlanks) {
  TntWorld w;
  // Looks up the grid as a 3 wide table, so index i is row i / 3, column i % 3, and gives the
  // result as an item string.
  auto craft = [&](std::vector<ItemStack> grid) {
    return w.ts->crafts().get_craft_result(w.ts->registry(), qv::CraftMethod::Normal, 3, grid).output.to_string();
  };
  std::vector<ItemStack> powder(9);
  // Cells 5 and 7 are row 1, column 2 and row 2, column 1: the two items touch at a corner only.
  powder[5] = ItemStack("default:gravel");
  powder[7] = ItemStack("default:coal_lump");
  EXPECT_EQ(craft(powder), kGunpowder);
  std::vector<ItemStack> bomb(9);
  // The planks take the middle of each side and the powder the centre, cell 4. The extra plank put
  // in corner 0 afterwards must spoil the recipe, which shows that the corners have to be empty.
  for (int i : {1, 3, 5, 7}) bomb[i] = ItemStack("default:wood");
  bomb[4] = ItemStack(kGunpowder);
  EXPECT_EQ(craft(bomb), kTnt);
  bomb[0] = ItemStack("default:wood");
  EXPECT_EQ(craft(bomb), "");
}

TEST(Fuses, ATorchPunchGoesOffAfterFourSecondsBurnAfterOne) {
  for (bool torch : {true, false}) {
    SCOPED_TRACE(torch ? "torch" : "burn");
    TntWorld w;
    // The bomb stands at (8, 8, 18), two nodes from alice, so that she can punch it.
    const Vec3s bomb = qv::round_to_node(kAway) + Vec3s{0, 0, -2};
    w.ts->set_node(bomb - Vec3s{0, 1, 0}, {"default:stonebrick"});  // lit bombs fall
    w.ts->set_node(bomb, {kTnt});
    if (torch) {
      w.ts.wield("alice", "default:torch");
      ASSERT_TRUE(w.ts.punch_node("alice", bomb).ok);
    } else {
      burn(w.server(), bomb);
    }
    // Fourteen nodes from the bomb, well beyond the damage radius of 2 × 3 = 6, so the blast does
    // not touch her.
    w.ts.teleport("alice", kAway + Vec3f{0, 0, 12});
    EXPECT_EQ(w.ts.node(bomb), kTntBurning);
    // The ignite sound is heard once for a torch punch and twice for burn.
    EXPECT_EQ(w.heard("tnt_ignite"), torch ? 1 : 2);
    const double fuse = torch ? kTorchFuse : kBurnFuse;
    // The two steps bracket the end of the fuse: a torch fuse must still burn at 3.85 s and be
    // over by 4.15 s, a burn fuse at 0.85 s and 1.15 s. Sparks are counted for the torch alone,
    // since the short fuse has not burnt a full second here.
    w.ts.step(fuse - 0.15);
    EXPECT_EQ(w.heard("tnt_explode"), 0);
    int sparks = 0;
    for (const auto& p : w.particles()) sparks += p.spawner.texture == "quivratools_yellowstar.png";
    if (torch) {
      EXPECT_GE(sparks, 3);  // a spark cloud a second while it burns
    }
    w.ts.step(0.3);  // within the step that ends the fuse
    EXPECT_EQ(w.heard("tnt_explode"), 1);
    EXPECT_EQ(w.ts.node(bomb), "air");
  }
}

TEST(Fuses, ALitBombFallsAndStartsItsFuseWhereItLands) {
  TntWorld w;
  const Vec3s floor = kCentre + Vec3s{0, -4, 0};
  w.ts->set_node(floor, {"default:stone"});
  // Nothing is below the lit bomb, so placing it turns it into a falling entity at once, before
  // any step. It drops from y = 8 to y = 5, on top of the stone at y = 4.
  w.ts->set_node(kCentre, {kTntBurning});
  EXPECT_EQ(w.ts.node(kCentre), "air");
  EXPECT_EQ(w.entities(qv::builtin::kFallingNodeEntityName), 1);
  w.ts.step(1.5);
  const Vec3s landed = floor + Vec3s{0, 1, 0};
  ASSERT_EQ(w.ts.node(landed), kTntBurning);
  // The timer has its full 4 s after landing, so the fall takes nothing off the fuse.
  EXPECT_FLOAT_EQ(w.map().timer(landed).timeout, kTorchFuse);
  // The clock is now at 4.5 s and ends at 6 s. Both checks hold as long as the fall takes more
  // than 0.5 s and, for the landing check above, no more than 1.5 s; a changed drop height has to
  // keep to that.
  w.ts.step(3);
  EXPECT_EQ(w.heard("tnt_explode"), 0);  // more than 4 s after it was lit, still burning
  w.ts.step(1.5);
  EXPECT_EQ(w.heard("tnt_explode"), 1);
}

TEST(Gunpowder, BurningPowderLightsBombsBesideAndDiagonallyAboveNotStraightAbove) {
  struct Case {
    const char* what;
    Vec3s bomb;  // relative to the powder
    bool lit;
  } cases[] = {
      {"beside", {1, 0, 0}, true},
      {"diagonally above", {1, 1, 1}, true},
      {"straight above", {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TntWorld w;
    // The floor carries the powder and also the bomb beside it, which would fall once lit if
    // nothing were under it.
    w.fill(kCentre + Vec3s{-1, -1, -1}, kCentre + Vec3s{1, -1, 1}, "default:stonebrick");
    // A bomb above rests on stone, or on the powder itself.
    if (c.bomb.y > 0 && c.bomb.x != 0) w.ts->set_node(kCentre + c.bomb - Vec3s{0, 1, 0}, {"default:stonebrick"});
    w.ts->set_node(kCentre, {kGunpowder});
    w.ts->set_node(kCentre + c.bomb, {kTnt});
    burn(w.server(), kCentre);
    EXPECT_EQ(w.ts.node(kCentre), kGunpowderBurning);
    // Powder burns for a second and then passes the fire on. At 1.05 s a bomb it has lit is still
    // on its own 1 s fuse, so the lit node can be seen before it explodes.
    w.ts.step(1.05);
    EXPECT_EQ(w.ts.node(kCentre), "air");
    EXPECT_EQ(w.ts.node(kCentre + c.bomb), c.lit ? kTntBurning : kTnt);
  }
}

TEST(Gunpowder, ATrailBurnsANodeASecondAndGivesTheBombAtItsEndAShortFuse) {
  TntWorld w;
  // Five powder nodes, x = 4 to 8, with the bomb at x = 9 and stone under all six.
  const Vec3s start = kCentre + Vec3s{-4, 0, 0}, end = kCentre;
  w.fill(start - Vec3s{0, 1, 0}, end + Vec3s{1, -1, 0}, "default:stone");
  w.fill(start, end, kGunpowder);
  w.ts->set_node(end + Vec3s{1, 0, 0}, {kTnt});
  burn(w.server(), start);
  // After k seconds node k - 1 has burnt out and node k burns; at k = 4 the fire is on the last
  // powder node, next to the bomb.
  for (int k = 1; k <= 4; ++k) {
    w.ts.step(1);
    EXPECT_EQ(w.ts.node(start + Vec3s{k - 1, 0, 0}), "air") << k;
    EXPECT_EQ(w.ts.node(start + Vec3s{k, 0, 0}), kGunpowderBurning) << k;
  }
  // At 5.05 s the bomb is lit, and by 6.1 s it must have gone off. The 4 s fuse of a torch punch
  // would still be burning then.
  w.ts.step(1.05);
  EXPECT_EQ(w.ts.node(end + Vec3s{1, 0, 0}), kTntBurning);
  EXPECT_EQ(w.heard("tnt_explode"), 0);
  w.ts.step(1.05);
  EXPECT_EQ(w.heard("tnt_explode"), 1);
}

TEST(Ignition, FlamesAndLavaLightBombsAtTheNextRoundPermanentFlamesDoNot) {
  struct Case {
    const char* neighbour;
    bool lit;
  } cases[] = {
      {fire::kBasicFlame, true},
      {"default:lava_source", true},
      {fire::kPermanentFlame, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.neighbour);
    TntWorld w;
    w.fill(kCentre - Vec3s{1, 1, 1}, kCentre + Vec3s{1, -1, 1}, "default:stonebrick");
    w.ts->set_node(kCentre, {kTnt});
    w.ts->set_node(kCentre + Vec3s{1, 0, 0}, {c.neighbour});
    // The round comes 4 s in: nothing is lit at 3.9 s, and at 4.1 s the bomb burns. The further
    // second then covers the 1 s fuse, with the blast due near 5 s and the check at 5.1 s.
    w.ts.step(3.9);
    EXPECT_EQ(w.ts.node(kCentre), kTnt);
    w.ts.step(0.2);
    EXPECT_EQ(w.ts.node(kCentre), c.lit ? kTntBurning : kTnt);
    w.ts.step(1);
    EXPECT_EQ(w.heard("tnt_explode"), c.lit ? 1 : 0);
  }
}

TEST(ThrownBomb, FliesFromTheHandAndGoesOffThreeSecondsLaterWithItsOwnRadius) {
  // The setting differs from the default on purpose. The flash size is 10 × the radius reached, so
  // the 30 expected below means radius 3, while a thrown bomb that followed the setting would give
  // 50 or more.
  TntWorld w({.settings = {{"tnt_radius", "5"}}});
  // Ground for the bomb to land on along the player's look (+z).
  w.fill(qv::round_to_node(kAway) + Vec3s{-2, -1, -2}, qv::round_to_node(kAway) + Vec3s{2, -1, 24}, "default:stone");
  w.ts.wield("alice", std::string(kTnt) + " 2");
  ASSERT_TRUE(w.ts.use("alice").ok);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  EXPECT_EQ(w.entities(kBombEntity), 1);
  w.ts.step(3.05);
  EXPECT_EQ(w.heard("tnt_explode"), 1);
  EXPECT_FLOAT_EQ(w.last_flash_size(), 30);
  EXPECT_EQ(w.entities(kBombEntity), 0);
}

qv::ModSpec witness_mod() {
  struct Seen {
    int bombs = -1;
  };
  return {"test", {}, [](qv::ModContext& ctx) {
            qv::NodeDef def{.description = "Witness"};
            // The hook runs in the middle of the blast, counts the bomb entities that exist at
            // that moment and reports the number by chat, where the test can read it afterwards.
            // The empty list it returns means no drops.
            def.ext.set(default_::BlastHook{.on_blast = [](Server& s, Vec3s, std::optional<float>) {
              int& bombs = s.state<Seen>().bombs;
              bombs = 0;
              for (ObjectHandle ref : s.objects().all_objects())
                if (const auto* e = s.objects().get_entity(ref)) bombs += e->name() == kBombEntity;
              s.chat_send_all("bombs " + std::to_string(bombs));
              return std::vector<ItemStack>{};
            }});
            ctx.registry().register_node("test:witness", std::move(def));
          }};
}

// The bomb lies in its own blast while the hooks run, and is gone afterwards.
TEST(ThrownBomb, ExplodesBeforeItLeavesAndThePlayerAtItKeepsEightHealth) {
  TntWorld w({.extra = {witness_mod()}});
  const Vec3f at = kAway;
  w.ts->set_node(qv::round_to_node(at) + Vec3s{0, -1, 0}, {"default:stone"});
  w.ts->set_node(qv::round_to_node(at) + Vec3s{1, 0, 0}, {"test:witness"});
  // The entity is added straight into the world at the player's own position, so no throw moves it
  // away from her or from the witness one node off.
  w.ts->objects().add_entity(w.server(), at, kBombEntity);
  w.ts.step(3.05);
  auto chat = w.ts.chat_lines("alice");
  EXPECT_NE(std::find(chat.begin(), chat.end(), "bombs 1"), chat.end());
  // The divisor is 1 even with the bomb at the player's position. The damage of 12 takes her from
  // 20 to 8.
  EXPECT_EQ(w.ts.player("alice").get_hp(), 8);  // 4 / 1 × 3
  EXPECT_EQ(w.entities(kBombEntity), 0);
  // Longer than another whole bomb fuse. The sound count runs over the whole test, so it would
  // reach 2 if the bomb went off again.
  w.ts.step(5);
  EXPECT_EQ(w.heard("tnt_explode"), 1);
}

TEST(BlastHooks, ChestsSpillSteelDoorsAndTombstonesStayWoodenDoorsGiveOneDoor) {
  TntWorld w({.extra = {{"bones", mods_dir() / "bones", bones::init}}});
  // The four nodes stand directly beside the centre, well inside the radius of 3, so whatever
  // survives does so by its hook and not by distance.
  const Vec3s chest = kCentre + Vec3s{1, 0, 0}, steel = kCentre + Vec3s{-1, 0, 0}, wood = kCentre + Vec3s{0, 0, 1},
              tomb = kCentre + Vec3s{0, 0, -1};
  w.ts->set_node(chest, {"default:chest"});
  w.map().meta(chest)->inventory().set_stack("main", 0, ItemStack("default:apple", 5));
  w.ts->set_node(tomb, {bones::kTomb});
  w.map().meta(tomb)->inventory().set_list("main", {ItemStack("default:mese_crystal", 2)});
  for (auto [pos, door] : {std::pair{steel, "doors:door_steel_a"}, std::pair{wood, "doors:door_wood_a"}}) {
    w.ts->set_node(pos, {door});
    // set_node places a single node, so the upper half of the door is put in by hand.
    w.ts->set_node(pos + Vec3s{0, 1, 0}, {doors::kHidden});
  }
  w.boom();
  EXPECT_EQ(w.ts.node(chest), "air");
  EXPECT_EQ(w.dropped("default:apple"), 5);
  EXPECT_EQ(w.ts.node(steel), "doors:door_steel_a");
  EXPECT_EQ(w.ts.node(steel + Vec3s{0, 1, 0}), doors::kHidden);
  EXPECT_EQ(w.ts.node(wood), "air");
  // The door fills two nodes but must give one item, so the hidden node may not add a second.
  EXPECT_EQ(w.dropped("doors:door_wood"), 1);
  EXPECT_EQ(w.ts.node(tomb), bones::kTomb);
  // The tombstone keeps its contents and nothing of them is dropped: the crystals are neither lost
  // nor doubled.
  EXPECT_EQ(w.map().meta(tomb)->inventory().get_stack("main", 0).to_string(), "default:mese_crystal 2");
  EXPECT_EQ(w.dropped("default:mese_crystal"), 0);
}

TEST(BlastHooks, ABlastIgnoringHooksTakesADoorWithItsHiddenNode) {
  TntWorld w;
  // The lower node where the blast always reaches, the hidden node where it never does.
  const Vec3s door = kCentre + Vec3s{1, 1, 1};
  w.ts->set_node(door, {"doors:door_wood_a"});
  w.ts->set_node(door + Vec3s{0, 1, 0}, {doors::kHidden});
  w.boom({.radius = 2, .damage_radius = 4, .ignore_on_blast = true});
  EXPECT_EQ(w.ts.node(door), fire::kBasicFlame);  // a wooden door burns like any plank
  EXPECT_EQ(w.ts.node(door + Vec3s{0, 1, 0}), "air");
}

// A node without a blast hook gives its dig drops only: the furnace, not what it held.
TEST(BlastHooks, AFurnaceBlownAwayGivesItselfAndLeavesNoInventoryOrTimer) {
  TntWorld w;
  const Vec3s furnace = kCentre + Vec3s{1, 0, 0};
  w.ts->set_node(furnace, {"default:furnace"});
  w.map().meta(furnace)->inventory().set_stack("fuel", 0, ItemStack("default:coal_lump", 3));
  w.map().meta(furnace)->inventory().set_stack("src", 0, ItemStack("default:iron_lump", 2));
  // Started by hand so that the blast has a running timer to clear; one left behind would belong
  // to a node that is gone.
  w.map().start_timer(furnace, 1);
  w.boom();
  EXPECT_EQ(w.ts.node(furnace), "air");
  EXPECT_EQ(w.map().find_meta(furnace), nullptr);
  EXPECT_FALSE(w.map().timer(furnace).is_started());
  EXPECT_EQ(w.dropped("default:coal_lump"), 0);
  EXPECT_EQ(w.dropped("default:iron_lump"), 0);
  EXPECT_EQ(w.dropped("default:furnace"), 1);
}

TEST(NodeTable, ABlastBeforeTheFirstStepKnowsEveryNode) {
  // Uses the fixture's static helpers but not its constructor, which would join and teleport a
  // player first. The blast here meets a server that the test has not stepped.
  qv::testing::TestServerOptions o = TntWorld::options({});
  qv::testing::TestServer ts(TntWorld::game({}), o);
  // No player is there to bring the area in, so it is loaded by hand: 4 to 12 on each axis, one
  // node more than the blast radius on every side.
  ts.load_area(kCentre - Vec3s{4, 4, 4}, kCentre + Vec3s{4, 4, 4});
  ts->set_node(kCentre + Vec3s{1, 0, 0}, {"default:stonebrick"});
  boom(ts.server(), Vec3f(kCentre), {.radius = 3, .damage_radius = 6});
  int bricks = 0;
  for (ObjectHandle ref : ts->objects().all_objects())
    if (const auto* item = qv::builtin::item_entity(ts.server(), ref)) bricks += item->itemstring == "default:stonebrick";
  // A node the blast has no definition for could not give its drop, so the one brick shows that
  // the node table was filled when loading ended. The items are counted without a step, as the
  // blast ejects them itself.
  EXPECT_EQ(bricks, 1);
}

}  // namespace
}  // namespace ashenvael::tnt::test
