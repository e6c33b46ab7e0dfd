// The painter's voxel operations: classifier, plant pickers, papyrus, elf workshop, trees.
#include "games/Fernholt/mods/braxmapgen/voxel.h"

#include <algorithm>
#include <cmath>

namespace fernholt::braxmapgen {

using qv::Vec3s;

// Writes outside the area are dropped here, before a flat index is formed. Without the test, an x
// one past the end would land on the first cell of the next row. The tree and building painters
// below lean on this and draw across the edge with no checks of their own.
void Canvas::put(int x, int y, int z, std::string_view name, std::optional<uint8_t> p2) {
  if (x < area.min.x || y < area.min.y || z < area.min.z || x > area.max.x || y > area.max.y || z > area.max.z) return;
  put_index(area.index(x, y, z), name, p2);
}

// Lookups are remembered by name, misses included: an unregistered name is stored as
// kContentIgnore, an id that put_id refuses, so such a write changes nothing.
qv::ContentId Canvas::id(std::string_view name) {
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  const qv::ContentId id = server.map().nodes().id(name).value_or(qv::kContentIgnore);
  ids_.emplace(std::string(name), id);
  return id;
}

// No map data is read yet. Each map block in the area gets one cleared flag, and cell() fetches a
// block the first time it is touched. cover() has to run first, because the flag count and both
// dividers come from the covered extent. With 16-node blocks, an 80-node cube needs 125 flags.
Canvas::Canvas(qv::Server& server, const qv::VoxelBox& chunk_area, ChunkRoom& room)
    : server(server), area(room.buffer.area()), room_(&room) {
  room.buffer.cover(chunk_area.min, chunk_area.max);
  room.copied.assign(area.volume() / (qv::kBlockSize * qv::kBlockSize * qv::kBlockSize), 0);
  by_row_ = Divider(static_cast<uint64_t>(area.size_x()));
  by_layer_ = Divider(static_cast<uint64_t>(area.size_y()));
}

// Splits the flat index back into coordinates to find the block it falls in. In an area 80 nodes
// wide and high, index 322820 gives row 4035 and x 20, then z 50 and y 35. With 16-node blocks
// that is block (1, 2, 3), flag (3 * 5 + 2) * 5 + 1 = 86.
const qv::Node& Canvas::cell(size_t i) const {
  constexpr int kB = qv::kBlockSize;
  const size_t row = by_row_.of(i), z = by_layer_.of(row);
  const size_t x = i - row * static_cast<size_t>(area.size_x()), y = row - z * static_cast<size_t>(area.size_y());
  const size_t nx = static_cast<size_t>(area.size_x() / kB), ny = static_cast<size_t>(area.size_y() / kB);
  uint8_t& copied = room_->copied[((z / kB) * ny + y / kB) * nx + x / kB];
  // A block is read once only: a second read would overwrite whatever had been painted into the
  // buffer since the first.
  if (!copied) {
    // As a buffer reads it: the block's nodes, or "ignore" where no block is.
    room_->buffer.read_block(server.map(), qv::block_of(area.min + Vec3s{static_cast<int>(x), static_cast<int>(y),
                                                                          static_cast<int>(z)}));
    copied = 1;
  }
  return room_->buffer.at(i);
}

// Acts only for a canvas built on a ChunkRoom, and skips the write when no node in its buffer
// changed.
void Canvas::write_back(qv::GenerationQueue& gq) {
  if (!room_ || room_->buffer.changed_count() == 0) return;
  gq.write_buffer(room_->buffer);
}

// Drops unknown nodes and indexes past the end; a negative index turned into size_t is huge and is
// caught by the same test. Without p2 the cell keeps the param2 it had.
void Canvas::put_id(size_t i, qv::ContentId id, std::optional<uint8_t> p2) {
  if (id == qv::kContentIgnore || i >= volume()) return;
  if (room_ || buffer_) {
    // The old node is read first so that its other fields survive the change of content. For a
    // room, going through cell() also loads the block before set_at touches it.
    qv::Node n = room_ ? cell(i) : buffer_->at(i);
    n.content = id;
    if (p2) n.param2 = *p2;
    (room_ ? room_->buffer : *buffer_).set_at(i, n);
    return;
  }
  (*data_)[i] = id;
  // The param2 array is touched only when a value is given.
  if (p2) (*param2_)[i] = *p2;
}

// Both ends can come up, as pick() needs. All draws come from the server's one generator, so
// adding, removing or reordering a draw in a painter changes every later result.
int Canvas::whole(int lo, int hi) { return server.pcg().range(lo, hi); }
// The divisor is 2^32, so a 32-bit draw becomes a value from 0 up to but not including 1.
double Canvas::real() { return server.pcg().next() / 4294967296.0; }

// Each input falls into band 0, 1 or 2, and a value equal to a threshold counts as the middle
// band. r matters only when h is in its middle band and t is not low: t above HITET, h in the
// middle and r below LORAN gives kMirkwood.
int braxmapgen_biomes(double t, double h, double r, const BiomeThresholds& k) {
  auto band = [](double v, double lo, double hi) { return v < lo ? 0 : v > hi ? 2 : 1; };
  const int tb = band(t, k.LOTET, k.HITET), hb = band(h, k.LOHUT, k.HIHUT), rb = band(r, k.LORAN, k.HIRAN);
  if (tb == 0) return hb == 0 ? kAngmar : hb == 2 ? kTrollshaws : kSnowplains;
  if (tb == 2) {
    if (hb == 0) return kLorien;
    if (hb == 2) return kFangorn;
    return rb == 0 ? kMirkwood : rb == 2 ? kIronHills : kDunlands;
  }
  if (hb == 0) return kMordor;
  if (hb == 2) return kIthilien;
  return rb == 0 ? kShire : rb == 2 ? kRohan : kGondor;
}

namespace {

struct Pick {
  const char* node;
  int shape;  // -1: the byte is left
};

// One draw with equal odds for each choice; the list must not be empty. Of the nine farming
// plants, a draw of 9 takes the last, cabbage, whose shape of -1 leaves param2 alone.
void pick(Canvas& c, size_t i, std::initializer_list<Pick> choices) {
  const Pick& p = *(choices.begin() + (c.whole(1, static_cast<int>(choices.size())) - 1));
  c.put_index(i, p.node, p.shape < 0 ? std::nullopt : std::optional<uint8_t>(static_cast<uint8_t>(p.shape)));
}

}  // namespace

void braxmapgen_grass(Canvas& c, size_t i) {
  pick(c, i, {{"default:grass_1", 40}, {"default:grass_2", 40}, {"default:grass_3", 40}, {"default:grass_4", 40},
              {"default:grass_5", 40}});
}
void braxmapgen_lorien_grass(Canvas& c, size_t i) {
  pick(c, i, {{"braxplants:lorien_grass_1", 40}, {"braxplants:lorien_grass_2", 40}, {"braxplants:lorien_grass_3", 40},
              {"braxplants:lorien_grass_4", 40}});
}
void braxmapgen_farmingplants(Canvas& c, size_t i) {
  pick(c, i, {{"braxplants:pipeweed_wild", 34}, {"braxplants:barley_wild", 3}, {"braxplants:corn_wild", 3},
              {"braxplants:potato_wild", 40}, {"braxplants:mushroom_wild", 9}, {"braxplants:berries_wild", 34},
              {"braxplants:turnips_wild", 40}, {"braxplants:tomatoes_wild", 10}, {"braxplants:cabbage_wild", -1}});
}
void braxmapgen_ithildinplants(Canvas& c, size_t i) {
  pick(c, i, {{"braxplants:asphodel", 40}, {"braxplants:anemones", 40}, {"braxplants:eglantive", 40}, {"braxplants:iris", 40}});
}
void braxmapgen_lorienplants(Canvas& c, size_t i) {
  pick(c, i, {{"braxplants:elanor", 10}, {"braxplants:lissuin", 41}, {"braxplants:niphredil", 8}});
}
// Rarity is not decided here: each call picks one of the two plants at even odds.
void braxmapgen_farmingrareplants(Canvas& c, size_t i) {
  pick(c, i, {{"braxplants:athelas", 2}, {"braxplants:melon_wild", -1}});
}

// One to four stalks, with y as the lowest: a draw of 3 fills y to y + 3.
void braxmapgen_papyrus(Canvas& c, int x, int y, int z) {
  const int height = 1 + c.whole(0, 3);
  for (int k = 0; k < height; ++k) c.put(x, y + k, z, "default:papyrus", 3);
}

// (x, y, z) is the lowest corner; the building takes 8 by 7 by 10 nodes from there.
void braxmapgen_elf_workshop(Canvas& c, int x, int y, int z) {
  auto stone = [&](int i, int j, int k) {
    c.put(x + i, y + j, z + k, c.whole(1, 3) == 1 ? "default:cracked_stonebrick" : "default:stonebrick");
  };
  // The first matching rule wins and returns, so order matters: pillars claim their corners before
  // any furniture. Whatever no rule claims becomes air, which also clears terrain out of the room.
  auto inside = [&](int i, int j, int k) {
    auto at = [&](int a, int b) { return i == a && k == b; };
    auto put = [&](std::string_view n, std::optional<uint8_t> p2 = std::nullopt) { c.put(x + i, y + j, z + k, n, p2); };
    if ((i == 1 || i == 6) && (k == 1 || k == 8)) return put("braxblocks:mallorn_pillar");
    if (j == 4 && (at(1, 2) || at(1, 7))) return put("braxblocks:elf_torch", 3);
    if (j == 4 && (at(6, 2) || at(6, 7))) return put("braxblocks:elf_torch", 2);
    if (j == 1) {
      // Spawner nodes turn into the real furnace or chest later and keep their param2, so the
      // facing is fixed here.
      if (at(1, 2)) return put("braxmapgen:furnace_spawner", 3);
      if (at(1, 3) || at(1, 4)) return put("braxmapgen:dual_furnace_spawner", 3);
      if (at(1, 5)) return put("braxmapgen:ringsilver_furnace_spawner", 3);
      if (at(1, 7)) return put("braxmapgen:ring_chest_spawner", 3);
      // The draw is made only at the matching spot; if it fails, the cell falls through to air.
      if (at(6, 3) && c.whole(1, 2) == 1) return put("braxblocks:mallorn_table");
      if (at(6, 2) && c.whole(1, 3) == 1) return put("braxblocks:mallorn_chair", 2);
      if (at(6, 4) && c.whole(1, 3) == 1) return put("braxblocks:mallorn_chair");
      // The bed's second half goes to i = 4, a column the loop has already cleared. With i running
      // downwards, the later air write would erase it.
      if (at(5, 8) && c.whole(1, 4) == 1) {
        put("braxblocks:bed_top_blue", 1);
        c.put(x + 4, y + j, z + 8, "braxblocks:bed_bottom_blue", 1);
        return;
      }
    }
    put("air");
  };
  for (int j = 0; j <= 6; ++j)
    for (int i = 0; i <= 7; ++i)
      for (int k = 0; k <= 9; ++k) {
        if (j == 0) c.put(x + i, y, z + k, i == 1 && k == 6 ? "default:water_source" : "braxblocks:marble_brick");
        else if (j == 6 || i == 0 || i == 7 || k == 0 || k == 9) stone(i, j, k);
        else inside(i, j, k);
      }
}

// ---- trees ----
namespace {

bool four_in_five(Canvas& c) { return c.whole(1, 5) != 1; }

// The fruit-or-leaf draw: the fruit on one value of 48, else the leaf on two values of 3.
void fruit_or_leaf(Canvas& c, int x, int y, int z, const char* leaf, const char* fruit) {
  // About 2% of cells get fruit and 65% a leaf; the remaining third keep what was there. The
  // second draw happens only when the first misses.
  if (c.whole(1, 48) == 1) return c.put(x, y, z, fruit);
  if (c.whole(1, 3) != 1) c.put(x, y, z, leaf);
}

// Each crown layer sits one above the trunk node of its step, so the next step's trunk replaces
// the layer's centre. Only the top layer, y + 5, can keep a leaf there.
void square_crown_tree(Canvas& c, int x, int y, int z, const char* trunk, const char* leaf, const char* fruit) {
  for (int h = -2; h <= 4; ++h) {
    if (h >= 1)
      for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz) fruit_or_leaf(c, x + dx, y + h + 1, z + dz, leaf, fruit);
    c.put(x, y + h, z, trunk);
  }
}

// Each crown is one 5 by 5 layer whose leaves are lifted by 0 or 1, so it spreads over two
// heights. A crown at hi can therefore reach hi + 1.
void layered_tree(Canvas& c, int x, int y, int z, const char* trunk, int lo, int hi, const char* leaf,
                  std::initializer_list<int> crowns) {
  for (int h = lo; h <= hi; ++h) {
    for (int crown : crowns)
      if (h == crown)
        for (int dx = -2; dx <= 2; ++dx)
          for (int dz = -2; dz <= 2; ++dz)
            if (four_in_five(c)) c.put(x + dx, y + h + c.whole(0, 1), z + dz, leaf);
    c.put(x, y + h, z, trunk);
  }
}

void spire_tree(Canvas& c, int x, int y, int z, const char* trunk, const char* leaf, bool snow) {
  auto leaf_at = [&](int dx, int h, int dz) {
    c.put(x + dx, y + h, z + dz, leaf);
    if (snow) c.put(x + dx, y + h + 1, z + dz, "default:snow");
  };
  // Rings two nodes out come at heights 3, 6, 9 and 12, and a 3 by 3 layer without its centre
  // right above each. Snow from a ring lands beside that smaller layer, so neither overwrites the
  // other. The lower limits on h keep leaves off the buried trunk.
  for (int h = -4; h <= 13; ++h) {
    if (h >= 3 && h % 3 == 0)
      for (int dx = -2; dx <= 2; ++dx)
        for (int dz = -2; dz <= 2; ++dz)
          if ((std::abs(dx) == 2 || std::abs(dz) == 2) && four_in_five(c)) leaf_at(dx, h, dz);
    if (h >= 4 && h % 3 == 1)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
          if ((dx || dz) && c.whole(1, 7) != 1) leaf_at(dx, h, dz);
    c.put(x, y + h, z, trunk);
  }
  c.put(x, y + 14, z, leaf);
  c.put(x, y + 15, z, leaf);
  if (snow) c.put(x, y + 16, z, "default:snow");
}

void burnedtree(Canvas& c, int x, int y, int z) {
  for (int h = -2; h <= 4; ++h) c.put(x, y + h, z, "default:tree");
  for (int dx = -2; dx <= 2; ++dx) c.put(x + dx, y + 2, z, "default:tree");
  c.put(x - 2, y + 3, z, "default:tree");
  c.put(x + 2, y + 3, z, "default:tree");
}

// t is 7 or 8, and the lift can take the top crown to y + 9. Leaf and fruit are the same node
// here, so about 67% of crown cells are filled.
void whitetree(Canvas& c, int x, int y, int z) {
  const int t = 6 + c.whole(1, 2);
  for (int h = -2; h <= t; ++h) {
    if (h == t - 4 || h == t - 2 || h == t)
      for (int dx = -3; dx <= 3; ++dx)
        for (int dz = -3; dz <= 3; ++dz)
          fruit_or_leaf(c, x + dx, y + h + c.whole(0, 1), z + dz, "braxplants:whiteleaf", "braxplants:whiteleaf");
    // These arms lie at height t but are set one step early, so the top crown may replace some of
    // them with leaves.
    if (h == t - 1)
      for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {2, 0}, {-2, 0}, {0, 1}, {0, -1}, {0, 2}, {0, -2}})
        c.put(x + dx, y + t, z + dz, "default:tree");
    c.put(x, y + h, z, "default:tree");
  }
}

