// The hell realm: the chunk rebuild, the red sky, geysers and water removal, and its ores.
#include "games/Ashenvael/mods/hell/hell.h"

#include <time.h>

#include <cmath>
#include <iostream>

#include "engine/mapgen/generation_queue.h"
#include "engine/random/noise.h"
#include "engine/world/search.h"

namespace ashenvael::hell {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

constexpr const char* kSand = "quivra_mapgen:subrosian_sand";
constexpr const char* kGeyser = "quivra_mapgen:geyser";
constexpr const char* kHellColour = "set player to hell color";

// The vertical spread is half the horizontal one, so the largest cave shapes are wider than they
// are tall. With offset 0 the values fall on both sides of the zero threshold that rebuild_chunk
// uses to choose between cave and sand.
const qv::NoiseParams kCaveNoise{.offset = 0, .scale = 1, .spread = {512, 256, 512}, .seed = 59033, .octaves = 6,
                                 .persistence = 0.63f};

State& state(Server& s) { return s.state<State>(); }

// Processor time of the calling thread in milliseconds: what the console line reports.
double thread_ms() {
  // Only processor time of this thread counts, so waiting and work on other threads are left out.
  // For example, 2 s and 500000 ns give 2000.5 ms.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void print(Server& s, const std::string& line) {
  const State& st = state(s);
  if (st.print)
    st.print(line);
  else
    std::cout << line << std::endl;
}

// Each call prints a console line as well as sending the sky, so callers call it on a change or a
// join, not on each pass.
void red_sky(Server& s, qv::PlayerObject& p) {
  print(s, kHellColour);
  p.set_sky({.bgcolor = {255, 66, 0, 0}, .type = "plain", .clouds = true});
}

void regular_sky(qv::PlayerObject& p) { p.set_sky({.bgcolor = {255, 0, 0, 0}, .type = "regular", .clouds = true}); }

void sky_pass(Server& s, float dtime) {
  State& st = state(s);
  st.sky_color_timer += dtime;
  if (st.sky_color_timer < kSkyInterval) return;
  for (ObjectHandle h : s.objects().get_connected_players()) {
    qv::PlayerObject* p = s.objects().get_player(h);
    if (!p) continue;
    // The lookup inserts false for a name not seen before, which is how an unhandled player comes
    // to count as not having the regular sky. Entries are keyed by name and stay after the player
    // leaves.
    bool& regular = st.regular_sky[p->name()];
    if (in_band(p->get_pos().y)) {
      if (regular) red_sky(s, *p);
      regular = false;
    } else {
      if (!regular) regular_sky(*p);
      regular = true;
    }
  }
  // The timer restarts from zero and drops any overshoot: after a pass at 10.1 s the next one
  // needs another full 10 s.
  st.sky_color_timer = 0;
}

// A player without the flag who joins inside the band would get no red sky from sky_pass, which
// sends it only when the flag is set. This handler covers that case.
void on_join(Server& s, ObjectHandle h) {
  qv::PlayerObject* p = s.objects().get_player(h);
  // The player's flag is left as it is.
  if (p && in_band(p->get_pos().y)) red_sky(s, *p);
}

// Scarcity is given as an edge length and cubed into a volume: 8 becomes 512 and 9 becomes 729.
// Sand is the sole host node, so ores leave cave air and lava alone.
void register_ores(Server& server) {
  const struct {
    const char* ore;
    int scarcity, num, size;
  } ores[] = {{"quivra_mapgen:red_ore", 8, 9, 3}, {"quivra_mapgen:blue_ore", 9, 12, 3}, {"quivra_mapgen:subrosian_stone", 9, 12, 6}};
  for (const auto& o : ores)
    server.mapgen().register_ore({.ore_type = "scatter",
                                  .ore = o.ore,
                                  .wherein = {kSand},
                                  .clust_scarcity = o.scarcity * o.scarcity * o.scarcity,
                                  .clust_num_ores = o.num,
                                  .clust_size = o.size,
                                  .y_min = kBottom,
                                  .y_max = kTop});
}

}  // namespace

