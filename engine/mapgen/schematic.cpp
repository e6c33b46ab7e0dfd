/*
 * Places box-shaped node patterns in a world, copies them out of one, and reads and writes them as
 * text. Placement runs through one routine that walks the cells in the schematic's own axes, draws
 * their chances, turns position and param2, and passes each node to a target: the map or a voxel
 * buffer. Cells refer to names by index, so content ids enter only when a schematic is placed. The
 * writer and the parser have to agree on the text format, and the file functions at the end build
 * on them.
 */
#include "engine/mapgen/schematic.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "engine/core/fs.h"
#include "engine/core/settings.h"
#include "engine/random/pcg.h"
#include "engine/world/direction.h"
#include "engine/world/map.h"
#include "engine/world/node_table.h"
#include "engine/world/voxel.h"

namespace qv {

namespace {

// The largest palette index a cell holds.
constexpr size_t kMaxPaletteIndex = 65535;

// Cell keys: printable, no space, no '#' (comments).
constexpr std::string_view kKeyAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+*=-~_:;!?$%&@^/|<>()[]{},'`\\\"";

// The fewest characters per key that give every palette entry its own key.
size_t key_width(size_t entries) {
  // The alphabet has 93 characters, so up to 93 entries get one-character keys and 94 need two,
  // which is enough for 8649.
  size_t width = 1;
  for (size_t keys = kKeyAlphabet.size(); keys < entries; keys *= kKeyAlphabet.size()) ++width;
  return width;
}

// Key number n of the given width: its digits in the key alphabet, most significant first.
std::string nth_key(size_t n, size_t width) {
  // At width 2, number 93 is "ba" and 94 is "bb". A number past the last key of the width would
  // lose its top digits and repeat an earlier key.
  std::string key(width, kKeyAlphabet[0]);
  for (size_t i = width; i-- > 0; n /= kKeyAlphabet.size()) key[i] = kKeyAlphabet[n % kKeyAlphabet.size()];
  return key;
}

// The words are views into line, not copies. parse_schematic() depends on that when it works out
// where a word starts in its line.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<int> to_int(std::string_view s) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Accepts only a word that is a number from end to end; "5x", "+5" and an empty word give
  // nothing.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Dropping '\r' lets files with Windows line ends parse, where a row would otherwise be one
// character too long.
std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// param2 of a node in a box turned by quarter steps about y. The box's turn (+z → +x) is the
// world helpers' positive turn; both keep the bits above the orientation.
uint8_t rotate_param2(uint8_t p2, Param2Kind kind, int steps) {
  if (steps == 0) return p2;
  if (kind == Param2Kind::Facedir) return facedir_rotate(p2, Axis::Y, steps);
  // 6 and 7 are not directions; leave them alone.
  if (kind == Param2Kind::Wallmounted && (p2 & 7) < 6) return wallmounted_rotate(p2, Axis::Y, steps);
  return p2;
}

// Writes into the live map. Without force only air and ignore are replaced, and positions where
// the map has no node are passed over. Lighting and liquids are left to place_schematic(), which
// reads the written count to see whether they need work.
class MapTarget final : public NodeTarget {
 public:
  explicit MapTarget(Map& map) : map_(map) {}
  void write(Vec3s p, Node n, bool forced) override {
    auto old = map_.get_node_or_none(p);
    if (!old) return;
    if (!forced && old->content != kContentAir && old->content != kContentIgnore) return;
    if (map_.set_node_raw(p, n)) ++written;
  }
  size_t written = 0;

 private:
  Map& map_;
};

// Applies the same overwrite rule as MapTarget to a buffer. It keeps no count, as its caller does
// no follow-up work.
class VmTarget final : public NodeTarget {
 public:
  explicit VmTarget(VoxelBuffer& vm) : vm_(vm) {}
  void write(Vec3s p, Node n, bool forced) override {
    auto old = vm_.get_node(p);
    if (!old) return;
    if (!forced && old->content != kContentAir && old->content != kContentIgnore) return;
    vm_.set_node(p, n);
  }

