/*
 * Makes one map chunk in a voxel buffer that reaches a margin past the chunk on every side, then
 * cuts the chunk itself into MapBlocks. generate() fixes the order of the passes, and later ones
 * read what earlier ones left in the ChunkResult: biome_layers() turns raw stone and water into
 * the nodes of a biome, column_maps() records height and biome per column, finish() lists liquids
 * that can flow and marks underground blocks, and make_blocks() joins nodes and light. The climate
 * pointers, col_biome_ and the buffers of the biome walk belong to the generator, so one object
 * works on one chunk at a time.
 */
#include "engine/mapgen/generator.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/mapgen/generator_noises.h"
#include "engine/mapgen/ores.h"
#include "engine/mapgen/row_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

void ChunkBuffer::reset(Vec3s minp, Vec3s maxp, bool fill_air) {
  chunk = VoxelBox(minp, maxp);
  const Vec3s m{kChunkMargin, kChunkMargin, kChunkMargin};
  area = VoxelBox(minp - m, maxp + m);
  if (fill_air) {
    content.assign(area.volume(), kContentAir);
  } else {
    // In a reused buffer resize() keeps the nodes of the earlier chunk, so a caller that passes
    // fill_air = false has to write every cell, margin included.
    content.resize(area.volume());
  }
  param2.assign(area.volume(), 0);
  spills.clear();
}

// A node outside the chunk is recorded as a spill before the content test, because only the chunk
// that owns the cell can tell whether it is free. If the cell lies in the margin it is written
// here as well, so later passes over this buffer see it. Unforced nodes replace only air and
// ignore.
void ChunkBuffer::place(Vec3s p, Node n, bool forced) {
  if (!chunk.contains(p)) spills.push_back({p, n, forced});
  if (!area.contains(p)) return;
  size_t i = area.index(p);
  if (!forced && content[i] != kContentAir && content[i] != kContentIgnore) return;
  content[i] = n.content;
  param2[i] = n.param2;
}

uint32_t chunk_blockseed(uint64_t world_seed, Vec3s minp) {
  return static_cast<uint32_t>(combine_seed(world_seed, minp));
}

// Only a reference to ctx is kept, so the context has to outlive the generator.
ChunkGenerator::ChunkGenerator(const GenContext& ctx)
    : ctx_(ctx),
      n_(std::make_unique<GeneratorNoises>(ctx.seed)),
      climate_(ctx.seed, kBufSide, kBufSide),
      climate_kept_(std::make_unique<ColumnCache>()) {}

// Defined here because the header only declares GeneratorNoises and ColumnCache, and unique_ptr
// needs the complete types to delete them.
ChunkGenerator::~ChunkGenerator() = default;

std::unique_ptr<ChunkResult> ChunkGenerator::generate(ChunkPos chunk) {
  auto r = std::make_unique<ChunkResult>();
  generate(chunk, *r);
  return r;
}

// The names stand in the order of the ChunkPhase values. The assertion catches a missing name but
// not two swapped ones, and p has to be below Count.
const char* chunk_phase_name(ChunkPhase p) {
  static constexpr const char* kNames[] = {"terrain",  "biomes", "caves", "dungeons", "ores",         "decorations",
                                           "finish",   "light",  "blocks", "commit",  "commit light", "handlers"};
  static_assert(std::size(kNames) == static_cast<size_t>(ChunkPhase::Count));
  return kNames[static_cast<size_t>(p)];
}

double ChunkPhaseTimes::total() const {
  double t = 0;
  for (double v : spent) t += v;
  return t;
}

