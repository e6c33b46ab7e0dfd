// What the door mods of both games share: where a placed door stands (two buildable cells, the
// facing from the placer's look, whether a door stands on the placer's left), the door sound,
// and the trapdoor pair `name` / `name_open` swapped with param1 and param2 kept.
#pragma once

#include <optional>
#include <string>

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr float kDoorSoundGain = 0.3f;
inline constexpr float kDoorHearDistance = 10.0f;

// Plays a door, trapdoor or gate sound at pos (gain 0.3, heard 10 nodes away unless told
// otherwise); nothing for "".
void play_door_sound(Server& server, Vec3s pos, const std::string& sound,
                     float hear_distance = kDoorHearDistance);

struct DoorSpot {
  Vec3s lower;
  Vec3s upper;
  uint8_t facing = 0;    // 0 +z, 1 +x, 2 -z, 3 -x: the placer's horizontal look
  int left_door_group = 0;  // the `door` group of the node on the placer's left of the lower cell
  std::string placer;
};

struct DoorSpotRules {
  bool into_pointed_buildable = false;  // a buildable pointed node is itself the lower cell
  bool report_protection = false;       // a protected cell records a violation at the lower cell
};

// Where a door placed by this player at the pointed node stands; nullopt when it cannot be placed
// (not a node, no player, a cell unloaded, not buildable or protected).
std::optional<DoorSpot> find_door_spot(Server& server, ObjectHandle placer, const PointedThing& pointed,
                                       DoorSpotRules rules);

// A trapdoor pair: "x" and "x_open".
bool trapdoor_is_open(const std::string& node);
std::string trapdoor_partner(const std::string& node);
// Turns the node at pos into `name`, keeping param1, param2 and metadata; false for an unknown name.
bool swap_keeping_params(Server& server, Vec3s pos, const NodeInfo& node, const std::string& name);

}  // namespace qv::builtin
