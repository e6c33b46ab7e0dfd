#include "engine/mapgen/schematic.h"

#include <gtest/gtest.h>

#include "engine/mapgen/tests/fixture.h"
#include "engine/world/direction.h"
#include "testing/temp_dir.h"

namespace qv::mgtest {
namespace {

// An L of glass on a stone floor, with a forced cell and a half-chance cell:
//   layer 0: stone floor 3×2; layer 1: the L, 'f' forced glass, '?' sand at prob 0 (never).
constexpr const char* kL = R"(vrs 1
# a test fixture
size 3 2 2
palette
s test:stone
g test:glass
f test:glass force
_ air prob=0
? test:sand prob=0
layer 0
sss
sss
layer 1
gf?
g__
)";

Schematic l_shape() {
  auto r = parse_schematic(kL);
  EXPECT_TRUE(r.schematic) << r.error;
  return *r.schematic;
}

// A loaded, empty (air) area of the world with a stone block at a few places.
struct Canvas {
  World w{true, [](Registry& reg) {
            reg.register_node("test:facedir", oriented("facedir"));
            reg.register_node("test:torch", oriented("wallmounted"));
          }};
  Canvas() {
    for (int bx = -1; bx <= 1; ++bx)
      for (int by = -1; by <= 1; ++by)
        for (int bz = -1; bz <= 1; ++bz) w.map->create_block({{bx, by, bz}}, kAirNode);
  }
  // Layer y as rows of z from high to low (north up), a char per node: first letter of the
  // node's own name, '.' for air.
  std::vector<std::string> layer(int y, int size) const {
    std::vector<std::string> rows;
    for (int z = size - 1; z >= 0; --z) {
      std::string row;
      for (int x = 0; x < size; ++x) {
        std::string n = w.name_at({x, y, z});
        row += n == "air" ? '.' : n[5];
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST(Schematic, TextRoundTrip) {
  Schematic s = l_shape();
  EXPECT_EQ(s.size, (Vec3s{3, 2, 2}));
  EXPECT_TRUE(s.at(1, 1, 0).force);
  EXPECT_EQ(s.at(2, 1, 0).prob, 0);
  s.at(0, 0, 1).param2 = 3;
  s.layer_prob = {255, 127};
  // Metadata runs to the end of its palette line, spaces and '#' included.
  s.metas = {"return {[\"fields\"] = {[\"infotext\"] = \"a # b = c\"}}"};
  s.at(0, 1, 1).meta = 1;
  auto back = parse_schematic(write_schematic(s));
  ASSERT_TRUE(back.schematic) << back.error << "\n" << write_schematic(s);
  EXPECT_TRUE(*back.schematic == s);
}

// Rows of 1,000 cells, the first `count` each its own palette entry, the rest as the first.
Schematic distinct_cells(int count) {
  Schematic s;
  s.size = {1000, 1, (count + 999) / 1000};
  s.names = {"test:stone"};
  for (int i = 0; i < static_cast<int>(s.volume()); ++i) {
    const int k = i < count ? i : 0;
    s.cells.push_back({0, static_cast<uint8_t>(k % 256), static_cast<uint8_t>(1 + k / 256 % 255), k >= 256 * 255});
  }
  return s;
}

TEST(Schematic, ManyDistinctCellsWriteKeysThatReadBack) {
  // One key character holds 93 entries, two 8,649; past that the writer takes a third.
  for (int count : {93, 94, 8649, 8650, 8742, 8743, 20000}) {
    SCOPED_TRACE(count);
    const Schematic s = distinct_cells(count);
    const std::string text = write_schematic(s);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    auto back = parse_schematic(text);
    ASSERT_TRUE(back.schematic) << back.error;
    EXPECT_EQ(*back.schematic, s);
  }
}

// Palette key number i, three letters or digits.
std::string key3(int i) {
  const std::string_view kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const int n = static_cast<int>(kChars.size());
  return {kChars[i / (n * n) % n], kChars[i / n % n], kChars[i % n]};
}

TEST(Schematic, APaletteOfMoreNamesThanACellCanIndexIsRefused) {
  auto palette = [](int names) {
    std::string text = "vrs 1\nsize 1 1 1\nwidth 3\npalette\n";
    for (int i = 0; i < names; ++i) text += key3(i) + " n:" + std::to_string(i) + "\n";
    return text + "layer 0\n" + key3(names - 1) + "\n";
  };
  auto ok = parse_schematic(palette(65536));
  ASSERT_TRUE(ok.schematic) << ok.error;
  EXPECT_EQ(ok.schematic->names[ok.schematic->at(0, 0, 0).name], "n:65535");
  auto refused = parse_schematic(palette(65537));
  EXPECT_FALSE(refused.schematic);
  EXPECT_NE(refused.error.find("more than 65536 node names"), std::string::npos) << refused.error;
}

TEST(Schematic, ARowThatSpellsLayerIsARow) {
  auto r = parse_schematic("vrs 1\nsize 5 1 1\npalette\nl a:l\na a:a\ny a:y\ne a:e\nr a:r\nlayer 0\nlayer\n");
  ASSERT_TRUE(r.schematic) << r.error;
  EXPECT_EQ(r.schematic->names[r.schematic->at(4, 0, 0).name], "a:r");
}

TEST(Schematic, FileRoundTripAndMissingFile) {
  testing::TempDir dir("vrs");
  Schematic s = l_shape();
  ASSERT_TRUE(save_schematic(dir.file("l.vrs"), s));
  auto r = read_schematic(dir.file("l.vrs"));
  ASSERT_TRUE(r.schematic) << r.error;
  EXPECT_TRUE(*r.schematic == s);
  auto missing = read_schematic(dir.file("none.vrs"));
  EXPECT_FALSE(missing.schematic);
  EXPECT_NE(missing.error.find("none.vrs"), std::string::npos);
}

TEST(Schematic, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "empty"},
      {"vrs 2\n", "not a .vrs"},
      {"vrs 1\nsize 2 1 1\npalette\na air\nlayer 0\nab\n", "'b' is not in the palette"},
      {"vrs 1\nsize 2 1 1\npalette\na air\nlayer 0\naaa\n", "line 6: row has the wrong length"},
      {"vrs 1\nsize 2 2 1\npalette\na air\nlayer 0\naa\n", "a layer is missing"},
      {"vrs 1\nsize 1 1 1\npalette\na air prob=300\n", "0..255"},
      {"vrs 1\nsize 0 1 1\n", "bad size"},
      {"vrs 1\nsize 1 1 1\npalette\na air\na stone\n", "used twice"},
  };
  for (const auto& c : cases) {
    auto r = parse_schematic(c.text);
    EXPECT_FALSE(r.schematic) << c.text;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " → " << r.error;
  }
}

TEST(Schematic, RotationsTurnClockwiseSeenFromAbove) {
  struct Case {
    Rotation rot;
    std::vector<std::string> top;  // layer 1, north (+z) up
  } cases[] = {
      {Rotation::R0, {"g..", "gg."}},
      {Rotation::R90, {"gg", "g.", ".."}},
      {Rotation::R180, {".gg", "..g"}},
      {Rotation::R270, {"..", ".g", "gg"}},
  };
  for (const auto& c : cases) {
    Canvas cv;
    PlaceOptions opts;
    opts.rotation = c.rot;
    ASSERT_TRUE(place_schematic(*cv.w.map, {0, 0, 0}, l_shape(), opts));
    Vec3s size = rotated_size({3, 2, 2}, c.rot);
    std::vector<std::string> got;
    for (int z = size.z - 1; z >= 0; --z) {
      std::string row;
      for (int x = 0; x < size.x; ++x) row += cv.w.name_at({x, 1, z}) == "air" ? '.' : 'g';
      got.push_back(row);
    }
    EXPECT_EQ(got, c.top) << static_cast<int>(c.rot);
  }
}

// One oriented cell placed with a rotation; answers the param2 that lands in the world.
uint8_t placed_param2(const char* node, uint8_t param2, Rotation rot) {
  Canvas cv;
  Schematic s;
  s.size = {1, 1, 1};
  s.names = {node};
  s.cells = {SchematicCell{.name = 0, .param2 = param2}};
  PlaceOptions opts;
  opts.rotation = rot;
  EXPECT_TRUE(place_schematic(*cv.w.map, {0, 0, 0}, s, opts));
  EXPECT_EQ(cv.w.name_at({0, 0, 0}), node);
  return cv.w.map->get_node({0, 0, 0}).param2;
}

constexpr Rotation kRotations[4] = {Rotation::R0, Rotation::R90, Rotation::R180, Rotation::R270};
constexpr Vec3s kPx{1, 0, 0}, kNx{-1, 0, 0}, kPy{0, 1, 0}, kNy{0, -1, 0}, kPz{0, 0, 1}, kNz{0, 0, -1};

// Directions turn with the box: +z → +x → -z → -x (as the L above turns).
TEST(Schematic, RotationTurnsFacedirNodes) {
  struct Case {
    const char* what;
    uint8_t param2;
    Vec3s front[4];  // per rotation 0, 90, 180, 270
    Vec3s top[4];
  } cases[] = {
      {"upright, facing +z", 0, {kPz, kPx, kNz, kNx}, {kPy, kPy, kPy, kPy}},
      {"upright, facing +x, bits 64 and 32 set", 96 + 1, {kPx, kNz, kNx, kPz}, {kPy, kPy, kPy, kPy}},
      {"upside down, facing +z, bit 128 set", 128 + 20, {kPz, kPx, kNz, kNx}, {kNy, kNy, kNy, kNy}},
      {"top towards +z", 4, {kNy, kNy, kNy, kNy}, {kPz, kPx, kNz, kNx}},
      {"top towards -x, bit 32 set", 32 + 16, {kPz, kPx, kNz, kNx}, {kNx, kPz, kPx, kNz}},
  };
  for (const auto& c : cases)
    for (int r = 0; r < 4; ++r) {
      uint8_t got = placed_param2("test:facedir", c.param2, kRotations[r]);
      SCOPED_TRACE(std::string(c.what) + ", rotation " + std::to_string(r * 90) + ": param2 " +
                   std::to_string(got));
      EXPECT_EQ(got & ~31, c.param2 & ~31) << "bits from 32 up must be kept";
      EXPECT_EQ(facedir_top(got), c.top[r]);
      EXPECT_EQ(facedir_to_dir(got), c.front[r]);
      if (c.top[r] == kPy) {
        EXPECT_EQ((got & 31) / 4, 0) << "an upright node stays on the y axis";
      }
    }
}

TEST(Schematic, RotationTurnsWallmountedNodes) {
  struct Case {
    uint8_t param2;
    Vec3s dir[4];  // per rotation 0, 90, 180, 270
  } cases[] = {
      {2, {kPx, kNz, kNx, kPz}},  // on the +x wall
      {5, {kNz, kNx, kPz, kPx}},  // on the -z wall
      {0, {kPy, kPy, kPy, kPy}},  // hanging from the ceiling
      {1, {kNy, kNy, kNy, kNy}},  // standing on the floor
  };
  for (const auto& c : cases)
    for (int r = 0; r < 4; ++r) {
      uint8_t got = placed_param2("test:torch", c.param2, kRotations[r]);
      EXPECT_EQ(wallmounted_to_dir(got), c.dir[r]) << "param2 " << int(c.param2) << ", rotation " << r * 90;
      if (c.param2 < 2) {
        EXPECT_EQ(got, c.param2) << "rotation " << r * 90;
      }
    }
}

// Param2 of nodes without an orientation is data, not a direction: rotation leaves it alone.
TEST(Schematic, RotationKeepsPlainParam2) {
  for (Rotation rot : kRotations) EXPECT_EQ(placed_param2("test:glass", 7, rot), 7);
}

TEST(Schematic, ForceFlagsAndReplacements) {
  struct Case {
    bool force_placement;
    std::vector<std::string> top;  // layer 1 over ground that holds dirt everywhere
  } cases[] = {
      // Unforced: only the forced cell replaces the dirt.
      {false, {"ddd", "ddd", "dgd"}},
      // Forced: every placed cell replaces; prob-0 cells still leave the dirt.
      {true, {"ddd", "gdd", "ggd"}},
  };
  for (const auto& c : cases) {
    Canvas cv;
    for (int z = 0; z < 3; ++z)
      for (int x = 0; x < 3; ++x) cv.w.map->set_node_raw({x, 1, z}, Node(cv.w.id("test:dirt")));
    PlaceOptions opts;
    opts.force_placement = c.force_placement;
    place_schematic(*cv.w.map, {0, 0, 0}, l_shape(), opts);
    auto top = cv.layer(1, 3);
    EXPECT_EQ(top, c.top) << c.force_placement;
  }
  Canvas cv;
  PlaceOptions opts;
  opts.replacements = {{"test:glass", "test:tree"}};
  opts.place_center_x = true;
  place_schematic(*cv.w.map, {1, 0, 0}, l_shape(), opts);
  EXPECT_EQ(cv.w.name_at({0, 1, 0}), "test:tree");
  EXPECT_EQ(cv.w.name_at({0, 0, 0}), "test:stone");
}

TEST(Schematic, CreateFromTheWorldAndSaveARegion) {
  Canvas cv;
  place_schematic(*cv.w.map, {0, 0, 0}, l_shape(), {});
  auto s = create_schematic(*cv.w.map, {0, 0, 0}, {2, 1, 1});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->names[s->at(1, 1, 0).name], "test:glass");
  EXPECT_EQ(s->names[s->at(2, 1, 0).name], "air");
  EXPECT_FALSE(create_schematic(*cv.w.map, {2, 0, 0}, {0, 1, 1}));
  testing::TempDir dir("vrs");
  ASSERT_TRUE(save_region_schematic(*cv.w.map, {2, 1, 1}, {0, 0, 0}, dir.file("region.vrs")));
  auto r = read_schematic(dir.file("region.vrs"));
  ASSERT_TRUE(r.schematic) << r.error;
  EXPECT_TRUE(*r.schematic == *s);
  // Place the saved copy elsewhere: the same nodes appear.
  place_schematic(*cv.w.map, {5, 0, 5}, *r.schematic, {});
  EXPECT_EQ(cv.w.name_at({6, 1, 5}), "test:glass");
  EXPECT_EQ(cv.w.name_at({5, 0, 6}), "test:stone");
}

TEST(Schematic, RegistryLoadsByNameOrFile) {
  World w;
  testing::LogCapture cap;
  w.mapgen.register_schematic("l", l_shape());
  EXPECT_TRUE(w.mapgen.load_schematic("l", cap.log));
  testing::TempDir dir("vrs");
  save_schematic(dir.file("x.vrs"), l_shape());
  w.mapgen.set_schematic_folder(dir.path());
  EXPECT_TRUE(w.mapgen.load_schematic("x.vrs", cap.log));
  EXPECT_FALSE(w.mapgen.load_schematic("y.vrs", cap.log));
  EXPECT_TRUE(cap.contains(LogLevel::Warning, "y.vrs"));
}

}  // namespace
}  // namespace qv::mgtest