// Lists that passes append to are cleared first, since out may hold an earlier chunk.
// out.pending_in is input: it is not cleared here, and apply_pending_in() reads it near the end.
void ChunkGenerator::generate(ChunkPos chunk, ChunkResult& out) {
  ChunkResult* r = &out;
  r->times.clear();
  PhaseTimer timer(ctx_.phase_clock, r->times);
  r->chunk = chunk;
  r->notices.clear();
  r->liquids.clear();
  r->minp = chunk_min(chunk);
  r->maxp = chunk_max(chunk);
  r->blockseed = chunk_blockseed(ctx_.seed, r->minp);
  const std::string& name = ctx_.mg_name;
  const bool singlenode = name == "singlenode";
  r->buf.reset(r->minp, r->maxp, singlenode);  // the other generators write every node
  {
    const int x0 = r->buf.area.min.x, z0 = r->buf.area.min.z;
    // Heat and humidity share one cache entry, one after the other and equally long: with 112 x
    // 112 columns, humidity starts at index 12544. Both pointers look into that entry, so they
    // hold only until a later get() reuses it.
    const std::vector<float>& kept = climate_kept_->get(x0, z0, [&](std::vector<float>& out) {
      climate_.calc(x0, z0);
      out = climate_.heat();
      out.insert(out.end(), climate_.humidity().begin(), climate_.humidity().end());
    });
    heat_ = kept.data();
    humidity_ = kept.data() + kept.size() / 2;
  }
  // Columns that no later pass writes keep kNoBiome, and column_maps() copies that into the biome
  // map.
  col_biome_.assign(static_cast<size_t>(kBufSide) * kBufSide, kNoBiome);

  if (name == "v6") {
    terrain_v6(*r);
  } else if (name == "flat") {
    terrain_flat(*r);
  } else if (!singlenode) {
    // Any name other than the three tested gets the v7 terrain.
    terrain_v7(*r);
  }
  timer.mark(ChunkPhase::Terrain);
  if (!singlenode && name != "v6" && ctx_.flags.is_set("biomes")) biome_layers(*r);
  // Runs before caves and dungeons, so it records the ground as terrain and biome layers left it.
  // It also runs with biomes switched off, because the ore pass reads the biome map.
  column_maps(*r);
  timer.mark(ChunkPhase::Biomes);
  if (!singlenode) {
    if (ctx_.flags.is_set("caves")) caves(*r);
    timer.mark(ChunkPhase::Caves);
    if (ctx_.flags.is_set("dungeons")) dungeons(*r);
    timer.mark(ChunkPhase::Dungeons);
    if (ctx_.flags.is_set("ores")) {
      const VoxelBox& area = r->buf.area;
      // The biome map covers only the chunk's own columns, so this lookup must not be asked about
      // the margin.
      OreArea target{area, r->buf.content, r->buf.param2, [&](int x, int z) {
                       return r->biomemap[static_cast<size_t>(z - r->minp.z) * kChunkSize + (x - r->minp.x)];
                     }};
      generate_ores(*ctx_.res, ctx_.seed, target, r->minp, r->maxp);
    }
    timer.mark(ChunkPhase::Ores);
    if (name == "v6") v6_surface_and_plants(*r);
    if (ctx_.flags.is_set("decorations")) decorations(*r);
    timer.mark(ChunkPhase::Decorations);
  }
  finish(*r);
  // Has to come before light and make_blocks(), which both read the buffer and would otherwise
  // miss these nodes. finish() has already listed the liquids by then, so that list does not take
  // them into account.
  apply_pending_in(*r);
  timer.mark(ChunkPhase::Finish);
  r->lit = ctx_.flags.is_set("light");
  // Needs the underground flags from finish(). The light stays in lighter_, where make_blocks()
  // fetches it row by row.
  if (r->lit) lighter_.light(ctx_.light, r->buf, r->underground, true);
  timer.mark(ChunkPhase::Light);
  make_blocks(*r);
  timer.mark(ChunkPhase::Blocks);
}

