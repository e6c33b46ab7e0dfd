#include "engine/mapgen/overview.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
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

// libpng reports failures by longjmp, so this frame holds nothing with a destructor.
bool encode_png(png_structp png, png_infop info, std::FILE* f, int w, int h, const uint8_t* rgb) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * w * 3));
  png_write_end(png, nullptr);
  return true;
}

// Written beside the target and renamed over it, so a failed render never leaves half a file.
bool write_png(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgb) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && encode_png(png, info, f, w, h, rgb.data());
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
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

bool render_overview_png(Map& map, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range) {
  if (x1 > x2) std::swap(x1, x2);
  if (z1 > z2) std::swap(z1, z2);
  const int w = x2 - x1 + 1, h = z2 - z1 + 1;
  if (w > kMaxSide || h > kMaxSide || range.y_max < range.y_min) return false;
  for (int bz = floor_div(z1, 16); bz <= floor_div(z2, 16); ++bz)
    for (int by = floor_div(range.y_min, 16); by <= floor_div(range.y_max, 16); ++by)
      for (int bx = floor_div(x1, 16); bx <= floor_div(x2, 16); ++bx) map.generate_block({{bx, by, bz}}, 0);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
  const float span = static_cast<float>(std::max(1, range.y_max - range.y_min));
  for (int z = z1; z <= z2; ++z)
    for (int x = x1; x <= x2; ++x) {
      Rgb c;
      for (int y = range.y_max; y >= range.y_min; --y) {
        Node n = map.get_node({x, y, z});
        if (n.content == kContentAir || n.content == kContentIgnore) continue;
        c = shade(node_colour(map.nodes(), n.content), 0.55f + 0.6f * (y - range.y_min) / span);
        break;
      }
      // North (+z) at the top of the picture.
      size_t i = (static_cast<size_t>(z2 - z) * w + (x - x1)) * 3;
      rgb[i] = c.r, rgb[i + 1] = c.g, rgb[i + 2] = c.b;
    }
  return write_png(path, w, h, rgb);
}

bool render_overview_png(GenerationQueue& generation_queue, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range) {
  if (std::abs(x2 - x1) >= kMaxSide || std::abs(z2 - z1) >= kMaxSide) return false;
  generation_queue.generate_area({std::min(x1, x2), range.y_min, std::min(z1, z2)},
                     {std::max(x1, x2), range.y_max, std::max(z1, z2)});
  return render_overview_png(generation_queue.map(), x1, z1, x2, z2, path, range);
}

}  // namespace qv
