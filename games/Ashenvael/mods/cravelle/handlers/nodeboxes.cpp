// The furniture's node-box helper.
#include <algorithm>

#include "games/Ashenvael/mods/cravelle/cravelle.h"

namespace ashenvael::cravelle {

qv::Box slab_y(float height, float shift) {
  const float a = -0.5f + shift, b = a + height;
  // Sorting the faces lets height be negative: -0.25 without shift spans y -0.75 to -0.5.
  return {-0.5f, std::min(a, b), -0.5f, 0.5f, std::max(a, b), 0.5f};
}

}  // namespace ashenvael::cravelle
