// The biome painter: every new chunk gets its regional ground, plants, trees, elf workshops and
// building requests, painted into the chunk's voxel buffer and written back with its light.
//
// Its choices: regions from the engine's heat and humidity maps and a third noise of large
// spread; every `default:mapgen_stone` (the terrain's dirt and grass layers) becomes the
// region's top and filler, the engine's snow top too; shores get sand and papyrus; in the grass
// regions a sprinkle of `default:dirt_with_grass` lies near sea level for the flower scatter (the
// grass adoption regionalises it later). Only ground cells, air above the ground and, in Mordor,
// water are written, so the engine's decorations (the ruins) stay whole.
#include <algorithm>
#include <array>
#include <optional>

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

// Buildings: one chunk in this many looks for a spot, trying this many tops of its people's
// land for ground flat enough (the fill below evens out what is left). Tuned so that about one
// chunk in 30 to 60 of such land gets a building (48 over 2,700 surface chunks of three seeds).
constexpr int kBuildingOneIn = 30;
constexpr int kBuildingTries = 12;
constexpr int kBuildingFlatness = 2;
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

// Nine columns of the rectangle, corners, edge middles and centre, within `tolerance` of y. A column
// with no surface (or outside the chunk) is never flat ground.
bool flat(const Heights& h, int x0, int z0, int x1, int z1, int y, int tolerance = 1) {
  for (int x : {x0, (x0 + x1) / 2, x1})
    for (int z : {z0, (z0 + z1) / 2, z1})
      if (const int top = h.at(x, z); top == INT32_MIN || std::abs(top - y) > tolerance) return false;
  return true;
}

// The box a tree's cells can reach from its base.
qv::VoxelBox reach(int x, int y, int z, const VoxelTree& t) {
  return {{x + t.reach_xz_min, y + t.reach_y_min, z + t.reach_xz_min},
          {x + t.reach_xz_max, y + t.reach_y_max, z + t.reach_xz_max}};
}

bool inside(const qv::VoxelBox& outer, const qv::VoxelBox& b) { return outer.contains(b.min) && outer.contains(b.max); }

