// Ground-level estimates for placing players: where a column's dry ground lies, answered from
// the generator's terrain noise at that column alone, without generating anything. The
// estimate knows the base terrain, rivers and mountains; caves, decorations and biome
// surfaces are not in it, so a caller checks the generated nodes before standing a player
// there.
#pragma once

#include <optional>

#include "engine/mapgen/generator.h"

namespace qv {

class SpawnLevelEstimate {
 public:
  explicit SpawnLevelEstimate(const GenContext& ctx);
  // The height of the first node above the column's ground (where feet would stand); none where
  // the column is unsuitable: ground under water, a river bed, mountain stone over the base
  // terrain, or a generator without terrain ("singlenode").
  std::optional<int> get_spawn_level(int x, int z) const;

 private:
  std::optional<int> v7_level(int x, int z) const;
  std::optional<int> v6_level(int x, int z) const;
  std::optional<int> above_water(int ground) const;

  const GenContext& ctx_;
  FractalNoise base_, alt_, select_, ridge_, mount_height_, mountain_;
  FractalNoise v6_base_, v6_higher_, v6_steep_, v6_select_;
};

}  // namespace qv
