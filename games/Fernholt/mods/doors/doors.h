// The Fernholt mod `doors`: two-node doors and one-node trapdoors, and the two operations other
// mods register theirs with.
//
// A door is the craft item `name` and four nodes: `name_b_1`/`name_t_1` (bottom/top half, the
// leaf as placed) and `name_b_2`/`name_t_2` (the other leaf position, tiles mirrored). Opening
// turns both halves a quarter and swaps them to the other pair; a door placed with a door on
// the placer's left starts in the `_2` pair, so the two make a double door. Both halves hold
// `state` ("closed"/"open") and, with the owner lock, `doors_owner` and "Owned by <name>".
//
// Locks: an owner lock (only the placer), a race lock (holders of one of the race privileges
// named), or both; `GAMEwizard` opens every door. The race lock decides only who opens: an
// owner-locked door is dug only by the owner or a wizard, any other by anybody. Refusals are
// silent.
//
// A trapdoor is `name` (a floor plate, closed) and `name_open` (an upright, climbable plate).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace fernholt::doors {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

inline constexpr const char* kWizardPrivilege = "GAMEwizard";

struct RaceDoorDef;
using DoorPlacedFn =
    std::function<void(Server&, const qv::ItemStack&, ObjectHandle placer, const qv::PointedThing&, const RaceDoorDef&)>;

struct RaceDoorDef {
  std::string description;
  std::string inventory_image;
  qv::Groups groups;  // the four nodes' groups; callers put `door` 1 there
  // {front, side}, or six in the order top, bottom, right, left, back, front.
  std::vector<std::string> tiles_bottom;
  std::vector<std::string> tiles_top;
  std::vector<qv::Box> node_box_bottom, node_box_top;            // empty: the thin panel at -z
  std::vector<qv::Box> selection_box_bottom, selection_box_top;  // empty: the same panel
  bool only_placer_can_open = false;
  std::set<std::string> races;  // race privilege names; empty: no race lock
  std::string sound_open;       // "" = silent
  std::string sound_close;
  DoorPlacedFn custom_on_place;
};

struct TrapdoorDef {
  std::string tile_closed;
  std::string tile_open;
  std::string tile_side;
  std::string sound_open;  // "" = silent
  std::string sound_close;
  qv::NodeDef node;  // every other field, passed on to both nodes; `groups` must be given
};

// Registers the door item `name` and its four nodes. Writes `not_in_creative_inventory` 1 into
// def.groups and the default box into every empty box field, as the caller sees afterwards.
void register_door(Server& server, const std::string& name, RaceDoorDef& def);
// Registers `name_open`, then `name`. Writes the right-click handler, the node-box drawing and
// the light and facing parameter types into def.node; each node gets its own copy.
void register_trapdoor(Server& server, const std::string& name, TrapdoorDef& def);

// Whether the player may open the door whose half stands at pos, and may dig it.
bool may_open(Server& server, Vec3s pos, const std::string& player);
bool may_dig(Server& server, Vec3s pos, const std::string& player);

void init(qv::ModContext& ctx);

}  // namespace fernholt::doors