void young_mallorn(Canvas& c, int x, int y, int z) {
  for (int h = 0; h <= 7; ++h) {
    if (h == 5 || h == 7)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
          const int lift = c.whole(0, 1);
          // Leaves thin out away from the trunk: an edge cell is skipped 1 time in 24, a corner 2
          // in 24. The lift is drawn even for skipped cells.
          if (c.real() > (std::abs(dx) + std::abs(dz)) / 24.0) c.put(x + dx, y + h + lift, z + dz, "braxplants:mallornleaf");
        }
    c.put(x, y + h, z, "braxplants:mallorntree_young");
  }
}

void jungletree2(Canvas& c, int x, int y, int z) {
  for (int h = -3; h <= 7; ++h) {
    // The single trunk stops at y + 5 and forks into four diagonal limbs. The leaves fall at y + 7
    // and y + 8, and the outer limbs, set afterwards, cut through them.
    if (h == 6) {
      for (int dx = -4; dx <= 4; ++dx)
        for (int dz = -4; dz <= 4; ++dz)
          if (c.whole(1, 20) != 1) c.put(x + dx, y + 6 + c.whole(1, 2), z + dz, "braxplants:mirkleaf");
      for (int dx : {-1, 1})
        for (int dz : {-1, 1}) c.put(x + dx, y + 6, z + dz, "default:jungletree");
    } else if (h == 7) {
      for (int dx : {-2, 2})
        for (int dz : {-2, 2}) c.put(x + dx, y + 7, z + dz, "default:jungletree");
    } else {
      c.put(x, y + h, z, "default:jungletree");
    }
  }
}