 private:
  VoxelBuffer& vm_;
};

}  // namespace

// The guard for everything that indexes a schematic: once it holds, each cell's name index lies
// inside names, which placement uses unchecked. An empty layer_prob is allowed; otherwise it needs
// one entry per layer.
bool Schematic::valid() const {
  if (size.x <= 0 || size.y <= 0 || size.z <= 0 || cells.size() != volume()) return false;
  if (!layer_prob.empty() && layer_prob.size() != static_cast<size_t>(size.y)) return false;
  return std::all_of(cells.begin(), cells.end(), [&](const SchematicCell& c) { return c.name < names.size(); });
}

// Only these exact texts count. "random" gives nothing here and has to be handled by the caller.
std::optional<Rotation> parse_rotation(std::string_view text) {
  if (text == "0") return Rotation::R0;
  if (text == "90") return Rotation::R90;
  if (text == "180") return Rotation::R180;
  if (text == "270") return Rotation::R270;
  return std::nullopt;
}

Vec3s rotated_size(Vec3s size, Rotation rot) {
  bool swap = rot == Rotation::R90 || rot == Rotation::R270;
  return swap ? Vec3s{size.z, size.y, size.x} : size;
}

// Takes sx and sz of the box before turning. In a box 3 wide in x and 2 in z, R90 sends (0, 1) to
// (1, 2) and (2, 0) to (0, 0), all within the turned box of 2 by 3.
void rotate_xz(int x, int z, int sx, int sz, Rotation rot, int& ox, int& oz) {
  switch (rot) {
    case Rotation::R0: ox = x, oz = z; break;
    case Rotation::R90: ox = z, oz = sx - 1 - x; break;
    case Rotation::R180: ox = sx - 1 - x, oz = sz - 1 - z; break;
    case Rotation::R270: ox = sz - 1 - z, oz = x; break;
  }
}

// Only flags named in the text change opts. The tests ask whether a flag was given, not whether it
// is on, so one given as off clears the option.
void apply_place_flags(PlaceOptions& opts, std::string_view flags) {
  FlagSet f = parse_flags(flags);
  if (auto v = f.get("place_center_x")) opts.place_center_x = *v;
  if (auto v = f.get("place_center_y")) opts.place_center_y = *v;
  if (auto v = f.get("place_center_z")) opts.place_center_z = *v;
  if (auto v = f.get("force_placement")) opts.force_placement = *v;
}

Vec3s placement_origin(const Schematic& s, Vec3s pos, const PlaceOptions& opts) {
  // Centring uses the turned size, otherwise a long box turned by 90 degrees would sit off its
  // centre.
  Vec3s size = rotated_size(s.size, opts.rotation);
  Vec3s o = pos;
  // With size 5 at x 10 the box covers 8 to 12. An even size has no middle node and takes the
  // lower of the two: size 4 covers 9 to 12.
  if (opts.place_center_x) o.x = static_cast<int16_t>(o.x - (size.x - 1) / 2);
  if (opts.place_center_y) o.y = static_cast<int16_t>(o.y - (size.y - 1) / 2);
  if (opts.place_center_z) o.z = static_cast<int16_t>(o.z - (size.z - 1) / 2);
  return o;
}

PlaceStats place_schematic_on(NodeTarget& target, const NodeTable& nodes, Vec3s pos, const Schematic& s,
                              const PlaceOptions& opts) {
  PlaceStats stats;
  if (!s.valid()) return stats;
  // Palette names to ids once per placement; replacements apply to the names.
  std::vector<std::optional<ContentId>> ids(s.names.size());
  // Names are replaced once and not followed further: with a to b and b to c, an a becomes b.
  // Names the table does not know stay without an id.
  for (size_t i = 0; i < s.names.size(); ++i) {
    auto r = opts.replacements.find(s.names[i]);
    ids[i] = nodes.id(r == opts.replacements.end() ? s.names[i] : r->second);
  }
  const Vec3s origin = placement_origin(s, pos, opts);
  // The rotation's numeric value serves as the number of quarter turns for param2.
  const int steps = static_cast<int>(opts.rotation);
  // The same seed and schematic repeat the same choices. Numbers are drawn in y, z, x order of the
  // unturned box, so changing the loops would change which cells appear.
  Pcg32 rng(opts.seed, 0x5c4e);
  for (int y = 0; y < s.size.y; ++y) {
    uint8_t lp = s.layer(y);
    // A layer with 0 is dropped and one with 255 kept, neither using up a random number; between
    // them it stays when the draw is below lp. A dropped layer also makes no draws for its cells.
    if (lp == 0 || (lp < 255 && rng.range(0, 254) >= lp)) continue;
    for (int z = 0; z < s.size.z; ++z)
      for (int x = 0; x < s.size.x; ++x) {
        const SchematicCell& c = s.at(x, y, z);
        // Comes on top of the layer's chance, so a cell in a kept layer can still be left out.
        if (c.prob == 0 || (c.prob < 255 && rng.range(0, 254) >= c.prob)) continue;
        ++stats.cells;
        // Checked after the draw, so a missing node does not shift the random choices of the cells
        // behind it.
        if (!ids[c.name]) {
          ++stats.unknown_names;
          continue;
        }
        int rx = 0, rz = 0;
        rotate_xz(x, z, s.size.x, s.size.z, opts.rotation, rx, rz);
        Vec3s p{origin.x + rx, origin.y + y, origin.z + rz};
        if (!in_world(p.x, p.y, p.z)) continue;
        ContentId id = *ids[c.name];
        // The kind is that of the node actually placed, after replacements, since it decides how
        // the param2 bits are read.
        uint8_t p2 = rotate_param2(c.param2, nodes.traits(id).param2, steps);
        target.write(p, Node(id, 0, p2), opts.force_placement || c.force);
      }
  }
  return stats;
}

// The answer tells whether loaded map was found in the box, not whether a node changed: a box full
// of solid nodes can refuse each write and still give true.
bool place_schematic(Map& map, Vec3s pos, const Schematic& s, const PlaceOptions& opts, Log* log) {
  if (!s.valid()) {
    if (log) log->warning("place_schematic: invalid schematic");
    return false;
  }
  MapTarget target(map);
  PlaceStats stats = place_schematic_on(target, map.nodes(), pos, s, opts);
  if (stats.unknown_names && log)
    log->warning("place_schematic: " + std::to_string(stats.unknown_names) + " cells name unknown nodes");
  // Works out again the box that place_schematic_on() filled; both have to use the same pos and
  // opts.
  Vec3s o = placement_origin(s, pos, opts);
  Vec3s size = rotated_size(s.size, opts.rotation);
  Vec3s e{o.x + size.x - 1, o.y + size.y - 1, o.z + size.z - 1};
  // The target writes raw nodes, so light and liquids are brought up to date here, once for the
  // whole box. The scan queues each liquid in the box, including those that were there before.
  if (target.written > 0) {
    map.update_lighting(o, e);
    for (int z = o.z; z <= e.z; ++z)
      for (int y = o.y; y <= e.y; ++y)
        for (int x = o.x; x <= e.x; ++x)
          if (map.traits_at({x, y, z}).liquid != LiquidKind::None) map.queue_liquid({x, y, z});
  }
  bool any_loaded = false;
  for (int z = o.z; z <= e.z && !any_loaded; z += 16)
    for (int y = o.y; y <= e.y && !any_loaded; y += 16)
      for (int x = o.x; x <= e.x && !any_loaded; x += 16) any_loaded = map.is_loaded({x, y, z});
  return any_loaded || map.is_loaded(e);
}

// Light, liquids and unknown names are not dealt with here: the stats are dropped, and an invalid
// schematic simply writes nothing.
void place_schematic_on_buffer(VoxelBuffer& vm, const NodeTable& nodes, Vec3s pos, const Schematic& s,
                               const PlaceOptions& opts) {
  VmTarget target(vm);
  place_schematic_on(target, nodes, pos, s, opts);
}

std::optional<Schematic> create_schematic(const Map& map, Vec3s min, Vec3s max) {
  // The corners must already be in order on each axis; save_region_schematic() sorts them first.
  if (max.x < min.x || max.y < min.y || max.z < min.z) return std::nullopt;
  Schematic s;
  s.size = {max.x - min.x + 1, max.y - min.y + 1, max.z - min.z + 1};
  s.cells.resize(s.volume());
  std::unordered_map<ContentId, uint16_t> palette;
  // Gives each content id the next free palette index when first met. The size is read before the
  // name is added, so the first id gets 0.
  auto name_index = [&](ContentId id) {
    auto [it, fresh] = palette.emplace(id, static_cast<uint16_t>(s.names.size()));
    if (fresh) s.names.push_back(map.nodes().name(id));
    return it->second;
  };
  for (int z = 0; z < s.size.z; ++z)
    for (int y = 0; y < s.size.y; ++y)
      for (int x = 0; x < s.size.x; ++x) {
        auto n = map.get_node_or_none({min.x + x, min.y + y, min.z + z});
        SchematicCell& c = s.at(x, y, z);
        // Nodes that are absent or ignore become air with prob 0, which placement skips, so gaps
        // in the source leave the target untouched.
        if (!n || n->content == kContentIgnore) {
          c = {name_index(kContentAir), 0, 0, false};
          continue;
        }
        // Captured air gets prob 255 like other nodes and is therefore written on placement,
        // though without force it replaces no solid node. param1 is not kept.
        c = {name_index(n->content), n->param2, 255, false};
      }
  return s;
}

// --- text format ---

std::string write_schematic(const Schematic& s) {
  // One key per distinct (name, param2, prob, force); readable keys first: '.' for air, then
  // the first letter of the node's own name when free.
  struct Entry {
    SchematicCell cell;
    std::string key;
  };
  // Palette in name order (then param2, prob, force), so a read keeps the names' order.
  std::map<std::tuple<uint16_t, uint8_t, uint8_t, bool, uint16_t>, size_t> by_cell;
  // Cells that agree in all five values share one palette line; the same node with two param2
  // values needs two.
  for (const SchematicCell& c : s.cells) by_cell.emplace(std::tuple{c.name, c.param2, c.prob, c.force, c.meta}, 0);
  std::vector<Entry> entries;
  for (auto& [key, index] : by_cell) {
    // Numbered only now, when the map is complete, so that entry order equals the sorted order.
    index = entries.size();
    entries.push_back(
        {{std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key), std::get<4>(key)}, ""});
  }
  std::vector<size_t> cell_entry(s.cells.size());
  for (size_t i = 0; i < s.cells.size(); ++i) {
    const SchematicCell& c = s.cells[i];
    cell_entry[i] = by_cell.at(std::tuple{c.name, c.param2, c.prob, c.force, c.meta});
  }
  const size_t width = key_width(entries.size());
  std::set<std::string> used;
  // Claims a key only if it has the right width and is still free, so no two entries can share
  // one.
  auto take = [&](std::string k) {
    if (k.size() != width || used.count(k)) return false;
    used.insert(k);
    return true;
  };
  // First pass, for one-character keys only. "default:sand" asks for "s"; a later "default:stone"
  // finds it taken and is left for the second pass.
  if (width == 1)
    for (auto& e : entries) {
      const std::string& name = s.names[e.cell.name];
      size_t colon = name.find(':');
      std::string base = colon == std::string::npos ? name : name.substr(colon + 1);
      // Air with prob 0 gets its own sign, so cells that are skipped can be told from cells that
      // place air.
      std::string want = name == "air" ? (e.cell.prob == 0 ? "_" : ".") : base.substr(0, 1);
      if (!want.empty() && kKeyAlphabet.find(want[0]) != std::string_view::npos && take(want)) e.key = want;
    }
  // Runs on across all entries and passes over keys already taken. key_width() made sure there are
  // at least as many keys as entries, so the search ends.
  size_t next = 0;
  for (auto& e : entries) {
    while (e.key.empty())
      if (std::string k = nth_key(next++, width); take(k)) e.key = k;
  }
  std::ostringstream out;
  out << "vrs 1\nsize " << s.size.x << ' ' << s.size.y << ' ' << s.size.z << '\n';
  // Left out at 1, the width the parser starts with.
  if (width != 1) out << "width " << width << '\n';
  out << "palette\n";
  for (const auto& e : entries) {
    out << e.key << ' ' << s.names[e.cell.name];
    // Options appear only where they differ from param2 0, prob 255, not forced and no metadata.
    if (e.cell.param2) out << " param2=" << int{e.cell.param2};
    if (e.cell.prob != 255) out << " prob=" << int{e.cell.prob};
    if (e.cell.force) out << " force";
    // Has to stay the last option, because the reader takes the rest of the line as metadata. The
    // index counts from 1, and 0 stands for none.
    if (e.cell.meta && e.cell.meta <= s.metas.size()) out << " meta=" << s.metas[e.cell.meta - 1];
    out << '\n';
  }
  for (int y = 0; y < s.size.y; ++y) {
    out << "layer " << y;
    if (s.layer(y) != 255) out << " prob=" << int{s.layer(y)};
    out << '\n';
    for (int z = 0; z < s.size.z; ++z) {
      // Keys follow each other without separators; the reader cuts the row by the width alone.
      for (int x = 0; x < s.size.x; ++x) out << entries[cell_entry[s.index(x, y, z)]].key;
      out << '\n';
    }
  }
  return out.str();
}