namespace {

// Stands in for param1 in an unlit chunk. It is a whole row long because pack_row() reads
// kBlockSize bytes from it.
constexpr uint8_t kZeroRow[kBlockSize] = {};

// One block row of nodes from the three planes of the buffer.
void pack_row(Node* out, const ContentId* c, const uint8_t* p1, const uint8_t* p2) {
#if defined(__SSE2__)
  // A node is content | param1 << 16 | param2 << 24 in memory: interleave the planes.
  static_assert(sizeof(Node) == 4 && offsetof(Node, param1) == 2 && offsetof(Node, param2) == 3);
  // Sixteen nodes of four bytes fill exactly the four stores below, and the contents need two
  // loads of eight ids.
  static_assert(kBlockSize == 16 && sizeof(ContentId) == 2);
  const __m128i params_lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1));
  const __m128i params_hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2));
  // Pairs the bytes as p1, p2, p1, p2, so each 16-bit word holds the two params of one node.
  const __m128i pp0 = _mm_unpacklo_epi8(params_lo, params_hi), pp1 = _mm_unpackhi_epi8(params_lo, params_hi);
  const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8));
  auto* dst = reinterpret_cast<__m128i*>(out);
  // Interleaving ids with param words yields whole nodes. Content 0x0102 with param1 0x0F and
  // param2 0x03 becomes the bytes 02 01 0F 03.
  _mm_storeu_si128(dst, _mm_unpacklo_epi16(c0, pp0));
  _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(c0, pp0));
  _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(c1, pp1));
  _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(c1, pp1));
#else
  for (int x = 0; x < kBlockSize; ++x) out[x] = Node(c[x], p1[x], p2[x]);
#endif
}

}  // namespace

// Copies the chunk without its margin into fresh blocks. Blocks are numbered with x fastest, then
// y, then z, the same numbering finish() uses for r.underground, so k indexes both.
void ChunkGenerator::make_blocks(ChunkResult& r) {
  const VoxelBox& a = r.buf.area;
  const BlockPos first = chunk_first_block(r.chunk);
  r.blocks.resize(kChunkBlocks * kChunkBlocks * kChunkBlocks);
  size_t k = 0;
  for (int bz = 0; bz < kChunkBlocks; ++bz)
    for (int by = 0; by < kChunkBlocks; ++by)
      for (int bx = 0; bx < kChunkBlocks; ++bx, ++k) {
        const BlockPos bp{first.p + Vec3s{bx, by, bz}};
        // The nodes can start unfilled because the loops below write every row of the block.
        auto b = std::make_unique<MapBlock>(bp, UnfilledNodes{});
        const Vec3s o = block_origin(bp);
        const Vec3s local = o - r.minp;
        Node* out = b->data();
        for (int z = 0; z < kBlockSize; ++z)
          for (int y = 0; y < kBlockSize; ++y, out += kBlockSize) {
            const size_t i = a.index(o.x, o.y + y, o.z + z);
            // The light is addressed relative to the chunk's corner, while content and param2 use
            // the index of the buffer with its margin.
            const uint8_t* p1 = r.lit ? lighter_.param1_row(local.x, local.y + y, local.z + z) : kZeroRow;
            pack_row(out, &r.buf.content[i], p1, &r.buf.param2[i]);
          }
        b->contents();  // counted here rather than by the first search over it on the server's thread
        b->generated = true;
        b->underground = r.underground[k];
        b->modified = true;
        r.blocks[k] = std::move(b);
      }
}