void giant_mallorn(Canvas& c, int x, int y, int z) {
  const char* wood = "braxplants:mallorntree";
  const char* leaf = "braxplants:mallornleaf";
  // With top at 25, mid is 12: the lower leaf layers are at 9 to 11, the middle ones at 16 and 17,
  // the crown from 22 to 25.
  const int top = c.whole(25, 30), mid = top / 2, lowest = c.whole(-4, -2);
  auto square = [&](int h, int lo, int hi) {
    for (int dx = lo; dx <= hi; ++dx)
      for (int dz = lo; dz <= hi; ++dz)
        if (four_in_five(c)) c.put(x + dx, y + h, z + dz, leaf);
  };
  constexpr std::pair<int, int> kRoots[] = {{0, -1}, {-1, 1}, {1, 2}, {2, 0}};
  constexpr std::pair<int, int> kOuter[] = {{0, -2}, {-2, 1}, {1, 3}, {3, 0}};
  for (int h = lowest; h <= top; ++h) {
    // The trunk is two nodes wide, so two offset squares make up the crown. Where they overlap a
    // cell gets two chances, 24 in 25 instead of 4 in 5.
    if (h >= top - 3) {
      square(h, -3, 2);
      square(h, -1, 4);
    }
    if (h == mid + 4 || h == mid + 5) square(h, -1, 2);
    if (h >= mid - 3 && h <= mid - 1) square(h, -2, 3);
    // Drawn anew at each height: roots are certain up to y - 1, have even odds at y and cannot
    // occur above.
    if (h <= c.whole(-1, 0)) {
      for (auto [dx, dz] : kRoots) c.put(x + dx, y + h, z + dz, wood);
    } else if (h == top - 2) {
      // Limbs follow the leaves of the same height, so wood wins.
      for (auto [dx, dz] : kRoots) c.put(x + dx, y + h, z + dz, wood);
      for (auto [dx, dz] : kOuter) c.put(x + dx, y + h, z + dz, wood);
    }
    if (h >= -1 && h <= top - 1)
      for (int dx = 0; dx <= 1; ++dx)
        for (int dz = 0; dz <= 1; ++dz) c.put(x + dx, y + h, z + dz, wood);
  }
}