SchematicRead parse_schematic(std::string_view text) {
  Schematic s;
  size_t width = 1;
  // The transparent comparison allows lookups by string_view, so reading a row builds no string
  // for each cell.
  std::map<std::string, SchematicCell, std::less<>> keys;
  std::map<std::string, uint16_t, std::less<>> name_ids;
  int line_no = 0;
  auto fail = [&](const std::string& why) { return SchematicRead{std::nullopt, "line " + std::to_string(line_no) + ": " + why}; };
  // Moves only forward, from header to palette to layers; a line that belongs to an earlier part
  // is refused.
  enum class Part { Header, Palette, Layers } part = Part::Header;
  int layer = -1, row = 0;
  std::vector<bool> layer_seen;
  size_t pos = 0;
  bool have_magic = false;
  // Includes the position at the very end so that a last line without a newline is read too; pos
  // then moves one past the size to stop the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = trim_right(text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos));
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    if (line.empty() || line.front() == '#') continue;
    auto words = split_words(line);
    // While a layer still expects rows, a one-word line is a row (even one that spells "layer").
    if (part == Part::Layers && layer >= 0 && row < s.size.z && words.size() == 1) {
      // With width 2 and 3 cells in x a row has 6 characters, and cell 1 is read from characters 2
      // and 3.
      if (line.size() != static_cast<size_t>(s.size.x) * width) return fail("row has the wrong length");
      for (int x = 0; x < s.size.x; ++x) {
        auto it = keys.find(line.substr(static_cast<size_t>(x) * width, width));
        if (it == keys.end()) return fail("cell key '" + std::string(line.substr(x * width, width)) + "' is not in the palette");
        s.at(x, layer, row) = it->second;
      }
      ++row;
      continue;
    }
    if (!have_magic) {
      if (words.size() != 2 || words[0] != "vrs" || words[1] != "1") return fail("not a .vrs file (expected 'vrs 1')");
      have_magic = true;
      continue;
    }
    if (words[0] == "size" && part == Part::Header) {
      if (words.size() != 4) return fail("size takes three numbers");
      auto x = to_int(words[1]), y = to_int(words[2]), z = to_int(words[3]);
      // Checked before any cell is allocated. Besides 1024 per side the product is limited to 2^26
      // cells: 1024 by 1024 by 64 just passes.
      if (!x || !y || !z || *x <= 0 || *y <= 0 || *z <= 0 || *x > 1024 || *y > 1024 || *z > 1024 ||
          int64_t{*x} * *y * *z > (int64_t{1} << 26))
        return fail("bad size");
      s.size = {*x, *y, *z};
    } else if (words[0] == "width" && part == Part::Header) {
      auto w = words.size() == 2 ? to_int(words[1]) : std::nullopt;
      if (!w || *w < 1 || *w > 4) return fail("bad width");
      width = static_cast<size_t>(*w);
    } else if (words[0] == "palette" && part == Part::Header) {
      if (s.size.x <= 0) return fail("size must come before the palette");
      part = Part::Palette;
      // From here on the size and width are fixed, since header lines are no longer accepted.
      // Later lines can index the cells directly.
      s.cells.assign(s.volume(), SchematicCell{});
      layer_seen.assign(static_cast<size_t>(s.size.y), false);
    } else if (part == Part::Palette && words[0] != "layer") {
      // A key has at most 4 characters, so the word "layer" that ends the palette cannot be
      // mistaken for one.
      if (words.size() < 2 || words[0].size() != width) return fail("palette entry needs a key of the file's width and a node name");
      SchematicCell c;
      // Name indices have 16 bits: once 65536 names are stored, lines may still reuse a known name
      // but add no new one.
      if (s.names.size() > kMaxPaletteIndex && !name_ids.count(words[1]))
        return fail("more than " + std::to_string(kMaxPaletteIndex + 1) + " node names in the palette");
      // Several keys may name the same node with different options; they share one name index.
      auto [it, fresh] = name_ids.emplace(std::string(words[1]), static_cast<uint16_t>(s.names.size()));
      if (fresh) s.names.emplace_back(words[1]);
      c.name = it->second;
      for (size_t i = 2; i < words.size(); ++i) {
        std::string_view w = words[i];
        if (w == "force") {
          c.force = true;
        } else if (w.starts_with("meta=")) {
          // The metadata table runs to the end of the line.
          const size_t at = static_cast<size_t>(w.data() - line.data()) + 5;
          s.metas.emplace_back(line.substr(at));
          // Taken after the append and so counted from 1, matching what write_schematic() expects.
          c.meta = static_cast<uint16_t>(s.metas.size());
          break;
        } else if (w.starts_with("param2=") || w.starts_with("prob=")) {
          // The second letter then tells the two options apart: 'a' in param2, 'r' in prob.
          auto v = to_int(w.substr(w.find('=') + 1));
          if (!v || *v < 0 || *v > 255) return fail("value out of 0..255");
          (w[1] == 'a' ? c.param2 : c.prob) = static_cast<uint8_t>(*v);
        } else {
          return fail("unknown palette option '" + std::string(w) + "'");
        }
      }
      if (!keys.emplace(std::string(words[0]), c).second) return fail("palette key used twice");
    } else if (words[0] == "layer" && part != Part::Header) {
      // Row checks happen when the next layer starts; the last layer is checked after the loop.
      if (layer >= 0 && row != s.size.z) return fail("layer " + std::to_string(layer) + " has too few rows");
      part = Part::Layers;
      auto y = words.size() >= 2 ? to_int(words[1]) : std::nullopt;
      if (!y || *y < 0 || *y >= s.size.y) return fail("bad layer number");
      // Layers may come in any order, but each exactly once; missing ones show up at the end.
      if (layer_seen[static_cast<size_t>(*y)]) return fail("layer given twice");
      layer_seen[static_cast<size_t>(*y)] = true;
      layer = *y;
      row = 0;
      if (words.size() == 3 && words[2].starts_with("prob=")) {
        auto v = to_int(words[2].substr(5));
        if (!v || *v < 0 || *v > 255) return fail("layer prob out of 0..255");
        // Created at the first layer that gives a chance, with 255 for the others, so a file
        // without any leaves the list empty.
        if (s.layer_prob.empty()) s.layer_prob.assign(static_cast<size_t>(s.size.y), 255);
        s.layer_prob[static_cast<size_t>(layer)] = static_cast<uint8_t>(*v);
      } else if (words.size() != 2) {
        return fail("layer takes a number and an optional prob=N");
      }
    } else {
      return fail("unexpected '" + std::string(words[0]) + "'");
    }
  }
  // The loop can end at any stage, so these tests make sure that nothing is still open. Their
  // message carries the number of the last line.
  if (!have_magic) return fail("empty file");
  if (part != Part::Layers) return fail("no layers");
  if (row != s.size.z) return fail("last layer has too few rows");
  if (std::find(layer_seen.begin(), layer_seen.end(), false) != layer_seen.end()) return fail("a layer is missing");
  return {std::move(s), ""};
}

