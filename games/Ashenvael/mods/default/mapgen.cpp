// Map generation content of the base mod: the aliases naming the generator's own nodes, the
// base ores (coal, iron, copper, gold, mese, diamond; clay, sand, gravel and dirt blobs), and a
// set of biomes with their trees and plants, so a new world has ground, shores, forests and
// deserts. Later mods may clear the biomes and decorations and bring their own.
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

// Used with both signs: -kMax to kMax spans the whole height of the world.
constexpr int kMax = qv::kMapgenLimit;

// `alias` is the name the generator asks for and `node` is what it gets.
struct AliasRow {
  const char* alias;
  const char* node;
};
// The left-hand names are fixed by what looks them up, so to change what the generator places,
// edit the right-hand column.
constexpr AliasRow kMapgenAliases[] = {
    {"mapgen_stone", "default:stone"},
    {"mapgen_water_source", "default:water_source"},
    {"mapgen_river_water_source", "default:river_water_source"},
    {"mapgen_lava_source", "default:lava_source"},
    {"mapgen_dirt", "default:dirt"},
    {"mapgen_dirt_with_grass", "default:dirt_with_grass"},
    {"mapgen_sand", "default:sand"},
    {"mapgen_gravel", "default:gravel"},
    {"mapgen_clay", "default:clay"},
    {"mapgen_desert_stone", "default:desert_stone"},
    {"mapgen_desert_sand", "default:desert_sand"},
    {"mapgen_dirt_with_snow", "default:dirt_with_snow"},
    {"mapgen_snowblock", "default:snowblock"},
    {"mapgen_snow", "default:snow"},
    {"mapgen_ice", "default:ice"},
    {"mapgen_sandstone", "default:sandstone"},
    {"mapgen_sandstonebrick", "default:sandstonebrick"},
    {"mapgen_cobble", "default:cobble"},
    {"mapgen_mossycobble", "default:mossycobble"},
    {"mapgen_tree", "default:tree"},
    {"mapgen_leaves", "default:leaves"},
    {"mapgen_apple", "default:apple"},
    {"mapgen_jungletree", "default:jungletree"},
    {"mapgen_jungleleaves", "default:jungleleaves"},
    {"mapgen_junglegrass", "default:junglegrass"},
    {"mapgen_pine_tree", "default:pine_tree"},
    {"mapgen_pine_needles", "default:pine_needles"},
    {"mapgen_cactus", "default:cactus"},
    {"mapgen_papyrus", "default:papyrus"},
};

// All blobs share this noise and differ by seed alone, so that different materials do not take the
// same shapes in the same places. The spread of 5 matches the cluster size used by `blob`.
qv::NoiseParams blob_noise(int seed) {
  return {.offset = 0, .scale = 1, .spread = {5, 5, 5}, .seed = seed, .octaves = 1, .persistence = 0.0f};
}

std::vector<qv::OreDef> base_ores() {
  const std::vector<std::string> stone{"default:stone"};
  // Scarcity is given as an edge length and cubed: 8 means one cluster per 512 nodes on average.
  // The first coal row puts up to 9 ores into a cluster of 3 by 3 by 3, roughly 1.8 percent of the
  // stone.
  auto scatter = [&](const char* ore, int scarcity, int num, int size, int y_min, int y_max) {
    return qv::OreDef{.ore_type = "scatter", .ore = ore, .wherein = stone, .clust_scarcity = scarcity * scarcity * scarcity,
                      .clust_num_ores = num, .clust_size = size, .y_min = y_min, .y_max = y_max};
  };
  // One cluster per 16 cubed, or 4096, nodes. Unlike `scatter` it takes the host nodes as an
  // argument, since clay replaces sand while the other blobs replace stone.
  auto blob = [](const char* ore, std::vector<std::string> wherein, int y_min, int y_max, int seed) {
    return qv::OreDef{.ore_type = "blob", .ore = ore, .wherein = std::move(wherein), .clust_scarcity = 16 * 16 * 16,
                      .clust_size = 5, .y_min = y_min, .y_max = y_max, .noise_threshold = 0.0f,
                      .noise_params = blob_noise(seed)};
  };
  // The height bands of one ore do not overlap, so its density at any height comes from a single
  // row: iron at y -200 has 5 per 343 nodes, at y -300 it has 29 per 1728. When moving a limit,
  // move the adjoining one too, such as -127 and -128 for coal. Heights between bands, such as 65
  // to 1024 for coal, get none.
  return {
      blob("default:clay", {"default:sand"}, -15, 0, -316),
      blob("default:sand", stone, -31, 4, 2316),
      blob("default:dirt", stone, -31, kMax, 17676),
      blob("default:gravel", stone, -kMax, kMax, 766),
      scatter("default:stone_with_coal", 8, 9, 3, 1025, kMax),
      scatter("default:stone_with_coal", 8, 8, 3, -127, 64),
      scatter("default:stone_with_coal", 12, 30, 5, -kMax, -128),
      scatter("default:stone_with_iron", 9, 12, 3, 1025, kMax),
      scatter("default:stone_with_iron", 7, 5, 3, -255, -128),
      scatter("default:stone_with_iron", 12, 29, 5, -kMax, -256),
      scatter("default:stone_with_copper", 9, 5, 3, 1025, kMax),
      scatter("default:stone_with_copper", 12, 4, 3, -63, -16),
      scatter("default:stone_with_copper", 9, 5, 3, -kMax, -64),
      scatter("default:stone_with_gold", 13, 5, 3, 1025, kMax),
      scatter("default:stone_with_gold", 15, 3, 2, -255, -64),
      scatter("default:stone_with_gold", 13, 5, 3, -kMax, -256),
      scatter("default:stone_with_mese", 14, 5, 3, 1025, kMax),
      scatter("default:stone_with_mese", 18, 3, 2, -255, -64),
      scatter("default:stone_with_mese", 14, 5, 3, -kMax, -256),
      scatter("default:stone_with_diamond", 15, 4, 3, 1025, kMax),
      scatter("default:stone_with_diamond", 17, 4, 3, -255, -128),
      scatter("default:stone_with_diamond", 15, 4, 3, -kMax, -256),
      scatter("default:mese", 36, 3, 2, -kMax, -1024),
  };
}

