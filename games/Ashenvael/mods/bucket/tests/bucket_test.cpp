// Bottles: scooping sources (one bottle or several, a full "main", renewing river water,
// protection), punching what is not a source, and pouring against doors, flowers and stone.
#include "games/Ashenvael/mods/bucket/bucket.h"

#include "engine/craft/craft.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/flowers/flowers.h"

namespace ashenvael::bucket {
namespace {

using qv::PointedThing;
using qv::Vec3s;

// Three steps up from this source (bucket/tests, bucket, mods), so the constructor below finds the
// other mods' folders by name.
std::filesystem::path mods_dir() {
  return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path();
}

// Doors and flowers are loaded too because the pouring tests point at them. The floor is 7 × 7
// stone at y 0, from -3 to 3 on x and z; the tests put their nodes on it from y 1 up.
struct BottleWorld : default_::test::World {
  explicit BottleWorld(qv::testing::TestServerOptions o = {.settings = {{"time_speed", "0"}}})
      : World({{"doors", mods_dir() / "doors", doors::init},
               {"flowers", mods_dir() / "flowers", flowers::init},
               {"bucket", mods_dir() / "bucket", init}},
              std::move(o)) {
    join_near_origin();
    for (int x = -3; x <= 3; ++x)
      for (int z = -3; z <= 3; ++z) put({static_cast<int16_t>(x), 0, static_cast<int16_t>(z)}, "default:stone");
  }
  void put(Vec3s p, const std::string& name) { ts->set_node(p, {name, 0, 0}); }
  qv::InventoryList& main() { return *ts.player("alice").inventory().get_list("main"); }
  qv::ItemStack wielded() { return ts.player("alice").get_wielded_item(); }
  // Leaves no slot of "main" free, the hand's included, so a test calls it before it wields a
  // bottle; the other way round the dirt would overwrite the bottle.
  void fill_main(const std::string& item) {
    for (int i = 0; i < main().size(); ++i) main().set_stack(i, qv::ItemStack(item, 99));
  }
  // Uses the wielded bottle on the node at pos.
  void scoop(Vec3s pos) { ts.use("alice", PointedThing::node(pos, pos + Vec3s{0, 1, 0})); }
};

// Of five bottles one is filled and four stay in hand, so the filled one needs another slot: it
// goes to "main" or, when dirt takes the rest, to the ground. A single bottle is swapped in the
// hand itself and needs no slot.
TEST(Scooping, OneBottleFillsInHandSeveralPutOneIntoMainOrOnTheGround) {
  struct Case {
    int bottles;
    bool main_full;
    const char* hand;
    int in_main, on_ground;
  } cases[] = {
      {5, false, "bucket:bucket_empty 4", 1, 0},
      {1, false, "bucket:bucket_water", 1, 0},  // the wielded slot is part of "main"
      {5, true, "bucket:bucket_empty 4", 0, 1},
  };
  for (const Case& c : cases) {
    BottleWorld w;
    w.put({0, 1, 0}, "default:water_source");
    if (c.main_full) w.fill_main("default:dirt");
    w.ts.wield("alice", "bucket:bucket_empty " + std::to_string(c.bottles));
    w.scoop({0, 1, 0});
    SCOPED_TRACE(std::to_string(c.bottles) + (c.main_full ? " full main" : ""));
    EXPECT_EQ(w.wielded().to_string(), c.hand);
    EXPECT_EQ(w.main().count_item("bucket:bucket_water"), c.in_main);
    int ground = 0;
    for (const auto& o : w.ts->objects().get_objects_inside_radius({0.5f, 1, -2}, 3))
      if (auto* e = dynamic_cast<const qv::EntityObject*>(w.ts->objects().get(o)); e && e->name() == "__builtin:item")
        ++ground;
    EXPECT_EQ(ground, c.on_ground);
    EXPECT_EQ(w.ts.node({0, 1, 0}), "air");
  }
}

// The first two rows differ by the neighbour alone: the river source stays with one and leaves air
// without. Water and lava have a neighbour too and still leave air, so renewal is tied to river
// water.
TEST(Scooping, RiverWaterBesideAnotherSourceStays) {
  struct Case {
    const char* source;
    bool neighbour;
    const char* left;
    const char* bottle;
  } cases[] = {
      {"default:river_water_source", true, "default:river_water_source", "bucket:bucket_river_water"},
      {"default:river_water_source", false, "air", "bucket:bucket_river_water"},
      {"default:water_source", true, "air", "bucket:bucket_water"},
      {"default:lava_source", true, "air", "bucket:bucket_lava"},
  };
  for (const Case& c : cases) {
    BottleWorld w;
    w.put({0, 1, 0}, c.source);
    // The neighbour sits at (1, 1, 1), diagonal to the scooped node; a search of just the four
    // sides would miss it and the first row would fail.
    if (c.neighbour) w.put({1, 1, 1}, c.source);
    w.ts.wield("alice", "bucket:bucket_empty");
    w.scoop({0, 1, 0});
    SCOPED_TRACE(std::string(c.source) + (c.neighbour ? " beside another" : " alone"));
    EXPECT_EQ(w.ts.node({0, 1, 0}), c.left);
    EXPECT_EQ(w.wielded().name, c.bottle);
  }
}

// Counting punches shows where the click went: a use on a node that is no source has to reach the
// punch handlers once and leave the three bottles as they were.
TEST(Scooping, FlowingWaterIsPunchedNotTaken) {
  BottleWorld w;
  int punches = 0;
  w.ts->events().on_punchnode.add([&punches](qv::Server&, Vec3s, const qv::NodeInfo&, qv::ObjectHandle,
                                             const PointedThing&) { ++punches; }, "test");
  w.put({0, 1, 0}, "default:water_flowing");
  w.ts.wield("alice", "bucket:bucket_empty 3");
  w.scoop({0, 1, 0});
  EXPECT_EQ(punches, 1);
  EXPECT_EQ(w.wielded().to_string(), "bucket:bucket_empty 3");
  EXPECT_EQ(w.main().count_item("bucket:bucket_water"), 0);
}

TEST(Protection, ScoopingAndPouringAreRefusedWithALogLine) {
  BottleWorld w;
  // Protects the whole plane x = 0 from everyone, since the name is ignored; both the scoop at (0,
  // 1, 0) and the pour at (0, 1, 1) fall in it.
  w.ts->protection().add_check([](Vec3s p, const std::string&) -> std::optional<bool> { return p.x == 0; });
  w.put({0, 1, 0}, "default:water_source");
  w.ts.wield("alice", "bucket:bucket_empty");
  w.scoop({0, 1, 0});
  EXPECT_EQ(w.ts.node({0, 1, 0}), "default:water_source");
  EXPECT_EQ(w.wielded().name, "bucket:bucket_empty");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action,
                                "alice tried to take default:water_source at protected position (0,1,0) with a bucket"));
  w.ts.wield("alice", "bucket:bucket_lava");
  w.ts.place("alice", {0, 0, 1}, {0, 1, 1});
  EXPECT_EQ(w.ts.node({0, 1, 1}), "air");
  EXPECT_EQ(w.wielded().name, "bucket:bucket_lava");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action,
                                "alice tried to place default:lava_source at protected position (0,1,1) with a bucket"));
}

