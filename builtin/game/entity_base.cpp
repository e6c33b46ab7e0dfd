/*
 * Gives built-in entities a lookup that checks the name as well as the handle, and a base
 * definition that falling nodes complete with their own callbacks.
 */
#include "builtin/game/entity_base.h"

namespace qv::builtin {

EntityObject* entity_named(Server& server, ObjectHandle ref, std::string_view name) {
  EntityObject* e = server.objects().get_entity(ref);
  // The name check keeps a caller from treating another entity's data as its own.
  return e && e->name() == name ? e : nullptr;
}

EntityDef wielditem_entity_def(const Box& box, v2f visual_size) {
  EntityDef def;
  ObjectProperties& pr = def.initial_properties;
  pr.hp_max = 1;
  pr.physical = true;
  pr.collide_with_objects = false;
  pr.collisionbox = box;
  pr.selectionbox = box;
  pr.visual = "wielditem";
  pr.visual_size = visual_size;
  pr.textures = {""};
  def.mod_origin = "__builtin";
  return def;
}

}  // namespace qv::builtin
