// The Flame Rod's fireball and the boomerangs' flights and deliveries, through the server loop.
#include <gtest/gtest.h>

#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/quivratools/tests/fixture.h"

namespace ashenvael::quivratools {
namespace {

using qv::Vec3f;
using qv::Vec3s;
using test::ToolWorld;

// Here dropped() just reads and leaves the items lying, so a test can look again later and still
// find them.
struct ThrowWorld : ToolWorld {
  ThrowWorld() { join(); }
  // Item strings of the dropped items, each with whether it lies within 1.5 of `near`.
  std::vector<std::string> dropped(Vec3f near) {
    std::vector<std::string> out;
    for (qv::ObjectHandle ref : ts->objects().all_objects())
      if (auto* item = qv::builtin::item_entity(server(), ref)) {
        // Ties the position into the string, so one comparison checks both what was dropped and
        // whether it lies by the given point.
        const bool close = (ts->objects().get(ref)->get_pos() - near).length() < 1.5f;
        out.push_back(item->itemstring + (close ? " near" : " away"));
      }
    // Sorting makes the result independent of the order in which objects are listed, so whole
    // vectors can be compared.
    std::sort(out.begin(), out.end());
    return out;
  }
  Vec3f pos(const std::string& name = "alice") { return ts.player(name).get_pos(); }
};

// The item that comes back is a new one of the tool's name: the thrown one's wear stays behind.
TEST(Boomerangs, AHitEndsTheFlightAndANewItemComesBackOnTime) {
  ThrowWorld w;
  const qv::ObjectHandle creature = w.ts->objects().add_entity(w.server(), w.pos() + Vec3f{0, 1.5f, 3}, "test:creature");
  w.ts.wield("alice", "quivratools:boomerang 1 5000");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
  // Within 0.3 s the boomerang has reached the creature 3 ahead, taken 1 of its 50 health and
  // ended its flight.
  w.ts.step(0.3);
  EXPECT_EQ(w.entities("quivratools:boomer"), 0);
  EXPECT_EQ(w.ts->objects().get(creature)->get_hp(), 49);
  // At 2.8 s there is still no item, though the flight ended long ago. It arrives by 3.1 s, so
  // delivery follows the time of the throw and not the hit.
  w.ts.step(2.5);
  EXPECT_TRUE(w.dropped(w.pos()).empty());
  w.ts.step(0.3);
  EXPECT_EQ(w.dropped(w.pos()), std::vector<std::string>{"quivratools:boomerang near"});
}

// Brackets the turn between 1.45 and 1.55 s: the velocity along z is positive at the first reading
// and negative at the second.
TEST(Boomerangs, ThePlainOneTurnsForTheThrowersFeet) {
  ThrowWorld w;
  w.ts.wield("alice", "quivratools:boomerang");
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.step(1.45);
  qv::ObjectHandle b;
  for (qv::ObjectHandle ref : w.ts->objects().all_objects())
    if (auto* e = w.ts->objects().get_entity(ref); e && e->name() == "quivratools:boomer") b = ref;
  // Checked before each velocity reading, as the handle stays empty or goes stale if the boomerang
  // is gone.
  ASSERT_TRUE(w.ts->objects().get(b));
  EXPECT_GT(w.ts->objects().get(b)->get_velocity().z, 0);
  w.ts.step(0.1);
  ASSERT_TRUE(w.ts->objects().get(b));
  EXPECT_LT(w.ts->objects().get(b)->get_velocity().z, 0) << "heading home";
}

TEST(Boomerangs, TheGaleOneFetchesOneOfTwoItems) {
  ThrowWorld w;
  // Exactly the cost of one throw. It leaves 0, which the refused second throw at the end depends
  // on.
  w.set_mana(15);
  const Vec3f spot = w.pos() + Vec3f{0, 1.5f, 4};
  // Two equal sticks lie 0.2 apart, both within the boomerang's path, to show that one flight
  // brings back one item.
  qv::builtin::spawn_item_entity(w.server(), spot, qv::ItemStack("default:stick"));
  qv::builtin::spawn_item_entity(w.server(), spot + Vec3f{0.2f, 0, 0}, qv::ItemStack("default:stick"));
  w.ts.wield("alice", "quivratools:gboomerang");
  ASSERT_TRUE(w.ts.use("alice"));
  EXPECT_EQ(w.mana(), 0);
  w.ts.step(0.2);
  for (qv::ObjectHandle ref : w.ts->objects().all_objects())
    if (auto* item = qv::builtin::item_entity(w.server(), ref)) item->physical_state = false;
  w.ts.step(2.9);
  const auto lying = w.dropped(w.pos());
  EXPECT_EQ(std::count(lying.begin(), lying.end(), "default:stick near"), 1) << "the fetched one, home";
  EXPECT_EQ(std::count(lying.begin(), lying.end(), "quivratools:gboomerang near"), 1);
  // The three are the fetched stick, the returned boomerang and the second stick. Only the first
  // two may be near the player.
  EXPECT_EQ(lying.size(), 3u) << "the other stays where it lay";
  w.ts.wield("alice", "quivratools:gboomerang");
  ASSERT_TRUE(w.ts.use("alice"));
  // With no mana the tool stays in the hand.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "quivratools:gboomerang") << "no mana, no throw";
}

TEST(Boomerangs, DeliveriesWhenTheThrowerIsGoneOrTheServerStops) {
  ThrowWorld w;
  w.ts.wield("alice", "quivratools:boomerang_steel");
  ASSERT_TRUE(w.ts.use("alice"));
  // Must be read before the leave, since afterwards there is no player to ask. The item has to
  // land at this spot.
  const Vec3f left_at = w.pos();
  w.ts.leave("alice");
  w.ts.step(4.1);
  EXPECT_EQ(w.dropped(left_at), std::vector<std::string>{"quivratools:boomerang_steel near"});

  ThrowWorld v;
  v.ts.wield("alice", "quivratools:boomerang");
  ASSERT_TRUE(v.ts.use("alice"));
  // The return is pending in the state from the moment of the throw, which is what lets a shutdown
  // find it.
  EXPECT_EQ(v.tools().deliveries.size(), 1u);
  // Runs the shutdown handlers by hand without any server step, so the item must come from them
  // and not from the timer. The list has to end up empty, or the same item could be handed out
  // twice.
  v.ts->events().on_shutdown.run(v.server());
  EXPECT_TRUE(v.tools().deliveries.empty());
  EXPECT_EQ(v.dropped(v.pos()), std::vector<std::string>{"quivratools:boomerang near"});
}

TEST(Boomerangs, TheMagicOneFollowsTheLookThenReturns) {
  ThrowWorld w;
  w.ts.wield("alice", "quivratools:boomerang_steel");
  ASSERT_TRUE(w.ts.use("alice"));
  w.ts.step(0.5);
  // Turns the player a quarter while the boomerang is under way, so its old heading can no longer
  // match the look.
  w.ts.player("alice").set_look_yaw(static_cast<float>(M_PI / 2));
  w.ts.step(0.2);
  qv::ObjectHandle b;
  for (qv::ObjectHandle ref : w.ts->objects().all_objects())
    if (auto* e = w.ts->objects().get_entity(ref); e && e->name() == "quivratools:sboomer") b = ref;
  ASSERT_TRUE(w.ts->objects().get(b));
  const Vec3f look = w.ts.player("alice").get_look_dir();
  const Vec3f v = w.ts->objects().get(b)->get_velocity();
  // The flight speed is 5, so the velocity must be five times the look direction along x and z.
  EXPECT_NEAR(v.x, look.x * 5, 1e-3);
  EXPECT_NEAR(v.z, look.z * 5, 1e-3);
}

// The cells in the fireball's path test one reason each to fly on: stone at 2 does not burn, wood
// at 4 is protected, and wood at 6 is the first that may catch fire.
TEST(FlameRod, TheFireballBurnsTheFirstFlammableNodeOpenToItsThrower) {
  ThrowWorld w;
  w.set_mana(100);
  const Vec3f eye = w.pos() + Vec3f{0, 1.5f, 1};
  // Measures from a point 1.5 up and 1 ahead of the player, so cell(2) is 3 nodes in front.
  auto cell = [&](float dz) { return qv::round_to_node(eye + Vec3f{0, 0, dz}); };
  w.ts->set_node(cell(2), {.name = "default:stone"});
  w.ts->set_node(cell(4), {.name = "default:wood"});
  w.ts->set_node(cell(6), {.name = "default:wood"});
  bool guard = true;
  const Vec3s guarded = cell(4);
  w.ts->protection().add_check([&](Vec3s p, const std::string&) -> std::optional<bool> {
    if (guard && p == guarded) return true;
    return std::nullopt;
  });
  w.ts.wield("alice", "quivratools:flame_rod");
  ASSERT_TRUE(w.ts.use("alice"));
  // One shot costs 30 of the 100 mana.
  EXPECT_EQ(w.mana(), 70);
  w.ts.step(1);
  EXPECT_EQ(w.ts.node(cell(2)), "default:stone");
  EXPECT_EQ(w.ts.node(cell(4)), "default:wood") << "protected for its thrower";
  EXPECT_EQ(w.ts.node(cell(6)), "fire:basic_flame");
  // The fireball ends with the node it sets alight.
  EXPECT_EQ(w.entities("quivratools:fireball"), 0);
}

}  // namespace
}  // namespace ashenvael::quivratools
