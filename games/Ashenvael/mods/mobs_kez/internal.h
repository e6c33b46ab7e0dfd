// What the roster's files share and other mods do not see.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "games/Ashenvael/mods/mobs_kez/mobs_kez.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"

namespace ashenvael::mobs_kez {

// What a death leaves at the death position, in this order: hearts, an item, orbs, a blast, the
// light show, a node, a successor creature. A zol's split replaces all of it.
struct Death {
  int heart_in = 0;  // a heart when a draw from 1 to N comes up 2; 0: none
  int hearts = 0;    // hearts always left
  std::string item;  // a dropped item before the orbs
  int orbs = 0;
  float blast = 0;  // explosion radius (fire and smoke on, no sound); 0: none
  bool light_show = false;
  std::string node;       // set where the creature died, whatever stood there
  std::string successor;  // a creature added where it died
  bool split = false;     // four little zols instead of everything above
};

struct Egg {
  std::string description, image;
};

struct Kind {
  std::string name;
  mobs::MobDefinition def;
  std::optional<Egg> egg;
  std::optional<Death> death;  // none: the framework's own death
};

// The roster in the order its modules register.
std::vector<Kind> roster();

// The death callback of a pattern.
std::function<void(mobs::Mob&, qv::Vec3f)> death_callback(Death d);
// Ten glowing particles rising over about a second; red-tinted for Ganon's recovery.
void light_show(qv::Server& server, qv::Vec3f pos, bool red = false);
// Sets the node at p whatever the cell holds, unless it is protected or not loaded; false when it
// left the cell alone.
bool replace_unless_protected(qv::Server& server, qv::Vec3s p, const qv::NodeInfo& node);

// Behaviours of single kinds.
void armos_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
bool armos_step(mobs::Mob& m, float dtime);
void hostile_scrub_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
void passive_scrub_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
void scrub_barter(mobs::Mob& m, qv::ObjectHandle clicker);
void goron_barter(mobs::Mob& m, qv::ObjectHandle clicker);
void subrosian_barter(mobs::Mob& m, qv::ObjectHandle clicker);
void tingle_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
void bongo_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
bool ganon_step(mobs::Mob& m, float dtime);
bool zora_step(mobs::Mob& m, float dtime);
bool mimic_step(mobs::Mob& m, float dtime);
bool redead_step(mobs::Mob& m, float dtime);
bool midna_step(mobs::Mob& m, float dtime);
bool leever_step(mobs::Mob& m, float dtime);
bool stalchild_step(mobs::Mob& m, float dtime);

// Content besides the kinds.
void register_projectiles(qv::ModContext& ctx);
void register_items(qv::ModContext& ctx);
void register_effects(qv::ModContext& ctx);
void register_spawns(qv::ModContext& ctx);

// The mod's state, owned by the server.
struct State {
  struct SphereMemo {
    double checked_at = -1;
    bool near = false;
  };
  std::map<qv::ObjectHandle, SphereMemo> ganon_spheres;
  std::set<std::string> missing_logged;  // entity kinds a death named that no mod registers
};

}  // namespace ashenvael::mobs_kez
