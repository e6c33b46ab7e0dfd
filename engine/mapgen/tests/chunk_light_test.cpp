#include "engine/mapgen/chunk_light.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/mapgen/tests/fixture.h"

namespace qv::mgtest {
namespace {

// The fixture's world with lamps (light sources that are solid) and panes (light enters, but
// full sunlight does not pass straight down) scattered on the ground, trees whose crowns
// spill over chunk edges, and fast or reference (full recompute) light.
void add_lamps_and_panes(Registry& reg) {
  NodeDef lamp = solid({}, false);
  lamp.light_source = 12;
  reg.register_node("test:lamp", lamp);
  NodeDef pane = solid({}, false);
  pane.paramtype = "light";
  reg.register_node("test:pane", pane);
}

struct LitWorld {
  World w{true, add_lamps_and_panes};

  explicit LitWorld(bool reference) {
    w.mapgen.register_biome({.name = "plains",
                             .node_top = "test:grass",
                             .depth_top = 1,
                             .node_filler = "test:dirt",
                             .depth_filler = 3,
                             .heat_point = 50,
                             .humidity_point = 50});
    w.mapgen.register_decoration({.deco_type = "schematic",
                                  .place_on = {"test:grass"},
                                  .fill_ratio = 0.02f,
                                  .flags = "place_center_x, place_center_z",
                                  .schematic_data = std::make_shared<Schematic>(tree_schematic())});
    w.mapgen.register_decoration({.place_on = {"test:grass"}, .fill_ratio = 0.01f, .decoration = {"test:lamp"}});
    w.mapgen.register_decoration(
        {.place_on = {"test:grass", "test:stone"}, .fill_ratio = 0.02f, .decoration = {"test:pane"}, .height = 3});
    w.generation_queue->set_full_relight(reference);
    w.prepare();
  }
};

// Every node of every loaded block, light included, and the blocks' light flags.
::testing::AssertionResult same_world(Map& a, Map& b) {
  auto blocks = a.loaded_blocks();
  if (blocks.size() != b.block_count())
    return ::testing::AssertionFailure() << blocks.size() << " blocks against " << b.block_count();
  for (BlockPos p : blocks) {
    const MapBlock* x = a.get_block(p);
    const MapBlock* y = b.get_block(p);
    if (!y) return ::testing::AssertionFailure() << "block " << to_string(p.p) << " missing";
    if (x->lighting_complete != y->lighting_complete)
      return ::testing::AssertionFailure() << "lighting_complete differs at block " << to_string(p.p);
    for (int i = 0; i < kBlockVolume; ++i)
      if (!(x->get(i) == y->get(i)))
        return ::testing::AssertionFailure()
               << "node " << to_string(block_origin(p) + index_offset(i)) << ": content " << x->get(i).content
               << " light " << int{x->get(i).param1} << " against content " << y->get(i).content << " light "
               << int{y->get(i).param1};
  }
  return ::testing::AssertionSuccess();
}

TEST(ChunkLight, JoinedLightEqualsAFullRecomputeInEveryOrder) {
  using Steps = std::function<void(GenerationQueue&)>;
  auto one_by_one = [](std::vector<ChunkPos> order) {
    return Steps([order](GenerationQueue& e) {
      for (ChunkPos c : order) e.generate_chunk(c);
    });
  };
  const ChunkPos mid{{0, 0, 0}}, east{{1, 0, 0}}, up{{0, 1, 0}}, down{{0, -1, 0}}, north{{0, 0, 1}};
  struct Case {
    std::string name;
    Steps steps;
    // Also equal to all of the loaded land lit at once (the reference above relights the chunk
    // below a new one as the fast way does).
    bool as_lit_at_once = false;
  } cases[] = {
      {"bottom up", one_by_one({down, mid, up}), true},
      // The chunk above exists first: the lower one's assumed sunlight must be taken back.
      {"top down", one_by_one({up, mid, down}), true},
      // Crowns spill into generated neighbours (the box grows) and into ungenerated ones
      // (pending writes relit inside the later chunk).
      {"neighbours", one_by_one({mid, east, north, {{1, 0, 1}}})},
      {"neighbours reversed", one_by_one({{{1, 0, 1}}, north, east, mid})},
      {"batch on threads",
       [=](GenerationQueue& e) {
         e.set_threads(4);
         e.generate({mid, east, north, {{1, 0, 1}}, up, down}, nullptr);
       }},
      // A roof across the bottom of the chunk above, put there before the chunk below exists.
      {"roof above",
       [=](GenerationQueue& e) {
         e.generate_chunk(up);
         for (int z = -10; z < 10; ++z)
           for (int x = -10; x < 10; ++x) e.map().set_node_raw({x, 48, z}, Node(*e.map().nodes().id("test:glass")));
         e.generate_chunk(mid);
       },
       true},
      // A roof over part of the chunk made below, written before the chunk above exists: only
      // the columns it shades and the light round them change below.
      {"roof over part of the chunk below",
       [=](GenerationQueue& e) {
         e.generate_chunk(mid);
         const Node stone(*e.map().nodes().id("test:stone"));
         // An overhang beside the roof, lit from under it through the side until the roof comes.
         for (int z = 0; z < 12; ++z)
           for (int x = 12; x < 20; ++x) e.map().set_node({x, 30, z}, stone);
         for (int z = 0; z < 12; ++z)
           for (int x = 0; x < 12; ++x) e.write_node({x, 48, z}, stone, true);
         e.generate_chunk(up);
       },
       true},
      {"structure waiting for its chunk",
       [=](GenerationQueue& e) {
         e.generate_chunk(mid);
         Schematic cube{{5, 5, 5}, {"test:glass"}, std::vector<SchematicCell>(125), {}};
         // x 45..49 crosses into chunk east, still ungenerated, high in the open air.
         e.place_schematic({45, 30, 0}, cube, {});
         // A lamp in the air there: its light reaches 11 nodes around it at night.
         Schematic lamp{{1, 1, 1}, {"test:lamp"}, std::vector<SchematicCell>(1), {}};
         e.place_schematic({70, 35, 20}, lamp, {});
         e.generate_chunk(east);
       }},
  };
  for (const auto& c : cases) {
    LitWorld fast(false), reference(true);
    c.steps(*fast.w.generation_queue);
    c.steps(*reference.w.generation_queue);
    EXPECT_TRUE(same_world(*fast.w.map, *reference.w.map)) << c.name;
    if (!c.as_lit_at_once) continue;
    Vec3s lo{32767, 32767, 32767}, hi{-32768, -32768, -32768};
    for (BlockPos b : reference.w.map->loaded_blocks()) {
      const Vec3s o = block_origin(b);
      lo = {std::min(lo.x, o.x), std::min(lo.y, o.y), std::min(lo.z, o.z)};
      hi = {std::max<int16_t>(hi.x, o.x + 15), std::max<int16_t>(hi.y, o.y + 15), std::max<int16_t>(hi.z, o.z + 15)};
    }
    reference.w.map->update_lighting(lo, hi);
    EXPECT_TRUE(same_world(*fast.w.map, *reference.w.map)) << c.name << ", against all of it lit at once";
  }
}

// Nodes written into a lit chunk high above the ground (a structure of a chunk made meanwhile)
// take its sunlight away from everything below them down to the ground: the join relights all of
// that, as a recompute of the chunk does.
TEST(ChunkLight, ChangesHighAboveTheGroundTakeTheSunlightOfEverythingBelow) {
  const ChunkPos mid{{0, 0, 0}};
  LitWorld joined(false), recomputed(false);
  std::vector<Vec3s> roof;
  for (int z = -6; z < 14; ++z)
    for (int x = -6; x < 14; ++x) roof.push_back({x, 45, z});
  for (LitWorld* w : {&joined, &recomputed}) {
    w->w.generation_queue->generate_chunk(mid);
    const Node stone(*w->w.map->nodes().id("test:stone"));
    for (Vec3s p : roof) w->w.map->set_node_raw(p, stone);
  }
  const Vec3s lo = chunk_min(mid), hi = chunk_max(mid);
  ASSERT_TRUE(join_chunk_light(*joined.w.map, LightTable(joined.w.map->nodes()), lo, hi, lo, hi, roof));
  recomputed.w.map->update_lighting(lo, hi);
  // Open air 25 nodes under the roof, no longer in full sunlight.
  const Node deep = recomputed.w.map->get_node({4, 20, 4});
  EXPECT_EQ(deep.content, kContentAir);
  EXPECT_LT(deep.param1 & 0x0f, 15);
  EXPECT_TRUE(same_world(*joined.w.map, *recomputed.w.map));
}

}  // namespace
}  // namespace qv::mgtest
