#include "app/walk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using qv::Vec3f;
using qv::Vec3s;

// Solid full nodes drawn as one ASCII layer per y from y = 0: '#' is solid, rows along +z,
// characters along +x. Everything outside is air.
class LayerWorld final : public qv::CollisionWorld {
 public:
  explicit LayerWorld(const std::vector<std::string>& layers) {
    for (int y = 0; y < static_cast<int>(layers.size()); ++y) {
      int x = 0, z = 0;
      for (char c : layers[y]) {
        if (c == '\n') {
          ++z, x = 0;
          continue;
        }
        if (c == '#') solid_.insert({x, y, z});
        ++x;
      }
    }
  }
  void collect_boxes(Vec3s min, Vec3s max, std::vector<qv::NodeCollisionBox>& out) const override {
    for (const auto& p : solid_)
      if (p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z)
        out.push_back({{{p.x - 0.5f, p.y - 0.5f, p.z - 0.5f}, {p.x + 0.5f, p.y + 0.5f, p.z + 0.5f}}, p});
  }

 private:
  std::set<Vec3s> solid_;
};

const qv::app::WalkParams kPlayer{.box = {-0.3f, 0.0f, -0.3f, 0.3f, 1.77f, 0.3f}, .stepheight = 0.6f};

// A floor at y = 0 across x 0..7, z 0..2, with a wall two nodes high at x = 4.
const std::vector<std::string> kWallRoom = {
    "########\n########\n########",
    "....#...\n....#...\n....#...",
    "....#...\n....#...\n....#...",
};

TEST(WalkLine, ReachesAFreeTarget) {
  LayerWorld world(kWallRoom);
  auto r = qv::app::walk_line(world, kPlayer, {0, 0.5f, 1}, {3, 0.5f, 1});
  EXPECT_TRUE(r.reached);
  EXPECT_NEAR(r.pos.x, 3, 0.06f);
  EXPECT_NEAR(r.seconds, 3 / kPlayer.speed, 0.1f);
}

TEST(WalkLine, AWallStopsTheWalkFlushAgainstIt) {
  LayerWorld world(kWallRoom);
  auto r = qv::app::walk_line(world, kPlayer, {0, 0.5f, 1}, {7, 0.5f, 1});
  EXPECT_FALSE(r.reached);
  // The wall's face is at x = 3.5 and the box reaches 0.3 in front of the feet.
  EXPECT_NEAR(r.pos.x, 3.2f, 0.01f);
  EXPECT_FLOAT_EQ(r.pos.y, 0.5f);
}

TEST(WalkLine, NeverEntersTheFloor) {
  LayerWorld world(kWallRoom);
  auto r = qv::app::walk_line(world, kPlayer, {1, 0.5f, 1}, {1, -3, 1});
  EXPECT_FALSE(r.reached);
  EXPECT_FLOAT_EQ(r.pos.y, 0.5f);
}

TEST(WalkLine, FliesOverTheWallWhenTheLinePassesAboveIt) {
  LayerWorld world(kWallRoom);
  auto r = qv::app::walk_line(world, kPlayer, {0, 3.0f, 1}, {7, 3.0f, 1});
  EXPECT_TRUE(r.reached);
}

}  // namespace
namespace {
TEST(WalkLine, DescendsOntoTheFloor) {
  LayerWorld world(kWallRoom);
  auto r = qv::app::walk_line(world, kPlayer, {0, 1.0f, 1}, {3, 0.5f, 1});
  EXPECT_TRUE(r.reached) << r.pos.x << " " << r.pos.y << " " << r.pos.z;
}
}  // namespace
