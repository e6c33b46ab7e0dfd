/*
 * Estimates the standing height of one column by evaluating the terrain noise at that point. The
 * generator name picks the path: flat ground needs no noise, v6 combines four 2D noises, and v7
 * also rejects rivers and mountain stone. Every path that has ground ends in the same water test.
 */
#include "engine/mapgen/spawn_level.h"

#include "engine/mapgen/terrain_shape.h"

namespace qv {

// ctx is kept by reference and must outlive this object; the noises take their seed now, but flags
// and water level are read on each query.
SpawnLevelEstimate::SpawnLevelEstimate(const GenContext& ctx)
    : ctx_(ctx),
      base_(kBase, ctx.seed),
      alt_(kAlt, ctx.seed),
      select_(kSelect, ctx.seed),
      ridge_(kRidge, ctx.seed),
      mount_height_(kMountHeight, ctx.seed),
      mountain_(v7_mountain_params(), ctx.seed),
      v6_base_(kV6Base, ctx.seed),
      v6_higher_(kV6Higher, ctx.seed),
      v6_steep_(kV6Steep, ctx.seed),
      v6_select_(kV6Select, ctx.seed) {}

std::optional<int> SpawnLevelEstimate::get_spawn_level(int x, int z) const {
  const std::string& name = ctx_.mg_name;
  if (name == "singlenode") return std::nullopt;
  if (name == "flat") return above_water(ctx_.flat_ground_level);
  if (name == "v6") return v6_level(x, z);
  return v7_level(x, z);
}

std::optional<int> SpawnLevelEstimate::above_water(int ground) const {
  // Ground level with the water is refused too: at water level 1, ground 1 gives nothing and
  // ground 2 gives 3.
  if (ground <= ctx_.water_level) return std::nullopt;
  return ground + 1;
}

std::optional<int> SpawnLevelEstimate::v6_level(int x, int z) const {
  return above_water(
      v6_ground(v6_base_.get2d(x, z), v6_higher_.get2d(x, z), v6_steep_.get2d(x, z), v6_select_.get2d(x, z)));
}

std::optional<int> SpawnLevelEstimate::v7_level(int x, int z) const {
  const int wl = ctx_.water_level;
  const bool ridges = ctx_.spflags.is_set("ridges");
  const V7Column col = v7_column(base_.get2d(x, z), alt_.get2d(x, z), select_.get2d(x, z),
                                 ridges ? std::optional<float>(ridge_.get2d(x, z)) : std::nullopt, wl);
  if (col.river) return std::nullopt;
  auto level = above_water(col.ground);
  if (!level || !ctx_.spflags.is_set("mountains")) return level;
  // Mountain stone standing on the base terrain makes the column unsuitable: the ground is
  // somewhere far up a slope or under an overhang.
  const float mh = mount_height_.get2d(x, z);
  // Where the mountains' reach ends below the standing node, the 3D noise can be skipped.
  if (v7_mountain_reach(v7_mountain_params(), mh, wl) < *level) return level;
  // Only the standing node and the one above are tested: for level 10 that is 10 and 11, so stone
  // starting at 12 goes unnoticed.
  for (int y : {*level, *level + 1})
    if (v7_mountain_solid(mountain_.get3d(x, y, z), mh, y, wl)) return std::nullopt;
  return level;
}

}  // namespace qv
