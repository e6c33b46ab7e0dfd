/*
 * Checks node searches, sight lines, path finding and protection against small maps drawn as text,
 * where the right answer can be read off the drawing. A drawing lists layers upwards in y, rows in
 * z and characters in x. The later tests take another way: promised_order sorts a whole cube of
 * offsets by the stated rule, and both search_order and find_node_near are compared with it. Order
 * matters throughout, since equal distances must give the same node every time.
 */
#include "engine/world/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/world/geometry.h"
#include "engine/world/pathfind.h"
#include "engine/world/protection.h"
#include "engine/world/tests/ascii_world.h"

namespace qv {
namespace {

using testing_world::Layer;
using testing_world::TestWorld;

TEST(Search, FindNodeNearAnswersTheNearestInAFixedOrder) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.draw({0, 0, 0}, {{"S...F", ".....", "..S.."}}, false);
  Vec3s c{2, 0, 0};
  // Sand lies at (0,0,0) and (2,0,2), both at distance 2 from the centre. Their y is equal, so the
  // lower z decides.
  EXPECT_EQ(find_node_near(w.map, c, 2, {"t:sand"}), (Vec3s{0, 0, 0}));
  EXPECT_EQ(find_node_near(w.map, c, 3, {"group:flora", "t:stone"}), (Vec3s{4, 0, 0}));
  EXPECT_EQ(find_node_near(w.map, c, 1, {"t:sand"}), std::nullopt);
  w.map.set_node_raw(c, w.node("t:sand"));
  // With the centre allowed, its own sand wins at distance 0; without it, the search falls back to
  // the earlier answer.
  EXPECT_EQ(find_node_near(w.map, c, 2, {"t:sand"}, true), c);
  EXPECT_EQ(find_node_near(w.map, c, 2, {"t:sand"}, false), (Vec3s{0, 0, 0}));  // ties: lower y, z, x first
}

TEST(Search, AreaCountsPerNameAndUnderAir) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.draw({0, 0, 0}, {{"SS#S"}, {".#.."}}, false);
  AreaSearch all = find_nodes_in_area(w.map, {0, 0, 0}, {3, 1, 0}, {"t:sand", "t:stone", "t:glass"});
  EXPECT_EQ(all.positions, (std::vector<Vec3s>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 1, 0}}));
  // A name asked for but not found still has an entry, with count 0.
  EXPECT_EQ(all.counts, (std::map<std::string, int>{{"t:sand", 3}, {"t:stone", 2}, {"t:glass", 0}}));
  // The sand at x = 1 has stone above it and drops out; the stone at x = 2 is not in the group.
  AreaSearch open = find_nodes_in_area_under_air(w.map, {0, 0, 0}, {3, 1, 0}, {"group:sand"});
  EXPECT_EQ(open.positions, (std::vector<Vec3s>{{0, 0, 0}, {3, 0, 0}}));
  // Unloaded blocks are skipped, and huge boxes refused.
  EXPECT_TRUE(find_nodes_in_area(w.map, {16, 0, 0}, {40, 5, 5}, {"air"}).positions.empty());
  // Bounds are inclusive, so this box holds 301 × 301 × 301 nodes, over 27 million.
  EXPECT_FALSE(find_nodes_in_area(w.map, {0, 0, 0}, {300, 300, 300}, {"air"}).ok);
}

TEST(Search, OverAirFindsCeilingsAlsoAcrossABlockBorder) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 31, 15});
  // Sand at y 16 (the upper block's floor) over air at y 15, but not where y 15 holds sand
  // itself (over the air of y 14); sand on sand at y 17 is no ceiling.
  w.draw({0, 15, 0}, {{".S.."}, {"SSS."}, {"S..."}}, false);
  AreaSearch ceil = find_nodes_in_area_over_air(w.map, {0, 15, 0}, {3, 17, 0}, {"t:sand"});
  // (0,17,0) rests on sand and (1,16,0) lies over the sand at y 15, so neither is listed. (1,15,0)
  // counts because the node below it is looked at even though it is outside the box.
  EXPECT_EQ(ceil.positions, (std::vector<Vec3s>{{1, 15, 0}, {0, 16, 0}, {2, 16, 0}}));
  EXPECT_EQ(ceil.counts.at("t:sand"), 3);
  // The box's listed nodes are found whatever block they lie in, in z, y, x order.
  AreaSearch all = find_nodes_in_area(w.map, {0, 15, 0}, {3, 17, 0}, {"t:sand"});
  EXPECT_EQ(all.positions, (std::vector<Vec3s>{{1, 15, 0}, {0, 16, 0}, {1, 16, 0}, {2, 16, 0}, {0, 17, 0}}));
}

