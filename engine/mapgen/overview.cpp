#include "engine/mapgen/overview.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/mapgen/generation_queue.h"
#include "engine/random/pcg.h"
#include "engine/world/map.h"

namespace qv {

namespace {

constexpr int kMaxSide = 8192;

struct ColourRule {
  const char* pattern;  // part of the node name, or "group:x"
  Rgb colour;
};

// First match wins, so the specific entries come before the general ones.
const ColourRule kColours[] = {
    {"lava", {230, 90, 20}},          {"river_water", {60, 110, 200}}, {"water", {40, 80, 190}},
    {"ice", {170, 210, 240}},         {"snow", {240, 240, 250}},       {"dirt_with_grass", {70, 150, 50}},
    {"grass", {80, 160, 60}},         {"leaves", {40, 110, 40}},       {"needles", {30, 90, 50}},
    {"jungle", {30, 120, 40}},        {"desert_sand", {220, 180, 110}}, {"sandstone", {210, 190, 140}},
    {"sand", {225, 210, 150}},        {"desert_stone", {170, 110, 80}}, {"gravel", {130, 125, 120}},
    {"clay", {160, 160, 175}},        {"dirt", {120, 85, 50}},         {"tree", {100, 70, 40}},
    {"cactus", {60, 140, 60}},        {"cobble", {110, 110, 110}},     {"stone", {128, 128, 128}},
    {"group:water", {40, 80, 190}},   {"group:lava", {230, 90, 20}},   {"group:leaves", {40, 110, 40}},
    {"group:flora", {110, 170, 70}},  {"group:tree", {100, 70, 40}},   {"group:sand", {225, 210, 150}},
    {"group:soil", {120, 85, 50}},    {"group:stone", {128, 128, 128}},
};

Rgb shade(Rgb c, float f) {
  auto s = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
  return {s(c.r), s(c.g), s(c.b)};
}

// libpng reports failures by longjmp, so these frames hold nothing with a destructor.
bool png_start(png_structp png, png_infop info, std::FILE* f, int w, int h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  return true;
}

bool png_row(png_structp png, const uint8_t* rgb) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, const_cast<png_bytep>(rgb));
  return true;
}

bool png_end(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, nullptr);
  return true;
}

// Strips drawn together. Their chunks are made a chunk column at a time: the band's rows and the
// rows just north and south of it in one request (24 chunks for the generator's workers to
// share), so the blocks held are those of two chunk columns of the band, whatever its width.
constexpr int kBandStrips = 4;

// The picture's rows of a band of strips, filled a chunk column at a time, and the colours of the
// contents met so far (node_colour matches names, too slow to ask per column).
struct Band {
  int z_top = 0, z_bottom = 0;  // node rows, north first
  std::vector<uint8_t> rgb;
  std::vector<std::optional<Rgb>> colours;

  Rgb colour(const NodeTable& nodes, ContentId c) {
    if (c >= colours.size()) colours.resize(c + 1);
    if (!colours[c]) colours[c] = node_colour(nodes, c);
    return *colours[c];
  }
};

// True for a block whose nodes the picture sees through: air and "ignore" only.
bool see_through(const MapBlock& b) {
  for (ContentId c : b.contents())
    if (c != kContentAir && c != kContentIgnore) return false;
  return true;
}