void beech(Canvas& c, int x, int y, int z) {
  const int t = 10 + c.whole(1, 3);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz) {
      // One draw decides an offset for the whole tree: if it fails, its 26 leaves are missing from
      // every tier. A corner offset fails 4 times in 24.
      if (!(c.real() > (std::abs(dx) + std::abs(dz)) / 24.0)) continue;
      // Outer offsets sit up to two nodes lower, which gives each tier a domed shape.
      const int d = t - std::max(std::abs(dx), std::abs(dz));
      auto leaf = [&](int ox, int h, int oz) { c.put(x + dx + ox, y + h, z + dz + oz, "braxplants:beechleaf"); };
      auto with_copies = [&](int h, int s) {
        leaf(0, h, 0);
        leaf(s, h, 0), leaf(-s, h, 0), leaf(0, h, s), leaf(0, h, -s);
      };
      leaf(0, d + 7, 0);
      with_copies(d + 4, 2);
      with_copies(d + 1, 3);
      with_copies(d - 2, 3);
      with_copies(d - 5, 4);
      with_copies(d - 8, 4);
    }
  // The trunk comes last because the shifted copies also put leaves in its column.
  for (int h = -3; h <= t; ++h) c.put(x, y + h, z, "default:tree");
}

void mirktree(Canvas& c, int x, int y, int z) {
  const int top = c.whole(6, 8), lowest = c.whole(-4, -2);
  for (int h = lowest; h <= top; ++h) {
    if (h >= top - 2) {
      for (int dx = -3; dx <= 4; ++dx)
        for (int dz = -3; dz <= 4; ++dz)
          if (four_in_five(c)) c.put(x + dx, y + h, z + dz, "braxplants:mirkleaf");
    } else if (h <= c.whole(-1, 0)) {
      for (auto [dx, dz] : {std::pair{-1, -1}, {-1, 2}, {2, -1}, {2, 2}}) c.put(x + dx, y + h, z + dz, "default:jungletree");
    }
    if (h == top - 2)
      for (auto [dx, dz] : {std::pair{0, -1}, {-1, 1}, {1, 2}, {2, 0}, {0, -2}, {-2, 1}, {1, 3}, {3, 0}})
        c.put(x + dx, y + h, z + dz, "default:jungletree");
    if (h >= -1 && h <= top - 2)
      for (int dx = 0; dx <= 1; ++dx)
        for (int dz = 0; dz <= 1; ++dz) c.put(x + dx, y + h, z + dz, "default:jungletree");
  }
}