// A land biome and its shore below y 4.
struct BiomeRow {
  // Also the base of the shore biome's name and the name that decorations refer to; renaming a row
  // means changing their biome lists as well.
  const char* name;
  const char* top;
  const char* filler;
  // Applies to the land biome; the shore uses a fixed depth of 3.
  int filler_depth;
  const char* stone;  // "" = the generator's stone
  // Thin cover laid on the land surface; the shore biome gets none.
  const char* dust;
  // Serves the shore as both top and filler.
  const char* shore_top;
  // The biome's point in climate space, shared by land and shore.
  float heat, humidity;
};
// The generator takes the biome whose heat and humidity point lies nearest, so the pairs must
// differ, and a new row takes area from its neighbours. sandstone_desert and deciduous_forest
// share heat 60 and are told apart by humidity, 0 against 68.
constexpr BiomeRow kBiomes[] = {
    {"taiga", "default:dirt_with_snow", "default:dirt", 3, "", "default:snow", "default:sand", 25, 70},
    {"snowy_grassland", "default:dirt_with_snow", "default:dirt", 1, "", "default:snow", "default:gravel", 20, 35},
    {"grassland", "default:dirt_with_grass", "default:dirt", 1, "", "", "default:sand", 50, 35},
    {"coniferous_forest", "default:dirt_with_grass", "default:dirt", 3, "", "", "default:sand", 45, 70},
    {"deciduous_forest", "default:dirt_with_grass", "default:dirt", 3, "", "", "default:sand", 60, 68},
    {"desert", "default:desert_sand", "default:desert_sand", 1, "default:desert_stone", "", "default:sand", 92, 16},
    {"sandstone_desert", "default:sand", "default:sand", 1, "default:sandstone", "", "default:sand", 60, 0},
    {"savanna", "default:dirt_with_dry_grass", "default:dirt", 1, "", "", "default:sand", 89, 42},
    {"rainforest", "default:dirt_with_grass", "default:dirt", 3, "", "", "default:sand", 86, 65},
};

void register_biomes(qv::MapgenRegistry& mg) {
  // Each row yields two biomes. They have the same climate point, so height alone chooses between
  // them.
  for (const BiomeRow& b : kBiomes) {
    // Land starts at y 4, right above the shore's upper limit of 3; the two numbers must be
    // changed together.
    mg.register_biome({.name = b.name, .node_top = b.top, .depth_top = 1, .node_filler = b.filler,
                       .depth_filler = b.filler_depth, .node_stone = b.stone, .node_riverbed = "default:sand",
                       .depth_riverbed = 2, .node_dust = b.dust, .y_min = 4, .y_max = kMax,
                       .heat_point = b.heat, .humidity_point = b.humidity});
    // Reaches from y 3 down to -255, so it forms the beach as well as the sea floor.
    mg.register_biome({.name = std::string(b.name) + "_ocean", .node_top = b.shore_top, .depth_top = 1,
                       .node_filler = b.shore_top, .depth_filler = 3, .node_stone = b.stone,
                       .node_riverbed = "default:sand", .depth_riverbed = 2, .y_min = -255, .y_max = 3,
                       .heat_point = b.heat, .humidity_point = b.humidity});
  }
}

// One kind of tree on one kind of ground; a tree that grows on two grounds has two rows, like the
// pine.
struct TreeDeco {
  const char* schematic;
  const char* place_on;
  std::vector<std::string> biomes;
  // Expected placements per surface node: 0.02 over a square of 16 by 16 is about 5 trees, 0.0008
  // about one in five squares.
  float fill_ratio;
};

