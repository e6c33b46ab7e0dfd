// Tilled soil, dry and wet, and the periodic pass that wets soil near water and dries it away
// from water.
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming {

namespace {

constexpr int kWaterReach = 3;

struct SoilIds {
  qv::ContentId soil = qv::kContentIgnore, wet = qv::kContentIgnore;
  qv::ContentFilter water;
};

// Every block of the cube around pos is loaded (the cube spans at most two blocks per axis).
bool cube_loaded(const qv::Map& map, Vec3s pos, int r) {
  for (int dz : {-r, r})
    for (int dy : {-r, r})
      for (int dx : {-r, r})
        if (!map.is_loaded(pos + Vec3s{dx, dy, dz})) return false;
  return true;
}

// Any water in the cube; the soil's own layer first, then the layers nearer to it, since
// water that wets a field usually lies level with it.
bool water_near(const qv::Map& map, Vec3s pos, const qv::ContentFilter& water) {
  for (int dy : {0, -1, 1, -2, 2, -3, 3})
    for (int dz = -kWaterReach; dz <= kWaterReach; ++dz)
      for (int dx = -kWaterReach; dx <= kWaterReach; ++dx)
        if (water.contains(map.get_node(pos + Vec3s{dx, dy, dz}).content)) return true;
  return false;
}

void wet_or_dry(Server& server, Vec3s pos, const qv::NodeInfo& node) {
  const SoilIds& ids = server.state<SoilIds>();
  qv::Map& map = server.map();
  auto above = map.get_node_or_none(pos + Vec3s{0, 1, 0});
  if (!above || above->content == qv::kContentIgnore) return;
  const qv::NodeDef& up = server.registry().node(above->content);
  if (above->content != qv::kContentUnknown && up.walkable && qv::group_rating(up.groups, "plant") == 0) {
    server.set_node(pos, {"default:dirt", 0, 0});
    return;
  }
  if (!cube_loaded(map, pos, kWaterReach)) return;
  const bool wet = node.name == "farming:soil_wet";
  if (water_near(map, pos, ids.water)) {
    if (!wet) server.set_node(pos, {"farming:soil_wet", 0, 0});
  } else {
    server.set_node(pos, {wet ? "farming:soil" : "default:dirt", 0, 0});
  }
}

}  // namespace

void init_soil(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  const qv::Groups base{{"crumbly", 3}, {"not_in_creative_inventory", 1}};
  auto groups = [&](int level) {
    qv::Groups g = base;
    g["soil"] = level;
    return g;
  };
  reg.register_node("farming:soil", {.description = "Soil",
                                     .groups = groups(2),
                                     .sounds = default_::node_sound_dirt_defaults(),
                                     .tiles = {"default_dirt.png^farming_soil.png", "default_dirt.png"},
                                     .drop = "default:dirt"});
  reg.register_node("farming:soil_wet",
                    {.description = "Wet Soil",
                     .groups = groups(3),
                     .sounds = default_::node_sound_dirt_defaults(),
                     .tiles = {"default_dirt.png^farming_soil_wet.png", "default_dirt.png^farming_soil_wet_side.png"},
                     .drop = "default:dirt"});
  reg.register_alias("farming:desert_sand_soil", "farming:soil");
  reg.register_alias("farming:desert_sand_soil_wet", "farming:soil_wet");
  Server& server = ctx.server();
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    SoilIds& ids = s.state<SoilIds>();
    ids.water = s.map().nodes().filter({"group:water"});
  });
  server.register_periodic_handler({.label = "Soil wetting",
                                    .nodenames = {"farming:soil", "farming:soil_wet"},
                                    .interval = 15,
                                    .chance = 4,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
                                      wet_or_dry(s, pos, node);
                                    }});
}

}  // namespace ashenvael::farming
