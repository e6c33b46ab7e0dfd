#include "engine/world/search.h"

#include <algorithm>

#include "engine/world/map.h"

namespace qv {

namespace {

Vec3s lower(Vec3s a, Vec3s b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3s upper(Vec3s a, Vec3s b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

AreaSearch search(const Map& map, Vec3s a, Vec3s b, const std::vector<std::string>& names, bool under_air) {
  AreaSearch out;
  Vec3s min = lower(a, b), max = upper(a, b);
  size_t volume = static_cast<size_t>(max.x - min.x + 1) * (max.y - min.y + 1) * (max.z - min.z + 1);
  if (volume > kMaxSearchVolume) {
    out.ok = false;
    return out;
  }
  ContentFilter filter = map.nodes().filter(names);
  for (const auto& n : names)
    if (n.rfind("group:", 0) != 0) out.counts[n] = 0;
  for (int z = min.z; z <= max.z; ++z)
    for (int y = min.y; y <= max.y; ++y)
      for (int x = min.x; x <= max.x; ++x) {
        Vec3s p{x, y, z};
        if (!map.is_loaded(p)) {
          x |= 15;  // skip the rest of this block's row
          continue;
        }
        Node n = map.get_node(p);
        if (!filter.contains(n.content)) continue;
        if (under_air && map.get_node(p + Vec3s{0, 1, 0}).content != kContentAir) continue;
        out.positions.push_back(p);
        ++out.counts[map.nodes().name(n.content)];
      }
  return out;
}

}  // namespace

std::optional<Vec3s> find_node_near(const Map& map, Vec3s center, int radius, const std::vector<std::string>& names,
                                    bool include_center) {
  if (radius < 0) return std::nullopt;
  ContentFilter filter = map.nodes().filter(names);
  if (filter.empty()) return std::nullopt;
  std::vector<Vec3s> offsets;
  offsets.reserve(static_cast<size_t>(2 * radius + 1) * (2 * radius + 1) * (2 * radius + 1));
  for (int y = -radius; y <= radius; ++y)
    for (int z = -radius; z <= radius; ++z)
      for (int x = -radius; x <= radius; ++x)
        if (include_center || x || y || z) offsets.push_back({x, y, z});
  auto dist = [](Vec3s o) { return o.x * o.x + o.y * o.y + o.z * o.z; };
  std::stable_sort(offsets.begin(), offsets.end(), [&](Vec3s a, Vec3s b) { return dist(a) < dist(b); });
  for (Vec3s o : offsets) {
    Vec3s p{center.x + o.x, center.y + o.y, center.z + o.z};
    auto n = map.get_node_or_none(p);
    if (n && filter.contains(n->content)) return p;
  }
  return std::nullopt;
}

AreaSearch find_nodes_in_area(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names) {
  return search(map, min, max, names, false);
}

AreaSearch find_nodes_in_area_under_air(const Map& map, Vec3s min, Vec3s max, const std::vector<std::string>& names) {
  return search(map, min, max, names, true);
}

}  // namespace qv
