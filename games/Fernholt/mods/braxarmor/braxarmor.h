// Fernholt's armour mod `braxarmor`, its skin and hand modules.
//
// multiskin: every player is drawn with the model "braxarmor_character.b3d", whose four
// material slots take four images kept per player in a SkinLayers record (skin, armour,
// wielded item, clothing). Each writer (the race skin, armour, clothing, the wielded-item view)
// sets its own layer; update_player_visuals hands the four to the model.
//
// wieldview: the item in the player's hand is drawn in the wielded-item layer, looked at every
// two seconds and redrawn only when its name changed; the items' image transforms come from the
// mod's data table.
//
// The join handler gives the player the model and a fresh record, and redraws the layers
// ARMOR_INIT_DELAY seconds later, after every other join handler ran. State is one
// BraxarmorState per server.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::braxarmor {

inline constexpr const char* kCharacterModel = "braxarmor_character.b3d";
inline constexpr const char* MULTISKIN_DEFAULT_SKIN = "character.png";
inline constexpr const char* MULTISKIN_TRANS = "braxarmor_trans.png";
// Seconds from a join to the armour refresh that draws the layers.
inline constexpr double ARMOR_INIT_DELAY = 1;
// Seconds between two looks at the wielded items.
inline constexpr float kWieldCheckInterval = 2;

// One player's four layers, in the order of the model's material slots.
struct SkinLayers {
  std::string skin = MULTISKIN_DEFAULT_SKIN;
  std::string armor = MULTISKIN_TRANS;
  std::string wielditem = MULTISKIN_TRANS;
  std::string clothing = MULTISKIN_TRANS;
  std::vector<std::string> textures() const { return {skin, armor, wielditem, clothing}; }
};

struct BraxarmorState {
  std::map<std::string, SkinLayers, std::less<>> multiskin;
  std::map<std::string, std::string, std::less<>> wielded_item;  // the name seen at the last look
  std::map<std::string, std::string, std::less<>> transform;     // item name → transform code
  float wield_timer = 0;
};

void init(qv::ModContext& ctx);

// ---- multiskin ----
// The player's model and a fresh record with the default skin; draws nothing.
void multiskin_init(qv::Server& server, qv::ObjectHandle player);
// The player's record; null before the first init.
SkinLayers* skin_layers(qv::Server& server, const std::string& player);
// Hands the four layers to the model (player_set_textures); nothing without a record.
void update_player_visuals(qv::Server& server, qv::ObjectHandle player);
// The skin's name without ".png" ("character" without a skin package).
std::string get_skin_name(qv::Server& server, const std::string& player);
// A preview picture; none without a skin package that has them.
std::optional<std::string> get_preview(qv::Server& server, const std::string& player);

// ---- wieldview ----
// The image of an item in the hand: its inventory image, else the inventory cube of a node's
// first tile, else the empty layer; "^[transform" and the code when the table has one.
std::string get_item_texture(qv::Server& server, const std::string& item);
// Redraws the wielded-item layer when the wielded item's name changed since the last look.
void update_wielded_item(qv::Server& server, qv::ObjectHandle player);

// The transform table's data: item name and code of the engine's transform modifier.
struct WieldTransform {
  const char* item;
  const char* code;
};
extern const std::vector<WieldTransform> kWieldTransforms;

}  // namespace fernholt::braxarmor