// The picture's colours of columns x_lo..x_hi of the band: each column's highest node that is
// neither air nor "ignore", shaded by its height. A block column at a time, top down, passing
// over blocks that hold nothing to see.
void read_columns(Map& map, int x_lo, int x_hi, Band& band, int x1, int w, OverviewRange range,
                  std::vector<uint8_t>& rgb) {
  const int by_top = floor_div(range.y_max, 16), by_bottom = floor_div(range.y_min, 16);
  std::vector<BlockPos> blocks;
  for (int bz = floor_div(band.z_bottom, 16); bz <= floor_div(band.z_top, 16); ++bz)
    for (int by = by_bottom; by <= by_top; ++by)
      for (int bx = floor_div(x_lo, 16); bx <= floor_div(x_hi, 16); ++bx) blocks.push_back({{bx, by, bz}});
  map.load_blocks(blocks, 0);
  std::vector<const MapBlock*> column(static_cast<size_t>(by_top - by_bottom + 1));
  const float span = static_cast<float>(std::max(1, range.y_max - range.y_min));
  for (int bz = floor_div(band.z_bottom, 16); bz <= floor_div(band.z_top, 16); ++bz)
    for (int bx = floor_div(x_lo, 16); bx <= floor_div(x_hi, 16); ++bx) {
      for (int by = by_top; by >= by_bottom; --by) {
        const MapBlock* b = map.get_block({{bx, by, bz}});
        column[by_top - by] = b && !see_through(*b) ? b : nullptr;
      }
      const int z_hi = std::min(band.z_top, bz * 16 + 15), z_lo = std::max(band.z_bottom, bz * 16);
      const int xa = std::max(x_lo, bx * 16), xb = std::min(x_hi, bx * 16 + 15);
      for (int z = z_hi; z >= z_lo; --z)
        for (int x = xa; x <= xb; ++x) {
          Rgb c;
          bool found = false;
          for (int by = by_top; by >= by_bottom && !found; --by) {
            const MapBlock* b = column[by_top - by];
            if (!b) continue;
            const int y_hi = std::min(range.y_max, by * 16 + 15), y_lo = std::max(range.y_min, by * 16);
            for (int y = y_hi; y >= y_lo; --y) {
              const ContentId content = b->data()[block_index({x, y, z})].content;
              if (content == kContentAir || content == kContentIgnore) continue;
              c = shade(band.colour(map.nodes(), content), 0.55f + 0.6f * (y - range.y_min) / span);
              found = true;
              break;
            }
          }
          size_t i = (static_cast<size_t>(band.z_top - z) * w + (x - x1)) * 3;
          rgb[i] = c.r, rgb[i + 1] = c.g, rgb[i + 2] = c.b;
        }
    }
}

}  // namespace

Rgb node_colour(const NodeTable& nodes, uint16_t content) {
  const std::string& name = nodes.name(content);
  for (const ColourRule& rule : kColours) {
    std::string_view pat = rule.pattern;
    if (pat.starts_with("group:")) {
      if (nodes.group(content, pat.substr(6)) != 0) return rule.colour;
    } else if (name.find(pat) != std::string::npos) {
      return rule.colour;
    }
  }
  uint64_t h = 0;
  for (unsigned char c : name) h = hash_seed(h, c);
  return {static_cast<uint8_t>(64 + (h & 127)), static_cast<uint8_t>(64 + ((h >> 8) & 127)),
          static_cast<uint8_t>(64 + ((h >> 16) & 127))};
}

