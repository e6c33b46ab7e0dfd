// Ashenvael's mod `doors`: the framework every door, trapdoor and fence gate of the game is made
// from, and the game's catalogue of them.
//
// - A door is two nodes: `<name>_a` or `<name>_b` below, `doors:hidden` above. It opens and
//   closes by swapping the lower node between `_a` and `_b` (metadata kept, no hooks run) and
//   walks through four states: 0 closed and 1 open with the hinge on the left, 2 closed and 3
//   open with the hinge on the right. The state lies in the lower node's metadata `state`.
// - A trapdoor is one node, `<name>` closed and `<name>_open` open.
// - A fence gate is one node, `<name>_closed` or `<name>_open`.
// - Protected doors and trapdoors belong to the player who placed them (`doors_owner`) and
//   answer the base mod's key tools through `default_::KeyHooks`; explosions reach them
//   through `default_::BlastHook`.
// - Three catalogue doors are dungeon doors: they open only for a key item, spent at each use.
// - Doors stored in the older two-node layout (`<name>_b_1`, `<name>_b_2`) are converted when
//   the block holding them is loaded.
// State lives in one DoorsState per server (server.state<DoorsState>()).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace ashenvael::doors {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

inline constexpr const char* kHidden = "doors:hidden";
inline constexpr const char* kDoorOpenSound = "doors_door_open";
inline constexpr const char* kDoorCloseSound = "doors_door_close";
// Fence gates are heard less far than doors.
inline constexpr float kGateHearDistance = 8.0f;

// What doors.register takes. Fields left empty get the framework's values.
struct DoorDef {
  std::string description;
  std::string inventory_image;
  std::vector<qv::Tile> tiles;
  qv::Groups groups;  // the nodes' groups; `door` 1 and `not_in_creative_inventory` 1 are added
  std::vector<std::vector<std::string>> recipe;  // shaped; empty = no recipe
  bool protected_door = false;                   // an owned door
  bool only_placer_can_open = false;             // the older entry point's word for protected_door
  std::optional<qv::NodeSounds> sounds;          // absent: the wood set
  std::string sound_open = kDoorOpenSound;
  std::string sound_close = kDoorCloseSound;
  std::string use_texture_alpha;
};

struct TrapdoorDef {
  std::string description;
  std::string inventory_image;
  std::string wield_image;
  std::string tile_front;
  std::string tile_side;
  qv::Groups groups;
  bool protected_door = false;
  std::optional<qv::NodeSounds> sounds;
  std::string sound_open = kDoorOpenSound;
  std::string sound_close = kDoorCloseSound;
};

struct FenceGateDef {
  std::string description;
  std::string texture;
  std::string material;  // the item of the recipe
  qv::Groups groups;     // `fence` 1 is added
  std::optional<qv::NodeSounds> sounds;
};

// Attached to both nodes of a door (`ext`): what the framework needs to turn one into the other.
struct DoorInfo {
  std::string name;         // the door's base name, "doors:door_wood"
  std::string sound_close;  // the list of the close and the open sound
  std::string sound_open;
  bool protected_door = false;
  std::string dungeon_key;  // the item that opens a dungeon door ("" for any other door)
};

struct TrapdoorInfo {
  std::string sound_open;
  std::string sound_close;
};

// A gate node's partner and the sound it plays when it turns into it.
struct GateInfo {
  std::string gate;
  std::string sound;
};

// A door or trapdoor at a position; it reads the world on every call. A null player means no
// access test.
class DoorHandle {
 public:
  DoorHandle(Server& server, Vec3s pos, bool trapdoor) : pos(pos), server_(&server), trapdoor_(trapdoor) {}
  Vec3s pos;
  // Open: an odd door state, a trapdoor node named "..._open".
  bool state() const;
  // false when already open (closed) or when the access rule refuses; else the toggle's result.
  bool open(ObjectHandle player = {});
  bool close(ObjectHandle player = {});
  // true when the door changed, false when the access rule refused.
  bool toggle(ObjectHandle player = {});

 private:
  Server* server_;
  bool trapdoor_;
};

// The door or trapdoor whose (lower) node stands at pos; nothing for anything else.
std::optional<DoorHandle> get(Server& server, Vec3s pos);

// Registers the conversion handler, the craft item `name`, its recipe and the nodes `name_a`
// and `name_b` (a name without ":" gets "doors:"). `register` is a keyword, hence the underscore.
void register_(Server& server, std::string name, DoorDef def);
// The older entry point: only_placer_can_open and missing tiles are mended, with a warning.
void register_door(Server& server, std::string name, DoorDef def);
// Registers `name_open`, then `name` (a name without ":" gets "doors:"), in the caller's namespace.
void register_trapdoor(Server& server, std::string name, TrapdoorDef def);
// Registers `name_closed`, `name_open` and the recipe, the name used as passed.
void register_fencegate(Server& server, const std::string& name, FenceGateDef def);

// The door access rule: protection_bypass; else a wielded `default:key` decides alone;
// else an empty owner or the owner. Used by doors and trapdoors alike.
bool door_access(Server& server, Vec3s pos, ObjectHandle player);

struct DoorsState {
  std::set<std::string, std::less<>> registered_doors;
  std::set<std::string, std::less<>> registered_trapdoors;
};

// Registers the hidden node and the catalogue.
void init(qv::ModContext& ctx);
void register_catalogue(Server& server);

}  // namespace ashenvael::doors
