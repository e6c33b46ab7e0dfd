/*
 * Checks where decorations land, by generating one flat chunk and counting node names in single
 * layers of the map. Decorations run in the order they were registered, which the spawn_by test
 * relies on. Simple cases share a grass world with its surface at y = 8, so a decoration starts at
 * y = 9; the liquid cases lower the ground to -3, which leaves water standing over the sea floor.
 * Placement is random, so counts are held against loose bounds instead of exact numbers.
 */
#include <gtest/gtest.h>

#include "engine/mapgen/tests/fixture.h"

namespace qv::mgtest {
namespace {

// A flat world of grass at y = 8 with the given decorations, one chunk generated.
struct DecoWorld {
  World w;
  // Settings, biome and decorations all have to be in place before prepare. The decorations keep
  // their list order, so a later one can look for nodes of an earlier one.
  explicit DecoWorld(std::vector<DecorationDef> decos) {
    w.generation_queue->settings().set("mg_name", "flat");
    w.mapgen.register_biome({.name = "plains", .node_top = "test:grass", .depth_top = 1});
    for (auto& d : decos) w.mapgen.register_decoration(std::move(d));
    w.prepare();
    w.generation_queue->generate_chunk({{0, 0, 0}});
  }
  // Covers the 80 × 80 columns of chunk (0,0,0) in the one layer y.
  size_t count(const std::string& name, int y) const {
    size_t n = 0;
    for (int z = -32; z <= 47; ++z)
      for (int x = -32; x <= 47; ++x) n += w.name_at({x, y, z}) == name;
    return n;
  }
};

TEST(Decorations, FillRatioGivesTheExpectedCount) {
  DecoWorld d({{.place_on = {"test:grass"}, .fill_ratio = 0.1f, .decoration = {"test:flower"}}});
  // 6400 surface nodes; placements may land on the same column twice.
  size_t n = d.count("test:flower", 9);
  // 0.1 × 6400 makes 640 placements. Repeated columns lower the count, to about 609 if columns are
  // drawn evenly, so the bounds leave room on both sides.
  EXPECT_GT(n, 500u);
  EXPECT_LT(n, 700u);
  EXPECT_EQ(d.count("test:flower", 10), 0u);
}

TEST(Decorations, HeightRangeAndYRangeOfTheSurface) {
  DecoWorld tall({{.place_on = {"test:grass"}, .fill_ratio = 0.02f, .decoration = {"test:tree"}, .height = 2,
                   .height_max = 4}});
  EXPECT_GT(tall.count("test:tree", 10), 0u);
  // Trunks start at y 9 and are 2 to 4 nodes high, so the tallest ends at y 12. The shortest still
  // fills y 10, hence the equal counts in layers 9 and 10.
  EXPECT_EQ(tall.count("test:tree", 13), 0u);
  EXPECT_EQ(tall.count("test:tree", 9), tall.count("test:tree", 10));
  DecoWorld out_of_range({{.place_on = {"test:grass"}, .fill_ratio = 0.5f, .y_min = 20, .decoration = {"test:flower"}}});
  // The surface at y 8 is below y_min 20, so even half of all columns yields nothing.
  EXPECT_EQ(out_of_range.count("test:flower", 9), 0u);
}

TEST(Decorations, SpawnByNeedsEnoughNeighbours) {
  // The second decoration needs a flower among its 16 neighbours; with no flowers anywhere
  // (the first never places: wrong surface) nothing appears.
  DecoWorld none({{.place_on = {"test:sand"}, .fill_ratio = 1, .decoration = {"test:flower"}},
                  {.place_on = {"test:grass"}, .fill_ratio = 0.5f, .spawn_by = {"test:flower"}, .num_spawn_by = 1,
                   .decoration = {"test:glass"}}});
  EXPECT_EQ(none.count("test:glass", 9), 0u);
  DecoWorld some({{.place_on = {"test:grass"}, .fill_ratio = 0.05f, .decoration = {"test:flower"}},
                  {.place_on = {"test:grass"}, .fill_ratio = 0.5f, .spawn_by = {"test:flower"}, .num_spawn_by = 1,
                   .decoration = {"test:glass"}}});
  size_t glass = some.count("test:glass", 9);
  EXPECT_GT(glass, 0u);
  // Stays one node inside the chunk, because the neighbours of an edge column lie in chunks that
  // were not generated.
  for (int z = -31; z <= 46; ++z)
    for (int x = -31; x <= 46; ++x) {
      if (some.w.name_at({x, 9, z}) != "test:glass") continue;
      int flowers = 0;
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) flowers += some.w.name_at({x + dx, 9, z + dz}) == "test:flower";
      EXPECT_GT(flowers, 0) << x << "," << z;
    }
}

TEST(Decorations, MissingNodeOrSchematicIsSkippedWithAWarning) {
  DecoWorld d({{.name = "ghost", .place_on = {"test:grass"}, .fill_ratio = 1, .decoration = {"test:nothing"}},
               {.name = "lost", .deco_type = "schematic", .place_on = {"test:grass"}, .fill_ratio = 1,
                .schematic = "/no/such/file.vrs"},
               {.place_on = {"test:grass"}, .fill_ratio = 0.1f, .decoration = {"test:flower"}}});
  EXPECT_TRUE(d.w.cap.contains(LogLevel::Warning, "ghost"));
  EXPECT_TRUE(d.w.cap.contains(LogLevel::Warning, "lost"));
  // The two broken entries come first in the list, so flowers show that the decorations after them
  // still run.
  EXPECT_GT(d.count("test:flower", 9), 0u);
}

TEST(Decorations, LiquidSurfaceAndSchematicGroundLayer) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.generation_queue->settings().set("mgflat_ground_level", "-3");
  auto post = parse_schematic("vrs 1\nsize 1 3 1\npalette\ng test:glass\nlayer 0\ng\nlayer 1\ng\nlayer 2\ng\n");
  ASSERT_TRUE(post.schematic);
  w.mapgen.register_decoration({.place_on = {"test:water"}, .fill_ratio = 0.05f, .flags = "liquid_surface",
                                .decoration = {"test:leaves"}});
  w.mapgen.register_decoration({.deco_type = "schematic", .place_on = {"test:stone"}, .fill_ratio = 0.01f,
                                .flags = "force_placement", .schematic_data = std::make_shared<Schematic>(*post.schematic)});
  w.prepare();
  std::vector<Vec3s> posts;
  // Names count registrations from zero: the leaves are decoration#0 and the glass post is
  // decoration#1.
  w.generation_queue->register_on_generated([&](Server&, Vec3s, Vec3s, uint32_t) { posts = w.generation_queue->gennotify("decoration#1"); });
  w.generation_queue->generate_chunk(w.server, {{0, 0, 0}});
  size_t pads = 0;
  for (int z = -32; z <= 47; ++z)
    for (int x = -32; x <= 47; ++x) pads += w.name_at({x, 2, z}) == "test:leaves";
  EXPECT_GT(pads, 100u);
  // With no posts the loop below would check nothing and still pass.
  ASSERT_FALSE(posts.empty());
  for (Vec3s p : posts) {
    // The y = 0 layer replaces the sea-floor node itself.
    EXPECT_EQ(w.name_at(p + Vec3s{0, -1, 0}), "test:glass");
    // A reported position is the node above the ground: with the floor at y -3, p.y is -2. The
    // three layers fill -3, -2 and -1, so p + 2 is past the top.
    EXPECT_EQ(w.name_at(p + Vec3s{0, 1, 0}), "test:glass");
    EXPECT_NE(w.name_at(p + Vec3s{0, 2, 0}), "test:glass");
  }
}

