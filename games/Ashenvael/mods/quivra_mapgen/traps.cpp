// The realm's traps: the beamos shooting laser bolts along its facing, spikes and sinking sand
// that hurt whoever stands in them, and the monster stones that release a boss (refused on
// protected land).
#include <algorithm>

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// A bolt that hits nothing covers 12 * 3 = 36 nodes before the timer in register_laser removes it.
constexpr float kBoltSpeed = 12.0f;
constexpr float kBoltLife = 3.0f;
constexpr float kBoltSpin = 3.0f;  // radians a second about the vertical

// Maps a beamos node's param2 to a unit vector. The four level facings have one each; other values
// give the zero vector, and a bolt launched with it stands still.
Vec3f watch_direction(uint8_t facing) {
  switch (facing) {
    case 0: return {0, 0, -1};
    case 1: return {-1, 0, 0};
    case 2: return {0, 0, 1};
    case 3: return {1, 0, 0};
    default: return {0, 0, 0};
  }
}

// The bolt starts at the beamos position itself. The entity may be missing, so its lookup is
// checked before the velocity is set.
void add_bolt(Server& s, Vec3s pos, uint8_t facing) {
  const ObjectHandle h = s.objects().add_entity(s, Vec3f(pos), "quivra_mapgen:laser");
  if (auto* e = s.objects().get_entity(h)) e->set_velocity(watch_direction(facing) * kBoltSpeed);
}

// The later bolts are delayed calls holding only the beamos position and facing, small enough
// to need no allocation of their own.
void volley(Server& s, Vec3s pos, uint8_t facing) {
  s.objects().sound_play({.name = "Laser"}, {.pos = Vec3f(pos), .gain = 0.5f, .max_hear_distance = 10});
  add_bolt(s, pos, facing);
  // With the bolt above this makes six, spread over 0 to 0.5 seconds. The later ones come even if
  // the beamos has been dug meanwhile, since nothing is checked again.
  for (int i = 1; i <= 5; ++i) s.after(0.1 * i, [pos, facing](Server& sv) { add_bolt(sv, pos, facing); });
}

// The players near the five watch points are looked up once, in a box round all five; each
// point then takes those within distance 1 of it, by id as a radius search gives them.
void beamos_watch(Server& s, Vec3s pos, const qv::NodeInfo& node) {
  const Vec3f p(pos);
  const Vec3f d = watch_direction(node.param2);
  // The watch points lie one to five nodes ahead and half a node down. For a beamos at (10,5,10)
  // with facing 0, first is (10,4.5,9) and last is (10,4.5,5).
  const Vec3f first = p + d + Vec3f{0, -0.5f, 0}, last = p + d * 5.0f + Vec3f{0, -0.5f, 0};
  // Facings 0 and 1 look along a negative axis, so the corners must be sorted. The margin of 1
  // equals the radius tested below; with less, players at the edge would be missed. The example
  // gives (9,3.5,4) to (11,5.5,10).
  const Vec3f lo{std::min(first.x, last.x) - 1, std::min(first.y, last.y) - 1, std::min(first.z, last.z) - 1};
  const Vec3f hi{std::max(first.x, last.x) + 1, std::max(first.y, last.y) + 1, std::max(first.z, last.z) + 1};
  const std::vector<qv::PlayerObject*> near = s.objects().players_in_area(lo, hi);
  if (near.empty()) return;
  for (int n = 1; n <= 5; ++n) {
    const Vec3f point = p + d * static_cast<float>(n) + Vec3f{0, -0.5f, 0};
    for (const qv::PlayerObject* player : near) {
      const Vec3f off = player->get_pos() - point;
      // Squared distances spare a square root. Each point near a player starts its own volley: a
      // player exactly on the third point is also at distance 1 from the second and fourth, so
      // three volleys, 18 bolts, follow.
      if (off.dot(off) <= 1.0f) volley(s, pos, node.param2);
    }
  }
}

// Punches whatever is within half a node of a point just below the bolt; the flight itself follows
// from the velocity set at launch.
void bolt_step(Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
  auto* bolt = s.objects().get_entity(self);
  if (!bolt) return;
  static const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 1}}};
  bool hit = false;
  for (ObjectHandle h : s.objects().get_objects_inside_radius(bolt->get_pos() - Vec3f{0, 0.5f, 0}, 0.5f)) {
    if (h == self) continue;
    // Without this, the bolts of a volley could destroy one another. Dropped items neither take
    // the punch nor stop the bolt.
    if (auto* e = s.objects().get_entity(h); e && (e->name() == "quivra_mapgen:laser" || e->name() == "__builtin:item"))
      continue;
    s.objects().punch(s, h, self, 1.0f, &caps, {0, 0, 0});
    hit = true;
  }
  // Waits for the end of the loop, so one bolt hurts every target in reach.
  if (hit) s.objects().remove(self);
}

