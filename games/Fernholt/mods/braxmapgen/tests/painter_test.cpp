// The classifier, the plant pickers, the elf workshop, the voxel trees and the painter itself.
#include <map>
#include <set>

#include "engine/mapgen/generation_queue.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/braxmapgen/voxel.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxplants/braxplants.h"
#include "games/Fernholt/mods/bucket/bucket.h"
#include "games/Fernholt/mods/default/tests/fixture.h"
#include "games/Fernholt/mods/flowers/flowers.h"
#include "games/Fernholt/mods/stairs/stairs.h"
#include "games/Fernholt/mods/tessarch/tessarch.h"

namespace fernholt::braxmapgen {
namespace {

using qv::Vec3s;

// Temperature picks the group, then humidity, and r decides only in some of the middle-humidity
// cases. At t = 90 and h = 50, r = -2 gives Mirkwood, 2 the Iron Hills and 0 Dunlands, while at t
// = 10 and h = 50 the case expects the snow plains.
TEST(BiomeClassifier, BandsInTheirOrder) {
  const BiomeThresholds k{.LOTET = 20, .LOHUT = 30, .LORAN = -1, .HITET = 80, .HIHUT = 70, .HIRAN = 1};
  const struct {
    double t, h, r;
    int biome;
  } cases[] = {
      {10, 10, 0, kAngmar},    {10, 90, 0, kTrollshaws}, {10, 50, 0, kSnowplains}, {90, 10, 0, kLorien},
      {90, 90, 0, kFangorn},   {90, 50, -2, kMirkwood},  {90, 50, 2, kIronHills},  {90, 50, 0, kDunlands},
      {50, 10, 0, kMordor},    {50, 90, 0, kIthilien},   {50, 50, -2, kShire},     {50, 50, 2, kRohan},
      {50, 50, 0, kGondor},
      // Equal to a threshold is mid.
      {20, 50, 0, kGondor},    {80, 30, 1, kGondor},
  };
  for (const auto& c : cases) EXPECT_EQ(braxmapgen_biomes(c.t, c.h, c.r, k), c.biome) << c.t << " " << c.h << " " << c.r;
  // A low threshold above its high one: low wins.
  const BiomeThresholds crossed{.LOTET = 60, .LOHUT = 30, .LORAN = -1, .HITET = 40, .HIHUT = 70, .HIRAN = 1};
  // Here t = 50 is both below the low threshold of 60 and above the high one of 40. Taking it as
  // low, with h = 50 between 30 and 70, gives the snow plains; taking it as high would give
  // Dunlands.
  EXPECT_EQ(braxmapgen_biomes(50, 50, 0, crossed), kSnowplains);
}

std::vector<qv::ModSpec> mods() {
  return {{"bucket", {}, bucket::init},
          {"tessarch", {}, tessarch::init},
          {"braxother", {}, braxother::init},
          {"braxmapgen", default_::test::mod_dir().parent_path() / "braxmapgen", init},
          {"stairs", {}, stairs::init},
          {"flowers", {}, flowers::init},
          {"braxplants", {}, braxplants::init}};
}

// A 20 × 36 × 20 buffer of air around the origin.
struct Voxels : ::testing::Test {
  // The buffer has 20 × 36 × 20 = 14400 cells. Every param2 starts as 7, a marker value that lets
  // tests tell a cell whose byte was written from one that was left alone.
  Voxels() : w(mods()), area({-10, -6, -10}, {9, 29, 9}), data(area.volume(), qv::kContentAir), p2(area.volume(), 7) {}
  // The canvas works on this fixture's own buffers, so tests read the results from data and p2 and
  // must clear them between builds.
  Canvas canvas() { return {w.server(), area, data, p2}; }
  std::string at(int x, int y, int z) { return w.ts->map().nodes().name(data[area.index(x, y, z)]); }
  int count(const std::string& name) {
    int n = 0;
    for (auto c : data) n += w.ts->map().nodes().name(c) == name;
    return n;
  }
  default_::test::World w;
  // Members are initialised in declaration order, and both vectors take their size from area, so
  // area has to stay ahead of them.
  qv::VoxelBox area;
  std::vector<qv::ContentId> data;
  std::vector<uint8_t> p2;
};

TEST_F(Voxels, TreeFormsTheirEdgesAsked) {
  Canvas c = canvas();
  const struct {
    const char* tree;
    std::vector<std::pair<Vec3s, std::string>> holds;
    std::vector<std::pair<Vec3s, std::string>> never;
  } cases[] = {
      {"braxmapgen_young_mallorn",
       {{{0, 0, 0}, "braxplants:mallorntree_young"}, {{0, 7, 0}, "braxplants:mallorntree_young"}},
       {{{0, -1, 0}, "braxplants:mallorntree_young"}}},
      {"braxmapgen_jungletree2", {{{0, 5, 0}, "default:jungletree"}, {{1, 6, 1}, "default:jungletree"}},
       {{{0, 6, 0}, "default:jungletree"}, {{0, 7, 0}, "default:jungletree"}}},
      {"braxmapgen_mirktree", {{{0, -1, 0}, "default:jungletree"}, {{1, -1, 1}, "default:jungletree"}},
       {{{-1, 1, -1}, "default:jungletree"}}},
      {"braxmapgen_burnedtree", {{{-2, 3, 0}, "default:tree"}, {{2, 2, 0}, "default:tree"}}, {{{0, 2, 1}, "default:tree"}}},
  };
  for (const auto& k : cases) {
    std::fill(data.begin(), data.end(), qv::kContentAir);
    // Trees are built at the origin, so the offsets in holds and never are also the buffer
    // coordinates.
    voxel_tree(k.tree)->build(c, 0, 0, 0);
    for (const auto& [d, n] : k.holds) EXPECT_EQ(at(d.x, d.y, d.z), n) << k.tree << " " << qv::to_string(d);
    for (const auto& [d, n] : k.never) EXPECT_NE(at(d.x, d.y, d.z), n) << k.tree << " " << qv::to_string(d);
  }
  // Trees without fruit of their own never bear any; every written cell keeps the param2 the
  // buffer held.
  for (const char* tree : {"braxmapgen_defaulttree", "braxmapgen_aldertree", "braxmapgen_lebethrontree"}) {
    std::fill(data.begin(), data.end(), qv::kContentAir);
    std::fill(p2.begin(), p2.end(), 7);
    // Twenty builds go into the same buffer without clearing, so the one count below covers them
    // together.
    for (int i = 0; i < 20; ++i) voxel_tree(tree)->build(c, 0, 0, 0);
    EXPECT_EQ(count("default:apple"), 0);
    for (size_t i = 0; i < data.size(); ++i)
      if (data[i] != qv::kContentAir) {
        // Stops at the first wrong cell instead of reporting each of the thousands in the buffer.
        ASSERT_EQ(p2[i], 7) << tree;
      }
  }
  // Adding or removing a voxel tree means changing this number.
  EXPECT_EQ(voxel_trees().size(), 22u);
}

TEST_F(Voxels, TheWorkshopAlwaysHasItsSpawnersPillarsTorchesAndWater) {
  Canvas c = canvas();
  // Only data is cleared between runs, not p2. A cell expected to hold 7 must therefore have been
  // left alone by every run so far, not just by the latest.
  for (int run = 0; run < 6; ++run) {
    std::fill(data.begin(), data.end(), qv::kContentAir);
    braxmapgen_elf_workshop(c, -4, 0, -5);
    // The workshop is anchored at (-4, 0, -5), so this is the cell at offset (1, 0, 6).
    EXPECT_EQ(at(-3, 0, 1), "default:water_source");
    EXPECT_EQ(count("braxmapgen:dual_furnace_spawner"), 2);
    for (const char* n : {"braxmapgen:furnace_spawner", "braxmapgen:ringsilver_furnace_spawner", "braxmapgen:ring_chest_spawner"})
      EXPECT_EQ(count(n), 1) << n;
    // Offset (1, 1, 2) from the anchor. Unlike the cells checked below, this one is written with a
    // param2 of its own.
    EXPECT_EQ(p2[area.index(-3, 1, -3)], 3) << "the furnace faces the room";
    // Cells written without a second parameter keep the buffer's: roof, pillar, inside air.
    for (Vec3s p : {Vec3s{-4, 6, -5}, Vec3s{-3, 1, -4}, Vec3s{-1, 2, -1}})
      EXPECT_EQ(p2[area.index(p)], 7) << qv::to_string(p);
    EXPECT_EQ(count("braxmapgen:angmar_chest_spawner"), 0);
  }
}

TEST_F(Voxels, PickersAndPapyrus) {
  Canvas c = canvas();
  // Each wild plant's placement byte; wild cabbage keeps the byte the cell held.
  const std::map<std::string, int> shape = {
      {"braxplants:pipeweed_wild", 34}, {"braxplants:barley_wild", 3},  {"braxplants:corn_wild", 3},
      {"braxplants:potato_wild", 40},   {"braxplants:mushroom_wild", 9}, {"braxplants:berries_wild", 34},
      {"braxplants:turnips_wild", 40},  {"braxplants:tomatoes_wild", 10}, {"braxplants:cabbage_wild", 7}};
  std::set<std::string> seen;
  const size_t cell = area.index(0, 0, 0);
  // Two hundred picks have to show all nine plants. Were they equally likely, the chance of
  // missing one would be below one in a billion.
  for (int i = 0; i < 200; ++i) {
    // Without this reset, cabbage, which leaves the byte alone, would show the previous plant's
    // value, such as 34 after pipeweed, and fail.
    p2[cell] = 7;
    braxmapgen_farmingplants(c, cell);
    const std::string n = at(0, 0, 0);
    // Guards the at() on the next line, which throws for a name not in the map.
    ASSERT_TRUE(shape.count(n)) << n;
    EXPECT_EQ(p2[cell], shape.at(n)) << n;
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 9u);
  for (int i = 0; i < 40; ++i) {
    std::fill(data.begin(), data.end(), qv::kContentAir);
    braxmapgen_papyrus(c, 1, 0, 1);
    // The buffer is cleared before each call, so the count over all of it is the height of that
    // one stalk, expected to be 1 to 4.
    const int h = count("default:papyrus");
    EXPECT_GE(h, 1);
    EXPECT_LE(h, 4);
  }
}

// There is no hand-made buffer here: the painter runs as part of the world's own chunk generation.
struct Painter : ::testing::Test {
  Painter() : w(mods(), {}, false) {}
  default_::test::World w;
};

TEST_F(Painter, NoPlaceholderStoneIsLeftAndTheRegionsHaveTheirGround) {
  qv::GenerationQueue& gq = w.ts->generation_queue();
  // Chunk (0, 0, 0) spans -32 to 47 on each axis, which is exactly what the loops below visit: 80
  // × 80 × 80 = 512000 nodes.
  gq.generate_chunk(w.server(), {{0, 0, 0}});
  int placeholders = 0, regional = 0;
  for (int x = -32; x <= 47; ++x)
    for (int z = -32; z <= 47; ++z)
      for (int y = -32; y <= 47; ++y) {
        const std::string n = w.ts.node({x, y, z});
        placeholders += n == "default:mapgen_stone";
        // The conditions are joined with ||, so a node adds at most one, whatever its group
        // rating.
        regional += w.reg().get_item_group(n, "braxmapgen_grass") || n == "braxmapgen:mordor_stone" ||
                    n == "braxmapgen:angsnowblock" || n == "default:snowblock" || n == "default:sand";
      }
  EXPECT_EQ(placeholders, 0);
  // A loose floor, about 0.2 percent of the nodes, since the exact amount depends on the terrain.
  EXPECT_GT(regional, 1000);
}

// A chunk's canvas reads the map's blocks only where touched ("ignore" where no block is) and
// writes the cells it changed back together, a cell of a chunk not made yet going to the
// generator's pending writes.
TEST(ChunkCanvas, ReadsBlocksWhereTouchedAndWritesTheChangesBack) {
  default_::test::World w;
  w.ts.load_area({0, 0, 0}, {15, 15, 15});
  qv::GenerationQueue& gq = w.ts->generation_queue();
  // Generation may already have left writes waiting, so the test compares against this number
  // rather than against zero.
  const size_t pending = gq.pending_count();
  const std::string before = w.ts.node({40, 5, 5});
  ChunkRoom room;
  // The box crosses a chunk border: x from 32 to 47 belongs to the chunk already made, and 48 to
  // 63 to the next one. The room is declared first and so outlives the canvas that uses it.
  Canvas c(w.server(), {{32, 0, 0}, {63, 15, 15}}, room);
  EXPECT_EQ(w.reg().node_name(c.content(c.area.index(40, 5, 5))), before);
  EXPECT_EQ(c.content(c.area.index(50, 5, 5)), qv::kContentIgnore);  // chunk (1, 0, 0) is not made
  c.put(40, 5, 5, "default:cobble");
  c.put(50, 5, 5, "default:cobble");
  c.put(41, 5, 5, "default:cobble");
  c.put(41, 5, 5, before);  // changed and changed back
  c.write_back(gq);
  EXPECT_EQ(w.ts.node({40, 5, 5}), "default:cobble");
  EXPECT_EQ(w.ts.node({41, 5, 5}), before);
  // Of the three cells touched only x = 50 waits. The one at 40 went straight into the map, and
  // the one at 41 ended as it began.
  EXPECT_EQ(gq.pending_count(), pending + 1);
  // Making the second chunk has to apply the waiting write over its fresh terrain, so the cobble
  // shows up afterwards.
  gq.generate_chunk(w.server(), {{1, 0, 0}});
  EXPECT_EQ(w.ts.node({50, 5, 5}), "default:cobble");
}

}  // namespace
}  // namespace fernholt::braxmapgen
