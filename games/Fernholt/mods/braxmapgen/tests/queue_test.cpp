// The building queue: order, readiness, placement, fills, restarts and damaged files.
#include <filesystem>

#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/bucket/bucket.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/tessarch/tessarch.h"

namespace fernholt::braxmapgen {
namespace {

using qv::Vec3s;

qv::ModSpec stand_ins() {
  return {"stand_ins", {}, [](qv::ModContext& ctx) {
            ctx.registry().register_node(":braxblocks:hobbit_chest",
                                         {.description = "Hobbit Chest", .on_construct = [](qv::Server& s, Vec3s p) {
                                            s.map().meta(p)->inventory().set_size("main", 32);
                                          }});
          }};
}

std::vector<qv::ModSpec> mods() {
  return {stand_ins(), {"bucket", {}, bucket::init}, {"tessarch", {}, tessarch::init}, {"braxother", {}, braxother::init},
          {"braxmapgen", default_::test::mod_dir().parent_path() / "braxmapgen", init}};
}

struct Queue : ::testing::Test {
  explicit Queue(std::vector<qv::ModSpec> extra = {}) : w([&] {
    auto m = mods();
    for (auto& e : extra) m.push_back(std::move(e));
    return m;
  }()) {
    w.join_near_origin("alice");
    w.ts.load_area({-40, -40, -40}, {40, 40, 40});
  }
  QueueState& st() { return w.ts->state<QueueState>(); }
  std::string at(Vec3s p) { return w.ts.node(p); }
  void set(Vec3s p, const std::string& node) { w.ts->set_node(p, {node, 0, 0}); }
  std::filesystem::path queue_file() { return w.ts->world_path() / "BRAX" / "building_queue"; }
  default_::test::World w;
};

TEST(BuildingQueue, SamplesEveryEightyNodesAndBothFaces) {
  const struct {
    int min, max;
    std::vector<int> samples;
  } cases[] = {{0, 100, {0, 80, 100}}, {-5, -5, {-5}}, {0, 80, {0, 80}}, {0, 160, {0, 80, 160}}, {3, 10, {3, 10}}};
  for (const auto& c : cases) EXPECT_EQ(sample_offsets(c.min, c.max), c.samples) << c.min << ".." << c.max;
}

TEST_F(Queue, ServesTheOldestFirstAndPutsUnreadyRequestsBehind) {
  // One request whose box is far out in ungenerated space, then a fill that is ready.
  enqueue_building(w.server(), "Hobbit Hole", {3000, 0, 3000});
  set({5, 3, 5}, "braxother:dirt");
  enqueue_fill(w.server(), {5, 5, 5, 5, 3});
  EXPECT_EQ(st().queue.waiting(), 2u);
  w.ts.step(0.1);
  // The fill ran (the substitute is real ground); the request went round and waits on.
  EXPECT_EQ(at({5, 3, 5}), "default:dirt");
  ASSERT_EQ(st().queue.waiting(), 2u) << "a new fill one window lower";
  auto first = dequeue_building(w.server());
  ASSERT_TRUE(first);
  EXPECT_TRUE(std::holds_alternative<BuildingRequest>(*first));
}

// A record put back counts against the 50 a step, so a lone request that is not ready is taken
// and put back 50 times in one step (each time at a new newest index).
TEST_F(Queue, ALoneUnreadyRequestIsTestedFiftyTimesAStep) {
  enqueue_building(w.server(), "Hobbit Hole", {3000, 0, 3000});
  const long long first = st().queue.first;
  w.ts.step(0.1);
  EXPECT_EQ(st().queue.waiting(), 1u);
  EXPECT_EQ(st().queue.first, first - kQueueStepMax);
  EXPECT_EQ(st().queue.last, first - kQueueStepMax);
}

TEST_F(Queue, FillsColumnsSixteenLayersAtATime) {
  const int floor_y = -20;
  // Column a: a gap of 20 over a floor. Column b: water of each kind over stone. Column c: dirt
  // right under the substitute.
  set({0, floor_y, 0}, "default:stone");
  for (int y = floor_y + 1; y < 0; ++y) set({0, y, 0}, "air");
  const char* waters[] = {"default:water_source", "default:river_water_source", "braxmapgen:blacksource",
                          "braxmapgen:black_river_source"};
  for (int i = 0; i < 4; ++i) set({2, -1 - i, 0}, waters[i]);
  set({2, -5, 0}, "default:stone");
  set({4, -1, 0}, "default:dirt");
  for (int x : {0, 2, 4}) set({x, 0, 0}, "braxother:dirt");
  fill_bellow(w.server(), {0, 0, 4, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "default:dirt");
  for (int y = -15; y <= -1; ++y) EXPECT_EQ(at({0, y, 0}), "default:dirt") << y;
  EXPECT_EQ(at({0, -16, 0}), "braxother:dirt");
  for (int y = -4; y <= 0; ++y) EXPECT_EQ(at({2, y, 0}), "default:dirt") << y;
  EXPECT_EQ(at({2, -5, 0}), "default:stone");
  EXPECT_EQ(at({4, -1, 0}), "default:dirt");
  EXPECT_EQ(at({1, 0, 0}), "air") << "columns without a substitute are left alone";
  ASSERT_EQ(st().queue.waiting(), 1u);
  auto next = dequeue_building(w.server());
  ASSERT_TRUE(next && std::holds_alternative<FillRequest>(*next));
  EXPECT_EQ(std::get<FillRequest>(*next).y, -16);
  // The next window reaches the floor: nothing further is queued.
  fill_bellow(w.server(), std::get<FillRequest>(*next));
  for (int y = floor_y + 1; y <= 0; ++y) EXPECT_EQ(at({0, y, 0}), "default:dirt") << y;
  EXPECT_TRUE(st().queue.empty());
}

TEST_F(Queue, FarBelowTheWaterLevelOnlyTheTopTurns) {
  const int y = w.ts->generation_queue().settings().water_level() - 1000;
  w.ts.load_area({0, y - 20, 0}, {0, y, 0});
  set({0, y, 0}, "braxother:snow");
  fill_bellow(w.server(), {0, 0, 0, 0, y});
  EXPECT_EQ(at({0, y, 0}), "default:snowblock");
  EXPECT_EQ(at({0, y - 1, 0}), "air");
  EXPECT_TRUE(st().queue.empty());
}

TEST_F(Queue, APlacedHobbitHoleIsBuiltAtOnceThenFurnishedAndThePlacerUsedUp) {
  for (int z = -26; z <= 3; ++z)
    for (int x = -14; x <= 14; ++x) set({x, 0, z}, "default:stone");
  w.ts.wield("alice", "braxmapgen:hobbithole 2");
  w.ts.teleport("alice", {0.5f, 1, 2.2f});
  ASSERT_TRUE(w.ts.place("alice", {0, 0, 0}, {0, 1, 0}).ok);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
  // Built in the placing itself, with no request and no fill below it queued.
  // The round door's wooden frame (the door itself belongs to the doors mod, not loaded here).
  EXPECT_EQ(at({-2, 1, 0}), "default:wood");
  EXPECT_EQ(at({2, 3, 0}), "default:wood");
  EXPECT_TRUE(st().queue.empty());
  // Over the mound, so the whole hole is in active blocks.
  w.ts.teleport("alice", {0.5f, 12, -10});
  w.ts.step(9.5, 0.5f);
  int chests = 0, furnaces = 0;
  for (int x = -13; x <= 13; ++x)
    for (int z = -24; z <= 1; ++z) {
      chests += at({x, 1, z}) == "braxblocks:hobbit_chest";
      furnaces += at({x, 1, z}) == "default:furnace";
    }
  EXPECT_EQ(chests, 2);
  EXPECT_EQ(furnaces, 1);
  // No fill: the ground substitutes over the air below grow their own columns.
  EXPECT_EQ(at({0, -2, 0}), "braxother:dirt");
  EXPECT_EQ(at({0, -3, 0}), "default:dirt");
  EXPECT_TRUE(st().queue.empty());
}

TEST_F(Queue, APlacedBuildingEqualsTheSameNodesSetOneByOne) {
  const Building* hole = find_building(w.server(), "Hobbit Hole");
  ASSERT_TRUE(hole && hole->enabled);
  // Two equal stone floors; the hole placed on one, its stored nodes set one by one on the other.
  const Vec3s placed{0, 1, 36}, by_hand{0, 1, -12};
  for (Vec3s pos : {placed, by_hand})
    for (int z = hole->bbox_min.z - 1; z <= hole->bbox_max.z + 1; ++z)
      for (int x = hole->bbox_min.x - 1; x <= hole->bbox_max.x + 1; ++x)
        for (int y = -4; y <= 0; ++y) set({pos.x + x, y, pos.z + z}, "default:stone");
  place_building(w.server(), *hole, placed);
  const auto text = qv::read_file(st().mod_path / "data" / "schems" / (hole->build + ".tsa"));
  ASSERT_TRUE(text);
  const auto entries = tessarch::load_schematic(*text);
  ASSERT_TRUE(entries);
  const Vec3s origin = by_hand - hole->center;
  for (const tessarch::Entry& e : *entries) {
    const Vec3s p = origin + Vec3s{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y), static_cast<int16_t>(e.z)};
    w.ts->set_node(p, {e.name, static_cast<uint8_t>(e.param1.value_or(0)), static_cast<uint8_t>(e.param2.value_or(0))});
    if (e.meta) w.ts->map().meta(p)->from_table(*e.meta);
  }
  auto meta_text = [&](Vec3s p) {
    const qv::NodeMeta* m = w.ts->map().find_meta(p);
    return m ? qv::serialize(m->to_table()) : std::string();
  };
  int furnished = 0;
  for (int z = hole->bbox_min.z - 1; z <= hole->bbox_max.z + 1; ++z)
    for (int y = hole->bbox_min.y - 1; y <= hole->bbox_max.y + 1; ++y)
      for (int x = hole->bbox_min.x - 1; x <= hole->bbox_max.x + 1; ++x) {
        const Vec3s a = placed + Vec3s{x, y, z}, b = by_hand + Vec3s{x, y, z};
        const qv::Node na = w.ts->map().get_node(a), nb = w.ts->map().get_node(b);
        ASSERT_EQ(at(a), at(b)) << qv::to_string(a);
        ASSERT_EQ(na.param2, nb.param2) << qv::to_string(a);
        ASSERT_EQ(na.param1, nb.param1) << "light or param1 at " << qv::to_string(a);
        ASSERT_EQ(meta_text(a), meta_text(b)) << qv::to_string(a);
        furnished += !meta_text(a).empty();
      }
  EXPECT_GT(furnished, 0) << "the hole holds nodes with metadata";
}

TEST_F(Queue, AQueuedRequestSurvivesARestart) {
  enqueue_building(w.server(), "Hobbit Hole", {0, 30, -10});
  ASSERT_TRUE(w.ts.restart());
  EXPECT_EQ(st().queue.waiting(), 1u);
  w.ts.join("alice");
  w.ts.teleport("alice", {0.5f, 1, -2});
  w.ts.load_area({-20, 20, -40}, {20, 40, 0});
  w.ts.step(0.2);
  EXPECT_EQ(at({-2, 30, -10}), "default:wood");
}

TEST_F(Queue, ADamagedQueueFileIsMovedAsideAndBadRecordsDropped) {
  enqueue_building(w.server(), "Dwarf House", {2, 2, 2});
  const auto file = queue_file();
  w.ts.stop();
  ASSERT_TRUE(qv::atomic_write_file(file, "return {first = 0, last = "));
  ASSERT_TRUE(w.ts.try_restart());
  EXPECT_TRUE(st().queue.empty());
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt-1"));
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Error, "building queue file does not read"));
  w.ts.stop();
  ASSERT_TRUE(qv::atomic_write_file(
      file, "return {first = -3, last = -1, [-1] = {name = \"Nowhere\", pos = {x = 0, y = 0, z = 0}}, "
                    "[-2] = {fill = {xmin = 0, zmin = 0, xmax = 3, zmax = 3, y = 5}}, [-3] = {fill = {xmin = 9}}}"));
  ASSERT_TRUE(w.ts.try_restart());
  EXPECT_EQ(st().queue.records.size(), 1u);
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Warning, "bad building queue record"));
}