// Walks all columns downward at once and replaces the generator's stone, water and river water by
// the nodes of the biome. A biome is chosen where a run of one of these begins, from the climate
// and the position, so an overhang and the ground beneath it can get different ones. The walk
// starts in the upper margin, so that what lies above the chunk's top layer is already known.
void ChunkGenerator::biome_layers(ChunkResult& r) {
  ChunkBuffer& buf = r.buf;
  const VoxelBox& a = buf.area;
  const auto& biomes = ctx_.res->biomes;
  const MapgenNodes& mg = ctx_.mg;
  const size_t ystride = a.y_stride();
  // Depth from which a biome leaves stone as it is (never, when it replaces stone). A column
  // that deep in stone is settled: more stone below changes nothing in it.
  std::array<int, 256> settle_depth{};
  // Depth from which a biome with a stone of its own puts that stone in every stone cell.
  std::array<int, 256> deep_depth{};
  // The entry for kNoBiome stays 0 in settle_depth, so a column without a biome is settled after
  // its first stone.
  for (size_t i = 0; i < biomes.size() && i < kNoBiome; ++i) {
    const ResolvedBiome& b = biomes[i];
    // With a top of 1, a filler of 3 and a riverbed of 2 this is 4: depths 0 to 3 may still get a
    // layer node, depth 4 and below cannot.
    const int below_layers = std::max(b.depth_top + b.depth_filler, b.depth_riverbed);
    // A biome's stone that is the generator's own changes nothing either.
    const bool keeps_stone = b.stone == kNoContent || b.stone == mg.stone;
    // 1 << 30 serves as a depth no column reaches, even one that starts at 1 << 20 under an
    // unknown top.
    settle_depth[i] = keeps_stone ? below_layers : 1 << 30;
    deep_depth[i] = keeps_stone ? 1 << 30 : below_layers;
  }
  // The chunk's columns and a one-node ring (what neighbour tests at the edge look at); the
  // rest of the margin keeps plain terrain. Layer by layer from the top, so rows are read in
  // memory order; each column keeps its walk's state.
  const int x0 = r.minp.x - 1, z0 = r.minp.z - 1, side = kChunkSize + 2;
  columns_.assign(static_cast<size_t>(side) * side, BiomeColumn{});
  // Per row along x, how many of its columns are not settled and not under open air: a row
  // of stone under settled columns, or of air under open ones, leaves everything as it is.
  struct RowState {
    int unsettled, not_open;
  };
  // Nonzero counts at the start make sure the first layer of each row is walked cell by cell.
  std::vector<RowState> rows(static_cast<size_t>(side), RowState{side, side});
  // Per column, whether the next cell changes nothing when it is stone (the column settled)
  // or air (the column open to the sky), or turns into the biome's stone when it is stone
  // (the column below its biome's layers): most cells of the rows walked are one of these.
  constexpr uint8_t kBusy = 0, kSettled = 1, kOpen = 2, kDeep = 3;
  quiet_.assign(static_cast<size_t>(side) * side, kBusy);
  // Not cleared, because an entry is read only while quiet_ says kDeep, and both are set together.
  deep_stone_.resize(static_cast<size_t>(side) * side);
  const ContentId stone = mg.stone;
  for (int y = a.max.y; y >= a.min.y; --y)
    for (int z = z0; z < z0 + side; ++z) {
      ContentId* row = &buf.content[a.index(x0, y, z)];
      RowState& rs = rows[static_cast<size_t>(z - z0)];
      // Skipped rows leave the depths uncounted. That is harmless, as a settled column is already
      // past every layer its biome could place.
      if (rs.unsettled == 0 && row_all_equal(row, side, mg.stone)) continue;
      if (rs.not_open == 0 && row_all_equal(row, side, kContentAir)) continue;
      rs = {0, 0};
      BiomeColumn* cols = &columns_[static_cast<size_t>(z - z0) * side];
      uint8_t* quiet = &quiet_[static_cast<size_t>(z - z0) * side];
      const ContentId* deep = &deep_stone_[static_cast<size_t>(z - z0) * side];
      const size_t crow = static_cast<size_t>(z - a.min.z) * kBufSide + (x0 - a.min.x);
      for (int k = 0; k < side; ++k) {
        ContentId& cell = row[k];
        const ContentId c = cell;
        const uint8_t q = quiet[k];
        if ((c == stone && q == kSettled) || (c == kContentAir && q == kOpen)) {
          // As the walk below would count them: settled stone is solid, open air unsettled.
          rs.unsettled += q == kOpen;
          rs.not_open += q == kSettled;
          continue;
        }
        if (c == stone && q == kDeep) {
          // Its depth only grows: the walk would put the biome's stone, solid and unsettled.
          cell = deep[k];
          ++rs.unsettled;
          ++rs.not_open;
          continue;
        }
        BiomeColumn& col = cols[k];
        const Vec3s p{x0 + k, y, z};
        const size_t ci = crow + k;
        bool settled = false;
        if (c == stone) {
          // Only the first stone of a run picks a biome and restarts the depth. Stone below other
          // solid nodes continues the run.
          if (col.above != Above::Solid) {
            col.biome = select_biome(biomes, heat_[ci], humidity_[ci], p);
            // Under an unknown top the real surface is above the buffer: only stone layers.
            col.depth = col.above == Above::Unknown ? 1 << 20 : 0;
            col.riverbed = col.above == Above::River;
            if (!col.surface_seen && col.above == Above::Open) {
              // The first stone under open air fixes the column's surface biome and gets the dust.
              // The dust goes into the layer above, which the walk has already passed, so it is
              // not mistaken for ground.
              col.surface_seen = true;
              col.surface_biome = col.biome;
              if (col.biome != kNoBiome && biomes[col.biome].dust != kNoContent && y < a.max.y &&
                  (&cell)[ystride] == kContentAir)
                (&cell)[ystride] = biomes[col.biome].dust;
            }
          }
          if (col.biome != kNoBiome) {
            const ResolvedBiome& b = biomes[col.biome];
            // With a top of 1 and a filler of 3, depth 0 becomes top, 1 to 3 filler, and from 4 on
            // the biome's stone. Under a river the riverbed takes the place of both layers.
            // kNoContent leaves the cell as it was.
            ContentId put = b.stone;
            if (col.riverbed) {
              if (col.depth < b.depth_riverbed) put = b.riverbed;
            } else if (col.depth < b.depth_top) {
              put = b.top;
            } else if (col.depth < b.depth_top + b.depth_filler) {
              put = b.filler;
            }
            if (put != kNoContent) cell = put;
          }
          ++col.depth;
          col.above = Above::Solid;
          // Tested after the depth has grown, because the answer is about the next cell down.
          settled = col.depth >= settle_depth[col.biome];
          if (col.biome != kNoBiome && col.depth >= deep_depth[col.biome]) {
            quiet[k] = kDeep;
            deep_stone_[static_cast<size_t>(z - z0) * side + k] = biomes[col.biome].stone;
            ++rs.unsettled;
            ++rs.not_open;
            continue;
          }
        } else if (c == mg.water) {
          if (col.above != Above::Water) {
            col.biome = select_biome(biomes, heat_[ci], humidity_[ci], p);
            // Under an unknown top the water's surface may lie above the buffer, so the large
            // start value keeps water_top from being used. Otherwise a depth_water_top of 2 gives
            // it to the two uppermost cells.
            col.water_depth = col.above == Above::Unknown ? 1 << 20 : 0;
          }
          if (col.biome != kNoBiome) {
            const ResolvedBiome& b = biomes[col.biome];
            ContentId put = col.water_depth < b.depth_water_top && b.water_top != kNoContent ? b.water_top : b.water;
            if (put != kNoContent) cell = put;
          }
          ++col.water_depth;
          col.above = Above::Water;
        } else if (c == mg.river_water) {
          if (col.above != Above::River)
            col.biome = select_biome(biomes, heat_[ci], humidity_[ci], p);
          if (col.biome != kNoBiome && biomes[col.biome].river_water != kNoContent)
            cell = biomes[col.biome].river_water;
          // Tells the stone below that it is a riverbed.
          col.above = Above::River;
        } else {
          col.above = c == kContentAir ? Above::Open : Above::Solid;
        }
        // These counts decide whether this row can be skipped whole in the next layer down, and
        // quiet does the same for the single cell.
        rs.unsettled += !settled;
        rs.not_open += col.above != Above::Open;
        quiet[k] = settled ? kSettled : col.above == Above::Open ? kOpen : kBusy;
      }
    }
  for (int z = z0; z < z0 + side; ++z)
    for (int x = x0; x < x0 + side; ++x) {
      const BiomeColumn& col = columns_[static_cast<size_t>(z - z0) * side + (x - x0)];
      // A column whose stone never met open air, such as a sea floor, takes the biome picked last
      // on the way down.
      col_biome_[static_cast<size_t>(z - a.min.z) * kBufSide + (x - a.min.x)] =
          col.surface_seen ? col.surface_biome : col.biome;
    }
}

