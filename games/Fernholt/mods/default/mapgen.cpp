// What the game tells the terrain generator before its first chunk: "v7" unless a "v6" world
// is kept by `brax_v6`, no floatlands, the generator's node names mapped onto the game's nodes
// (dirt, grass, clay and desert sand become a placeholder stone the region painter replaces),
// and the ores, at heights relative to the water level.
#include "engine/mapgen/generation_queue.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

// A null node means that the target is chosen in init_mapgen, once the generator name is known.
struct AliasRow {
  const char* alias;
  const char* node;
};
// Shared by the alias table and the registration in init_mapgen, so the aliases cannot name a
// different node from the one registered.
constexpr const char* kPlaceholder = "default:mapgen_stone";
// In registration order; "mapgen_desert_stone" follows the generator read at load.
constexpr AliasRow kAliases[] = {
    {"mapgen_stone", "default:stone"},
    {"mapgen_tree", "air"},
    {"mapgen_leaves", "air"},
    {"mapgen_jungletree", "air"},
    {"mapgen_jungleleaves", "air"},
    {"mapgen_apple", "air"},
    {"mapgen_water_source", "default:water_source"},
    {"mapgen_river_water_source", "default:river_water_source"},
    {"mapgen_dirt", kPlaceholder},
    {"mapgen_gravel", "default:gravel"},
    {"mapgen_clay", kPlaceholder},
    {"mapgen_lava_source", "default:lava_source"},
    {"mapgen_cobble", "default:cobble"},
    {"mapgen_mossycobble", "default:mossycobble"},
    {"mapgen_dirt_with_grass", kPlaceholder},
    {"mapgen_junglegrass", "air"},
    {"mapgen_stone_with_coal", "default:stone_with_coal"},
    {"mapgen_stone_with_iron", "default:stone_with_iron"},
    {"mapgen_mese", "default:mese"},
    {"mapgen_sand", "default:stone"},
    {"mapgen_sandstone", "default:sandstone"},
    {"mapgen_desert_sand", kPlaceholder},
    {"mapgen_desert_stone", nullptr},
    {"mapgen_stair_cobble", "stairs:stair_cobble"},
    {"mapgen_sandstonebrick", "default:cobble"},
    {"mapgen_stair_sandstonebrick", "stairs:stair_cobble"},
};

// One scatter ore: scarcity as the side of its cube, heights relative to the water level.
struct OreRow {
  const char* ore;
  const char* wherein;
  // Cubed by ore_catalogue: a side of 8 means about one cluster in 512 nodes, a side of 24 one in
  // 13824.
  int scarcity_side;
  // Ore nodes per cluster, scattered in a cube with sides of cluster_size: 8 in a cube of 3 fill 8
  // of its 27 places.
  int cluster_nodes;
  int cluster_size;
  int lowest, highest;
};
// Lower end of the rows that have no nearer floor; the water level is added to it as to the other
// heights.
constexpr int kDeep = 31000;
// Rows of one ore may overlap or adjoin. Coal has a second, richer row below the water level on
// top of the first, while the small iron clusters split the depth without a gap: 2 to -15, -16 to
// -63, -64 and down.
constexpr OreRow kOres[] = {
    {"default:stone_with_coal", "default:stone", 8, 8, 3, -kDeep, 64},
    {"default:stone_with_coal", "default:stone", 24, 27, 6, -kDeep, 0},
    {"default:stone_with_iron", "default:stone", 12, 3, 2, -15, 2},
    {"default:stone_with_iron", "default:stone", 9, 5, 3, -63, -16},
    {"default:stone_with_iron", "default:stone", 7, 5, 3, -kDeep, -64},
    {"default:stone_with_iron", "default:stone", 24, 27, 6, -kDeep, -64},
    {"default:stone_with_mese", "default:stone", 18, 3, 2, -255, -64},
    {"default:stone_with_mese", "default:stone", 14, 5, 3, -kDeep, -256},
    {"default:mese", "default:stone", 36, 3, 2, -kDeep, -1024},
    {"default:stone_with_gold", "default:stone", 15, 3, 2, -255, -64},
    {"default:stone_with_gold", "default:stone", 13, 5, 3, -kDeep, -256},
    {"default:stone_with_copper", "default:stone", 12, 4, 3, -63, -16},
    {"default:stone_with_copper", "default:stone", 9, 5, 3, -kDeep, -64},
    {"default:clay", "default:sand", 15, 64, 5, -10, 0},
};

}  // namespace

