// The rock of new chunks: mud and silt on shallow shore beds, lenses of six rocks inside plain
// stone, and the four ores of the engine's ore generator. The map-chunk handler reads only the
// cells it tests, as the chunk's buffer would show them, and writes them back together.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/mapgen/generation_queue.h"
#include "engine/random/pcg.h"
#include "games/Fernholt/mods/duskrock/duskrock.h"
#include "games/Fernholt/mods/duskrock/module.h"

namespace fernholt::duskrock {

namespace {

using qv::ContentId;
using qv::Vec3s;
using qv::VoxelBuffer;

// Stands for a name that is not registered. The passes test their deposit or rock against it and
// skip the whole step, so a missing node leaves the chunk unchanged by that step.
constexpr ContentId kNone = qv::kContentIgnore;

// Content ids the passes compare against, looked up once per chunk in shape rather than for each
// cell.
struct Ids {
  ContentId air, stone, water, sand, dirt, grass;
};

ContentId id_of(qv::Server& server, const char* name) {
  return server.registry().content_id(name).value_or(kNone);
}

// The cells of a buffer, for the passes below.
class BufferCells {
 public:
  // Keeps only a reference, so the buffer must outlive this object. Writes land in the buffer at
  // once, and later steps see them.
  explicit BufferCells(VoxelBuffer& buffer) : buffer_(buffer) {}
  std::optional<ContentId> at(Vec3s p) const {
    auto n = buffer_.get_node(p);
    return n ? std::optional<ContentId>(n->content) : std::nullopt;
  }
  void set(Vec3s p, qv::Node n) { buffer_.set_node(p, n); }

 private:
  VoxelBuffer& buffer_;
};

// The cells of a chunk and its one-block margin as the chunk's buffer shows them ("ignore" where
// no block is), read from the map's blocks only where asked: the passes read a few thousand of
// its 112³ cells. The writes are kept aside and go back to the map together, as a buffer's do.
class ChunkCells {
 public:
  // Widens the chunk by the margin and then outwards to whole blocks, so the division into blocks
  // is exact. With 16-node blocks, a 16-node margin and a chunk from -32 to 47, a side runs from
  // -48 to 63: 112 nodes, or 7 blocks, and 343 slots in all.
  ChunkCells(qv::Map& map, Vec3s minp, Vec3s maxp)
      : map_(map),
        area_(qv::block_origin(qv::block_of(minp - Vec3s{qv::kChunkMargin, qv::kChunkMargin, qv::kChunkMargin})),
              qv::block_origin(qv::block_of(maxp + Vec3s{qv::kChunkMargin, qv::kChunkMargin, qv::kChunkMargin})) +
                  Vec3s{qv::kBlockSize - 1, qv::kBlockSize - 1, qv::kBlockSize - 1}),
        blocks_(area_.volume() / (qv::kBlockSize * qv::kBlockSize * qv::kBlockSize)) {}

  // A pending write wins over the map, so a later step sees what an earlier one placed. Outside
  // the area there is no value at all, while a missing block inside it reads as "ignore".
  std::optional<ContentId> at(Vec3s p) {
    if (!area_.contains(p)) return std::nullopt;
    const size_t i = area_.index(p);
    if (auto w = writes_.find(i); w != writes_.end()) return w->second.content;
    return map_node(p).content;
  }
  void set(Vec3s p, qv::Node n) {
    if (!area_.contains(p)) return;
    const size_t i = area_.index(p);
    auto w = writes_.find(i);
    const qv::Node now = w != writes_.end() ? w->second : map_node(p);
    // A write that changes nothing is dropped, so it adds no entry for write_back. The whole node
    // is compared, not just its content id.
    if (now == n) return;
    if (w != writes_.end()) w->second = n;
    else writes_.emplace(i, n);
  }
  // Writes the cells set, through a buffer over their box: relit where their light traits
  // changed, liquids woken, cells of chunks not made yet handed to the generator's pending writes.
  void write_back(qv::GenerationQueue& gq) {
    std::vector<std::pair<Vec3s, qv::Node>> cells;
    cells.reserve(writes_.size());
    // Each cell has one entry holding its last value, so the map's unordered iteration does not
    // affect the result.
    for (const auto& [i, n] : writes_) cells.emplace_back(area_.position(i), n);
    VoxelBuffer buffer;
    gq.write_nodes(buffer, cells);
    writes_.clear();
  }