// Follows the rule of place() but records no spills: entries outside the chunk are dropped. List
// order matters, since a forced node overwrites an earlier one while an unforced one gives way to
// it.
void ChunkGenerator::apply_pending_in(ChunkResult& r) {
  ChunkBuffer& buf = r.buf;
  for (const Spill& s : r.pending_in) {
    if (!buf.chunk.contains(s.pos)) continue;
    ContentId& c = buf.content[buf.area.index(s.pos)];
    if (!s.forced && c != kContentAir && c != kContentIgnore) continue;
    c = s.node.content;
    buf.param2[buf.area.index(s.pos)] = s.node.param2;
  }
}

void ChunkGenerator::column_maps(ChunkResult& r) {
  const VoxelBox& a = r.buf.area;
  const size_t n = static_cast<size_t>(kChunkSize) * kChunkSize;
  // A column of nothing but air and liquid keeps this value, one below the buffer's lowest node.
  r.heightmap.assign(n, static_cast<int16_t>(a.min.y - 1));
  r.biomemap.resize(n);
  r.heat.resize(n);
  r.humidity.resize(n);
  const size_t ystride = a.y_stride();
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int x = r.minp.x; x <= r.maxp.x; ++x) {
      size_t k = static_cast<size_t>(z - r.minp.z) * kChunkSize + (x - r.minp.x);
      size_t ci = static_cast<size_t>(z - a.min.z) * kBufSide + (x - a.min.x);
      r.biomemap[k] = col_biome_[ci];
      r.heat[k] = heat_[ci];
      r.humidity[k] = humidity_[ci];
      size_t i = a.index(x, a.max.y, z);
      // Starts in the upper margin, so a height can lie above the chunk's top.
      for (int y = a.max.y; y >= a.min.y; --y, i -= ystride) {
        ContentId c = r.buf.content[i];
        if (c != kContentAir && !ctx_.res->is_liquid(c)) {
          r.heightmap[k] = static_cast<int16_t>(y);
          break;
        }
      }
    }
}