SchematicRead read_schematic(const std::filesystem::path& path) {
  auto text = read_file(path);
  if (!text) return {std::nullopt, "cannot read " + path.string()};
  SchematicRead r = parse_schematic(*text);
  // The parser knows only line numbers, so the path is put in front here.
  if (!r.schematic) r.error = path.string() + ": " + r.error;
  return r;
}

bool save_schematic(const std::filesystem::path& path, const Schematic& s) {
  // Validity comes first, so an invalid schematic does not reach the file at all.
  return s.valid() && atomic_write_file(path, write_schematic(s));
}

bool save_region_schematic(Map& map, Vec3s minp, Vec3s maxp, const std::filesystem::path& path, Log* log) {
  Vec3s lo{std::min(minp.x, maxp.x), std::min(minp.y, maxp.y), std::min(minp.z, maxp.z)};
  Vec3s hi{std::max(minp.x, maxp.x), std::max(minp.y, maxp.y), std::max(minp.z, maxp.z)};
  // Asks for each block the box touches before reading, because nodes still absent would be saved
  // as cells to skip. Rounding down matters below zero: x -1 lies in block -1, where plain
  // division would give 0.
  for (int z = floor_div(lo.z, 16); z <= floor_div(hi.z, 16); ++z)
    for (int y = floor_div(lo.y, 16); y <= floor_div(hi.y, 16); ++y)
      for (int x = floor_div(lo.x, 16); x <= floor_div(hi.x, 16); ++x) map.generate_block({{x, y, z}}, 0);
  auto s = create_schematic(map, lo, hi);
  if (!s || !save_schematic(path, *s)) {
    if (log) log->error("cannot save schematic to " + path.string());
    return false;
  }
  return true;
}

std::shared_ptr<const Schematic> read_schematic_cached(SchematicCache& cache, const std::filesystem::path& folder,
                                                       std::string_view file, Log& log, std::string_view who) {
  // The key is the file name without the folder, so one cache should serve one folder.
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  SchematicRead r = read_schematic(folder / std::string(file));
  std::shared_ptr<const Schematic> s;
  if (r.schematic)
    s = std::make_shared<const Schematic>(std::move(*r.schematic));
  else
    log.error(std::string(who) + ": " + r.error);
  // Failures are stored too, as a null pointer: a bad file is read and logged once per cache, and
  // callers have to expect null.
  cache.emplace(std::string(file), s);
  return s;
}

}  // namespace qv