// Only the boxes stay from the load: each placement reads the building's file again, so a file
// edited while the server runs takes effect at its next placement. The mod's folder is a copy.
TEST(BuildingFiles, AFileEditedWhileTheServerRunsTakesEffectAtTheNextPlacement) {
  qv::testing::TempDir copy("braxmapgen");
  const std::filesystem::path mod = copy.path() / "braxmapgen";
  std::filesystem::create_directories(mod);
  std::filesystem::copy(default_::test::mod_dir().parent_path() / "braxmapgen" / "data", mod / "data",
                        std::filesystem::copy_options::recursive);
  std::vector<qv::ModSpec> m = mods();
  m.back().path = mod;
  default_::test::World w(std::move(m));
  w.join_near_origin("alice");
  w.ts.load_area({-40, -40, -40}, {40, 40, 40});
  const Building* hole = find_building(w.server(), "Hobbit Hole");
  ASSERT_TRUE(hole && hole->enabled);
  struct Case {
    const char* what;
    Vec3s pos;
    bool edited_before;
    const char* at_door;  // the node where the stored hole has its door frame (pos + (-2, 0, 0))
    const char* at_pos;
  } cases[] = {{"as loaded", {0, 25, -10}, false, "default:wood", nullptr},
               {"edited: one stone on the centre", {0, 25, 30}, true, "air", "default:stone"}};
  for (const Case& c : cases) {
    if (c.edited_before)
      copy.write("braxmapgen/data/schems/hobbithole.tsa",
                 tessarch::write_text({{.x = hole->center.x, .y = hole->center.y, .z = hole->center.z,
                                        .name = "default:stone"}}));
    enqueue_building(w.server(), "Hobbit Hole", c.pos);
    w.ts.step(0.1);
    EXPECT_EQ(w.ts.node(c.pos + Vec3s{-2, 0, 0}), c.at_door) << c.what;
    if (c.at_pos) {
      EXPECT_EQ(w.ts.node(c.pos), c.at_pos) << c.what;
    }
  }
}