void register_laser(Server& server) {
  qv::ObjectProperties look;
  look.physical = false;
  look.collisionbox = {0, 0, 0, 0, 0, 0};
  look.visual = "cube";
  look.visual_size = {0.1f, 0.1f};
  look.textures = std::vector<std::string>(6, "quivra_mapgen_laser.png");
  // It spins on its own and, while it moves, turns to face its direction of flight.
  look.automatic_rotate = kBoltSpin;
  look.automatic_face_movement_dir = 0.0f;
  look.static_save = false;
  qv::EntityDef bolt{.initial_properties = look};
  // The timer keeps the handle and not a pointer, because bolt_step may have removed the bolt
  // before the three seconds are over.
  bolt.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    s.after(kBoltLife, [self](Server& sv) { sv.objects().remove(self); });
  };
  bolt.on_step = bolt_step;
  server.objects().register_entity("quivra_mapgen:laser", std::move(bolt));
}

// Both ways out return the stack unchanged, so opening a stone uses up no item. The protection
// check comes before any change, so a refused click leaves the stone in place.
std::optional<qv::ItemStack> release_monster(Server& s, Vec3s pos, ObjectHandle clicker, qv::ItemStack stack,
                                             const char* creature) {
  const std::string name = qv::builtin::player_name_of(s, clicker);
  if (s.is_protected(pos, name)) {
    s.record_protection_violation(pos, name);
    return stack;
  }
  // The creature is put one node above the stone. The stone turns to air whatever
  // add_if_registered did, so it works once.
  add_if_registered(s, Vec3f(pos + Vec3s{0, 1, 0}), creature);
  s.set_node(pos, {.name = "air"});
  return stack;
}

}  // namespace

void register_traps(Server& server, const std::string&) {
  qv::Registry& reg = server.registry();
  // The front texture is the last tile, the -z face at facing 0, which is where watch_direction(0)
  // points. Texture and line of fire must stay matched if either is changed.
  reg.register_node("quivra_mapgen:beamos",
                    {.description = "Beamos",
                     .groups = {{"cracky", 3}},
                     .tiles = {"quivra_mapgen_beamos_top.png", "quivra_mapgen_beamos_bottom.png",
                               "quivra_mapgen_beamos_sides.png", "quivra_mapgen_beamos_sides.png",
                               "quivra_mapgen_beamos_sides.png", "quivra_mapgen_beamos_front.png"},
                     .paramtype2 = "facedir"});
  reg.register_node("quivra_mapgen:spikes", {.description = "Spikes",
                                             .inventory_image = "quivra_mapgen_spikes.png",
                                             .wield_image = "quivra_mapgen_spikes.png",
                                             .groups = {{"cracky", 3}},
                                             .drawtype = "firelike",
                                             .tiles = {"quivra_mapgen_spikes.png"},
                                             .paramtype = "light",
                                             .walkable = false,
                                             .damage_per_second = 3,
                                             .selection_box = fixed({{-0.5f, -0.5f, -0.5f, 0.5f, -0.3f, 0.5f}})});
  // Being its own flowing and source form with range 0, the sand does not spread. It is not
  // walkable, so players sink into it and take the damage.
  qv::NodeDef sand{.description = "Sinkin Sand",
                   .inventory_image = "quivra_mapgen_sinkingsand_inv.png",
                   .groups = {{"liquid", 1}, {"water", 1}},
                   .drawtype = "liquid",
                   .tiles = {"quivra_mapgen_sinkingsand.png"},
                   .walkable = false,
                   .pointable = false,
                   .buildable_to = true,
                   .damage_per_second = 3,
                   .liquidtype = "source",
                   .liquid_alternative_flowing = "quivra_mapgen:sinkingsand",
                   .liquid_alternative_source = "quivra_mapgen:sinkingsand",
                   .liquid_viscosity = 8,
                   .liquid_range = 0};
  sand.tiles[0].animation = qv::TileAnimation::vertical_frames(1.0f);
  reg.register_node("quivra_mapgen:sinkingsand", sand);
  const struct {
    const char* name;
    const char* description;
    const char* image;
    const char* creature;
  } stones[] = {{"quivra_mapgen:moldorm_stone", "Moldorm Stone", "quivra_mapgen_moldorm_stone.png", "mobs_kez:great_moldorm"},
                {"quivra_mapgen:octorock_stone", "Octorock Stone", "quivra_mapgen_octorock_stone.png", "mobs_kez:octorock_boss"}};
  // The handlers outlive the local table, so each holds its creature pointer by value; the pointer
  // stays good because it refers to a string literal.
  for (const auto& st : stones)
    reg.register_node(st.name, {.description = st.description,
                                .sounds = default_::node_sound_stone_defaults(),
                                .tiles = {st.image},
                                .on_rightclick = [creature = st.creature](Server& s, Vec3s pos, const qv::NodeInfo&,
                                                                          ObjectHandle clicker, qv::ItemStack stack,
                                                                          const qv::PointedThing&) {
                                  return release_monster(s, pos, clicker, std::move(stack), creature);
                                }});
  // Chance 1 takes each active beamos on each pass. The 0.8 second interval lets a volley, 0.5
  // seconds long, finish before the next begins.
  server.register_periodic_handler({.label = "beamos watch",
                                    .nodenames = {"quivra_mapgen:beamos"},
                                    .interval = 0.8f,
                                    .chance = 1,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
                                      beamos_watch(s, pos, node);
                                    }});
  register_laser(server);
}

}  // namespace ashenvael::quivra_mapgen
