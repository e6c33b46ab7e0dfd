// EntityDef: a registered kind of entity — its initial properties and the callbacks the engine
// calls. An empty callback means the engine's default (nothing, or "" static data).
//
// When callbacks run (all on the server thread, `self` resolves while they run):
// - on_activate: right after the entity is created by add_entity or restored from its block,
//   with its static data and the seconds it spent stored (0 for a new one). add_entity then asks
//   get_staticdata once at once, before it returns.
// - on_step: every ObjectManager::step, after the entity moved; moveresult is set for physical
//   entities, null otherwise.
// - on_punch: before any damage. Answering true means the handler dealt with the punch and the
//   engine applies no damage. Otherwise the damage is applied; at health 0 on_death(killer =
//   puncher) runs and the entity is removed at the next safe point.
// - on_death: when health reaches 0 through a punch or set_hp; the entity is then removed.
// - on_rightclick, on_attach_child (on the parent), on_detach (on the child, with its old parent),
//   on_detach_child (on the parent).
// - get_staticdata: when the entity is stored with its block, at shut-down, and after add_entity.
// - on_store_away: when the entity's block leaves the active area (its players moved away) or the
//   server shuts down, before its static data is asked for the store; an entity that removes itself
//   here is dropped, not stored. A save of a block that stays active does not call it.
// - on_deactivate: when the entity is stored away with its block or at shut-down (removal false).
#pragma once

#include <functional>
#include <string>

#include "engine/content/defs.h"
#include "engine/core/handle.h"
#include "engine/objects/physics.h"
#include "engine/objects/properties.h"

namespace qv {

class Server;

struct EntityDef {
  ObjectProperties initial_properties;

  std::function<void(Server&, ObjectHandle self, const std::string& staticdata, float dtime_s)> on_activate;
  std::function<void(Server&, ObjectHandle self, float dtime, const CollisionMoveResult* moveresult)> on_step;
  std::function<bool(Server&, ObjectHandle self, ObjectHandle puncher, float time_from_last_punch,
                     const ToolCapabilities* caps, Vec3f dir, int damage)>
      on_punch;
  std::function<void(Server&, ObjectHandle self, ObjectHandle killer)> on_death;
  std::function<void(Server&, ObjectHandle self, ObjectHandle clicker)> on_rightclick;
  std::function<void(Server&, ObjectHandle self, ObjectHandle child)> on_attach_child;
  std::function<void(Server&, ObjectHandle self, ObjectHandle parent)> on_detach;
  std::function<void(Server&, ObjectHandle self, ObjectHandle child)> on_detach_child;
  std::function<std::string(Server&, ObjectHandle self)> get_staticdata;
  std::function<void(Server&, ObjectHandle self)> on_store_away;
  std::function<void(Server&, ObjectHandle self, bool removal)> on_deactivate;

  std::string mod_origin;
  Ext ext;  // mods' typed data about this kind of entity (e.g. a framework's creature definition)
};

}  // namespace qv
