// The six flowers and their scatter.
#include "games/Fernholt/mods/flowers/flowers.h"

#include <cmath>

#include "engine/random/noise.h"
#include "engine/random/pcg.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::flowers {

namespace {

using qv::Vec3s;

struct FlowerRow {
  const char* name;
  const char* description;
  const char* colour;  // the colour group "color_<colour>" the dyes are made by
};

constexpr FlowerRow kFlowers[] = {
    {"flowers:tulip", "Orange Tulip", "orange"},
    {"flowers:rose", "Red Rose", "red"},
    {"flowers:dandelion_yellow", "Yellow Dandelion", "yellow"},
    {"flowers:dandelion_white", "White Dandelion", "white"},
    {"flowers:geranium", "Blue Geranium", "blue"},
    {"flowers:viola", "Viola", "violet"},
};

qv::NodeDef flower(const FlowerRow& row) {
  const std::string name = row.name;
  const std::string image = "flowers_" + name.substr(name.find(':') + 1) + ".png";
  return {.description = row.description,
          .inventory_image = image,
          .wield_image = image,
          .groups = {{"snappy", 3}, {"flower", 1}, {"flora", 1}, {"attached_node", 1},
                     {std::string("color_") + row.colour, 1}},
          .sounds = default_::node_sound_leaves_defaults(),
          .drawtype = "plantlike",
          .tiles = {image},
          .paramtype = "light",
          .walkable = false,
          .buildable_to = true,
          .sunlight_propagates = true,
          .selection_box = {.type = "fixed", .fixed = {{-0.15f, -0.5f, -0.15f, 0.15f, 0.2f, 0.15f}}}};
}

constexpr int kDivision = 16;

// The highest level from 30 down to 0 that holds something other than air.
std::optional<int16_t> ground_level(qv::Server& server, int16_t x, int16_t z) {
  for (int16_t y = 30; y >= 0; --y)
    if (server.node_info({x, y, z}).name != "air") return y;
  return std::nullopt;
}

void try_flower(qv::Server& server, qv::LcgRandom& g, int x0, int x1, int z0, int z1) {
  const auto x = static_cast<int16_t>(g.next(x0, x1));
  const auto z = static_cast<int16_t>(g.next(z0, z1));
  const auto ground = ground_level(server, x, z);
  if (!ground) return;
  const Vec3s p{x, static_cast<int16_t>(*ground + 1), z};
  const qv::NodeDef* above = server.registry().node_def(server.node_info(p).name);
  if (!above || !above->buildable_to) return;
  if (server.node_info({x, *ground, z}).name != "default:dirt_with_grass") return;
  server.set_node(p, {kScatterFlowers[static_cast<size_t>(g.next(1, 6) - 1)], 0, 0});
}

}  // namespace

int scatter_attempts(float noise) {
  const int amount = static_cast<int>(std::floor(noise * noise * noise * 9));
  return amount < 0 ? 0 : amount + 1;
}

void scatter_flowers(qv::Server& server, Vec3s minp, Vec3s maxp, uint32_t blockseed) {
  if (maxp.y < 2 || minp.y > 0) return;
  const qv::FractalNoise noise({.spread = {100, 100, 100}, .seed = 436, .octaves = 3, .persistence = 0.6f},
                               server.seed());
  const int size = maxp.x - minp.x;
  for (int i = 0; i <= size / kDivision; ++i)
    for (int j = 0; j <= size / kDivision; ++j) {
      // Both ends count, so a division's last column is the next one's first and the last division
      // reaches one column past the chunk. A column of a chunk not made yet reads "ignore" from 30
      // down, which is no grass: nothing grows there.
      const int x0 = minp.x + kDivision * i, z0 = minp.z + kDivision * j;
      const int x1 = minp.x + kDivision * (i + 1), z1 = minp.z + kDivision * (j + 1);
      const int attempts = scatter_attempts(noise.get2d(x0, z0));
      qv::LcgRandom g(static_cast<int64_t>(blockseed) + 456);
      for (int a = 0; a < attempts; ++a) try_flower(server, g, x0, x1, z0, z1);
    }
}

void init(qv::ModContext& ctx) {
  for (const FlowerRow& row : kFlowers)
    if (auto r = ctx.registry().register_node(row.name, flower(row)); !r) ctx.server().log().error("flowers: " + r.error);
  ctx.server().register_on_generated(scatter_flowers);
}

}  // namespace fernholt::flowers
