// The plant decorations the realm's generator asks for, and the five placers that dress each
// new chunk node by node.
#include "games/Ashenvael/mods/wildgrowth/placers.h"

#include "builtin/game/chunk_pass.h"
#include "engine/world/map.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/wildgrowth/wildgrowth.h"

namespace ashenvael::wildgrowth {

namespace {

using qv::Vec3s;
using qv::builtin::Candidates;
using qv::builtin::ChunkPass;

// Plants reach the world by two separate routes here. mapgen hands a fixed table of decorations to
// the map generator, while register_placers registers chunk passes whose actions write single
// nodes. A pass picks candidate nodes by name, by the air around them and by chance, then calls
// its action with the matched node's position. The action works on the neighbour: cave and sea
// plants go one node above the match, ceiling plants and vine growth one below. Actions read the
// current map, so a later pass sees what an earlier one placed and the order of the passes counts.
const std::vector<std::string> kGrass = {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3"};
// The three grasses plus dry grass, for the mushroom and the two pink flowers at the end of the
// table.
const std::vector<std::string> kGrassDry = {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3",
                                            "default:dirt_with_dry_grass"};
const std::vector<std::string> kSnow = {"default:snowblock", "default:dirt_with_snow"};
const std::vector<std::string> kDesert = {"default:desert_sand"};

// Rows fill these fields by position. ground and biomes have the same type, so swapping them in a
// row still compiles.
struct PlantDecoration {
  const char* plant;
  std::vector<std::string> ground;
  int sidelen;
  float fill_ratio;
  std::vector<std::string> biomes;
};

// Built once, on the first call, with its own copies of the ground lists. Row order is
// registration order: the whole-game test expects fireflower first and pinkflower2 last among the
// plants.
const std::vector<PlantDecoration>& plant_decorations() {
  static const std::vector<PlantDecoration> rows = {
      {"wildgrowth:fireflower", kDesert, 26, 0.005f, {"desert"}},
      {"wildgrowth:tallgrass", kGrass, 16, 0.04f, {"stone_grassland", "sandstone_grassland"}},
      {"wildgrowth:grass",
       {"default:dirt_with_grass", "default:dirt_with_dry_grass", "default:dirt_with_grass3", "quivra_mapgen:swamp_mud"},
       16,
       0.07f,
       {"magic_forest", "deciduous_forest", "wild_forest", "swamp"}},
      {"wildgrowth:blueflower", kGrass, 16, 0.001f, {"stone_grassland", "sandstone_grassland"}},
      {"wildgrowth:jungleflower", kGrass, 16, 0.02f, {"rainforest"}},
      {"wildgrowth:umbrella", kGrass, 16, 0.01f, {"rainforest"}},
      {"wildgrowth:bigfern", kGrass, 16, 0.01f, {"rainforest", "coniferous_forest"}},
      {"wildgrowth:bigflower", kGrass, 16, 0.01f, {"rainforest"}},
      {"wildgrowth:medflower", kGrass, 16, 0.01f, {"rainforest"}},
      {"wildgrowth:bulrush", {"default:sand"}, 16, 0.01f, {}},
      {"wildgrowth:aliengrass", {"default:water_source"}, 16, 0.005f, {"stone_grassland_ocean", "deciduous_forest_ocean"}},
      {"wildgrowth:eyeweed", kDesert, 26, 0.005f, {"desert"}},
      {"wildgrowth:stoneweed", {"default:stone"}, 16, 0.001f, {}},
      {"wildgrowth:cactus", kDesert, 26, 0.005f, {"desert"}},
      {"wildgrowth:curly", kGrass, 26, 0.005f, {"deciduous_forest", "lost_woods"}},
      {"wildgrowth:bush", kGrass, 26, 0.005f, {"deciduous_forest"}},
      // Only on snow, which the wild forest's dark grass is not: no moon flower comes of it.
      {"wildgrowth:moonflower", kSnow, 16, 0.005f, {"wild_forest"}},
      {"wildgrowth:deadweed", kSnow, 26, 0.02f, {"taiga"}},
      {"wildgrowth:taigabush", kSnow, 26, 0.02f, {"taiga"}},
      {"wildgrowth:groundfung", kSnow, 16, 0.02f, {"taiga"}},
      {"wildgrowth:spikefern", kGrass, 16, 0.02f, {"coniferous_forest"}},
      {"wildgrowth:weed", kGrass, 26, 0.02f, {"coniferous_forest"}},
      {"wildgrowth:fern", kGrass, 26, 0.02f, {"coniferous_forest"}},
      {"wildgrowth:mushroom", kGrassDry, 16, 0.01f, {"deciduous_forest", "magic_forest"}},
      {"wildgrowth:pinkflower", kGrassDry, 16, 0.01f, {"deciduous_forest", "magic_forest"}},
      {"wildgrowth:pinkflower2", kGrassDry, 16, 0.01f, {"deciduous_forest", "magic_forest"}},
  };
  return rows;
}

// True if a node matching `what`, a node name or a group such as "group:lava", is found within 3
// nodes of pos.
bool near(qv::Server& server, Vec3s pos, const char* what) {
  return qv::find_node_near(server.map(), pos, 3, std::vector<std::string>{what}, true).has_value();
}

// param2 stays 0 for every plant except the vine, whose facing extend_vine passes on.
void set(qv::Server& server, Vec3s pos, const std::string& name, uint8_t param2 = 0) {
  server.set_node(pos, {.name = name, .param2 = param2});
}

// Puts one mushroom or flower in the air above a stone floor; the pass has already made sure, by
// UnderAir, that the spot is free.
void cave_plant(qv::Server& server, Vec3s floor) {
  const Vec3s spot = floor + Vec3s{0, 1, 0};
  // Lava is tested before light, so a firefung may grow in a spot brighter than the limit below.
  // It also wins where lava and water are both near.
  if (near(server, spot, "group:lava")) return set(server, spot, "wildgrowth:firefung");
  // Light is read at the current time of day, so the same open spot can pass at night and fail at
  // noon.
  auto light = server.map().get_node_light(spot, server.time_of_day());
  // Unknown light counts as too bright. A spot at light 7 gets a plant, one at 8 does not.
  if (!light || *light >= 8) return;
  set(server, spot, near(server, spot, "group:water") ? "wildgrowth:bluemush" : "wildgrowth:caveflower");
}

// Replaces still water above a sea floor node by the first plant whose 1-in-2 draw succeeds.
std::function<void(qv::Server&, Vec3s)> underwater(std::vector<std::string> plants) {
  // The action is kept and called long after underwater returns, so the closure owns its plant
  // list instead of referring to the argument.
  return [plants = std::move(plants)](qv::Server& server, Vec3s floor) {
    const Vec3s above = floor + Vec3s{0, 1, 0};
    // The pass offers dirt and sand whatever lies above, so dry ground and flowing water are
    // turned away here. The test also keeps a coral from replacing a seaweed, which the earlier
    // pass has put in place of the water.
    if (server.node_info(above).name != "default:water_source") return;
    // With three plants the first has a chance of 1/2, the second 1/4 and the third 1/8. If the
    // pick comes back empty, the water stays.
    if (auto plant = qv::builtin::pick_by_halves(server, plants, true)) set(server, above, *plant);
  };
}

// The pass selects stone with air below, so the node replaced is air. Unlike in underwater, the
// pick is used without a test, so this form of the call has to yield a plant.
void hanging_plant(qv::Server& server, Vec3s stone) {
  const Vec3s below = stone - Vec3s{0, 1, 0};
  set(server, below, *qv::builtin::pick_by_halves(server, {"wildgrowth:hangingplant", "wildgrowth:cavefern"}));
}

// At the upper end of a vine, unless the node six above is a vine too, half the time: the node
// below becomes a vine with the end's facing, whatever stood there.
void extend_vine(qv::Server& server, Vec3s top) {
  const qv::NodeInfo vine = server.node_info(top);
  // The height test comes first, so a vine refused by it uses up no random draw. For an end at y
  // 10 the node at y 16 is compared, and on success y 9 becomes vine.
  if (server.node_info(top + Vec3s{0, 6, 0}).name == vine.name || !qv::builtin::one_in(server, 2)) return;
  set(server, top - Vec3s{0, 1, 0}, vine.name, vine.param2);
}

}  // namespace

// Each plant name serves both as the decoration's name and as the node it places. Rows are
// appended without a look at what is already registered.
void mapgen(qv::Server& server) {
  for (const PlantDecoration& d : plant_decorations())
    server.mapgen().register_decoration({.name = d.plant,
                                         .deco_type = "simple",
                                         .place_on = d.ground,
                                         .sidelen = d.sidelen,
                                         .fill_ratio = d.fill_ratio,
                                         .biomes = d.biomes,
                                         .decoration = {d.plant},
                                         .height = 1});
  server.log().write(qv::LogLevel::None, "wildgrowth.mapgen sucess");
}

// Returns a fresh list on each call. The two sea passes use Every because their floor lies under
// water and would never count as under air. The vine pass has chance 1, so each vine end reaches
// extend_vine, which makes its own 1-in-2 draw.
std::vector<ChunkPass> placer_passes() {
  return {
      {.top_min = -20000,
       .top_max = 0,
       .nodes = {"default:stone", "default:desert_stone"},
       .candidates = Candidates::UnderAir,
       .chance = 200,
       .action = cave_plant},
      {.top_min = -50,
       .top_max = 1000,
       .nodes = {"default:dirt", "default:sand"},
       .candidates = Candidates::Every,
       .chance = 50,
       .action = underwater({"wildgrowth:seaweed1", "wildgrowth:seaweed2", "wildgrowth:seaweed3"})},
      {.top_min = -50,
       .top_max = 1000,
       .nodes = {"default:dirt", "default:sand"},
       .candidates = Candidates::Every,
       .chance = 50,
       .action = underwater({"wildgrowth:coral", "wildgrowth:coral1", "wildgrowth:coral2"})},
      // Every stone node with air below is a ceiling; each gets its own 1-in-50 draw.
      {.top_min = -100, .nodes = {"default:stone"}, .candidates = Candidates::OverAir, .chance = 50, .action = hanging_plant},
      {.top_min = 1, .nodes = {"wildgrowth:junglevine"}, .candidates = Candidates::UnderAir, .chance = 1, .action = extend_vine},
  };
}

void register_placers(qv::Server& server) {
  // The list is a temporary owned by this loop, so its passes can be moved out.
  for (ChunkPass& p : placer_passes()) qv::builtin::register_chunk_pass(server, std::move(p));
}

}  // namespace ashenvael::wildgrowth