// An empty result means the setting stays as it is. "singlenode" always becomes "v7", "v6" does so
// unless keep_v6 is set, and other names pass.
std::optional<std::string> forced_generator(std::string_view mg_name, bool keep_v6) {
  if (mg_name == "singlenode" || (mg_name == "v6" && !keep_v6)) return "v7";
  return std::nullopt;
}

std::optional<std::string> spflags_without_floatlands(std::string_view flags) {
  const size_t at = flags.find("floatlands");
  // The search also hits the tail of "nofloatlands", so that word has to be ruled out; cutting
  // there would leave a bare "no".
  if (at == std::string_view::npos || flags.find("nofloatlands") != std::string_view::npos) return std::nullopt;
  // Only the word goes and the commas stay: "mountains,floatlands,ridges" becomes
  // "mountains,,ridges".
  return std::string(flags.substr(0, at)) + std::string(flags.substr(at + std::string_view("floatlands").size()));
}

// Needs no server, only the water level. With level 1 the first coal row runs from -30999 to 65
// with a scarcity of 512.
std::vector<qv::OreDef> ore_catalogue(int water_level) {
  std::vector<qv::OreDef> out;
  for (const OreRow& r : kOres)
    out.push_back({.ore_type = "scatter", .ore = r.ore, .wherein = {r.wherein},
                   .clust_scarcity = r.scarcity_side * r.scarcity_side * r.scarcity_side,
                   .clust_num_ores = r.cluster_nodes, .clust_size = r.cluster_size,
                   .y_min = water_level + r.lowest, .y_max = water_level + r.highest});
  return out;
}

void init_mapgen(qv::ModContext& ctx) {
  Server& server = ctx.server();
  qv::MapgenSettings& settings = server.generation_queue().settings();
  // Kept as read, before any forcing, because the desert stone alias below depends on it: a "v6"
  // that is turned into "v7" still maps that alias to plain stone.
  const std::string read_name = settings.get("mg_name").value_or("v7");
  if (auto forced = forced_generator(read_name, ctx.settings().get_bool("brax_v6").value_or(false)))
    settings.set("mg_name", *forced, true);
  // If the setting is absent it is not created, and it is written back only when something was
  // cut.
  if (auto flags = settings.get("mgv7_spflags"))
    if (auto cut = spflags_without_floatlands(*flags)) settings.set("mgv7_spflags", *cut, true);

  qv::Registry& reg = ctx.registry();
  reg.register_node(kPlaceholder, {.description = "Mapgen Stone",
                                   .groups = {{"cracky", 3}, {"stone", 1}, {"not_in_creative_inventory", 1}},
                                   .sounds = node_sound_stone_defaults(), .tiles = {"default_stone.png"},
                                   .drop = "default:cobble", .legacy_mineral = true});
  // This module starts before init_nodes, so targets such as default:stone are not registered yet.
  // The aliases are links between names and must not be made to depend on a node's definition
  // here.
  for (const AliasRow& a : kAliases) {
    const char* node = a.node ? a.node : (read_name == "v6" ? "default:stone" : "default:desert_stone");
    if (auto r = reg.register_alias(a.alias, node); !r) server.log().error("default: " + r.error);
  }
  // The ores take their heights from the water level as it stands at start-up; the definitions are
  // moved out of the temporary list.
  for (qv::OreDef& ore : ore_catalogue(settings.water_level())) server.mapgen().register_ore(std::move(ore));
}

}  // namespace fernholt::default_