TEST(Geometry, LineOfSightAndRayCast) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  w.draw({0, 0, 0}, {{"...#..W."}}, false);
  SightResult blocked = line_of_sight(w.map, {0, 0, 0}, {7, 0, 0});
  EXPECT_FALSE(blocked.clear);
  EXPECT_EQ(blocked.blocking, (Vec3s{3, 0, 0}));
  EXPECT_TRUE(line_of_sight(w.map, {4, 0, 0}, {7, 0, 0}).clear);  // water does not block sight
  SightResult wet = line_of_sight(w.map, {4, 0, 0}, {7, 0, 0}, true);  // unless liquids are asked to
  EXPECT_FALSE(wet.clear);
  EXPECT_EQ(wet.blocking, (Vec3s{6, 0, 0}));
  // Loaded ground ends at x = 15 and the line runs to 20. The water at x = 6 is not what stops it,
  // as liquids are not asked for here.
  EXPECT_FALSE(line_of_sight(w.map, {4, 0, 0}, {20, 0, 0}).clear);  // nor can one see into the unknown

  std::vector<RayHit> hits = raycast_nodes(w.map, {0, 0, 0}, {7, 0, 0}, true);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].under, (Vec3s{3, 0, 0}));
  // above is the node the ray came from, and normal points from under to above: 2 - 3 = -1 in x.
  EXPECT_EQ(hits[0].above, (Vec3s{2, 0, 0}));
  EXPECT_EQ(hits[0].normal, (Vec3s{-1, 0, 0}));
  // Nodes are centred on whole coordinates, so the near face of the node at x = 3 is at 2.5.
  EXPECT_NEAR(hits[0].intersection.x, 2.5f, 1e-5);
  EXPECT_EQ(hits[1].under, (Vec3s{6, 0, 0}));
  EXPECT_EQ(raycast_nodes(w.map, {0, 0, 0}, {7, 0, 0}, false).size(), 1u);
}

struct PathWorld : TestWorld {
  // Floor at y = 0; the walls layer at y = 1 and 2.
  explicit PathWorld(const Layer& walls) {
    load_area({0, 0, 0}, {15, 15, 15});
    // The floor takes its size from the walls, so walls must have at least one row, and rows as
    // wide as the first.
    draw({0, 0, 0}, {Layer(walls.size(), std::string(walls[0].size(), '#')), walls, walls}, false);
  }
};

TEST(PathFinding, AroundAWallWithBothAlgorithms) {
  PathWorld w({".....",
               ".###.",
               "....."});
  for (PathAlgorithm algo : {PathAlgorithm::AStar, PathAlgorithm::Dijkstra}) {
    auto path = find_path(w.map, {.start = {2, 1, 0}, .goal = {2, 1, 2}, .algorithm = algo});
    ASSERT_TRUE(path);
    // Two steps to the side, two past the wall and two back make six moves; the path also holds
    // the start, which gives seven positions.
    EXPECT_EQ(path->size(), 7u);  // 2 across, around a wall end, and back
    EXPECT_EQ(path->front(), (Vec3s{2, 1, 0}));
    EXPECT_EQ(path->back(), (Vec3s{2, 1, 2}));
    for (size_t i = 1; i < path->size(); ++i) {
      Vec3s d = (*path)[i] - (*path)[i - 1];
      // Height is left out, since a step may climb or drop but must go exactly one node sideways.
      EXPECT_EQ(std::abs(d.x) + std::abs(d.z), 1);
    }
  }
}

