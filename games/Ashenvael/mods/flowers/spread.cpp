// How flowers spread over lit grass and mushrooms over dark soil.
#include "games/Ashenvael/mods/flowers/parts.h"

namespace ashenvael::flowers {

using qv::Server;
using qv::Vec3s;

namespace {

// A radius of 4 makes a cube of 9 × 9 × 9 = 729 places.
constexpr int kSpreadRadius = 4;
constexpr int kMaxFloraNear = 3;
constexpr float kNoon = 0.5f;

// A place whose light is unknown fails this test and dark_at_noon alike, so nothing spreads there.
bool light_at_least(Server& s, Vec3s pos, int level) {
  auto light = s.map().get_node_light(pos, s.time_of_day());
  return light && *light >= level;
}

// Asks for noon whatever the hour, so that an open field at night does not pass for a dark place.
bool dark_at_noon(Server& s, Vec3s pos) {
  auto light = s.map().get_node_light(pos, kNoon);
  return light && *light <= kMushroomMaxLight;
}

// Counts the flora of the cube (stops once there are too many) and gathers its grass under air.
struct CubeScan {
  // Once flora exceeds kMaxFloraNear the scan has been cut short and free_grass is incomplete, so
  // check flora first.
  int flora = 0;
  std::vector<Vec3s> free_grass;
};
CubeScan scan_cube(Server& s, Vec3s centre) {
  const auto& st = s.state<FlowersState>();
  const qv::Map& map = s.map();
  CubeScan scan;
  for (int dz = -kSpreadRadius; dz <= kSpreadRadius; ++dz)
    for (int dy = -kSpreadRadius; dy <= kSpreadRadius; ++dy)
      for (int dx = -kSpreadRadius; dx <= kSpreadRadius; ++dx) {
        const Vec3s p{static_cast<int16_t>(centre.x + dx), static_cast<int16_t>(centre.y + dy),
                      static_cast<int16_t>(centre.z + dz)};
        const auto n = map.get_node_or_none(p);
        if (!n) continue;
        if (st.flora.contains(n->content)) {
          // The spreading plant lies in its own cube and counts too: it and two others pass, a
          // third other plant ends the scan.
          if (++scan.flora > kMaxFloraNear) return scan;
        } else if (st.grass.contains(n->content)) {
          const auto above = map.get_node_or_none(p + Vec3s{0, 1, 0});
          if (above && above->content == qv::kContentAir) scan.free_grass.push_back(p);
        }
      }
  return scan;
}

}  // namespace

void flower_spread(Server& s, Vec3s pos, const qv::NodeInfo& node) {
  const std::string under = s.node_info(pos - Vec3s{0, 1, 0}).name;
  // Tested before the light, so a flower on desert sand turns into a shrub even in the dark.
  if (under == "default:desert_sand") {
    s.set_node(pos, {"default:dry_shrub", 0, 0});
    return;
  }
  if (under != "default:dirt_with_grass" && under != "default:dirt_with_dry_grass") return;
  if (!light_at_least(s, pos, kSpreadLight)) return;
  CubeScan scan = scan_cube(s, pos);
  if (scan.flora > kMaxFloraNear || scan.free_grass.empty()) return;
  // The upper bound is included, hence size - 1; the empty list was turned away above.
  const auto pick = s.random().random(0, static_cast<int64_t>(scan.free_grass.size()) - 1);
  const Vec3s seed = scan.free_grass[static_cast<size_t>(pick)] + Vec3s{0, 1, 0};
  // Only the picked place is tried. If it is too dark, this call seeds nothing.
  if (!light_at_least(s, seed, kSpreadLight)) return;
  s.set_node(seed, {node.name, 0, 0});
}

void mushroom_spread(Server& s, Vec3s pos, const qv::NodeInfo& node) {
  // Uses the present light, so death needs the full 15 right now.
  if (auto light = s.map().get_node_light(pos, s.time_of_day()); light && *light == 15) {
    s.map().remove_node(pos);
    return;
  }
  // One place out of 5 × 3 × 5 = 75 is tried per call. An offset of zero hits the mushroom itself,
  // which is not air, and ends the call.
  const auto dx = s.random().random(-2, 2);
  const auto dy = s.random().random(-1, 1);
  const auto dz = s.random().random(-2, 2);
  const Vec3s target{static_cast<int16_t>(pos.x + dx), static_cast<int16_t>(pos.y + dy),
                     static_cast<int16_t>(pos.z + dz)};
  const auto at = s.map().get_node_or_none(target);
  if (!at || at->content != qv::kContentAir) return;
  const auto below = s.map().get_node_or_none(target - Vec3s{0, 1, 0});
  if (!below) return;
  const qv::NodeTable& nodes = s.map().nodes();
  if (nodes.group(below->content, "soil") == 0 && nodes.group(below->content, "tree") == 0) return;
  // Both the parent's place and the new one must be dark at noon.
  if (dark_at_noon(s, pos) && dark_at_noon(s, target)) s.set_node(target, {node.name, 0, 0});
}

}  // namespace ashenvael::flowers
