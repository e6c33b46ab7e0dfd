// Armour stands: what each slot takes, the lock, digging, facing and explosions, through the
// server loop.
#include <gtest/gtest.h>

#include <numbers>

#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/plate_armor/tests/fixture.h"
#include "games/Ashenvael/mods/plate_armor_stand/plate_armor_stand.h"

namespace ashenvael::plate_armor_stand {
namespace {

using qv::InventoryLocation;
using qv::Vec3s;

// Drives the stands in a running server: two players, a stone floor and a stand on top of it.
// Pieces move through the server's inventory moves, so the allow and update callbacks of the node
// decide what arrives. The tests then read the node's metadata and the display's texture and turn.
// A test has to call place before it uses put or display.
struct StandWorld : plate_armor::test::ArmourWorld {
  StandWorld() : plate_armor::test::ArmourWorld({{"plate_armor_stand", {}, init}}) {
    join("alice");
    join("bob");
    // One node down and one across on both axes from alice, so the stand does not go into her own
    // position.
    floor = qv::round_to_node(ts.player("alice").get_pos()) + Vec3s{1, -1, 1};
    ts->set_node(floor, {.name = "default:stone"});
    stand = floor + Vec3s{0, 1, 0};
  }
  void place(const std::string& kind, const std::string& who = "alice") {
    ts.wield(who, kind);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(ts.place(who, floor, stand));
    ASSERT_EQ(ts.node(stand), kind);
  }
  bool put(const std::string& who, const std::string& item, const std::string& list) {
    ts.player(who).inventory().set_stack("main", 5, qv::ItemStack::from_string(reg(), item));
    ts->inventory_move(ts.ref(who), InventoryLocation::player(who), "main", 5, InventoryLocation::node(stand), list, 0, 1);
    // Looks at the slot, not at the move, so a refusal shows only if the slot was empty before.
    return !meta_stack(list).empty();
  }
  qv::ItemStack meta_stack(const std::string& list) {
    const qv::NodeMeta* m = ts->map().find_meta(stand);
    return m ? m->inventory().get_stack(list, 0) : qv::ItemStack();
  }
  // Looked up afresh on each call, since a blast or a dig removes the entity and an older pointer
  // would dangle.
  const qv::ServerObject* display() { return ts->objects().get(get_stand_object(server(), stand)); }
  Vec3s floor, stand;
};

TEST(ArmourStands, EachSlotTakesOnlyItsElementAndShowsIt) {
  StandWorld w;
  w.place(kStand);
  ASSERT_TRUE(w.display());
  EXPECT_EQ(w.display()->properties().textures, std::vector<std::string>{"plate_armor_trans.png"});
  EXPECT_FALSE(w.put("alice", "plate_armor:boots_steel", "armor_head"));
  EXPECT_TRUE(w.put("alice", "plate_armor:helmet_steel 2", "armor_head"));
  EXPECT_EQ(w.meta_stack("armor_head").count, 1) << "one piece a slot";
  EXPECT_EQ(w.display()->properties().textures, std::vector<std::string>{"plate_armor_helmet_steel.png"});
  EXPECT_TRUE(w.put("bob", "plate_armor:boots_steel", "armor_feet")) << "the open stand is anyone's";
  EXPECT_EQ(w.display()->properties().textures,
            std::vector<std::string>{"plate_armor_helmet_steel.png^plate_armor_boots_steel.png"});
  w.ts.wield("alice", "default:axe_diamond");
  // The same axe digs an emptied stand in the next test, so it is the helmet and boots that
  // prevent it here.
  EXPECT_FALSE(w.ts.dig("alice", w.stand).ok) << "not while it holds a piece";
  EXPECT_EQ(w.ts.node(w.stand), kStand);
}

TEST(ArmourStands, TheLockedStandServesItsOwnerOnly) {
  StandWorld w;
  w.place(kLockedStand);
  const qv::NodeMeta* m = w.ts->map().find_meta(w.stand);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->get_string("infotext"), "Armor Stand (owned by alice)");
  EXPECT_FALSE(w.put("bob", "plate_armor:helmet_steel", "armor_head"));
  EXPECT_TRUE(w.put("alice", "plate_armor:helmet_steel", "armor_head"));
  // Taking is the same move with the two inventories swapped; the lock answers 0 for bob.
  w.ts->inventory_move(w.ts.ref("bob"), InventoryLocation::node(w.stand), "armor_head", 0,
                       InventoryLocation::player("bob"), "main", 0, 1);
  EXPECT_FALSE(w.meta_stack("armor_head").empty()) << "no take for a stranger";
  w.ts->inventory_move(w.ts.ref("alice"), InventoryLocation::node(w.stand), "armor_head", 0,
                       InventoryLocation::player("alice"), "main", 0, 1);
  EXPECT_TRUE(w.meta_stack("armor_head").empty());
  w.ts.wield("bob", "default:axe_diamond");
  // can_dig looks only at the contents, never at the owner.
  EXPECT_TRUE(w.ts.dig("bob", w.stand).ok) << "an emptied locked stand is anyone's to dig";
  EXPECT_FALSE(w.display());
}

TEST(ArmourStands, FacingAndExplosionsTurnAndRefreshTheDisplay) {
  StandWorld w;
  constexpr float pi = std::numbers::pi_v<float>;
  const std::pair<uint8_t, float> facings[] = {{0, 0}, {1, 3 * pi / 2}, {2, pi}, {3, pi / 2}};
  w.place(kStand);
  for (const auto& [param2, yaw] : facings) {
    // Only the facing changes here, and no callback of the stand reacts to that, so the refresh is
    // called by hand.
    w.ts->map().swap_node(w.stand, qv::Node(*w.reg().content_id(kStand), 0, param2));
    update_entity(w.server(), w.stand);
    ASSERT_TRUE(w.display());
    EXPECT_FLOAT_EQ(w.display()->get_rotation().y, yaw) << int(param2);
  }
  w.put("alice", "plate_armor:helmet_steel", "armor_head");
  const auto* hook = default_::blast_hook_of(w.reg().item(kStand));
  ASSERT_TRUE(hook);
  // Calls the hook directly, without a real explosion; the empty result means no drops.
  EXPECT_TRUE(hook->on_blast(w.server(), w.stand, 2.0f).empty());
  // Only 0.1 of the 1 second delay has passed, so the display must still be gone; the next step
  // brings the total to 1.1.
  w.ts.step(0.1);
  EXPECT_FALSE(w.display());
  w.ts.step(1);
  ASSERT_TRUE(w.display());
  EXPECT_EQ(w.ts.node(w.stand), kStand);
  EXPECT_FALSE(w.meta_stack("armor_head").empty());
}

}  // namespace
}  // namespace ashenvael::plate_armor_stand
