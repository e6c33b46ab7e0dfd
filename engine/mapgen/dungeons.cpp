// Dungeons: rooms of cobble walls (mossy cobble in damp spots) joined by corridors with
// stairs, set into stone well below the surface and inside the chunk. Walls and hollows are
// carved only into ground content. Every room's centre is reported as the notice "dungeon".
#include <algorithm>

#include "engine/mapgen/generator.h"

namespace qv {

namespace {

struct Room {
  Vec3s min, max;  // hollow inside, walls one node around
  Vec3s centre() const { return {(min.x + max.x) / 2, min.y, (min.z + max.z) / 2}; }
};

struct DungeonNodes {
  ContentId wall, alt, stair;
};

constexpr int kMaxDungeons = 2;
constexpr int kSurfaceClearance = 6;

class DungeonBuilder {
 public:
  DungeonBuilder(ChunkResult& r, const ResolvedMapgen& res, DungeonNodes nodes, Pcg32& rng)
      : r_(r), res_(res), nodes_(nodes), rng_(rng) {}

  // The hollow box fits inside the chunk with its walls and lies under the surface.
  std::optional<Room> pick_room(const std::vector<Room>& taken) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      int sx = rng_.range(4, 8), sy = rng_.range(3, 5), sz = rng_.range(4, 8);
      Vec3s lo{rng_.range(r_.minp.x + 1, r_.maxp.x - sx - 1), rng_.range(r_.minp.y + 1, r_.maxp.y - sy - 1),
               rng_.range(r_.minp.z + 1, r_.maxp.z - sz - 1)};
      Room room{lo, lo + Vec3s{sx - 1, sy - 1, sz - 1}};
      Vec3s c = room.centre();
      int surface = r_.heightmap[static_cast<size_t>(c.z - r_.minp.z) * kChunkSize + (c.x - r_.minp.x)];
      if (room.max.y + kSurfaceClearance > surface) continue;
      if (!res_.is_ground(r_.buf.get(c))) continue;
      auto overlaps = [&](const Room& o) {
        return room.min.x <= o.max.x + 2 && o.min.x <= room.max.x + 2 && room.min.y <= o.max.y + 2 &&
               o.min.y <= room.max.y + 2 && room.min.z <= o.max.z + 2 && o.min.z <= room.max.z + 2;
      };
      if (std::any_of(taken.begin(), taken.end(), overlaps)) continue;
      return room;
    }
    return std::nullopt;
  }

  void build_walls(const Room& room) {
    for (int z = room.min.z - 1; z <= room.max.z + 1; ++z)
      for (int y = room.min.y - 1; y <= room.max.y + 1; ++y)
        for (int x = room.min.x - 1; x <= room.max.x + 1; ++x) wall({x, y, z});
  }

  void hollow(Vec3s lo, Vec3s hi) {
    for (int z = lo.z; z <= hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) carve({x, y, z});
  }

  // An L-shaped corridor two nodes high from a to b, climbing one node per step with a stair. A
  // stair's high step is level with the upper floor and faces away from the lower corridor: going
  // up, the stair lies under the new, higher place facing onwards; going down, it lies under the
  // place left behind, turned by 2.
  void corridor(Vec3s a, Vec3s b) {
    Vec3s p = a;
    auto step_towards = [&](int16_t& coord, int target, uint8_t facing) {
      while (coord != target) {
        const Vec3s before = p;
        coord = static_cast<int16_t>(coord + (target > coord ? 1 : -1));
        const int climb = b.y > p.y ? 1 : b.y < p.y ? -1 : 0;
        p.y = static_cast<int16_t>(p.y + climb);
        lay_corridor(p);
        if (climb > 0) lay_stair(p + Vec3s{0, -1, 0}, facing);
        if (climb < 0) lay_stair(before + Vec3s{0, -1, 0}, static_cast<uint8_t>((facing + 2) % 4));
      }
    };
    step_towards(p.x, b.x, b.x > a.x ? 1 : 3);
    step_towards(p.z, b.z, b.z > a.z ? 0 : 2);
  }

 private:
  bool inside(Vec3s p) const { return r_.buf.chunk.contains(p); }

  void wall(Vec3s p) {
    if (!inside(p)) return;
    size_t i = r_.buf.area.index(p);
    if (!res_.is_ground(r_.buf.content[i])) return;
    // Damp spots: mossy cobble by a fixed hash, so a dungeon looks the same however it is made.
    bool damp = (combine_seed(r_.blockseed, p) & 7) < 2;
    r_.buf.content[i] = damp ? nodes_.alt : nodes_.wall;
  }

  void carve(Vec3s p) {
    if (!inside(p)) return;
    size_t i = r_.buf.area.index(p);
    ContentId c = r_.buf.content[i];
    if (res_.is_ground(c) || c == nodes_.wall || c == nodes_.alt || c == nodes_.stair) r_.buf.content[i] = kContentAir;
  }

  void lay_corridor(Vec3s p) {
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 2; ++dy)
        for (int dx = -1; dx <= 1; ++dx) wall(p + Vec3s{dx, dy, dz});
    carve(p);
    carve(p + Vec3s{0, 1, 0});
  }

  void lay_stair(Vec3s floor, uint8_t facing) {
    if (!inside(floor) || nodes_.stair == kContentAir) return;
    size_t i = r_.buf.area.index(floor);
    r_.buf.content[i] = nodes_.stair;
    r_.buf.param2[i] = facing;
  }

  ChunkResult& r_;
  const ResolvedMapgen& res_;
  DungeonNodes nodes_;
  Pcg32& rng_;
};

}  // namespace

void ChunkGenerator::dungeons(ChunkResult& r) {
  int lowest_surface = *std::min_element(r.heightmap.begin(), r.heightmap.end());
  if (r.minp.y + kSurfaceClearance + 8 > lowest_surface) return;
  Pcg32 rng(hash_seed(r.blockseed, 0xd0d0), 0x3d);
  // The biome at the chunk's centre column decides the dungeon's nodes.
  DungeonNodes nodes{ctx_.mg.cobble, ctx_.mg.mossycobble, ctx_.mg.stair_cobble};
  uint8_t biome = r.biomemap[static_cast<size_t>(kChunkSize / 2) * kChunkSize + kChunkSize / 2];
  if (biome != kNoBiome) {
    const ResolvedBiome& b = ctx_.res->biomes[biome];
    if (b.dungeon != kNoContent) nodes = {b.dungeon, b.dungeon, b.dungeon};
    if (b.dungeon_alt != kNoContent) nodes.alt = b.dungeon_alt;
    if (b.dungeon_stair != kNoContent) nodes.stair = b.dungeon_stair;
  }
  int count = rng.range(0, kMaxDungeons);
  auto& notice = r.notices["dungeon"];
  for (int d = 0; d < count; ++d) {
    DungeonBuilder builder(r, *ctx_.res, nodes, rng);
    std::vector<Room> rooms;
    int want = rng.range(2, 6);
    for (int i = 0; i < want * 2 && static_cast<int>(rooms.size()) < want; ++i)
      if (auto room = builder.pick_room(rooms)) rooms.push_back(*room);
    if (rooms.empty()) continue;
    for (const Room& room : rooms) builder.build_walls(room);
    for (size_t i = 1; i < rooms.size(); ++i) builder.corridor(rooms[i - 1].centre(), rooms[i].centre());
    for (const Room& room : rooms) {
      builder.hollow(room.min, room.max);
      notice.push_back(room.centre());
    }
  }
  if (notice.empty()) r.notices.erase("dungeon");
}

}  // namespace qv
