// The Ashenvael mod `beds`: the simple and the fancy bed, and the bed mechanics they use —
// registering a bed as two nodes, lying down and getting up, skipping the night when every
// player lies in a bed, and respawning at the bed last used.
//
// A bed is "<name>_bottom" (the item a player holds, places and burns) and "<name>_top", set
// on the next node along the bottom's facing. Digging either half removes both and gives one
// "<name>_bottom". Right-click lays the player down (attached, model animation "lay") and
// shows kFormspec; its field "leave", or closing it, gets the player up. The bed last lain in
// is the player's spawn, kept in the world file "beds_spawns" ("X Y Z NAME" a line).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace ashenvael::beds {

inline constexpr const char* kFormspec =
    "size[8,15;true]bgcolor[#080808BB; true]ma_button_exit[2,10;4,0.75;;leave;Leave Bed]";
inline constexpr const char* kFormName = "beds_form";
inline constexpr const char* kSpawnFile = "beds_spawns";
// Night, when lying players may sleep through: before this time of day or after the next.
constexpr float kNightEnd = 0.2f;
constexpr float kNightStart = 0.805f;
constexpr float kMorning = 0.23f;

struct BedDef {
  std::string description;
  std::string inventory_image;
  std::string wield_image;
  std::vector<qv::Tile> tiles_bottom, tiles_top;
  std::vector<qv::Box> nodebox_bottom, nodebox_top;
  qv::Box selectionbox;
  std::vector<std::vector<std::string>> recipe;
};

// Which half a bed node is, on both nodes' ext.
struct BedHalf {
  bool bottom = true;
  std::string partner;  // the other half's node name
};

// Registers "<name>_bottom" and "<name>_top" and the recipe.
void register_bed(qv::ModContext& ctx, const std::string& name, const BedDef& def);

// Lays the player on the bed whose bottom is at pos; gets up whoever lies.
void lay_down(qv::Server& server, qv::Vec3s bottom, qv::ObjectHandle player);
void get_up(qv::Server& server, const std::string& name);

struct BedsState {
  std::map<std::string, qv::Vec3s, std::less<>> player;  // who lies, on which bed
  std::map<std::string, qv::Vec3s, std::less<>> spawn;   // the bed each player used last
  bool spawn_file_damaged = false;                        // kept aside; never written over
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::beds
