// Creature arrows: registration and the default flight (arming delay, node and object hits).
#include "builtin/game/creature.h"
#include "builtin/game/item_entity.h"
#include "games/Fernholt/mods/mobs/internal.h"
#include "games/Fernholt/mods/mobs/projectiles.h"

namespace fernholt::mobs {

namespace {

// Entities an arrow never hits besides its own kind: dropped items and the floating texts and
// frames of other packages.
bool never_hit(const std::string& name) {
  return name == qv::builtin::kItemEntityName || name == "mobs:health_gauge" || name == "signs:text" ||
         name == "itemframes:item";
}

// One flight step. A definition with its own on_step takes over completely, including the lifetime
// limit and removal. Otherwise nodes are tested before objects, and the first hit ends the flight.
void arrow_step(qv::Server& server, qv::ObjectHandle self, float dtime) {
  ArrowEntity* a = get_arrow(server, self);
  qv::ServerObject* obj = server.objects().get(self);
  if (!a || !obj) return;
  const ArrowDefinition& d = *a->def;
  if (d.on_step) {
    d.on_step(server, self, dtime);
    return;
  }
  // Counts steps, not seconds, so the 150 limit below depends on the step rate.
  a->timer += 1;
  const qv::Vec3f pos = obj->get_pos();
  // An arrow must be armed through arm_arrow before its first step, or it is removed here.
  if (a->switch_ == 0 || a->timer > 150 || !within_limits(pos, 0)) {
    server.objects().remove(self);
    return;
  }
  if (d.tail == 1 && !d.tail_texture.empty()) effect(server, pos, 1, d.tail_texture, 10, 0);
  if (d.hit_node) {
    // Anything but air stops the arrow, walkable or not.
    const std::string node = node_ok(server, qv::round_to_node(pos));
    if (node != "air") {
      d.hit_node(server, self, qv::round_to_node(pos), node);
      // lastpos is from the previous step, before the arrow entered the node, so the item does not
      // appear inside it. On the first step the spot one above is used.
      if (d.drop) qv::builtin::spawn_item_entity(server, a->lastpos.value_or(qv::Vec3f{pos.x, pos.y + 1, pos.z}), qv::ItemStack(a->name));
      server.objects().remove(self);
      return;
    }
  }
  // Faster arrows can hit sooner. At velocity 6 the limit is 10 - 3 = 7, so objects count from
  // step 8; at 20 they count from the first.
  if ((d.hit_player || d.hit_mob) && a->timer > 10 - d.velocity / 2) {
    for (qv::ObjectHandle other : server.objects().get_objects_inside_radius(pos, 1)) {
      if (other == self) continue;
      const qv::ServerObject* o = server.objects().get(other);
      if (!o) continue;
      if (o->is_player()) {
        if (!d.hit_player) continue;
        d.hit_player(server, self, other);
      } else {
        const auto* e = server.objects().get_entity(other);
        // Skipped objects do not use up the arrow; the loop goes on to the next one in range.
        if (!d.hit_mob || !e || e->name() == a->name || never_hit(e->name())) continue;
        d.hit_mob(server, self, other);
      }
      server.objects().remove(self);
      return;
    }
  }
  a->lastpos = pos;
}

}  // namespace

void register_arrow(qv::ModContext& ctx, const std::string& name, ArrowDefinition def) {
  if (name.empty()) return;
  qv::EntityDef ed;
  // Without physics the engine does not stop the arrow, so arrow_step finds hits from its
  // position.
  ed.initial_properties.physical = false;
  ed.initial_properties.visual = def.visual;
  ed.initial_properties.visual_size = def.visual_size;
  ed.initial_properties.textures = def.textures;
  ed.initial_properties.collisionbox = {0, 0, 0, 0, 0, 0};
  ed.initial_properties.selectionbox = {0, 0, 0, 0, 0, 0};
  const std::string kind = name;
  // Captures the name by value because the callback outlives this call. Each arrow points at the
  // definition stored with the registered entity instead of holding its own.
  ed.on_activate = [kind](qv::Server& s, qv::ObjectHandle self, const std::string&, float) {
    qv::EntityObject* obj = s.objects().get_entity(self);
    const qv::EntityDef* def = s.objects().entity_def(kind);
    if (obj && def) obj->emplace_data<ArrowEntity>(ArrowEntity{.def = def->ext.get<ArrowDefinition>(), .name = kind});
  };
  ed.on_step = [](qv::Server& s, qv::ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    arrow_step(s, self, dtime);
  };
  ed.get_staticdata = [](qv::Server&, qv::ObjectHandle) { return std::string(); };
  ed.mod_origin = ctx.mod_name();
  // Moved only after the visual fields above have been copied out of def.
  ed.ext.set<ArrowDefinition>(std::move(def));
  ctx.server().objects().register_entity(name, std::move(ed));
}

// Gives null for anything that is not an arrow or has no definition, so callers may use def
// without checking it.
ArrowEntity* get_arrow(qv::Server& server, qv::ObjectHandle ref) {
  qv::EntityObject* e = server.objects().get_entity(ref);
  ArrowEntity* a = e ? e->data<ArrowEntity>() : nullptr;
  return a && a->def ? a : nullptr;
}

void arm_arrow(qv::Server& server, qv::ObjectHandle arrow) {
  if (ArrowEntity* a = get_arrow(server, arrow)) a->switch_ = 1;
}

// Falls back to 1 when the handle is not an arrow.
float arrow_velocity(qv::Server& server, qv::ObjectHandle arrow) {
  const ArrowEntity* a = get_arrow(server, arrow);
  return a ? a->def->velocity : 1;
}

}  // namespace fernholt::mobs