// Fills r.liquids from the buffer and r.underground from the heightmap, so column_maps() has to
// run first.
void ChunkGenerator::finish(ChunkResult& r) {
  const VoxelBox& a = r.buf.area;
  const ContentId* content = r.buf.content.data();
  const uint8_t* liquid = ctx_.res->liquid.data();
  const size_t nliquid = ctx_.res->liquid.size();
  const size_t ys = a.y_stride(), zs = a.z_stride();
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int y = r.minp.y; y <= r.maxp.y; ++y) {
      size_t i = a.index(r.minp.x, y, z);
      for (int x = r.minp.x; x <= r.maxp.x; ++x, ++i) {
        // The liquid table may be shorter than the range of ids, and an id past its end counts as
        // no liquid.
        if (content[i] >= nliquid || !liquid[content[i]]) continue;
        // Looks at the four sides and below but not above, so the calm surface of a lake is not
        // listed. At the chunk's edge the neighbours come from the margin.
        if (content[i - 1] == kContentAir || content[i + 1] == kContentAir || content[i - ys] == kContentAir ||
            content[i - zs] == kContentAir || content[i + zs] == kContentAir)
          r.liquids.push_back({x, y, z});
      }
    }
  // A block is underground when every column over it reaches above its top.
  r.underground.assign(kChunkBlocks * kChunkBlocks * kChunkBlocks, false);
  for (int bz = 0; bz < kChunkBlocks; ++bz)
    for (int bx = 0; bx < kChunkBlocks; ++bx) {
      // Starts above any height an int16_t can hold.
      int lowest = 1 << 20;
      for (int z = 0; z < kBlockSize; ++z)
        for (int x = 0; x < kBlockSize; ++x)
          lowest = std::min<int>(
              lowest, r.heightmap[static_cast<size_t>(bz * kBlockSize + z) * kChunkSize + bx * kBlockSize + x]);
      for (int by = 0; by < kChunkBlocks; ++by) {
        int top = r.minp.y + (by + 1) * kBlockSize - 1;
        // The comparison is strict: with a lowest height of 15, a block whose top is at -1 is
        // underground and one whose top is at 15 is not, as its top node may be the surface.
        r.underground[static_cast<size_t>((bz * kChunkBlocks + by) * kChunkBlocks + bx)] = top < lowest;
      }
    }
}

}  // namespace qv
