// The music's per-step callback: per player, what is near (counted again when the box moved or a
// node in its blocks changed), the track it calls for, and the pending track played when none plays.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/world/map.h"
#include "games/Ashenvael/mods/music/music.h"

namespace ashenvael::music {

namespace {

constexpr const char* kBossBlocks[] = {"quivra_mapgen:spawn_volvagia", "quivra_mapgen:ganon_spawn",
                                       "quivra_mapgen:spawn_bongo", "quivra_mapgen:spawn_dodongo"};
constexpr const char* kVillageBlocks[] = {"stairs:slab_red", "stairs:slab_blue", "farming:straw"};
constexpr qv::Vec3s kBoxLow{-5, -3, -5}, kBoxHigh{5, 5, 5};

enum Kind : uint8_t { kOther = 0, kBoss = 1, kVillage = 2 };

// What each content id counts as, known once the registry is frozen; a table indexed by content
// id, so that a count reads one byte per node.
struct Kinds {
  std::vector<uint8_t> of;  // by content id
  Kind at(qv::ContentId id) const { return id < of.size() ? static_cast<Kind>(of[id]) : kOther; }
  bool any_in(const qv::MapBlock& b) const {
    for (qv::ContentId id : b.contents())
      if (at(id) != kOther) return true;
    return false;
  }
};

template <size_t N>
void mark(qv::Server& s, Kinds& k, const char* const (&names)[N], Kind kind) {
  for (const char* n : names)
    if (auto id = s.registry().content_id(n)) {
      if (k.of.size() <= *id) k.of.resize(*id + 1, kOther);
      k.of[*id] = kind;
    }
}

const Kinds& kinds(qv::Server& s) {
  struct Memo {
    std::optional<Kinds> kinds;
  };
  Memo& m = s.state<Memo>();
  if (!m.kinds) {
    m.kinds.emplace();
    mark(s, *m.kinds, kBossBlocks, kBoss);
    mark(s, *m.kinds, kVillageBlocks, kVillage);
  }
  return *m.kinds;
}

// The blocks a box from `low` to `high` touches (at most two along each axis), x fastest.
template <typename Fn>
void for_each_block(qv::Vec3s low, qv::Vec3s high, Fn&& fn) {
  const qv::BlockPos a = qv::block_of(low), b = qv::block_of(high);
  for (int z = a.p.z; z <= b.p.z; ++z)
    for (int y = a.p.y; y <= b.p.y; ++y)
      for (int x = a.p.x; x <= b.p.x; ++x) fn(qv::BlockPos{qv::Vec3s{x, y, z}});
}

std::array<BlockStamp, 8> stamps(qv::Server& s, qv::Vec3s low, qv::Vec3s high) {
  std::array<BlockStamp, 8> out{};
  size_t i = 0;
  for_each_block(low, high, [&](qv::BlockPos bp) {
    const qv::MapBlock* b = s.map().get_block(bp);
    if (b) out[i] = {b->serial(), b->content_version()};
    ++i;
  });
  return out;
}

// Reads only the blocks that hold a counted content, a row of x at a time; unloaded nodes count
// as nothing.
Nearby count_box(qv::Server& s, qv::Vec3s low, qv::Vec3s high) {
  const Kinds& k = kinds(s);
  Nearby n;
  for_each_block(low, high, [&](qv::BlockPos bp) {
    const qv::MapBlock* b = s.map().get_block(bp);
    if (!b || !k.any_in(*b)) return;
    const qv::Vec3s origin = qv::block_origin(bp), end = origin + qv::Vec3s{15, 15, 15};
    const int x0 = std::max(low.x, origin.x), x1 = std::min(high.x, end.x);
    const qv::Node* nodes = b->data();
    for (int z = std::max(low.z, origin.z); z <= std::min(high.z, end.z); ++z)
      for (int y = std::max(low.y, origin.y); y <= std::min(high.y, end.y); ++y) {
        const qv::Node* row = nodes + qv::block_index(qv::Vec3s{x0, y, z});
        for (int i = 0; i <= x1 - x0; ++i) {
          const Kind kind = k.at(row[i].content);
          n.boss += kind == kBoss;
          n.village += kind == kVillage;
        }
      }
  });
  return n;
}

// What is near the player now: the last count while its box and blocks are as they were.
const Nearby& nearby(qv::Server& s, Count& c, qv::Vec3f pos) {
  const qv::Vec3s centre = qv::round_to_node(pos);
  const qv::Vec3s low = centre + kBoxLow, high = centre + kBoxHigh;
  const std::array<BlockStamp, 8> now = stamps(s, low, high);
  if (c.corner == low && c.blocks == now) return c.nearby;
  c = {count_box(s, low, high), low, now};
  return c.nearby;
}

std::optional<Track> choose(qv::Server& s, const Nearby& n) {
  if (n.boss > 0) return kBossTrack;
  if (n.village > 5 && s.random().random(1, kVillageChance) == 1) return kVillageTrack;
  if (s.random().random(1, kAmbientChance) == 1) return kAmbientTrack;
  return std::nullopt;
}

void step(qv::Server& s) {
  State& st = s.state<State>();
  for (qv::ObjectHandle ref : s.objects().get_connected_players()) {
    const qv::PlayerObject* p = s.objects().get_player(ref);
    if (!p) continue;
    if (auto track = choose(s, nearby(s, st.counts[p->name()], p->get_pos()))) st.pending = track;
    if (!st.pending || st.playing) continue;
    const Track t = *st.pending;
    s.objects().sound_play({t.name, t.gain}, {.to_player = p->name(), .gain = t.gain});
    st.playing = true;
    st.pending.reset();
    s.after(t.length, [](qv::Server& srv) { srv.state<State>().playing = false; });
  }
}

}  // namespace

Nearby count_nearby(qv::Server& s, qv::Vec3f pos) {
  const qv::Vec3s centre = qv::round_to_node(pos);
  return count_box(s, centre + kBoxLow, centre + kBoxHigh);
}

void init(qv::ModContext& ctx) {
  if (ctx.settings().get("music").value_or("") == "0") return;
  qv::Server& server = ctx.server();
  server.add_callback(server.events().on_step, [](qv::Server& s, float) { step(s); });
  server.add_callback(server.events().on_leaveplayer,
                      [](qv::Server& s, qv::ObjectHandle player, bool) {
                        if (const qv::PlayerObject* p = s.objects().get_player(player))
                          s.state<State>().counts.erase(p->name());
                      });
}

}  // namespace ashenvael::music
