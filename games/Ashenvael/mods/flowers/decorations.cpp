// The decorations that put flowers, mushrooms and waterlilies on new land: one set for
// generators with biomes and one for "v6".
#include "engine/mapgen/generation_queue.h"
#include "engine/mapgen/schematic.h"
#include "games/Ashenvael/mods/flowers/parts.h"

namespace ashenvael::flowers {

using qv::Server;

namespace {

// Passed as y_max by the biome set; the v6 set stops at 30 instead.
constexpr int kTop = 31000;
constexpr int kV6Top = 30;
const std::vector<std::string> kGrass = {"default:dirt_with_grass", "default:dirt_with_grass2",
                                         "default:dirt_with_grass3"};

qv::NoiseParams noise(float offset, float scale, float spread, int32_t seed, float persistence) {
  return {.offset = offset, .scale = scale, .spread = {spread, spread, spread}, .seed = seed, .octaves = 3,
          .persistence = persistence};
}

void simple(Server& s, const std::string& node, qv::NoiseParams np, int y_max, std::vector<std::string> biomes,
            std::vector<std::string> spawn_by = {}) {
  // spawn_by is copied, not moved, because the next field still reads it: an empty list gives
  // num_spawn_by -1, and a list with a node gives 1.
  s.mapgen().register_decoration({.name = node, .deco_type = "simple", .place_on = kGrass, .sidelen = 16,
                                  .noise_params = np, .biomes = std::move(biomes), .y_min = 1, .y_max = y_max,
                                  .spawn_by = spawn_by, .num_spawn_by = spawn_by.empty() ? -1 : 1,
                                  .decoration = {node}});
}

// Reads the schematic under FlowersState::mod_path, so that path must be set before this runs. If
// the file can't be read, the error is logged and only the lily is left out.
void lilies(Server& s, qv::NoiseParams np, std::vector<std::string> biomes) {
  const auto path = s.state<FlowersState>().mod_path / "data" / "schematics" / "waterlily.vrs";
  qv::SchematicRead r = qv::read_schematic(path);
  if (!r.schematic) {
    s.log().error("flowers: " + path.string() + ": " + r.error);
    return;
  }
  // y_min and y_max are both 0, which limits the lily to that single height.
  s.mapgen().register_decoration({.name = "flowers:waterlily", .deco_type = "schematic", .place_on = {"default:dirt"},
                                  .sidelen = 16, .noise_params = np, .biomes = std::move(biomes), .y_min = 0,
                                  .y_max = 0,
                                  .schematic_data = std::make_shared<const qv::Schematic>(std::move(*r.schematic)),
                                  .rotation = "random"});
}

}  // namespace

void register_decorations(Server& s) {
  const std::vector<std::string> meadows = {"stone_grassland", "sandstone_grassland", "deciduous_forest",
                                            "coniferous_forest"};
  // Paired by index with datas(), so rose takes 436 and tulip 19822. The loop runs to
  // datas().size(), so a flower added there needs a seed here at the same position.
  const int32_t seeds[] = {436, 19822, 1220999, 36662, 1133, 73133};
  for (size_t i = 0; i < datas().size(); ++i)
    simple(s, std::string("flowers:") + datas()[i].name, noise(-0.015f, 0.025f, 200, seeds[i], 0.6f), kTop, meadows);
  // The flat dandelion follows the rose's noise.
  simple(s, "flowers:dandelion_flat", noise(-0.015f, 0.025f, 200, 436, 0.6f), kTop, meadows);
  // Both mushrooms get the same noise, seed included.
  for (const char* m : {"flowers:mushroom_brown", "flowers:mushroom_red"})
    simple(s, m, noise(0, 0.006f, 200, 2, 0.66f), kTop, {"deciduous_forest", "coniferous_forest"});
  lilies(s, noise(-0.12f, 0.3f, 200, 33, 0.7f), {"rainforest_swamp", "savanna_swamp", "deciduous_forest_swamp"});
}

// All six flowers share one noise here, and the flat dandelion is left out, so this set has 6 + 2
// + 1 = 9 entries against 10 in the other. The empty biome lists name no biome, and mushrooms ask
// for default:tree through spawn_by.
void register_mgv6_decorations(Server& s) {
  for (const FlowerData& f : datas())
    simple(s, std::string("flowers:") + f.name, noise(0, 0.006f, 100, 436, 0.6f), kV6Top, {});
  for (const char* m : {"flowers:mushroom_brown", "flowers:mushroom_red"})
    simple(s, m, noise(0, 0.04f, 100, 7133, 0.6f), kV6Top, {}, {"default:tree"});
  lilies(s, noise(-0.12f, 0.3f, 100, 33, 0.7f), {});
}

void init_decorations(qv::ModContext& ctx) {
  // The generator name is read once, at init; "singlenode" matches neither branch and gets no
  // decorations.
  const std::string mg = ctx.server().generation_queue().settings().mg_name();
  if (mg == "v6")
    register_mgv6_decorations(ctx.server());
  else if (mg != "singlenode")
    register_decorations(ctx.server());
}

}  // namespace ashenvael::flowers