 private:
  // The position must lie inside the area, as both callers ensure; the offsets are then never
  // negative and the divisions round down properly. With 7 blocks a side, block offset (1, 2, 3)
  // gives slot (3 * 7 + 2) * 7 + 1 = 162.
  qv::Node map_node(Vec3s p) {
    const Vec3s o = p - area_.min;
    const int side_x = area_.size_x() / qv::kBlockSize, side_y = area_.size_y() / qv::kBlockSize;
    const size_t b = (static_cast<size_t>(o.z / qv::kBlockSize) * side_y + o.y / qv::kBlockSize) * side_x +
                     o.x / qv::kBlockSize;
    Block& slot = blocks_[b];
    // The flag tells a block not yet asked for from one that was asked for and is absent, so an
    // absent block is looked up only once.
    if (!slot.looked) {
      slot.block = map_.generate_block(qv::block_of(p), 0);
      slot.looked = true;
    }
    return slot.block ? slot.block->get(qv::block_index(p)) : qv::kIgnoreNode;
  }

  struct Block {
    const qv::MapBlock* block = nullptr;
    bool looked = false;
  };
  qv::Map& map_;
  // Must stay declared before blocks_, whose size is computed from it during construction.
  qv::VoxelBox area_;
  std::vector<Block> blocks_;
  std::unordered_map<size_t, qv::Node> writes_;
};

// A cell outside the covered area counts as no match.
template <typename Cells>
bool is(Cells& cells, int x, int y, int z, ContentId id) {
  auto c = cells.at(Vec3s{x, y, z});
  return c && *c == id;
}

// One kind of shore patch. The levels low to high are those of the open cell; the bed that changes
// lies one below. Each level is used with a chance of one in `chance`, and seed_offset gives the
// step its own random sequence.
struct PatchStep {
  const char* deposit;
  int seed_offset, chance, low, high;
  bool dirt_beds;  // besides sand, dirt and grass become the deposit
};
// Mud goes first and is not itself a bed for silt, so silt cannot replace it where the two
// overlap.
constexpr PatchStep kPatches[] = {
    {"duskrock:mud", 1, 4, 0, 2, false},
    {"duskrock:silt", 2, 4, -1, 1, true},
};

template <typename Cells>
void shore_patch(qv::Server& server, Cells& buf, Vec3s minp, Vec3s maxp, uint32_t seed, const Ids& ids,
                 const PatchStep& step) {
  // The chunk must hold every level involved, from the lowest bed to one above the highest open
  // cell: y -1 to 3 for mud. Other chunks are skipped entirely.
  if (maxp.y < step.high + 1 || minp.y > step.low - 1) return;
  const ContentId deposit = id_of(server, step.deposit);
  if (deposit == kNone) return;
  const auto is_bed = [&](ContentId c) {
    return c == ids.sand || (step.dirt_beds && (c == ids.dirt || c == ids.grass));
  };
  // The seed is widened before the offset is added, so the sum cannot wrap at 32 bits.
  qv::LcgRandom g(static_cast<int64_t>(seed) + step.seed_offset);
  // Probe centres lie on a grid of 4. In an 80-wide chunk there are 18 each way, at offsets 6 to
  // 74, so patches stay within offsets 2 to 78 while the water tests reach offsets -2 to 82, into
  // the margin. The count comes from the x side and serves z as well, so chunks must be square in
  // plan.
  const int probes = (maxp.x - minp.x) / 4 - 1;
  for (int y = step.low; y <= step.high; ++y) {
    if (g.next(1, step.chance) != 1) continue;
    for (int i = 1; i <= probes; ++i)
      for (int k = 1; k <= probes; ++k) {
        const int cx = minp.x + 4 * i + 2, cz = minp.z + 4 * k + 2;
        auto open = buf.at(Vec3s{cx, y, cz});
        auto bed = buf.at(Vec3s{cx, y - 1, cz});
        if (!open || (*open != ids.air && *open != ids.water) || !bed || !is_bed(*bed)) continue;
        // Counts water at four points 8 cells away, on the level of the open cell. Three or four
        // mean open water, and the bed is left alone.
        const int water = is(buf, cx - 8, y, cz, ids.water) + is(buf, cx + 8, y, cz, ids.water) +
                          is(buf, cx, y, cz - 8, ids.water) + is(buf, cx, y, cz + 8, ids.water);
        if (water >= 3) continue;
        // Turns the bed cells of a 9 by 9 square, one layer deep. The neighbouring centre, 4 cells
        // on, falls inside this square and is no longer a bed, so it fails its own test and
        // patches do not pile up on one level.
        for (int x = cx - 4; x <= cx + 4; ++x)
          for (int z = cz - 4; z <= cz + 4; ++z)
            if (auto c = buf.at(Vec3s{x, y - 1, z}); c && is_bed(*c)) buf.set({x, y - 1, z}, qv::Node{deposit});
      }
  }
}

// One kind of rock lens. Radius and vertical bound its drawn size, depth says how far below the
// found stone it begins, and the band limits the heights where it may start.
struct StratumStep {
  const char* rock;
  int seed_offset, chance, radius, vertical, depth, band_low, band_high;
  bool from_water;  // the start may also be a water source
};
// Order matters: a lens replaces only plain stone, so where two overlap the rock listed earlier
// keeps the cells.
constexpr StratumStep kStrata[] = {
    {"duskrock:ors", 4, 4, 25, 7, 50, -200, 500, true},
    {"duskrock:shale", 5, 4, 23, 7, 50, -50, 20, false},
    {"duskrock:slate", 6, 6, 23, 5, 50, -500, 0, false},
    {"duskrock:schist", 7, 6, 19, 6, 50, -31000, -10, false},
    {"duskrock:basalt", 8, 5, 20, 5, 20, -31000, -50, false},
    {"duskrock:gneiss", 11, 4, 15, 5, 50, -31000, -250, false},
};

// An empty range gives its low end without drawing a number. With y1 = 10, y2 = 13 and a vertical
// of 7 the high end is 7, so the start is 10.
int start_at(qv::LcgRandom& g, int low, int high) { return high < low ? low : g.next(low, high); }

template <typename Cells>
void stratum(qv::Server& server, Cells& buf, Vec3s minp, Vec3s maxp, uint32_t seed, const Ids& ids,
             const StratumStep& s) {
  if (maxp.y < s.band_low || minp.y > s.band_high) return;
  const ContentId rock = id_of(server, s.rock);
  if (rock == kNone) return;
  const int y1 = std::max<int>(minp.y, s.band_low), y2 = std::min<int>(maxp.y, s.band_high);
  const int attempts = stratum_attempts(minp, maxp, s.band_low, s.band_high);
  qv::LcgRandom g(static_cast<int64_t>(seed) + s.seed_offset);
  for (int a = 0; a < attempts; ++a) {
    if (g.next(1, s.chance) != 1) continue;
    const int sy = start_at(g, y1, y2 - s.vertical + 1);
    const int sx = start_at(g, minp.x, maxp.x - s.radius + 1);
    const int sz = start_at(g, minp.z, maxp.z - s.radius + 1);
    auto start = buf.at(Vec3s{sx, sy, sz});
    // Any other start cell, such as dirt or an already placed rock, ends this attempt before its
    // size is drawn.
    if (!start || (*start != ids.stone && *start != ids.air && !(s.from_water && *start == ids.water))) continue;
    // Looks down for the nearest stone below the start and sinks the lens by depth, but not below
    // y1. Basalt starting at -70 with stone at -71 and y1 = -112 gets base -91. If no stone is
    // found, the base stays at the start.
    int base = sy;
    for (int y = sy - 1; y >= y1; --y)
      if (is(buf, sx, y, sz, ids.stone)) {
        base = std::max(y - s.depth, y1);
        break;
      }
    // Draws between half and the full limit, plus one: a radius of 25 gives 13 to 26. The order of
    // the draws is part of the result, so reordering them changes the terrain a seed produces.
    const int x_extent = g.next(s.radius / 2, s.radius) + 1;
    int z_extent = g.next(s.radius / 2, s.radius) + 1;
    const int y_extent = g.next(s.vertical / 2, s.vertical) + 1;
    for (int dx = 0; dx <= x_extent; ++dx) {
      // The z extent wanders by -3 to +2 at each x step, never below 1, so the outline is uneven.
      // It can grow past the covered area, where the stone test fails and nothing is written.
      z_extent = std::max(1, z_extent + 3 - g.next(1, 6));
      for (int dz = g.next(1, 3); dz <= z_extent; ++dz) {
        const int top = y_extent + g.next(1, 3);
        // Random bottom and top for each column roughen the lens above and below.
        for (int dy = g.next(1, 3); dy <= top; ++dy) {
          const Vec3s p{sx + dx, base + dy, sz + dz};
          if (is(buf, p.x, p.y, p.z, ids.stone)) buf.set(p, qv::Node{rock});
        }
      }
    }
  }
}

qv::NoiseParams sheet_noise(float scale, float spread, int32_t seed) {
  return {.offset = 0.35f, .scale = scale, .spread = {spread, spread, spread}, .seed = seed, .octaves = 1,
          .persistence = 0.6f};
}

}  // namespace

// Roughly one try per 45-cube of the chunk's part inside the band, rounded down but at least one.
// A full 80-cube chunk gives 5; shale in a chunk from y -32 to 47 has only 53 levels within its
// band and gives 3.
int stratum_attempts(Vec3s minp, Vec3s maxp, int band_low, int band_high) {
  const int y1 = std::max<int>(minp.y, band_low), y2 = std::min<int>(maxp.y, band_high);
  const double n = (maxp.x - minp.x + 1) / 45.0 * ((y2 - y1 + 1) / 45.0) * ((maxp.z - minp.z + 1) / 45.0);
  return std::max(1, static_cast<int>(n));
}

namespace {

// Shared by both entry points, so a buffer and the map-backed cells go through identical passes.
template <typename Cells>
void shape(qv::Server& server, Cells& cells, Vec3s minp, Vec3s maxp, uint32_t seed) {
  const Ids ids{id_of(server, "air"),  id_of(server, "default:stone"), id_of(server, "default:water_source"),
                id_of(server, "default:sand"), id_of(server, "default:dirt"), id_of(server, "default:dirt_with_grass")};
  for (const PatchStep& p : kPatches) shore_patch(server, cells, minp, maxp, seed, ids, p);
  for (const StratumStep& s : kStrata) stratum(server, cells, minp, maxp, seed, ids, s);
}

}  // namespace

void shape_chunk(qv::Server& server, VoxelBuffer& buffer, Vec3s minp, Vec3s maxp, uint32_t seed) {
  BufferCells cells(buffer);
  shape(server, cells, minp, maxp, seed);
}

void on_generated(qv::Server& server, Vec3s minp, Vec3s maxp, uint32_t seed) {
  qv::GenerationQueue& gq = server.generation_queue();
  // Does nothing unless the generator has a chunk in hand.
  if (!gq.current()) return;
  ChunkCells cells(server.map(), minp, maxp);
  shape(server, cells, minp, maxp, seed);
  cells.write_back(gq);
}

void register_ores(qv::ModContext& ctx) {
  qv::MapgenRegistry& mg = ctx.server().mapgen();
  const std::vector<std::string> rocks{"default:stone", "default:dirt", "default:gravel", "default:stone_with_coal"};
  // The cast keeps only 32 bits of the world seed, the width the noise parameters take. The two
  // tuffs add different offsets to it, so their sheets do not coincide; chalk passes a fixed seed
  // instead.
  const auto world_seed = static_cast<int32_t>(ctx.server().generation_queue().settings().seed());
  mg.register_ore({.ore_type = "scatter", .ore = "duskrock:desert_stone_with_iron", .wherein = {"default:desert_stone"},
                   .clust_scarcity = 12 * 12 * 12, .clust_num_ores = 3, .clust_size = 2, .y_min = -1, .y_max = 200});
  const auto sheet = [&](const char* ore, std::vector<std::string> wherein, int y_min, int y_max, int h_min, int h_max,
                         float threshold, qv::NoiseParams noise) {
    mg.register_ore({.ore_type = "sheet", .ore = ore, .wherein = std::move(wherein), .y_min = y_min, .y_max = y_max,
                     .noise_threshold = threshold, .noise_params = noise, .column_height_min = h_min,
                     .column_height_max = h_max});
  };
  // With offset 0.35 and scale 0.2, chalk passes its threshold of 0.45 where the raw noise exceeds
  // 0.5. Rhyolitic tuff needs 0.9 by the same sum, so raising a threshold slightly thins a sheet a
  // lot.
  sheet("duskrock:chalk", {"default:stone"}, -20, 100, 20, 30, 0.45f, sheet_noise(0.2f, 30, 0));
  sheet("duskrock:tuff", rocks, -400, -20, 15, 20, 0.5f, sheet_noise(0.19f, 45, world_seed + 12));
  sheet("duskrock:rhyolitic_tuff", rocks, -2000, -20, 15, 20, 0.53f, sheet_noise(0.2f, 100, world_seed + 13));
}

}  // namespace fernholt::duskrock
