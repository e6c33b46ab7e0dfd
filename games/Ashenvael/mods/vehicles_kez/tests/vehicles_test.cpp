// The vehicles through the server loop: placing from the spawner items (the boat only on water),
// getting on and off, nobody else's horse, steering forward, and punching a free vehicle back
// into the inventory.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"
#include "games/Ashenvael/mods/vehicles_kez/vehicles.h"

namespace ashenvael::vehicles {
namespace {

// Runs the vehicles mod together with the mobs mod in a test world and checks placing, riding,
// punching and saving. The fixture lays a stone floor and places items as alice, then finds the
// new vehicle by searching around the spot. The cases act through the server's place, click and
// punch calls and the player's controls, then check the Vehicle state, the attachments and the
// inventories.
qv::ModSpec vehicles_mod() {
  return {"vehicles", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}

// The floor is 17 by 17 nodes at y 0, so vehicles added at y 1 start right above it.
struct Stable : default_::test::World {
  Stable() : World({mobs::test::mobs_mod(), vehicles_mod()}) {
    join_near_origin();
    for (int16_t x = -8; x <= 8; ++x)
      for (int16_t z = -8; z <= 8; ++z) server().map().set_node({x, 0, z}, node("default:stone"));
  }
  qv::Node node(const char* name) { return qv::Node{*reg().content_id(name)}; }
  qv::ObjectHandle place(const std::string& item, qv::Vec3s under) {
    ts.wield("alice", item);
    server().place(ts.ref("alice"), qv::PointedThing::node(under, under + qv::Vec3s{0, 1, 0}));
    // Returns the first vehicle within 2 nodes, so spots in one case must lie further apart. The
    // horse over x 1 is more than 3 nodes from the boat's spot at x -2 and cannot be taken for the
    // boat.
    for (qv::ObjectHandle r : server().objects().get_objects_inside_radius(qv::Vec3f(under), 2))
      if (get_vehicle(server(), r)) return r;
    return {};
  }
};

TEST(Vehicles, SpawnerItemsPlaceTheirVehicleAndTheBoatOnlyOnWater) {
  Stable w;
  const qv::ObjectHandle horse = w.place("vehicles:horse_spawner", {1, 0, 0});
  ASSERT_TRUE(horse);
  EXPECT_EQ(w.server().objects().get_entity(horse)->name(), kHorse);
  EXPECT_TRUE(w.ts.player("alice").get_wielded_item().empty());
  // Stone is walkable but not water, so the boat is refused here; the same spot accepts it once
  // the node is water.
  EXPECT_FALSE(w.place("vehicles:ship_spawner", {-2, 0, 0}));
  w.server().map().set_node({-2, 0, 0}, w.node("default:water_source"));
  EXPECT_TRUE(w.place("vehicles:ship_spawner", {-2, 0, 0}));
}

TEST(Vehicles, RidersGetOnAndOffAndNobodyTakesAnothersHorse) {
  Stable w;
  w.ts.join("bob");
  w.ts.teleport("bob", {1.5f, 1, -1});
  const qv::ObjectHandle horse = w.server().objects().add_entity(w.server(), {1, 1, 0}, kHorse);
  w.ts.wield("alice", "");
  w.server().rightclick_object(w.ts.ref("alice"), horse);
  EXPECT_EQ(get_vehicle(w.server(), horse)->driver, w.ts.ref("alice"));
  EXPECT_TRUE(default_::player_attached(w.server(), "alice"));
  w.server().rightclick_object(w.ts.ref("bob"), horse);
  EXPECT_EQ(get_vehicle(w.server(), horse)->driver, w.ts.ref("alice"));
  EXPECT_FALSE(w.ts.player("bob").get_attach());
  // Alice is still the driver, so on_punch returns before it gives an item or removes the horse.
  w.server().punch_object(w.ts.ref("bob"), horse);
  EXPECT_NE(w.server().objects().get(horse), nullptr) << "not while alice rides";
  w.server().rightclick_object(w.ts.ref("alice"), horse);
  EXPECT_FALSE(get_vehicle(w.server(), horse)->driver);
  EXPECT_FALSE(w.ts.player("alice").get_attach());
  w.server().punch_object(w.ts.ref("bob"), horse);
  // Pending removals are carried out before the lookup, so the horse's handle no longer finds an
  // object.
  w.server().objects().flush_removals();
  EXPECT_EQ(w.server().objects().get(horse), nullptr);
  EXPECT_EQ(w.ts.player("bob").inventory().get_list("main")->count_item("vehicles:horse_spawner"), 1);
}

TEST(Vehicles, TheDriverSteersForwardAndTheSpeedIsSaved) {
  Stable w;
  const qv::ObjectHandle horse = w.server().objects().add_entity(w.server(), {1, 1, 0}, kHorse);
  w.ts.wield("alice", "");
  w.server().rightclick_object(w.ts.ref("alice"), horse);
  w.ts.player("alice").set_player_control({.up = true});
  w.ts.step(1);
  // No step runs between this reading and the save below, so both see the same speed.
  const double v = get_vehicle(w.server(), horse)->drive.v;
  EXPECT_GT(v, 1);
  const qv::EntityDef* def = w.server().objects().entity_def(kHorse);
  const std::string saved = def->get_staticdata(w.server(), horse);
  // The saved string reaches restore through on_activate of a second horse, which shows the whole
  // way out and back.
  const qv::ObjectHandle again = w.server().objects().add_entity(w.server(), {-3, 1, 0}, kHorse, saved);
  EXPECT_DOUBLE_EQ(get_vehicle(w.server(), again)->drive.v, v);
}

}  // namespace
}  // namespace ashenvael::vehicles
