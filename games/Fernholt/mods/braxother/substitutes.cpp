// The ground, air and stone substitutes of stored buildings, and the mine entrance.
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxother {

namespace {

using qv::Server;
using qv::Vec3s;

struct GroundSubstitute {
  const char* name;
  const char* description;
  const char* image;
  const char* real;  // what it settles into and drops
  qv::Groups groups;
  qv::NodeSounds sounds;
  // Null for ground that does not melt; the node then gets no FreezeMelt entry at all.
  const char* freezemelt = nullptr;
};

std::vector<GroundSubstitute> ground_substitutes() {
  using namespace fernholt::default_;
  return {
      {"braxother:dirt", "Dirt Substitute", "default_dirt.png", "default:dirt",
       {{"crumbly", 3}, {"soil", 1}, {"not_in_creative_inventory", 1}}, node_sound_dirt_defaults()},
      {"braxother:snow", "Snow Substitute", "default_snow.png", "default:snowblock",
       {{"crumbly", 3}, {"melts", 1}, {"not_in_creative_inventory", 1}},
       node_sound_dirt_defaults({{"footstep", {"default_snow_footstep", 0.25f}}, {"dug", {"default_snow_footstep", 0.75f}}}),
       "default:water_source"},
      {"braxother:mordor_stone", "Mordor Stone Substitute", "braxmapgen_mordor_stone.png", "braxmapgen:mordor_stone",
       {{"cracky", 3}, {"stone", 1}, {"not_in_creative_inventory", 1}}, node_sound_stone_defaults()},
  };
}

// Over air: the six nodes below become the real node, the seventh a new substitute that carries
// the column on.
constexpr int kColumnStep = 7;

// Sets a node where the map is loaded; an unloaded cell is left as it is.
void put(Server& server, Vec3s p, const qv::NodeInfo& node) {
  // "ignore" is the name the engine reports for a position whose map block is not loaded.
  if (server.node_info(p).name != "ignore") server.set_node(p, node);
}

// Only the first node below is tested: the next six are overwritten whatever they hold.
void grow_column(Server& server, Vec3s pos, const std::string& substitute, const std::string& real) {
  if (server.node_info(pos - Vec3s{0, 1, 0}).name != "air") return;
  // A substitute at y = 20 over air puts the real node at 19 to 14 and a new substitute at 13. The
  // old one now has ground below it and stops growing, while the new one goes on at a later run of
  // the handler if it has air below.
  for (int i = 1; i <= kColumnStep; ++i) put(server, pos - Vec3s{0, i, 0}, {i < kColumnStep ? real : substitute, 0, 0});
}

void register_ground_substitute(qv::ModContext& ctx, const GroundSubstitute& row) {
  qv::NodeDef def{.description = row.description, .groups = row.groups, .sounds = row.sounds,
                  .tiles = {row.image}, .drop = row.real};
  if (row.freezemelt) def.ext.set<default_::FreezeMelt>({row.freezemelt});
  if (auto r = ctx.registry().register_node(row.name, def); !r) ctx.server().log().error("braxother: " + r.error);
  const std::string substitute = row.name, real = row.real;
  // The neighbour test is met by air on any side, so grow_column itself checks that the air is
  // below. The lambda holds copies of both names because it outlives this call.
  ctx.server().register_periodic_handler(
      {.label = substitute + " over air", .nodenames = {substitute}, .neighbors = {"air"}, .interval = 5,
       .chance = 1, .action = [substitute, real](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
         grow_column(s, pos, substitute, real);
       }});
  // Growing leaves a substitute at the head of each stretch with its real node right below, so
  // this slower handler finds it and finishes the column. It also settles a substitute set next to
  // real ground.
  ctx.server().register_periodic_handler(
      {.label = substitute + " beside its ground", .nodenames = {substitute}, .neighbors = {real}, .interval = 150,
       .chance = 1, .action = [real](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
         s.set_node(pos, {real, 0, 0});
       }});
}

// ---- the mine entrance ----

constexpr int kShaftMax = 50;
constexpr int kAirAbove = 3;  // the climb ends once more air nodes than this were counted above

// Sets one 3 by 3 layer, x - 1 to x + 1 and z - 3 to z - 1, whatever was there. The column
// straight above the substitute, at pos.z, is left out, so digging does not change the nodes that
// build_mine_entrance counts.
void dig_shaft_level(Server& server, Vec3s pos, int h) {
  const int y = pos.y + h;
  for (int x = pos.x - 1; x <= pos.x + 1; ++x)
    for (int z = pos.z - 3; z <= pos.z - 1; ++z) {
      const Vec3s p{x, y, z};
      qv::NodeInfo node{"air", 0, 0};
      // The ladder is tested first and stands on every level; the two torches face each other
      // across the middle row at h = 3, 6, 9 and so on.
      if (x == pos.x && z == pos.z - 3) node = {"default:ladder", 0, 2};
      else if (h % 3 == 0 && z == pos.z - 2 && x == pos.x - 1) node = {"default:torch", 0, 3};
      else if (h % 3 == 0 && z == pos.z - 2 && x == pos.x + 1) node = {"default:torch", 0, 2};
      put(server, p, node);
    }
}

// The hut is 5 by 5, with its floor at top - 4 and its roof at top. With top = 14 the floor is at
// 10, the door at 11 and 12, and the roof at 14, all relative to pos.y. The inner 3 by 3 is not
// cleared here: it is the shaft's own cells, so the levels must be dug first.
void build_hut(Server& server, Vec3s pos, int top) {
  const int t = pos.y + top;
  for (int x = pos.x - 2; x <= pos.x + 2; ++x)
    for (int z = pos.z - 4; z <= pos.z; ++z) {
      // This one floor cell stays a ladder so that the shaft can still be climbed into the hut.
      const bool floor_ladder = x == pos.x && z == pos.z - 3;
      put(server, {x, t - 4, z}, floor_ladder ? qv::NodeInfo{"default:ladder", 0, 2} : qv::NodeInfo{"braxblocks:dwarfstone_black", 0, 0});
      const bool wall = z == pos.z || z == pos.z - 4 || x == pos.x - 2 || x == pos.x + 2;
      for (int y = t - 3; y <= t; ++y)
        if (wall || y == t) put(server, {x, y, z}, {"braxblocks:dwarfstone_black", 0, 0});
    }
  // The door cells lie in the wall at pos.z, which the loop has just filled, so they have to be
  // set after it.
  put(server, {pos.x, t - 3, pos.z}, {"braxblocks:door_alder_b_1", 0, 2});
  put(server, {pos.x, t - 2, pos.z}, {"braxblocks:door_alder_t_1", 0, 2});
}

}  // namespace

// Air is counted over the whole climb, not in a row. Stone up to 10 gives air at 11 to 14 and top
// = 14; stone up to 20 with gaps at 5 and 6 reaches the fourth air node at 22. If the count stays
// at three or fewer, top remains kShaftMax and the hut is built inside the ground.
void build_mine_entrance(Server& server, Vec3s pos) {
  int air = 0, top = kShaftMax;
  for (int h = 1; h <= kShaftMax; ++h) {
    const std::string above = server.node_info(pos + Vec3s{0, h, 0}).name;
    if (above == "air") {
      // Water is looked for only from a level that is not air. With water at 6, level 1 looks at 5
      // and is dug, then level 2 looks at 6 and ends the climb before its own layer is touched.
      ++air;
    } else if (server.node_info(pos + Vec3s{0, h + 4, 0}).name == "default:water_source") {
      // Water four levels up: no way out here; what is dug stays, and so does the substitute.
      return;
    }
    dig_shaft_level(server, pos, h);
    if (air > kAirAbove) {
      top = h;
      break;
    }
  }
  build_hut(server, pos, top);
  // Comes last because the hut can cover this cell: with four air nodes right above, top is 4 and
  // the hut's floor lies at pos.y.
  server.set_node(pos, {"default:stone", 0, 0});
}

void init_substitutes(qv::ModContext& ctx) {
  for (const GroundSubstitute& row : ground_substitutes()) register_ground_substitute(ctx, row);
  using namespace fernholt::default_;
  qv::NodeDef stone{.description = "Stone Substitute",
                    .groups = {{"cracky", 3}, {"stone", 1}, {"not_in_creative_inventory", 1}},
                    .sounds = node_sound_stone_defaults(),
                    .tiles = {"default_stone.png"},
                    .drop = "default:cobble",
                    .on_construct = [](Server& s, Vec3s pos) { build_mine_entrance(s, pos); }};
  if (auto r = ctx.registry().register_node("braxother:stone", stone); !r) ctx.server().log().error("braxother: " + r.error);
  qv::NodeDef air{.description = "Air Substitute",
                  .groups = {{"not_in_creative_inventory", 1}, {"dig_immediate", 3}},
                  .sounds = node_sound_glass_defaults(),
                  .drawtype = "glasslike",
                  .tiles = {"braxother_air.png"},
                  .paramtype = "light",
                  .walkable = false,
                  .pointable = false,
                  .buildable_to = true,
                  .is_ground_content = false,
                  .sunlight_propagates = true,
                  .drop = ""};
  if (auto r = ctx.registry().register_node("braxother:air", air); !r) ctx.server().log().error("braxother: " + r.error);
  // With chance 1 every loaded air substitute is cleared at each run, so it lasts about one
  // interval at most.
  ctx.server().register_periodic_handler({.label = "Air substitute clears", .nodenames = {"braxother:air"},
                                          .interval = 7, .chance = 1,
                                          .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                            s.set_node(pos, {"air", 0, 0});
                                          }});
}

}  // namespace fernholt::braxother
