// Dropped items that can burn (group flammable) catch fire in a node of the group igniter:
// they go up in smoke with a hiss. Everything else about dropped items is the server layer's.
#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

bool burn_if_hot(Server& server, ObjectHandle self) {
  qv::builtin::ItemEntity* item = qv::builtin::item_entity(server, self);
  const qv::ServerObject* obj = server.objects().get(self);
  if (!item || !obj || item->itemstring.empty()) return false;
  const ItemStack stack = ItemStack::from_string(server.registry(), item->itemstring);
  qv::Registry& reg = server.registry();
  if (reg.get_item_group(stack.name, "flammable") <= 0) return false;
  const qv::Vec3f p = obj->get_pos();
  const Vec3s at = qv::round_to_node(p);
  if (reg.get_item_group(server.node_info(at).name, "igniter") <= 0) return false;
  server.objects().sound_play({"default_item_smoke", 0.3f}, {.pos = p, .gain = 0.3f, .max_hear_distance = 8});
  server.objects().add_particle({.pos = p, .velocity = {0, 1, 0}, .expirationtime = 3, .size = 4,
                                 .texture = "default_item_smoke.png"});
  item->itemstring.clear();
  server.objects().remove(self);
  return true;
}

}  // namespace

void init_item_entity(qv::ModContext& ctx) {
  qv::ObjectManager& objects = ctx.server().objects();
  const qv::EntityDef* base = objects.entity_def(qv::builtin::kItemEntityName);
  if (!base) return;  // no dropped items without the server layer
  qv::EntityDef def = *base;
  def.on_step = [inner = base->on_step](Server& s, ObjectHandle self, float dtime, const qv::CollisionMoveResult* mr) {
    if (burn_if_hot(s, self)) return;
    if (inner) inner(s, self, dtime, mr);
  };
  objects.register_entity(qv::builtin::kItemEntityName, std::move(def));
}

}  // namespace ashenvael::default_
