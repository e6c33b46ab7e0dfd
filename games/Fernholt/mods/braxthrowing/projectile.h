// Inside the mod: the projectile family (arrows, bolts and axes share one flight step, told
// apart by their kind's record) and the registration of ammunition kinds and launchers.
#pragma once

#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "games/Fernholt/mods/braxthrowing/braxthrowing.h"

namespace fernholt::braxthrowing {

// What a projectile does when it reaches a node.
enum class NodeAction {
  DropItem,  // drops one `item` where the projectile was on the step before
  Flame,     // sets `flame` there (fire kinds also carry a light and fly through lights)
  Carry,     // the magical arrow: moves its shooter there and gives it one `item` back
};

struct ProjectileKind {
  std::string entity;
  std::string shape_node;  // what it looks like
  float visual_size = 0.1f;
  float damage = 0;  // fleshy damage of a hit on an object; 0 deals none
  NodeAction on_node = NodeAction::DropItem;
  std::string item;  // the item it drops or gives back
  std::string flame;
  bool axe = false;  // an axe: comes back three times in four from an object hit, never in creative mode
};

bool is_fire(const ProjectileKind& k);

void register_projectile(qv::ModContext& ctx, ProjectileKind kind);

// Adds the projectile with its motion and shooter; a null handle (and nothing added) when its
// place is not loaded or the world refuses it.
qv::ObjectHandle spawn_projectile(qv::Server& server, qv::Vec3f pos, const std::string& entity,
                                  qv::ObjectHandle shooter, qv::Vec3f velocity, qv::Vec3f acceleration, float yaw);

// The per-step handler of every projectile (exposed for the benchmark).
void projectile_step(qv::Server& server, qv::ObjectHandle self, const ProjectileKind& kind, float dtime);

// An ammunition kind: its item, shape node, projectile, recipe and row in `arrows` or `bolts`.
struct AmmoKind {
  const char* item;
  const char* description;
  LauncherKind launcher;
  float damage;
  NodeAction on_node;
  const char* flame = "";
  std::vector<std::string> recipe;  // one row, left to right
  int made = 1;
  bool forbidden = false;
};
void register_ammunition(qv::ModContext& ctx, const AmmoKind& kind);

// One shot of a bow (with a row of `arrows`) or a crossbow (`bolts`) with the ammunition right of
// the wielded slot: true when a projectile flies. Nothing happens (false) without listed
// ammunition there, during a reload of that kind, or when the projectile cannot be added.
bool shoot_arrow(qv::Server& server, qv::ObjectHandle player, int reload_seconds);
bool shoot_bolt(qv::Server& server, qv::ObjectHandle player, int reload_seconds);

// The boxes of the arrow model (along x, 11 boxes on a 1/17 grid) and of the axe (8 boxes).
const std::vector<qv::Box>& arrow_model();
const std::vector<qv::Box>& axe_model();

// Modules, in the start-up's order.
void register_launchers(qv::ModContext& ctx);
void register_arrow(qv::ModContext& ctx);
void register_arrow_mithril(qv::ModContext& ctx);
void register_arrow_fire(qv::ModContext& ctx);
void register_arrow_fire_blue(qv::ModContext& ctx);
void register_arrow_magical(qv::ModContext& ctx);
void register_bolt(qv::ModContext& ctx);
void register_bolt_mithril(qv::ModContext& ctx);
void register_bolt_fire(qv::ModContext& ctx);
void register_axes(qv::ModContext& ctx);

}  // namespace fernholt::braxthrowing