void register_decorations(Server& server) {
  qv::MapgenRegistry& mg = server.mapgen();
  // place_on has to match the top node of the listed biomes in kBiomes, or nothing grows: taiga
  // has snowy dirt, savanna dry grass. Several rows for one biome add up, so deciduous_forest gets
  // 0.025 in all.
  const TreeDeco trees[] = {
      {"apple_tree.vrs", "default:dirt_with_grass", {"deciduous_forest"}, 0.02f},
      {"big.vrs", "default:dirt_with_grass", {"deciduous_forest"}, 0.001f},
      {"aspen_tree.vrs", "default:dirt_with_grass", {"deciduous_forest"}, 0.004f},
      {"smalltree.vrs", "default:dirt_with_grass", {"grassland"}, 0.0008f},
      {"pine_tree.vrs", "default:dirt_with_grass", {"coniferous_forest"}, 0.03f},
      {"pine_tree.vrs", "default:dirt_with_snow", {"taiga"}, 0.02f},
      {"bconifer.vrs", "default:dirt_with_snow", {"taiga"}, 0.002f},
      {"jungle_tree.vrs", "default:dirt_with_grass", {"rainforest"}, 0.06f},
      {"acacia_tree.vrs", "default:dirt_with_dry_grass", {"savanna"}, 0.002f},
  };
  for (const TreeDeco& t : trees) {
    // A schematic that cannot be loaded costs that one tree; the others are still registered.
    auto s = load_schematic(server, t.schematic);
    if (!s) continue;
    // The centring flags put the trunk, not a corner of the schematic, on the chosen spot.
    // Although y_min is 1, the biome lists name land biomes only, and these begin at y 4.
    mg.register_decoration({.name = std::string("default:") + t.schematic, .deco_type = "schematic",
                            .place_on = {t.place_on}, .sidelen = 16, .fill_ratio = t.fill_ratio, .biomes = t.biomes,
                            .y_min = 1, .y_max = kMax, .flags = "place_center_x, place_center_z",
                            .schematic_data = s, .rotation = "random"});
  }
  // Limited to ground at exactly y 1 with at least one water source beside it, which keeps papyrus
  // on the banks. No biome list is given, so the ground and the water decide.
  if (auto papyrus = load_schematic(server, "papyrus.vrs"))
    mg.register_decoration({.name = "default:papyrus", .deco_type = "schematic", .place_on = {"default:dirt_with_grass", "default:sand"},
                            .sidelen = 16, .fill_ratio = 0.1f, .y_min = 1, .y_max = 1,
                            .spawn_by = {"default:water_source"}, .num_spawn_by = 1, .schematic_data = papyrus});
  // Placed on sand under the sea, at y -8 to -2. force_placement lets the schematic replace the
  // water already there, which would otherwise block it.
  if (auto corals = load_schematic(server, "corals.vrs"))
    mg.register_decoration({.name = "default:corals", .deco_type = "schematic", .place_on = {"default:sand"},
                            .sidelen = 16, .fill_ratio = 0.002f, .y_min = -8, .y_max = -2,
                            .flags = "force_placement", .schematic_data = corals, .rotation = "random"});
  // For plants made of single nodes or plain columns. A height_max of 0 means a fixed height; a
  // larger value makes the height random between the two.
  auto simple = [&mg](const char* name, std::vector<std::string> place_on, std::vector<std::string> biomes,
                      float fill, std::vector<std::string> what, int height = 1, int height_max = 0) {
    mg.register_decoration({.name = name, .deco_type = "simple", .place_on = std::move(place_on), .sidelen = 16,
                            .fill_ratio = fill, .biomes = std::move(biomes), .y_min = 1, .y_max = kMax,
                            .decoration = std::move(what), .height = height, .height_max = height_max});
  };
  // One of the five listed nodes is picked for each placement, which mixes the growth stages.
  simple("default:grass", {"default:dirt_with_grass"}, {"grassland", "deciduous_forest", "coniferous_forest"}, 0.08f,
         {"default:grass_1", "default:grass_2", "default:grass_3", "default:grass_4", "default:grass_5"});
  simple("default:dry_grass", {"default:dirt_with_dry_grass"}, {"savanna"}, 0.1f,
         {"default:dry_grass_1", "default:dry_grass_2", "default:dry_grass_3", "default:dry_grass_4",
          "default:dry_grass_5"});
  simple("default:junglegrass", {"default:dirt_with_grass"}, {"rainforest"}, 0.1f, {"default:junglegrass"});
  // Columns of 2 to 4, within the limit of 4 that grow_cactus keeps. At 0.003 a square of 16 by 16
  // holds about 0.8 of them.
  simple("default:cactus", {"default:desert_sand"}, {"desert"}, 0.003f, {"default:cactus"}, 2, 4);
  // Two grounds are listed because the two deserts have different top nodes.
  simple("default:dry_shrub", {"default:desert_sand", "default:sand"}, {"desert", "sandstone_desert"}, 0.005f,
         {"default:dry_shrub"});
}

}  // namespace

void init_mapgen(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const AliasRow& a : kMapgenAliases) reg.register_alias(a.alias, a.node);
  qv::MapgenRegistry& mg = ctx.server().mapgen();
  // The returned vector lives until the loop ends, so its elements can be moved out instead of
  // copied.
  for (qv::OreDef& ore : base_ores()) mg.register_ore(std::move(ore));
  // Biomes go first, since the decorations refer to them by name.
  register_biomes(mg);
  register_decorations(ctx.server());
}

}  // namespace ashenvael::default_
