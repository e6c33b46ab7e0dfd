// The music's per-step callback: per player, what is near (recounted at most once a second),
// the track it calls for, and the pending track played when none plays.
#include "engine/world/map.h"
#include "games/Ashenvael/mods/music/music.h"

namespace ashenvael::music {

namespace {

constexpr const char* kBossBlocks[] = {"quivra_mapgen:spawn_volvagia", "quivra_mapgen:ganon_spawn",
                                       "quivra_mapgen:spawn_bongo", "quivra_mapgen:spawn_dodongo"};
constexpr const char* kVillageBlocks[] = {"stairs:slab_red", "stairs:slab_blue", "farming:straw"};
constexpr double kRecount = 1;

template <size_t N>
std::vector<qv::ContentId> ids_of(qv::Server& s, const char* const (&names)[N]) {
  std::vector<qv::ContentId> out;
  for (const char* n : names)
    if (auto id = s.registry().content_id(n)) out.push_back(*id);
  return out;
}

bool in(const std::vector<qv::ContentId>& ids, qv::ContentId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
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
    Nearby& n = st.nearby[p->name()];
    if (n.counted_at < 0 || s.game_time() - n.counted_at >= kRecount) {
      n = count_nearby(s, p->get_pos());
      n.counted_at = s.game_time();
    }
    if (auto track = choose(s, n)) st.pending = track;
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
  const std::vector<qv::ContentId> boss = ids_of(s, kBossBlocks), village = ids_of(s, kVillageBlocks);
  Nearby n;
  if (boss.empty() && village.empty()) return n;
  const qv::Vec3s c = qv::round_to_node(pos);
  for (int z = -5; z <= 5; ++z)
    for (int y = -3; y <= 5; ++y)
      for (int x = -5; x <= 5; ++x) {
        const qv::ContentId id = s.map().get_node(c + qv::Vec3s{x, y, z}).content;
        n.boss += in(boss, id);
        n.village += in(village, id);
      }
  return n;
}

void init(qv::ModContext& ctx) {
  if (ctx.settings().get("music").value_or("") == "0") return;
  qv::Server& server = ctx.server();
  server.add_callback(server.events().on_step, [](qv::Server& s, float) { step(s); });
  server.add_callback(server.events().on_leaveplayer,
                      [](qv::Server& s, qv::ObjectHandle player, bool) {
                        if (const qv::PlayerObject* p = s.objects().get_player(player))
                          s.state<State>().nearby.erase(p->name());
                      });
}

}  // namespace ashenvael::music