// A ground list of liquids alone stands on the liquid's top surface without the flag; one that
// also names a solid node looks past the liquid to the sea floor, where the water stops it.
TEST(Decorations, AGroundOfLiquidsAloneIsTheLiquidsTopSurface) {
  const struct {
    std::vector<std::string> place_on;
    bool on_water;
  } cases[] = {
      {{"test:water"}, true},
      {{"test:water", "test:stone"}, false},
  };
  for (const auto& c : cases) {
    World w;
    w.generation_queue->settings().set("mg_name", "flat");
    w.generation_queue->settings().set("mgflat_ground_level", "-3");
    w.mapgen.register_decoration({.place_on = c.place_on, .fill_ratio = 0.05f, .decoration = {"test:leaves"}});
    w.prepare();
    w.generation_queue->generate_chunk(w.server, {{0, 0, 0}});
    size_t pads = 0;
    for (int z = -32; z <= 47; ++z)
      for (int x = -32; x <= 47; ++x) pads += w.name_at({x, 2, z}) == "test:leaves";
    // A ratio of 0.05 over 6400 columns is 320 placements, so 100 is well passed on water even
    // with repeated columns.
    EXPECT_EQ(pads > 100, c.on_water) << c.place_on.size() << " ground nodes, " << pads << " on the water";
  }
}

}  // namespace
}  // namespace qv::mgtest
