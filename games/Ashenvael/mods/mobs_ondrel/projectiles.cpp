// Explosions of creatures (a ragged sphere of nodes turned into air or flames) and projectile
// kinds with their flight step.
#include <cmath>

#include "builtin/orvendel/server.h"
#include "engine/random/pcg.h"
#include "engine/world/map.h"
#include "engine/world/voxel.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// Blows up nodes around a point and flies arrows. explosion takes a snapshot of the surrounding
// cube, picks the cells of a ragged sphere and hands each breakable one to blast_node, which
// changes the live map. For arrows, register_arrow keeps the definition in the entity kind,
// activation attaches an ArrowEntity pointing to it, and arrow_step then ages the arrow and tests
// nodes before objects. Whoever shoots must set switch_ and the owner after adding the entity, or
// the default step removes an arrow still at 0.
constexpr const char* kFlame = "fire:basic_flame";

// The kinds no explosion touches, by content id (unregistered names are left out).
std::vector<qv::ContentId> untouched_ids(qv::Server& s) {
  std::vector<qv::ContentId> ids{qv::kContentAir, qv::kContentIgnore};
  for (const char* n : {"default:obsidian", "default:obsidianbrick", "default:chest_locked", kFlame})
    if (auto id = s.registry().content_id(n)) ids.push_back(*id);
  return ids;
}

void smoke_puff(qv::Server& s, qv::Vec3f p) {
  qv::ParticleSpawnerDef d;
  d.amount = 2;
  d.time = 0.25f;
  d.minpos = d.maxpos = p;
  d.minvel = {-2, -2, -2};
  d.maxvel = {2, 2, 2};
  d.minacc = d.maxacc = {0, -10, 0};
  d.minexptime = 0.1f;
  d.maxexptime = 1;
  d.minsize = 0.5f;
  d.maxsize = 1;
  d.texture = "tnt_smoke.png";
  s.objects().add_particlespawner(d);
}

// Blasts one node. A node with a blast hook is left to the hook, called with its position
// alone; what the hook answers is not used.
void blast_node(qv::Server& s, qv::Vec3s p, int fire, int smoke) {
  // The name is looked up anew instead of taken from the explosion's snapshot, because a blast
  // hook run for an earlier cell may have changed this one.
  const std::string name = node_ok(s, p);
  const qv::NodeDef* def = s.registry().node_def(name);
  if (const auto* hook = default_::blast_hook_of(def)) {
    if (hook->on_blast) hook->on_blast(s, p, std::nullopt);
    return;
  }
  if (node_group(s, name, "unbreakable") == 1) return;
  const bool flammable = def && def->groups.count("flammable");
  // Flammable nodes burn whenever fire is on, others in 30 of 100 cases. A node set alight returns
  // early and gives no smoke.
  if (fire > 0 && (flammable || s.random().random(1, 100) <= 30)) {
    s.set_node(p, {kFlame});
    return;
  }
  s.set_node(p, {"air"});
  if (smoke > 0) smoke_puff(s, qv::Vec3f(p));
}

bool ignored_entity(const std::string& name) {
  for (const char* n : {"__builtin:item", "__builtin:falling_node", "gauges:hp_bar", "signs:text", "itemframes:item"})
    if (name == n) return true;
  return false;
}

void drop_arrow_item(qv::Server& s, const ArrowEntity& a, qv::Vec3f pos) {
  // The last position without a hit lies outside the node that was struck, so the item does not
  // appear inside it. An arrow that hits on its first step has none and drops one node higher.
  const qv::Vec3f at = a.lastpos ? *a.lastpos : pos + qv::Vec3f{0, 1, 0};
  qv::builtin::drop_item(s, at, qv::ItemStack(a.name));
}

// True when the arrow hit something (and removed itself).
bool hit_objects(qv::Server& s, qv::ObjectHandle self, ArrowEntity& a, qv::Vec3f pos) {
  const ArrowDefinition& d = *a.def;
  if (!d.hit_player && !d.hit_mob) return false;
  for (qv::ObjectHandle r : s.objects().get_objects_inside_radius(pos, 1.0f)) {
    if (r == self) continue;
    // Any player is hit, a thrower too; the shooter is spared only among the other objects.
    if (s.objects().get_player(r) && d.hit_player) {
      d.hit_player(s, self, r);
      s.objects().remove(self);
      return true;
    }
    // A player also gets here when the kind has no hit_player, and is then treated like any other
    // object, with the owner spared.
    if (!d.hit_mob || owner_id_of(r) == a.owner_id) continue;
    // Arrows of the same kind pass each other, so a volley does not destroy itself.
    if (const qv::EntityObject* e = s.objects().get_entity(r); e && (e->name() == a.name || ignored_entity(e->name())))
      continue;
    d.hit_mob(s, self, r);
    s.objects().remove(self);
    return true;
  }
  return false;
}

