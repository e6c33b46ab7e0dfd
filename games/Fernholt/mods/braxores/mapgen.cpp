// The ore table: 13 scatter rows in the stone, heights relative to the water level read at load.
#include "engine/mapgen/generation_queue.h"
#include "games/Fernholt/mods/braxores/braxores.h"

namespace fernholt::braxores {

namespace {

// The cluster is a cube of `cluster_edge` per side, so `ores_per_cluster` has to fit in its
// volume: the first row puts 5 ores in 2³ = 8 cells, about once per 9³ = 729 nodes.
struct OreRow {
  const char* ore;
  int scarcity_side;  // one cluster per side³ nodes
  int ores_per_cluster;
  int cluster_edge;
  int lowest;  // relative to W, inclusive
  int highest;
};

// clang-format off
constexpr OreRow kOreRows[] = {
    {"braxores:limestone",   9,  5, 2, -60,    -10},
    {"braxores:limestone",   7,  5, 2, -31000, -61},
    {"braxores:limestone",   24, 15, 6, -31000, -50},
    {"braxores:silver_ore",  15, 3, 2, -200,   -50},
    {"braxores:silver_ore",  13, 6, 3, -31000, -201},
    {"braxores:tin_ore",     12, 5, 2, -60,    -20},
    {"braxores:tin_ore",     9,  10, 5, -31000, -61},
    {"braxores:lead_ore",    12, 4, 3, -60,    -30},
    {"braxores:lead_ore",    9,  5, 3, -31000, -61},
    {"braxores:rough_rock",  15, 3, 2, -300,   -70},
    {"braxores:rough_rock",  13, 3, 2, -31000, -301},
    {"braxores:mithril_ore", 18, 4, 3, -255,   -128},
    {"braxores:mithril_ore", 16, 4, 3, -31000, -256},
};
// clang-format on

}  // namespace

// Cubes the scarcity side and shifts both heights by the water level. At level 1 the first mithril
// row, -255 to -128, becomes -254 to -127, with a scarcity of 18³ = 5832. Rows keep the table's
// order, and the catalogue test picks one by index.
std::vector<qv::OreDef> ore_rows(int water_level) {
  std::vector<qv::OreDef> out;
  for (const OreRow& r : kOreRows)
    out.push_back({.ore_type = "scatter",
                   .ore = r.ore,
                   .wherein = {"default:stone"},
                   .clust_scarcity = r.scarcity_side * r.scarcity_side * r.scarcity_side,
                   .clust_num_ores = r.ores_per_cluster,
                   .clust_size = r.cluster_edge,
                   .y_min = water_level + r.lowest,
                   .y_max = water_level + r.highest});
  return out;
}

// The water level is read once, here, so the registered heights are fixed from then on.
void register_ores(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  for (qv::OreDef& ore : ore_rows(server.generation_queue().settings().water_level()))
    server.mapgen().register_ore(std::move(ore));
}

}  // namespace fernholt::braxores