void rebuild_chunk(Server& s, Vec3s minp, Vec3s maxp) {
  // Touching the band is enough. A chunk from -20032 to -19953 is rebuilt up to its top, while one
  // starting at -19952 is skipped.
  if (minp.y > kTop || maxp.y < kBottom) return;
  const double started = thread_ms();
  print(s, "Hell generated at (" + std::to_string(minp.x) + " " + std::to_string(minp.y) + " " + std::to_string(minp.z) + ")");
  const auto sand = s.registry().content_id(kSand);
  // The chunk's top decides for the whole chunk. One from -25072 to -24993 gets air even in its
  // part below -25000; the next one down, with its top at -25073, gets lava.
  const auto fill = s.registry().content_id(maxp.y < kLavaLevel ? "default:lava_source" : "air");
  if (!sand || !fill) return;
  // One buffer over the chunk (its blocks are all there: it has just been made), filled from
  // one noise map, the ores run over its arrays, one write-back with light.
  RebuildScratch& work = state(s).rebuild;
  // Both corners are inclusive, hence the + 1: from -32 to 47 is 80 nodes.
  const qv::Vec3s size{static_cast<int16_t>(maxp.x - minp.x + 1), static_cast<int16_t>(maxp.y - minp.y + 1),
                       static_cast<int16_t>(maxp.z - minp.z + 1)};
  // The noise map is built again only when the chunk size changes; otherwise calc_3d reuses it at
  // the new position.
  if (!work.caves || work.caves->size() != size) work.caves.emplace(kCaveNoise, s.seed(), size);
  const std::vector<float>& caves = work.caves->calc_3d(minp.x, minp.y, minp.z);
  qv::VoxelBuffer& vm = work.buffer;
  const qv::VoxelBox& area = vm.read_from_map(s.map(), minp, maxp);
  // The fill below writes every cell of the chunk: the buffer's content is needed only where its
  // area reaches past the chunk. Param2 stays as it was except where an ore sets it.
  if (area.min == minp && area.max == maxp)
    work.content.resize(area.volume());
  else
    work.content = vm.get_data();
  vm.get_param2_data(work.param2);
  size_t ni = 0;
  for (int z = minp.z; z <= maxp.z; ++z)
    for (int y = minp.y; y <= maxp.y; ++y) {
      // The noise covers just the chunk, while the buffer's area may be larger. So ni runs on
      // without gaps in z, y, x order, and the row start is looked up through area.index.
      qv::ContentId* row = work.content.data() + area.index(minp.x, y, z);
      for (int x = 0; x < size.x; ++x, ++ni) row[x] = caves[ni] > 0 ? *fill : *sand;
    }
  // Ores replace sand, so they must run after the fill and before the arrays are handed back to
  // the buffer.
  s.generation_queue().generate_ores(area, work.content, work.param2, minp, maxp);
  vm.set_data(work.content, work.param2);
  vm.write_to_map(s.map());
  const double ms = thread_ms() - started;
  print(s, "Hell generated chunk in " + std::to_string(static_cast<long long>(std::ceil(ms))) + " ms");
}

void maybe_geyser(Server& s, Vec3s pos) {
  if (!in_band(pos.y)) return;
  // One sand node in 500 on average passes this draw, which comes before the two map searches to
  // spare them for the rest.
  if (s.random().random(1, kGeyserChance) != 1) return;
  if (!qv::find_node_near(s.map(), pos, 1, {"air"})) return;
  if (qv::find_node_near(s.map(), pos, 5, {kGeyser})) return;
  s.set_node(pos, {.name = kGeyser});
}

void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  server.register_on_generated([](Server& s, Vec3s minp, Vec3s maxp, uint32_t) { rebuild_chunk(s, minp, maxp); });
  ctx.on(server.events().on_joinplayer, on_join);
  ctx.on(server.events().on_step, sky_pass);
  server.register_block_load_handler({.name = "hell:geysers",
                                      .nodenames = {kSand},
                                      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, float) { maybe_geyser(s, pos); }});
  server.register_block_load_handler({.name = "hell:water_removal",
                                      .nodenames = {"default:water_source", "default:water_flowing"},
                                      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, float) {
                                        // The band's limits are exclusive: water at y -20000 stays
                                        // and water at -20001 becomes air.
                                        if (in_band(pos.y)) s.set_node(pos, {.name = "air"});
                                      }});
  register_ores(server);
}

}  // namespace ashenvael::hell