bool render_overview_png(const OverviewSource& source, int x1, int z1, int x2, int z2,
                         const std::filesystem::path& path, OverviewRange range) {
  if (x1 > x2) std::swap(x1, x2);
  if (z1 > z2) std::swap(z1, z2);
  const int w = x2 - x1 + 1, h = z2 - z1 + 1;
  if (w > kMaxSide || h > kMaxSide || range.y_max < range.y_min) return false;
  PngRowWriter out(path, w, h);
  if (!out.ok()) return false;
  const ChunkPos lo = chunk_of_node({x1, range.y_min, z1}), hi = chunk_of_node({x2, range.y_max, z2});
  const int strips = hi.p.z - lo.p.z + 1;
  const Vec3s keep_nothing{1, 1, 1}, nothing_kept{0, 0, 0};
  Band band;
  // North (+z) at the top of the picture: the northern band first.
  for (int top = hi.p.z; top >= lo.p.z; top -= kBandStrips) {
    const int bottom = std::max<int>(lo.p.z, top - kBandStrips + 1);
    band.z_top = std::min<int>(z2, chunk_max({{0, 0, top}}).z);
    band.z_bottom = std::max<int>(z1, chunk_min({{0, 0, bottom}}).z);
    band.rgb.assign(static_cast<size_t>(band.z_top - band.z_bottom + 1) * w * 3, 0);
    // West to east: once a column's eastern neighbour is made, every chunk round it is, and it
    // is read; the blocks west of the column just made may then go.
    for (int cx = lo.p.x - 1; cx <= hi.p.x + 1; ++cx) {
      // This column and the next: the workers go on to the next while this one is committed.
      if (source.prefetch)
        source.prefetch(chunk_min({{cx, lo.p.y, bottom - 1}}), chunk_max({{cx + 1, hi.p.y, top + 1}}));
      if (source.generate) source.generate(chunk_min({{cx, lo.p.y, bottom - 1}}), chunk_max({{cx, hi.p.y, top + 1}}));
      const int ready = cx - 1;
      if (ready < lo.p.x) continue;
      read_columns(source.map, std::max<int>(x1, chunk_min({{ready, 0, 0}}).x),
                   std::min<int>(x2, chunk_max({{ready, 0, 0}}).x), band, x1, w, range, band.rgb);
      if (source.release) source.release(chunk_min({{cx, lo.p.y, bottom - 1}}), chunk_max({{cx, hi.p.y, top + 1}}));
    }
    if (source.release) source.release(keep_nothing, nothing_kept);
    for (int row = 0; row <= band.z_top - band.z_bottom; ++row)
      if (!out.write_row(band.rgb.data() + static_cast<size_t>(row) * w * 3)) return false;
    if (source.progress)
      for (int cz = top; cz >= bottom; --cz) source.progress(hi.p.z - cz + 1, strips);
  }
  return out.finish();
}

bool render_overview_png(Map& map, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range) {
  return render_overview_png(OverviewSource{.map = map}, x1, z1, x2, z2, path, range);
}

bool render_overview_png(GenerationQueue& generation_queue, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range) {
  OverviewSource source{.map = generation_queue.map(),
                        .generate = [&](Vec3s min, Vec3s max) { generation_queue.generate_area(min, max); },
                        .prefetch = [&](Vec3s min, Vec3s max) { generation_queue.prefetch_area(min, max); }};
  return render_overview_png(source, x1, z1, x2, z2, path, range);
}

PngRowWriter::PngRowWriter(const std::filesystem::path& path, int width, int height)
    : path_(path), tmp_(path), width_(width), height_(height) {
  tmp_ += ".tmp";
  if (width <= 0 || height <= 0) return;
  file_ = std::fopen(tmp_.string().c_str(), "wb");
  if (!file_) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_ = png;
  info_ = info;
  ok_ = png && info && png_start(png, info, file_, width, height);
  if (!ok_) abandon();
}

PngRowWriter::~PngRowWriter() {
  if (file_) abandon();
}

bool PngRowWriter::write_row(const uint8_t* rgb) {
  if (!ok_ || rows_ >= height_) return false;
  ok_ = png_row(static_cast<png_structp>(png_), rgb);
  if (!ok_) abandon();
  ++rows_;
  return ok_;
}

bool PngRowWriter::finish() {
  if (!ok_ || rows_ != height_) {
    abandon();
    return false;
  }
  ok_ = png_end(static_cast<png_structp>(png_));
  png_structp png = static_cast<png_structp>(png_);
  png_infop info = static_cast<png_infop>(info_);
  png_destroy_write_struct(&png, &info);
  png_ = info_ = nullptr;
  ok_ = std::fclose(file_) == 0 && ok_;
  file_ = nullptr;
  std::error_code ec;
  if (ok_) std::filesystem::rename(tmp_, path_, ec);
  if (!ok_ || ec) {
    std::filesystem::remove(tmp_, ec);
    ok_ = false;
  }
  return ok_;
}

void PngRowWriter::abandon() {
  ok_ = false;
  if (png_) {
    png_structp png = static_cast<png_structp>(png_);
    png_infop info = static_cast<png_infop>(info_);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    png_ = info_ = nullptr;
  }
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(tmp_, ec);
  }
}

}  // namespace qv