void arrow_step(qv::Server& s, qv::ObjectHandle self, float dtime) {
  ArrowEntity* a = get_arrow(s, self);
  qv::ServerObject* o = s.objects().get(self);
  if (!a || !o) return;
  const ArrowDefinition& d = *a->def;
  // A custom step replaces everything below, including ageing, hit tests and removal, so it has to
  // end the flight itself.
  if (d.on_step) {
    d.on_step(s, self, dtime);
    return;
  }
  // Counts steps, not seconds: an arrow still flying is removed on its 151st step, however long
  // the steps are.
  a->timer += 1;
  const qv::Vec3f pos = o->get_pos();
  if (a->switch_ == 0 || a->timer > 150 || !within_limits(pos, 0)) {
    s.objects().remove(self);
    return;
  }
  if (d.tail == 1 && !d.tail_texture.empty()) {
    s.objects().add_particle({.pos = pos, .expirationtime = d.expire, .size = d.tail_size, .texture = d.tail_texture,
                              .glow = d.glow});
  }
  if (d.hit_node) {
    const std::string name = node_ok(s, qv::round_to_node(pos));
    const qv::NodeDef* def = s.registry().node_def(name);
    // An unregistered node stops the arrow like a solid one. Kinds without hit_node skip this test
    // and fly through walls.
    if (!def || def->walkable) {
      d.hit_node(s, self, qv::round_to_node(pos), name);
      if (d.drop) drop_arrow_item(s, *a, pos);
      s.objects().remove(self);
      return;
    }
  }
  // After a hit the arrow has been removed, so its data must not be touched any more.
  if (hit_objects(s, self, *a, pos)) return;
  a->lastpos = pos;
}

}  // namespace

void explosion(qv::Server& server, qv::Vec3f pos, float radius, int fire, int smoke, const std::string& sound) {
  const qv::Vec3s c = qv::round_to_node(pos);
  // Protection is tested at the centre alone; cells further out are not checked one by one.
  if (server.is_protected(c, "") || !within_limits(pos, radius)) return;
  if (!sound.empty()) server.objects().sound_play({sound, 1.0f}, {.pos = pos, .gain = 1.0f, .max_hear_distance = 16});
  const int r = static_cast<int>(std::floor(radius));
  qv::VoxelBuffer vm;
  vm.read_from_map(server.map(), c - qv::Vec3s{r, r, r}, c + qv::Vec3s{r, r, r}, server.game_time());
  qv::EnvRandom draws(server.clock().seconds());
  const std::vector<qv::ContentId> untouched = untouched_ids(server);
  const int r2 = r * r;
  for (int z = -r; z <= r; ++z)
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        const int d = static_cast<int>(draws.random(-r, r));
        // The random shift frays the edge. For r = 3 the bound is 9 plus a draw from -3 to 3:
        // cells with a squared distance up to 6 always pass, those from 13 on never do, and (3, 1,
        // 1) with 11 passes on a draw of 2 or 3.
        if (x * x + y * y + z * z > r2 + d) continue;
        const qv::Vec3s p = c + qv::Vec3s{x, y, z};
        // A position without a node in the buffer counts as ignore, which is among the untouched
        // kinds.
        const qv::ContentId id = vm.get_node(p).value_or(qv::kIgnoreNode).content;
        if (std::find(untouched.begin(), untouched.end(), id) != untouched.end()) continue;
        const std::string& name = server.registry().node_name(id);
        if (node_group(server, name, "unbreakable") == 1) continue;
        blast_node(server, p, fire, smoke);
      }
}

std::string owner_id_of(qv::ObjectHandle ref) { return ref.str(); }

// Gives null for a missing object as well as for an entity that carries no arrow data, which lets
// fly detect a name that is not an arrow.
ArrowEntity* get_arrow(qv::Server& server, qv::ObjectHandle ref) {
  qv::EntityObject* e = server.objects().get_entity(ref);
  return e ? e->data<ArrowEntity>() : nullptr;
}

void register_arrow(qv::ModContext& ctx, const std::string& name, ArrowDefinition def) {
  if (name.empty()) return;
  qv::EntityDef ed;
  ed.initial_properties.physical = false;
  ed.initial_properties.visual = def.visual;
  ed.initial_properties.visual_size = def.visual_size;
  ed.initial_properties.textures = def.textures;
  // With no physics and an empty box the engine does not stop the arrow; hits are found by
  // arrow_step alone.
  ed.initial_properties.collisionbox = {0, 0, 0, 0, 0, 0};
  ed.initial_properties.static_save = true;
  if (def.rotate) ed.initial_properties.automatic_face_movement_dir = *def.rotate - 0.0175f;
  ed.mod_origin = ctx.mod_name();
  // The definition is moved away here, so the properties above have to be copied from it first.
  ed.ext.set<ArrowDefinition>(std::move(def));
  ed.on_activate = [name](qv::Server& s, qv::ObjectHandle self, const std::string&, float) {
    qv::EntityObject* e = s.objects().get_entity(self);
    if (!e) return;
    const ArrowDefinition* d = e->def().ext.get<ArrowDefinition>();
    // Activation starts with fresh data and the definition's owner, which the shooter then
    // overwrites.
    e->emplace_data<ArrowEntity>(ArrowEntity{.def = d, .name = name, .owner_id = d->owner_id});
  };
  ed.on_step = [](qv::Server& s, qv::ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    arrow_step(s, self, dtime);
  };
  ctx.server().objects().register_entity(name, std::move(ed));
  ctx.state<MobsState>().kind_of_arrow[name] = name;
}

}  // namespace ashenvael::mobs