// A rose gives way, so the source takes the pointed node itself; stone does not, and the source
// goes to the node before its face. With cobble there too nothing is poured and the bottle stays
// full.
TEST(Pouring, WhereTheLiquidGoes) {
  struct Case {
    const char* at;      // the node pointed at, (1, 1, 0)
    const char* front;   // what stands in front of its top face, (1, 2, 0)
    const char* poured;  // where the source ends up: "at", "front" or ""
  } cases[] = {
      {"flowers:rose", "air", "at"},
      {"default:stone", "air", "front"},
      {"default:stone", "default:cobble", ""},
  };
  for (const Case& c : cases) {
    BottleWorld w;
    w.put({1, 1, 0}, c.at);
    w.put({1, 2, 0}, c.front);
    w.ts.wield("alice", "bucket:bucket_water");
    w.ts.place("alice", {1, 1, 0}, {1, 2, 0});
    SCOPED_TRACE(std::string(c.at) + " / " + c.front);
    // Made a std::string because == on two const char* would compare addresses, not text.
    const std::string poured = c.poured;
    EXPECT_EQ(w.ts.node({1, 1, 0}) == "default:water_source", poured == "at");
    EXPECT_EQ(w.ts.node({1, 2, 0}) == "default:water_source", poured == "front");
    EXPECT_EQ(w.wielded().name, poured.empty() ? "bucket:bucket_water" : "bucket:bucket_empty");
  }
}

TEST(Pouring, ADoorOpensUnlessSneakIsHeld) {
  for (bool sneak : {false, true}) {
    BottleWorld w;
    w.ts.wield("alice", "doors:door_wood");
    ASSERT_TRUE(w.ts.place("alice", {1, 0, 0}, {1, 1, 0}).ok);
    // Set after the door is placed, so that sneak bears on the pour alone.
    w.ts.set_sneak("alice", sneak);
    w.ts.wield("alice", "bucket:bucket_water");
    // Without sneak the door takes the click: its node goes from _a to _b and the bottle stays
    // full. With sneak the click reaches the bottle, which pours in front of the door.
    w.ts.place("alice", {1, 1, 0}, {0, 1, 0});
    SCOPED_TRACE(sneak ? "sneaking" : "not sneaking");
    EXPECT_EQ(w.ts.node({1, 1, 0}), sneak ? "doors:door_wood_a" : "doors:door_wood_b");
    EXPECT_EQ(w.ts.node({0, 1, 0}), sneak ? "default:water_source" : "air");
    EXPECT_EQ(w.wielded().name, sneak ? "bucket:bucket_empty" : "bucket:bucket_water");
  }
}

TEST(Bottles, NamesAliasesAndTheLavaBottleAsFuel) {
  BottleWorld w;
  const qv::Registry& reg = w.ts->registry();
  EXPECT_EQ(reg.item("bucket")->name, "bucket:bucket_empty");
  EXPECT_EQ(reg.item("bucket_water")->description, "Water Bottle");
  EXPECT_EQ(reg.item("bucket:bucket_river_water")->description, "River Water Bottle");
  EXPECT_EQ(reg.item("bucket:bucket_lava")->stack_max, 1);
  EXPECT_EQ(reg.item("bucket:bucket_empty")->stack_max, 99);
  // Burning has to hand back the empty bottle; it comes as what is left of the input, in
  // decremented.
  auto fuel = w.ts->crafts().get_craft_result(reg, qv::CraftMethod::Fuel, 1, {qv::ItemStack("bucket:bucket_lava")});
  ASSERT_TRUE(fuel.ok);
  EXPECT_FLOAT_EQ(fuel.time, 60);
  EXPECT_EQ(fuel.decremented.at(0).name, "bucket:bucket_empty");
  EXPECT_EQ(liquid_of(w.server(), "default:river_water_flowing")->itemname, "bucket:bucket_river_water");
}

}  // namespace
}  // namespace ashenvael::bucket
