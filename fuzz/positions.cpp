// Positions: position text from outside, and any float or double turned into a node.
#include <cmath>
#include <cstring>

#include "engine/core/pos.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  const std::string_view text = fuzz::as_text(data, size);
  if (auto p = parse_node_pos(text)) {
    fuzz::check(within_position_limits(Vec3d(*p)), "a node position read lies within the limits");
    fuzz::check(parse_node_pos(to_string(*p)) == p, "node position text reads back");
  }
  if (auto p = parse_object_pos(text)) {
    fuzz::check(within_position_limits(*p), "an object position read lies within the limits");
    const Vec3s n = round_to_node(*p);
    fuzz::check(std::abs(n.x - p->x) <= 1 && std::abs(n.y - p->y) <= 1 && std::abs(n.z - p->z) <= 1,
                "the node of a position read is next to it");
  }
  // Raw numbers, NaN and infinities included, never make a conversion undefined.
  if (size >= 3 * sizeof(double)) {
    double d[3];
    std::memcpy(d, data, sizeof d);
    (void)round_to_node(Vec3d{d[0], d[1], d[2]});
    (void)within_position_limits(Vec3d{d[0], d[1], d[2]});
  }
  if (size >= 3 * sizeof(float)) {
    float f[3];
    std::memcpy(f, data, sizeof f);
    (void)round_to_node(Vec3f{f[0], f[1], f[2]});
    (void)within_position_limits(Vec3f{f[0], f[1], f[2]});
  }
  return 0;
}
