// The biome painter: every new chunk gets its regional ground, plants, trees, elf workshops and
// building requests, painted into the chunk's voxel buffer and written back with its light.
//
// Its choices: regions from the engine's heat and humidity maps and a third noise of large
// spread; every `default:mapgen_stone` (the terrain's dirt and grass layers) becomes the
// region's top and filler, the engine's snow top too; shores get sand and papyrus; in the grass
// regions a sprinkle of `default:dirt_with_grass` lies near sea level for the flower scatter (the
// grass adoption regionalises it later). Only ground cells, air above the ground and, in Mordor,
// water are written, so the engine's decorations (the ruins) stay whole.
#include <array>

#include "engine/mapgen/generation_queue.h"
#include "engine/random/noise.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/braxmapgen/voxel.h"

namespace fernholt::braxmapgen {

namespace {

using qv::Server;
using qv::Vec3s;

constexpr BiomeThresholds kThresholds{.LOTET = 25, .LOHUT = 30, .LORAN = -0.35, .HITET = 75, .HIHUT = 70, .HIRAN = 0.35};
const qv::NoiseParams kThirdNoise{.spread = {600, 600, 600}, .seed = 7113, .octaves = 3, .persistence = 0.5f};

struct Chance {
  const char* what;
  int per_mille;  // of the top cells of the region
};

struct Region {
  const char* top;
  const char* filler;
  std::vector<Chance> trees;
  std::vector<Chance> plants;  // picker names
  const char* building = nullptr;
  const char* second_building = nullptr;
  bool grass = true;  // a grass region: sprinkled with plain grass, sandy shores
};

// Indexed by biome number.
const std::array<Region, 14>& regions() {
  static const std::array<Region, 14> r = {{
      {},
      {"braxmapgen:angsnowblock", "braxmapgen:frozen_stone", {{"braxmapgen_burnedtree", 4}}, {}, "Angmar Fort", nullptr, false},
      {"default:snowblock", "default:dirt", {{"braxmapgen_pinetree", 6}, {"braxmapgen_firtree", 4}}, {}, nullptr, nullptr, false},
      {"braxmapgen:default_grass", "default:dirt", {{"braxmapgen_birchtree", 8}}, {{"grass", 60}}},
      {"braxmapgen:dunland_grass", "default:dirt", {{"braxmapgen_defaulttree", 4}, {"braxmapgen_aldertree", 3}}, {{"grass", 80}}},
      {"braxmapgen:gondor_grass", "default:dirt", {{"braxmapgen_whitetree", 2}, {"braxmapgen_lebethrontree", 4}},
       {{"grass", 60}}, "Gondor Fort"},
      {"braxmapgen:ithilien_grass", "default:dirt", {{"braxmapgen_aldertree", 3}, {"braxmapgen_culumaldatree", 2}},
       {{"ithildin", 40}, {"rare", 5}, {"grass", 40}}},
      {"braxmapgen:lorien_grass", "default:dirt",
       {{"braxmapgen_mallorntree", 2}, {"braxmapgen_mallornsmalltree", 3}, {"braxmapgen_young_mallorn", 3}},
       {{"lorien_grass", 120}, {"lorien", 25}}, "Mallorn House", "Lorien House"},
      {"braxmapgen:mordor_stone", "braxmapgen:mordor_stone", {}, {}, "Orc Fort", nullptr, false},
      {"braxmapgen:fangorn_grass", "default:dirt",
       {{"braxmapgen_beechtree", 6}, {"braxmapgen_elmtree", 4}, {"braxmapgen_oaktree", 5}}, {{"grass", 50}}},
      {"braxmapgen:mirkwood_grass", "default:dirt", {{"braxmapgen_mirktree", 8}, {"braxmapgen_jungletree2", 8}},
       {{"grass", 20}}, "Mirkwood House"},
      {"braxmapgen:ironhill_grass", "default:dirt", {{"braxmapgen_pinetree", 8}}, {{"grass", 40}}, "Dwarf House"},
      {"braxmapgen:rohan_grass", "default:dirt", {{"braxmapgen_jungletree", 1}}, {{"grass", 200}}, "Rohan Fort"},
      {"braxmapgen:shire_grass", "default:dirt",
       {{"braxmapgen_appletree", 3}, {"braxmapgen_plumtree", 2}, {"braxmapgen_rowantree", 2},
        {"braxmapgen_culumaldatree", 1}, {"braxmapgen_yavannamiretree", 1}},
       {{"farming", 20}, {"rare", 3}, {"grass", 60}}, "Hobbit Hole"},
  }};
  return r;
}

using Picker = void (*)(Canvas&, size_t);
Picker picker(std::string_view name) {
  if (name == "grass") return braxmapgen_grass;
  if (name == "lorien_grass") return braxmapgen_lorien_grass;
  if (name == "farming") return braxmapgen_farmingplants;
  if (name == "ithildin") return braxmapgen_ithildinplants;
  if (name == "lorien") return braxmapgen_lorienplants;
  return braxmapgen_farmingrareplants;
}

constexpr int kBuildingOneIn = 6;   // chunks that try for a building
constexpr int kWorkshopOneIn = 3;   // Lorien chunks that try for a workshop
constexpr int kFogOneIn = 10;
constexpr int kGrassSprinkleOneIn = 5;

struct Top {
  int x, y, z;
  int biome;
};

struct Ids {
  qv::ContentId air, placeholder, snowblock, water, river_water, black_water, black_river;
};

// Surface heights of a chunk's columns (the top cell painted; INT_MIN where none).
struct Heights {
  Vec3s minp;
  int side;
  std::vector<int> y;
  int at(int x, int z) const {
    const int i = x - minp.x, k = z - minp.z;
    if (i < 0 || k < 0 || i >= side || k >= side) return INT32_MIN;
    return y[static_cast<size_t>(k * side + i)];
  }
};

bool flat(const Heights& h, int x0, int z0, int x1, int z1, int y) {
  for (int x : {x0, (x0 + x1) / 2, x1})
    for (int z : {z0, (z0 + z1) / 2, z1})
      if (std::abs(h.at(x, z) - y) > 1) return false;
  return true;
}

bool fits(const qv::VoxelBox& a, int x, int y, int z, const VoxelTree& t) {
  return x + t.reach_xz_min >= a.min.x && x + t.reach_xz_max <= a.max.x && z + t.reach_xz_min >= a.min.z &&
         z + t.reach_xz_max <= a.max.z && y + t.reach_y_min >= a.min.y && y + t.reach_y_max <= a.max.y;
}

}  // namespace

void paint_chunk(Server& server, Vec3s minp, Vec3s maxp) {
  qv::GenerationQueue& gq = server.generation_queue();
  qv::VoxelBuffer* vm = gq.current_voxel_buffer();
  if (!vm) return;
  Canvas c(server, *vm);
  auto id = [&](const char* n) { return c.id(n); };
  const Ids ids{qv::kContentAir, id("default:mapgen_stone"), id("default:snowblock"), id("default:water_source"),
                id("default:river_water_source"), id("braxmapgen:blacksource"), id("braxmapgen:black_river_source")};
  const qv::ContentId sand = id("default:sand"), plain_grass = id("default:dirt_with_grass");
  // Each region's top and filler, looked up once a chunk.
  std::array<qv::ContentId, 14> region_top{}, region_filler{};
  for (size_t b = 1; b < regions().size(); ++b) region_top[b] = id(regions()[b].top), region_filler[b] = id(regions()[b].filler);
  const qv::VoxelBox& area = vm->area();
  const int wl = gq.settings().water_level();
  const qv::FractalNoise third(kThirdNoise, server.seed());
  const auto* heat = gq.current_heatmap();
  const auto* humid = gq.current_humiditymap();
  const int side = maxp.x - minp.x + 1;
  Heights heights{minp, side, std::vector<int>(static_cast<size_t>(side * side), INT32_MIN)};
  std::vector<Top> tops;
  tops.reserve(static_cast<size_t>(side * side));

  for (int z = minp.z; z <= maxp.z; ++z)
    for (int x = minp.x; x <= maxp.x; ++x) {
      const size_t col = static_cast<size_t>((z - minp.z) * side + (x - minp.x));
      const double t = heat && col < heat->size() ? (*heat)[col] : 50.0;
      const double h = humid && col < humid->size() ? (*humid)[col] : 50.0;
      const int biome = braxmapgen_biomes(t, h, third.get2d(x, z), kThresholds);
      const Region& region = regions()[static_cast<size_t>(biome)];
      bool open = false;  // the cell above is air or water
      bool top_found = false;
      const size_t column_top = area.index(x, maxp.y + 1, z);
      for (int y = maxp.y + 1; y >= minp.y; --y) {
        const size_t i = column_top - static_cast<size_t>(maxp.y + 1 - y) * area.y_stride();
        const qv::ContentId n = c.content(i);
        if (y > maxp.y) {
          open = n == ids.air || n == ids.water || n == ids.river_water || n == qv::kContentIgnore;
          continue;
        }
        if (biome == kMordor && n == ids.water) c.put_id(i, ids.black_water);
        if (biome == kMordor && n == ids.river_water) c.put_id(i, ids.black_river);
        const bool ground = n == ids.placeholder || n == ids.snowblock;
        if (ground && open) {
          const bool shore = region.grass && y >= wl - 2 && y <= wl + 1;
          const bool in_air = c.content(i + area.y_stride()) == ids.air;
          qv::ContentId top = shore ? sand
                              : region.grass && in_air && y >= wl + 2 && y <= wl + 30 && c.whole(1, kGrassSprinkleOneIn) == 1
                                  ? plain_grass
                                  : region_top[static_cast<size_t>(biome)];
          if (!in_air && !shore) top = region_filler[static_cast<size_t>(biome)];
          c.put_id(i, top);
          if (in_air && !top_found) {
            tops.push_back({x, y, z, biome});
            heights.y[col] = y;
            top_found = true;
          }
        } else if (n == ids.placeholder) {
          c.put_id(i, region_filler[static_cast<size_t>(biome)]);
        }
        open = n == ids.air || n == ids.water || n == ids.river_water;
      }
    }

  // Buildings, at most one a chunk, on flat ground in their people's region.
  if (!tops.empty() && c.whole(1, kBuildingOneIn) == 1) {
    const Top& t = tops[static_cast<size_t>(c.whole(0, static_cast<int>(tops.size()) - 1))];
    const Region& region = regions()[static_cast<size_t>(t.biome)];
    const char* name = region.second_building && c.whole(1, 2) == 1 ? region.second_building : region.building;
    if (const Building* b = name ? find_building(server, name) : nullptr; b && b->enabled && t.y > wl) {
      const Vec3s pos{t.x, t.y + b->center.y, t.z};
      if (flat(heights, pos.x + b->bbox_min.x, pos.z + b->bbox_min.z, pos.x + b->bbox_max.x, pos.z + b->bbox_max.z, t.y))
        enqueue_building(server, name, pos);
    }
  }
  // An elf workshop now and then in Lorien.
  if (c.whole(1, kWorkshopOneIn) == 1)
    for (size_t tries = 0; tries < 8 && !tops.empty(); ++tries) {
      const Top& t = tops[static_cast<size_t>(c.whole(0, static_cast<int>(tops.size()) - 1))];
      if (t.biome != kLorien || t.y <= wl + 1 || t.x + 7 > maxp.x || t.z + 9 > maxp.z || t.y + 6 > area.max.y) continue;
      if (!flat(heights, t.x, t.z, t.x + 7, t.z + 9, t.y)) continue;
      braxmapgen_elf_workshop(c, t.x, t.y, t.z);
      break;
    }
  // Plants and trees on the top cells.
  for (const Top& t : tops) {
    const Region& region = regions()[static_cast<size_t>(t.biome)];
    const size_t above = area.index(t.x, t.y + 1, t.z);
    if (c.content(above) != ids.air) continue;
    const qv::ContentId ground = c.content(area.index(t.x, t.y, t.z));
    if (ground == sand) {
      if (t.y == wl + 1 && c.whole(1, 20) == 1 && t.y + 4 <= area.max.y) braxmapgen_papyrus(c, t.x, t.y + 1, t.z);
      continue;
    }
    int roll = c.whole(1, 1000);
    bool done = false;
    for (const Chance& ch : region.trees) {
      if ((roll -= ch.per_mille) > 0) continue;
      const VoxelTree* tree = voxel_tree(ch.what);
      if (tree && fits(area, t.x, t.y + 1, t.z, *tree) && c.content(area.index(t.x, t.y + 2, t.z)) == ids.air)
        tree->build(c, t.x, t.y + 1, t.z);
      done = true;
      break;
    }
    if (done) continue;
    roll = c.whole(1, 1000);
    for (const Chance& ch : region.plants) {
      if ((roll -= ch.per_mille) > 0) continue;
      picker(ch.what)(c, above);
      break;
    }
    if (t.biome == kMirkwood && c.whole(1, kFogOneIn) == 1 && t.y + 3 <= area.max.y)
      for (int dy = 2; dy <= 3; ++dy)
        if (c.content(area.index(t.x, t.y + dy, t.z)) == ids.air) c.put(t.x, t.y + dy, t.z, "braxmapgen:fog");
  }
  vm->write_to_map_relit(server.map());
}

void init_painter(qv::ModContext& ctx) {
  ctx.server().register_on_generated([](Server& s, Vec3s minp, Vec3s maxp, uint32_t) { paint_chunk(s, minp, maxp); });
}

}  // namespace fernholt::braxmapgen