TEST(PathFinding, ClimbDropAndNoWay) {
  TestWorld w;
  w.load_area({0, 0, 0}, {15, 15, 15});
  // A floor, a step up of one, then a ledge two higher.
  w.draw({0, 0, 0}, {{"######"}, {"..####"}, {"....##"}, {"....##"}, {"......"}, {"......"}, {"......"}}, false);
  // One can stand at y 1 for x 0 and 1, at y 2 for x 2 and 3, and at y 4 for x 4 and 5. The ledge
  // is thus a climb of two from the step, and the way back drops two and then one.
  auto up = find_path(w.map, {.start = {0, 1, 0}, .goal = {3, 2, 0}, .max_jump = 1});
  ASSERT_TRUE(up);
  EXPECT_EQ(*up, (std::vector<Vec3s>{{0, 1, 0}, {1, 1, 0}, {2, 2, 0}, {3, 2, 0}}));
  struct Case {
    const char* name;
    PathQuery query;
    bool found;
  } cases[] = {
      {"ledge too high", {.start = {0, 1, 0}, .goal = {4, 4, 0}, .max_jump = 1}, false},
      {"high jumper", {.start = {0, 1, 0}, .goal = {4, 4, 0}, .max_jump = 2}, true},
      {"drop of two", {.start = {4, 4, 0}, .goal = {0, 1, 0}, .max_jump = 0, .max_drop = 2}, true},
      {"drop too deep", {.start = {4, 4, 0}, .goal = {0, 1, 0}, .max_jump = 0, .max_drop = 1}, false},
      {"goal in the air", {.start = {0, 1, 0}, .goal = {0, 5, 0}}, false},
      {"next door without a search margin", {.start = {0, 1, 0}, .goal = {1, 1, 0}, .search_distance = 0}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(find_path(w.map, c.query).has_value(), c.found) << c.name;
}

TEST(Protection, FirstAnsweringCheckWinsAndViolationsAreReported) {
  Protection prot;
  // With no checks added, nothing is protected.
  EXPECT_FALSE(prot.is_protected({0, 0, 0}, "ann"));
  prot.add_check([](Vec3s p, const std::string& name) -> std::optional<bool> {
    if (p.x < 0) return std::nullopt;
    return name != "owner";
  });
  prot.add_check([](Vec3s p, const std::string& name) -> std::optional<bool> {
    if (p.x > 10) return name.empty();  // only the anonymous actor is kept out
    return std::nullopt;
  });
  // The check added last is asked first. At x = 11 the earlier check would keep ann out, yet the
  // later one answers false for her and that stands. At x = 1 the later check gives no answer, so
  // the earlier one decides, and at x = -5 neither answers, which leaves the place unprotected.
  struct Case {
    Vec3s pos;
    std::string name;
    bool is_protected;
  } cases[] = {{{-5, 0, 0}, "ann", false}, {{1, 0, 0}, "ann", true}, {{1, 0, 0}, "owner", false},
               {{11, 0, 0}, "ann", false}, {{11, 0, 0}, "", true}};
  for (const auto& c : cases) EXPECT_EQ(prot.is_protected(c.pos, c.name), c.is_protected) << to_string(c.pos) << c.name;
  std::vector<std::string> seen;
  prot.add_violation_callback([&](Vec3s p, const std::string& name) { seen.push_back(name + to_string(p)); });
  prot.record_protection_violation({1, 2, 3}, "ann");
  EXPECT_EQ(seen, (std::vector<std::string>{"ann(1,2,3)"}));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The visiting order as the search promises it: distance, then y, then z, then x.
std::vector<Vec3s> promised_order(int r) {
  // Takes the whole cube, corners included: radius 1 gives 27 offsets, among them (1,1,1), which
  // is farther away than 1.
  std::vector<Vec3s> out;
  for (int x = -r; x <= r; ++x)
    for (int y = -r; y <= r; ++y)
      for (int z = -r; z <= r; ++z) out.push_back({x, y, z});
  std::sort(out.begin(), out.end(), [](Vec3s a, Vec3s b) {
    // Squared distances stay whole numbers, so ties are exact. As no two offsets share y, z and x,
    // the sort has just one possible result.
    const int da = a.x * a.x + a.y * a.y + a.z * a.z, db = b.x * b.x + b.y * b.y + b.z * b.z;
    return std::tie(da, a.y, a.z, a.x) < std::tie(db, b.y, b.z, b.x);
  });
  return out;
}

TEST(Search, SearchOrderOfEveryRadiusIsNearestFirstWithFixedTies) {
  // The last two radii lie on either side of the kCachedSearchRadius limit, so the order must not
  // change there.
  for (int r : {0, 1, 2, 3, 5, 8, kCachedSearchRadius, kCachedSearchRadius + 1})
    EXPECT_EQ(search_order(r), promised_order(r)) << "radius " << r;
}

TEST(Search, FindNodeNearAnswersTheFirstMatchOfThePromisedOrder) {
  TestWorld w;
  w.load_area({-32, -32, -32}, {31, 31, 31});
  // Sand scattered over four blocks around the origin, with gaps.
  for (int i = 0; i < 400; ++i) {
    // The remainders keep x in -20 to 20, y in -19 to 19 and z in -21 to 21, all inside the loaded
    // area. For i = 1 this gives (17,-5,7).
    const Vec3s p{(i * 37) % 41 - 20, (i * 53) % 39 - 19, (i * 71) % 43 - 21};
    w.map.set_node_raw(p, w.node("t:sand"));
  }
  const ContentFilter sand = w.map.nodes().filter({"t:sand"});
  // Several centres sit at block borders, where a search soon crosses into a neighbour. From
  // (30,30,30) the larger radii also reach past the loaded area, which ends at 31.
  const Vec3s centres[] = {{0, 0, 0}, {15, 15, 15}, {16, -1, 0}, {-1, -16, 15}, {7, 3, -9}, {-20, 19, 21}, {30, 30, 30}};
  for (Vec3s c : centres)
    for (int r : {0, 1, 2, 3, 6, 16, 17})
      for (bool with_centre : {false, true}) {
        std::optional<Vec3s> expected;
        for (Vec3s o : promised_order(r)) {
          const Vec3s p = c + o;
          // Unloaded positions are passed over rather than ending the search. At radius 0 without
          // the centre nothing remains, so the expected answer is empty.
          if ((o == Vec3s{0, 0, 0} && !with_centre) || !w.map.get_node_or_none(p)) continue;
          if (w.map.get_node(p).content == w.id("t:sand")) {
            expected = p;
            break;
          }
        }
        // The prepared filter and the list of names must lead to the same node.
        EXPECT_EQ(find_node_near(w.map, c, r, sand, with_centre), expected) << to_string(c) << " radius " << r;
        EXPECT_EQ(find_node_near(w.map, c, r, {"t:sand"}, with_centre), expected) << to_string(c) << " radius " << r;
      }
}

}  // namespace
}  // namespace qv