qv::ModSpec guard(const char* who) {
  return {"guard", {}, [who](qv::ModContext& ctx) {
            ctx.server().protection().add_check([who](Vec3s pos, const std::string& name) -> std::optional<bool> {
              if (pos.x >= 3 && pos.x <= 6 && name == who) return true;
              return std::nullopt;
            });
          }};
}

struct QueueGuardedForOwner : Queue {
  QueueGuardedForOwner() : Queue({guard("Hobbit Family")}) {}
};

TEST_F(QueueGuardedForOwner, ABuildingWhoseBoxIsProtectedAgainstItsOwnerIsDropped) {
  enqueue_building(w.server(), "Hobbit Hole", {0, 5, 0});
  w.ts.step(0.1);
  EXPECT_EQ(at({0, 5, 0}), "air");
  EXPECT_TRUE(st().queue.empty());
}

struct QueueGuardedForAlice : Queue {
  QueueGuardedForAlice() : Queue({guard("alice")}) {}
};

TEST_F(QueueGuardedForAlice, APlacerRefusesABoxProtectedForThePlacer) {
  set({0, 0, 0}, "default:stone");
  w.ts.wield("alice", "braxmapgen:hobbithole");
  w.ts.place("alice", {0, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(st().queue.empty());
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, 1);
}

}  // namespace
}  // namespace fernholt::braxmapgen