// Giving the same node as leaf and fruit, as the alder entry does, makes a crown without fruit.
#define SQUARE(fn, trunk, leaf, fruit) \
  [](Canvas& c, int x, int y, int z) { square_crown_tree(c, x, y, z, trunk, leaf, fruit); }

}  // namespace

// The four numbers are the painter's reach from its origin, sideways and then vertically, for the
// largest random result: beech has t up to 13 plus 7, hence 20. Change them together with the
// painter.
const std::vector<VoxelTree>& voxel_trees() {
  static const std::vector<VoxelTree> trees = {
      {"braxmapgen_burnedtree", burnedtree, -2, 2, -2, 4},
      {"braxmapgen_appletree", SQUARE(apple, "default:tree", "default:leaves", "default:apple"), -2, 2, -2, 5},
      {"braxmapgen_plumtree", SQUARE(plum, "default:tree", "braxplants:plumleaf", "braxplants:plum"), -2, 2, -2, 5},
      {"braxmapgen_rowantree", SQUARE(rowan, "default:tree", "braxplants:rowanleaf", "braxplants:rowanberry"), -2, 2, -2, 5},
      {"braxmapgen_culumaldatree",
       SQUARE(culumalda, "default:tree", "braxplants:culumaldaleaf", "braxplants:yellowflowers"), -2, 2, -2, 5},
      {"braxmapgen_yavannamiretree",
       SQUARE(yavannamire, "default:tree", "braxplants:yavannamireleaf", "braxplants:yavannamirefruit"), -2, 2, -2, 5},
      {"braxmapgen_defaulttree", SQUARE(default, "default:tree", "default:leaves", "default:leaves"), -2, 2, -2, 5},
      {"braxmapgen_aldertree", SQUARE(alder, "braxplants:aldertree", "braxplants:alderleaf", "braxplants:alderleaf"), -2, 2, -2, 5},
      {"braxmapgen_lebethrontree",
       SQUARE(lebethron, "braxplants:lebethrontree", "braxplants:lebethronleaf", "braxplants:lebethronleaf"), -2, 2, -2, 5},
      {"braxmapgen_whitetree", whitetree, -3, 3, -2, 9},
      {"braxmapgen_birchtree",
       [](Canvas& c, int x, int y, int z) { layered_tree(c, x, y, z, "braxplants:birchtree", -5, 12, "braxplants:birchleaf", {8, 11}); },
       -2, 2, -5, 12},
      {"braxmapgen_elmtree",
       [](Canvas& c, int x, int y, int z) { layered_tree(c, x, y, z, "default:tree", -5, 25, "braxplants:elmleaf", {11, 18, 24}); },
       -2, 2, -5, 25},
      {"braxmapgen_mallornsmalltree",
       [](Canvas& c, int x, int y, int z) {
         // The crown at 15 is also the trunk's top, so a lifted leaf reaches 16, one above hi.
         layered_tree(c, x, y, z, "braxplants:mallorntree", -5, 15, "braxplants:mallornleaf", {11, 15});
       },
       -2, 2, -5, 16},
      {"braxmapgen_young_mallorn", young_mallorn, -1, 1, 0, 8},
      {"braxmapgen_jungletree",
       [](Canvas& c, int x, int y, int z) { layered_tree(c, x, y, z, "default:tree", -2, 5, "default:leaves", {4}); }, -2, 2, -2, 5},
      {"braxmapgen_jungletree2", jungletree2, -4, 4, -3, 8},
      {"braxmapgen_pinetree",
       [](Canvas& c, int x, int y, int z) { spire_tree(c, x, y, z, "braxplants:pinetree", "braxplants:pineleaf", true); },
       -2, 2, -4, 16},
      {"braxmapgen_firtree",
       [](Canvas& c, int x, int y, int z) { spire_tree(c, x, y, z, "braxplants:pinetree", "braxplants:firleaf", true); },
       -2, 2, -4, 16},
      {"braxmapgen_oaktree",
       [](Canvas& c, int x, int y, int z) { spire_tree(c, x, y, z, "default:tree", "default:leaves", false); }, -2, 2, -4, 15},
      {"braxmapgen_mallorntree", giant_mallorn, -3, 4, -4, 30},
      {"braxmapgen_beechtree", beech, -6, 6, -3, 20},
      {"braxmapgen_mirktree", mirktree, -3, 4, -4, 8},
  };
  return trees;
}

// Names must match exactly, prefix included; an unknown one gives nullptr. The pointer stays valid
// because the table is static and const.
const VoxelTree* voxel_tree(std::string_view name) {
  for (const VoxelTree& t : voxel_trees())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace fernholt::braxmapgen