bool meet(const qv::VoxelBox& a, const qv::VoxelBox& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

// What the column pass needs to know of a cell's content.
enum : uint8_t { kOpenCell = 1, kWaterCell = 2, kRiverCell = 4, kPlaceholderCell = 8, kSnowCell = 16 };
constexpr uint8_t kPaintedCell = kWaterCell | kRiverCell | kPlaceholderCell | kSnowCell;

// The walk down one column: its region (found when a cell first needs it) and what lies above.
struct ColumnState {
  int biome = -1;
  bool open = false;  // the cell above is air or water
  bool top_found = false;
};

// The ground of a chunk painted column by column from the top: each column keeps its own walk,
// but the cells are visited layer by layer in memory order. The grass sprinkle's draws are made
// afterwards in the columns' order, so they come out as a column-by-column walk draws them.
class ColumnPass {
 public:
  ColumnPass(Server& server, Canvas& c, Vec3s minp, Vec3s maxp)
      : c_(c), map_(server.map()), area_(c.area), minp_(minp), maxp_(maxp), side_(maxp.x - minp.x + 1),
        wl_(server.generation_queue().settings().water_level()), third_(kThirdNoise, server.seed()),
        heat_(server.generation_queue().current_heatmap()), humid_(server.generation_queue().current_humiditymap()),
        columns_(static_cast<size_t>(side_ * side_)) {
    ids_ = {qv::kContentAir, c.id("default:mapgen_stone"), c.id("default:snowblock"), c.id("default:water_source"),
            c.id("default:river_water_source"), c.id("braxmapgen:blacksource"), c.id("braxmapgen:black_river_source")};
    sand_ = c.id("default:sand");
    plain_grass_ = c.id("default:dirt_with_grass");
    for (size_t b = 1; b < regions().size(); ++b) top_[b] = c.id(regions()[b].top), filler_[b] = c.id(regions()[b].filler);
    flags_.assign(server.map().nodes().size(), 0);
    auto flag = [&](qv::ContentId id, uint8_t f) {
      if (id < flags_.size()) flags_[id] |= f;
    };
    flag(ids_.air, kOpenCell);
    flag(ids_.water, kOpenCell | kWaterCell);
    flag(ids_.river_water, kOpenCell | kRiverCell);
    flag(ids_.placeholder, kPlaceholderCell);
    flag(ids_.snowblock, kSnowCell);
  }

  // Paints every column; the tops (one a column, in z then x order) and the columns' heights.
  void run(std::vector<Top>& tops, Heights& heights) {
    for (int z = minp_.z; z <= maxp_.z; ++z)
      for (int x = minp_.x; x <= maxp_.x; ++x) {
        const qv::ContentId n = c_.content(area_.index(x, maxp_.y + 1, z));
        column(x, z).open = (flag_of(n) & kOpenCell) || n == qv::kContentIgnore;
      }
    // Block by block, the layers of blocks from the top: a block of the map (the buffer was just
    // read from it) holding nothing the pass paints, stone or air, is passed over, only its
    // bottom layer telling what lies above the next one.
    constexpr int kB = qv::kBlockSize;
    const bool whole_blocks = minp_.x % kB == 0 && minp_.y % kB == 0 && minp_.z % kB == 0 && side_ % kB == 0 &&
                              (maxp_.y - minp_.y + 1) % kB == 0 && maxp_.z - minp_.z + 1 == side_;
    for (int y1 = maxp_.y; y1 >= minp_.y; y1 -= kB)
      for (int z0 = minp_.z; z0 <= maxp_.z; z0 += kB)
        for (int x0 = minp_.x; x0 <= maxp_.x; x0 += kB) {
          const int y0 = std::max<int>(minp_.y, y1 - kB + 1), z1 = std::min<int>(maxp_.z, z0 + kB - 1);
          const int width = std::min<int>(maxp_.x, x0 + kB - 1) - x0 + 1;
          const qv::MapBlock* b = whole_blocks ? map_.get_block(qv::block_of(Vec3s{x0, y0, z0})) : nullptr;
          if (b && !holds_painted(b->contents())) {
            for (int z = z0; z <= z1; ++z)
              for (int k = 0; k < width; ++k)
                column(x0 + k, z).open = flag_of(b->get(qv::block_index(Vec3s{x0 + k, y0, z})).content) & kOpenCell;
            continue;
          }
          if (whole_blocks) c_.copy_in(area_.index(x0, y0, z0));
          for (int y = y1; y >= y0; --y)
            for (int z = z0; z <= z1; ++z) {
              const size_t row = area_.index(x0, y, z);
              ColumnState* cols = &column(x0, z);
              for (int k = 0; k < width; ++k) {
                const size_t i = row + static_cast<size_t>(k);
                const uint8_t f = flag_of(whole_blocks ? c_.copied_content(i) : c_.content(i));
                if (f & kPaintedCell) paint_cell(cols[k], x0 + k, y, z, i, f, heights);
                cols[k].open = f & kOpenCell;
              }
            }
        }
    std::stable_sort(sprinkles_.begin(), sprinkles_.end(),
                     [](const Sprinkle& a, const Sprinkle& b) { return a.column < b.column; });
    for (const Sprinkle& s : sprinkles_)
      if (c_.whole(1, kGrassSprinkleOneIn) == 1) c_.put_id(s.cell, plain_grass_);
    for (int z = minp_.z; z <= maxp_.z; ++z)
      for (int x = minp_.x; x <= maxp_.x; ++x)
        if (const int y = heights.at(x, z); y != INT32_MIN) tops.push_back({x, y, z, column(x, z).biome});
  }

  const Ids& ids() const { return ids_; }
  qv::ContentId sand() const { return sand_; }

 private:
  struct Sprinkle {
    size_t column, cell;
  };

  uint8_t flag_of(qv::ContentId n) const { return n < flags_.size() ? flags_[n] : 0; }
  bool holds_painted(const std::vector<qv::ContentId>& contents) const {
    return std::any_of(contents.begin(), contents.end(), [&](qv::ContentId id) { return flag_of(id) & kPaintedCell; });
  }
  size_t column_index(int x, int z) const { return static_cast<size_t>((z - minp_.z) * side_ + (x - minp_.x)); }
  ColumnState& column(int x, int z) { return columns_[column_index(x, z)]; }
  int biome_of(ColumnState& s, int x, int z) {
    if (s.biome < 0) {
      const size_t col = column_index(x, z);
      const double t = heat_ && col < heat_->size() ? (*heat_)[col] : 50.0;
      const double h = humid_ && col < humid_->size() ? (*humid_)[col] : 50.0;
      s.biome = braxmapgen_biomes(t, h, third_.get2d(x, z), kThresholds);
    }
    return s.biome;
  }

  void paint_cell(ColumnState& s, int x, int y, int z, size_t i, uint8_t f, Heights& heights) {
    const auto biome = static_cast<size_t>(biome_of(s, x, z));
    const Region& region = regions_[biome];
    if (biome == kMordor && (f & kWaterCell)) c_.put_id(i, ids_.black_water);
    if (biome == kMordor && (f & kRiverCell)) c_.put_id(i, ids_.black_river);
    if ((f & (kPlaceholderCell | kSnowCell)) && s.open) {
      const bool shore = region.grass && y >= wl_ - 2 && y <= wl_ + 1;
      // What lies above was read before this cell's layer: never air written over something else.
      const bool in_air = c_.content(i + area_.y_stride()) == ids_.air;
      if (!shore && region.grass && in_air && y >= wl_ + 2 && y <= wl_ + 30)
        sprinkles_.push_back({column_index(x, z), i});
      c_.put_id(i, shore ? sand_ : in_air ? top_[biome] : filler_[biome]);
      if (in_air && !s.top_found) {
        heights.y[column_index(x, z)] = y;
        s.top_found = true;
      }
    } else if (f & kPlaceholderCell) {
      c_.put_id(i, filler_[biome]);
    }
  }

  Canvas& c_;
  const std::array<Region, 14>& regions_ = regions();
  qv::Map& map_;
  const qv::VoxelBox& area_;
  Vec3s minp_, maxp_;
  int side_, wl_;
  qv::FractalNoise third_;
  const std::vector<float>* heat_;
  const std::vector<float>* humid_;
  Ids ids_{};
  qv::ContentId sand_ = qv::kContentIgnore, plain_grass_ = qv::kContentIgnore;
  std::array<qv::ContentId, 14> top_{}, filler_{};  // each region's, looked up once a chunk
  std::vector<uint8_t> flags_;
  std::vector<ColumnState> columns_;
  std::vector<Sprinkle> sprinkles_;
};

}  // namespace

