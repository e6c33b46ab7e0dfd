// ObjectHooks: how the objects layer hands player events to its owner (the server), which runs
// the mods' callback lists. The objects layer never calls a mod's player callbacks itself.
//
// Health of a player changes only through ObjectManager::set_hp, in this order:
//   1. modify_hp_change(player, change, reason): the health-change modifier chain (the server
//      runs it last registered first; each modifier may change the amount or end the chain);
//   2. the new health is clamped to 0..hp_max and stored;
//   3. on_hp_changed(player, old_hp, reason) when it changed;
//   4. on_die(player, reason) when it went from above 0 to 0 (the die event).
// A punch on a player calls on_punch_player first; true means a handler dealt with it and no
// damage is applied. A respawn request calls on_respawn_player after the engine has written the
// attribute `respawn_type` and restored health and breath; true means a handler placed the
// player, otherwise the engine moves the player to the spawn.
#pragma once

#include <string>

#include "engine/content/defs.h"
#include "engine/core/handle.h"
#include "engine/core/pos.h"
#include "engine/objects/object.h"

namespace qv {

enum class HpChangeType { SetHp, Punch, Fall, NodeDamage, Drown, Respawn };

// "set_hp", "punch", "fall", "node_damage", "drown", "respawn".
const char* hp_change_type_name(HpChangeType t);

struct HpChangeReason {
  HpChangeType type = HpChangeType::SetHp;
  ObjectHandle object;     // the puncher for Punch
  std::string node;     // the node's name for NodeDamage and Drown
  Vec3s node_pos;       // its position
  bool from_mod = true;  // false for changes the engine makes (falls, drowning, node damage)
};

class ObjectHooks {
 public:
  virtual ~ObjectHooks() = default;
  // The modifier chain: answers the change to apply (negative = damage).
  virtual int modify_hp_change(ObjectHandle /*player*/, int change, const HpChangeReason& /*reason*/) { return change; }
  virtual void on_hp_changed(ObjectHandle /*player*/, int /*old_hp*/, const HpChangeReason& /*reason*/) {}
  virtual void on_die(ObjectHandle /*player*/, const HpChangeReason& /*reason*/) {}
  // The punch-player handlers; true = handled, the engine applies no damage.
  virtual bool on_punch_player(ObjectHandle /*player*/, ObjectHandle /*hitter*/, float /*time_from_last_punch*/,
                               const ToolCapabilities* /*caps*/, Vec3f /*dir*/, int /*damage*/) {
    return false;
  }
  virtual void on_rightclick_player(ObjectHandle /*player*/, ObjectHandle /*clicker*/) {}
  // The respawn handlers; true = a handler placed the player.
  virtual bool on_respawn_player(ObjectHandle /*player*/) { return false; }
  virtual void on_breath_changed(ObjectHandle /*player*/, int /*old_breath*/) {}
  // Which of the movement modes the player has switched on its privileges allow (fly, fast, noclip).
  virtual MovementModes allowed_movement_modes(ObjectHandle /*player*/, const MovementModes& /*wanted*/) { return {}; }
};

}  // namespace qv
