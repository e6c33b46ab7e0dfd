// Wild crops on grassy land of new map chunks: one list for the "v6" generator, one for the others.
#include "engine/mapgen/generation_queue.h"
#include "engine/mapgen/registry.h"
#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming {

namespace {

// Registers wild crops as map decorations, choosing one of two tables by the name of the map
// generator. Each row becomes one decoration on grassy dirt within its height range. Crops set
// down in a stage that still grows are picked up later by the backup pass.
struct WildCrop {
  const char* node;
  int y_min, y_max;
  bool beside_water;
};
// Here carrots, melons and pumpkins need water beside them and reach up to 20 or 30; the other
// table drops that condition and stops them at 6.
constexpr WildCrop kMgv6[] = {
    {"farming:potato_3", 15, 40, false}, {"farming:carrot_8", 1, 30, true},   {"farming:corn_7", 12, 22, false},
    {"farming:corn_8", 10, 20, false},   {"farming:melon_8", 1, 20, true},    {"farming:pumpkin_8", 1, 20, true},
    {"farming:grapebush", 25, 45, false},
};
constexpr WildCrop kMgv7[] = {
    {"farming:potato_3", 15, 40, false}, {"farming:carrot_8", 1, 6, false},  {"farming:corn_7", 12, 22, false},
    {"farming:corn_8", 10, 20, false},   {"farming:melon_8", 1, 6, false},   {"farming:pumpkin_8", 1, 6, false},
    {"farming:grapebush", 25, 45, false},
};

// The array length is deduced, so rows can be added to either table without changing a count.
template <size_t N>
void register_list(Server& server, const WildCrop (&rows)[N]) {
  for (const WildCrop& c : rows) {
    qv::DecorationDef d{.place_on = {"default:dirt_with_grass", "default:dirt_with_grass2", "default:dirt_with_grass3"},
                        .sidelen = 16,
                        .noise_params = qv::NoiseParams{.offset = 0, .scale = 0.006f, .spread = {100, 100, 100},
                                                        .seed = 329, .octaves = 3, .persistence = 0.6f},
                        .y_min = c.y_min,
                        .y_max = c.y_max,
                        .decoration = {c.node}};
    // Without this block the decoration has no neighbour condition; with it, at least one water
    // node must be near.
    if (c.beside_water) {
      d.spawn_by = {"group:water"};
      d.num_spawn_by = 1;
    }
    server.mapgen().register_decoration(std::move(d));
  }
}

}  // namespace

void register_mgv6_decorations(Server& server) { register_list(server, kMgv6); }
void register_mgv7_decorations(Server& server) { register_list(server, kMgv7); }

void init_mapgen(qv::ModContext& ctx) {
  Server& server = ctx.server();
  // Any generator name other than "v6" gets the second table.
  if (server.generation_queue().settings().mg_name() == "v6")
    register_mgv6_decorations(server);
  else
    register_mgv7_decorations(server);
}

}  // namespace ashenvael::farming