void paint_chunk(Server& server, Vec3s minp, Vec3s maxp) {
  qv::GenerationQueue& gq = server.generation_queue();
  if (!gq.current()) return;
  // The chunk and its one-block margin, as the chunk's buffer covers them.
  const Vec3s m{qv::kChunkMargin, qv::kChunkMargin, qv::kChunkMargin}, last{15, 15, 15};
  Canvas c(server, {qv::block_origin(qv::block_of(minp - m)), qv::block_origin(qv::block_of(maxp + m)) + last},
           server.state<ChunkRoom>());
  const qv::VoxelBox& area = c.area;
  const int wl = gq.settings().water_level();
  const int side = maxp.x - minp.x + 1;
  Heights heights{minp, side, std::vector<int>(static_cast<size_t>(side * side), INT32_MIN)};
  std::vector<Top> tops;
  tops.reserve(static_cast<size_t>(side * side));
  ColumnPass columns(server, c, minp, maxp);
  columns.run(tops, heights);
  const Ids& ids = columns.ids();
  const qv::ContentId sand = columns.sand();

  // Buildings, at most one a chunk, on flat ground in their people's region.
  if (!tops.empty() && c.whole(1, kBuildingOneIn) == 1)
    for (int tries = 0; tries < kBuildingTries; ++tries) {
      const Top& t = tops[static_cast<size_t>(c.whole(0, static_cast<int>(tops.size()) - 1))];
      const Region& region = regions()[static_cast<size_t>(t.biome)];
      if (!region.building || t.y <= wl) continue;
      const char* name = region.second_building && c.whole(1, 2) == 1 ? region.second_building : region.building;
      const Building* b = find_building(server, name);
      if (!b || !b->enabled) continue;
      const Vec3s pos{t.x, t.y + b->center.y, t.z};
      if (!flat(heights, pos.x + b->bbox_min.x, pos.z + b->bbox_min.z, pos.x + b->bbox_max.x, pos.z + b->bbox_max.z,
                t.y, kBuildingFlatness))
        continue;
      enqueue_building(server, name, pos);
      break;
    }
  // An elf workshop now and then in Lorien.
  std::optional<qv::VoxelBox> workshop;
  if (c.whole(1, kWorkshopOneIn) == 1)
    for (size_t tries = 0; tries < 8 && !tops.empty(); ++tries) {
      const Top& t = tops[static_cast<size_t>(c.whole(0, static_cast<int>(tops.size()) - 1))];
      if (t.biome != kLorien || t.y <= wl + 1 || t.x + 7 > maxp.x || t.z + 9 > maxp.z || t.y + 6 > area.max.y) continue;
      if (!flat(heights, t.x, t.z, t.x + 7, t.z + 9, t.y)) continue;
      braxmapgen_elf_workshop(c, t.x, t.y, t.z);
      workshop = qv::VoxelBox{{t.x, t.y, t.z}, {t.x + 7, t.y + 6, t.z + 9}};
      break;
    }
  // Plants and trees on the top cells, none on the workshop's floor and no tree reaching into it.
  for (const Top& t : tops) {
    if (workshop && workshop->contains({t.x, t.y, t.z})) continue;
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
      const auto cells = tree ? std::optional(reach(t.x, t.y + 1, t.z, *tree)) : std::nullopt;
      if (cells && inside(area, *cells) && !(workshop && meet(*workshop, *cells)) &&
          c.content(area.index(t.x, t.y + 2, t.z)) == ids.air)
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
  c.write_back(gq);
}

void init_painter(qv::ModContext& ctx) {
  ctx.server().register_on_generated([](Server& s, Vec3s minp, Vec3s maxp, uint32_t) { paint_chunk(s, minp, maxp); });
}

}  // namespace fernholt::braxmapgen
