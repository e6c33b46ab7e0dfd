// Potion arrows: shot from bows, they punch creatures and give players the potion's drink.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"

namespace fernholt::braxpotion {

namespace {

using braxthrowing::ProjectileData;
using qv::ObjectHandle;
using qv::Server;

// Each potion handed in gets a craft item, a flying entity and a recipe, and the entity's flight
// runs here too. Every step adds to a timer in the entity's ProjectileData, searches for targets
// near the arrow once the grace time is over, then tests the node the arrow is in. Players in
// reach get the drink, other entities are punched, and a hit or a node other than air removes the
// arrow.
constexpr float kGrace = 0.2f;
constexpr float kReach = 2;
constexpr float kDamage = 20;
constexpr const char* kDroppedItem = "__builtin:item";

void arrow_step(Server& s, ObjectHandle self, const std::string& potion, const std::string& entity, float dtime) {
  qv::EntityObject* e = s.objects().get_entity(self);
  if (!e) return;
  ProjectileData* d = e->data<ProjectileData>();
  if (!d) d = &e->emplace_data<ProjectileData>();
  d->timer += dtime;
  const qv::Vec3f pos = e->get_pos();
  const std::string here = s.node_info(qv::round_to_node(pos)).name;
  // The search below does not leave out the shooter, so without the grace time an arrow could hit
  // the player it has just left. With steps of 0.09 s the timer reads 0.09, 0.18, 0.27, and the
  // third step is the first to search.
  if (d->timer > kGrace) {
    bool hit = false;
    const ObjectHandle shooter = s.objects().get_player(d->shooter) ? d->shooter : ObjectHandle{};
    const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", kDamage}}};
    for (ObjectHandle r : s.objects().get_objects_inside_radius(pos, kReach)) {
      if (r == self) continue;
      if (s.objects().get_player(r)) {
        drink_effect(s, potion, r);
        hit = true;
      } else if (const qv::EntityObject* other = s.objects().get_entity(r)) {
        // Arrows of the same potion and dropped items are passed over; an arrow of another potion
        // has another entity name and counts as a hit.
        if (other->name() == entity || other->name() == kDroppedItem) continue;
        s.objects().punch(s, r, shooter, 1.0f, &caps, {0, 0, 0});
        hit = true;
      }
    }
    if (hit) {
      s.objects().remove(self);
      return;
    }
  }
  // lastpos is unset on the first step, so an arrow may start inside a node. From the second step
  // on any node but air ends it, even within the grace time.
  if (d->lastpos && here != "air") {
    s.objects().remove(self);
    return;
  }
  d->lastpos = pos;
}

}  // namespace

void register_arrow(qv::ModContext& ctx, const std::string& potion, const std::string& description,
                    const std::string& image) {
  const std::string item = potion + "_arrow", entity = potion + "_arrow_entity";
  ctx.registry().register_craftitem(item, {.description = "Potion Arrow: " + description,
                                           .inventory_image = image + "^braxthrowing_arrow.png"});
  qv::EntityDef def;
  qv::ObjectProperties& p = def.initial_properties;
  p.physical = false;
  p.collisionbox = {0, 0, 0, 0, 0, 0};
  p.visual = "wielditem";
  p.visual_size = {0.1f, 0.1f};
  p.textures = {"braxthrowing:arrow_box"};
  def.mod_origin = ctx.mod_name();
  def.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    if (qv::EntityObject* e = s.objects().get_entity(self)) e->emplace_data<ProjectileData>();
  };
  def.on_step = [potion, entity](Server& s, ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    arrow_step(s, self, potion, entity, dtime);
  };
  ctx.server().objects().register_entity(entity, std::move(def));
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = item, .recipe = {{"braxthrowing:arrow", potion}}}, ctx.mod_name());
  braxthrowing::append_arrow(ctx.server(), {item, entity});
}

}  // namespace fernholt::braxpotion
