// The mounts of `braxmobs`: `register_horse` makes a rideable entity kind and, beside it, the
// craft item of the same name that places one. A mount is no creature of the framework: it has
// its own step, physics, animation and punches.
//
// A right-click mounts a riderless mount (the rider is attached, `player_attached` set, the
// mount turned to the rider's look) and dismounts its rider; the rider steers with the movement
// keys and jumps with the jump key. A punch by the last rider, or by anyone while it has none,
// takes the mount back as an item (dropped by the mount when "main" is full); an aggressive mount
// strikes back at other punchers within 4 nodes. A rider who leaves or dies is let off.
//
// Saved: the decimal text of the signed speed `v`, nothing else. A placed, changed or reloaded
// mount has no last rider, so the first player who punches it takes it.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/objects/object.h"
#include "engine/server/server.h"

namespace fernholt::mobs {
struct Mob;
}

namespace fernholt::braxmobs {

// Frame ranges and the base frame rate; a missing range is never played.
struct MountAnimation {
  std::optional<std::pair<int, int>> stand, walk, punch;
  std::optional<float> speed_normal;
};

// The mount record. `properties` are the entity's initial properties as given.
struct MountDefinition {
  qv::ObjectProperties properties;
  std::optional<MountAnimation> animation;
  float max_speed = 0;
  float forward_boost = 0;
  float jump_speed = 3;
  float attach_h = 15;
  float attach_r = 90;
  bool offset = false;
  float offset_h = 0, offset_r = 0;
  int hp = 10;
  bool aggressive = false;
  std::optional<float> dps;
};

struct MountItem {
  std::string description;
  std::string inventory_image;
};

// One live mount.
struct Mount {
  float v = 0;
  qv::ObjectHandle driver;
  std::string ridername;
  bool underattack = false;
  std::string animation;  // the one last started
};

// Registers the entity kind `name` and, with an item record, its item.
void register_horse(qv::Server& server, const std::string& name, std::optional<MountItem> item, MountDefinition def);

// Adds a new mount of the kind at pos (speed 0, no last rider); a null handle for a name that is
// no mount.
qv::ObjectHandle add_mount(qv::Server& server, qv::Vec3f pos, const std::string& name);

// A wild creature right-clicked with `item` in hand becomes a new mount of kind `mount` in its
// place; one item is used up outside creative mode. Any other item does nothing.
void change_into_mount(mobs::Mob& m, qv::ObjectHandle clicker, const std::string& item, const std::string& mount);

// The mount under a riding player (creatures strike it instead of its rider); null otherwise.
qv::ObjectHandle mount_of_rider(qv::Server& server, const std::string& player);

// The live mount's state; null for anything else.
Mount* mount_of(qv::Server& server, qv::ObjectHandle self);

// What one step does to a mount's motion, from the facts about its cell (the step without the
// world, so it can be checked alone).
struct MountStepInput {
  float v = 0;            // signed speed before the step
  qv::Vec3f velocity;     // current velocity
  float yaw = 0;          // radians; heading (cos yaw, sin yaw) in (x, z)
  float y = 0;            // height of the mount's position
  float dtime = 0;
  const qv::PlayerControls* controls = nullptr;  // the driver's, null without one
  bool ground = false;    // ground 0.1 below the position
  bool head_ground = false;    // the node one above is ground
  bool head_walkable = false;  // the node one above is walkable
  bool in_water = false;       // the node at the position is water
  bool underattack = false;
};
struct MountStepResult {
  float v = 0;
  float yaw = 0;
  qv::Vec3f velocity;
  std::optional<float> y;                 // new height when the mount is set down
  std::optional<qv::Vec3f> acceleration;  // unset: kept as it is
  const char* animation = "stand";
};
MountStepResult mount_motion(const MountDefinition& def, const MountStepInput& in);

}  // namespace fernholt::braxmobs
