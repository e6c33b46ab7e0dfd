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
// armor: the stats of the five armour slots and the armour step (below); the armour slots, the
// bag slots and the trash as free-standing inventories "<name>_armor", "<name>_bags" and
// "armor_trash", whose changes go into the player's own lists "armor", "bag1".."bag4" (the
// stored truth); the armour page (the inventory form), the bags page and the bag pages (shown as
// the form "custom"); the nine armour sets with their shields.
//
// Join: the model and a fresh SkinLayers record, the armour and bag inventories, fresh records;
// ARMOR_INIT_DELAY seconds later (ARMOR_INIT_TIMES times) the stats, the redraw and the armour
// page. At a plain respawn (not a revive, not in creative mode) the worn armour comes off and,
// ARMOR_BONES_DELAY seconds later, goes into the player's own gravestone at the place of death
// (loose items by another's or a full one; lost anywhere else). State is one BraxarmorState per
// server.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::braxarmor {

inline constexpr const char* kCharacterModel = "braxarmor_character.b3d";
inline constexpr const char* MULTISKIN_DEFAULT_SKIN = "character.png";
inline constexpr const char* MULTISKIN_TRANS = "braxarmor_trans.png";
inline constexpr const char* kCustomForm = "custom";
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

// ---- armor: stats and wear ----
// The five slots of the player's list "armor" (head, torso, legs, feet, shield) give the stats:
// the level (the player's armour groups `fleshy` = 100 − level as computed, a fraction or below 0
// too, so past level 100 blows heal, and `level` = floor(level / 20), a running `immortal`
// kept), the heal chance, fire protection and the physics
// factors of the source "armor". set_player_armor recomputes them after every change of the
// slots; the armour step (every ARMOR_UPDATE_TIME seconds) wears the worn pieces when the player
// lost health since the last step and may undo the loss by the heal chance.
inline constexpr const char* kArmorPhysicsSource = "armor";
inline constexpr const char* kCharacterPreview = "character_preview.png";
inline constexpr int kArmorSlots = 5;

struct FireNode {
  std::string node;
  double protection = 0;
  double damage = 0;
};

// The ARMOR_* settings; "armor.conf" of the mod's folder and then of the world folder may change
// every one but ARMOR_FIRE_NODES.
struct ArmorSettings {
  double init_delay = 1;   // ARMOR_INIT_DELAY
  int init_times = 1;      // ARMOR_INIT_TIMES
  double bones_delay = 1;  // ARMOR_BONES_DELAY
  double update_time = 1;  // ARMOR_UPDATE_TIME
  bool drop = true;        // ARMOR_DROP (the gravestone mod is part of the game)
  bool destroy = false;    // ARMOR_DESTROY
  double level_multiplier = 1;
  double heal_multiplier = 1;
  bool fire_protect = false;  // ARMOR_FIRE_PROTECT
  std::vector<FireNode> fire_nodes = {{"default:lava_source", 5, 4},
                                      {"default:lava_flowing", 5, 4},
                                      {"fire:basic_flame", 3, 4},
                                      {"default:torch", 1, 1}};
};

struct ArmorStats {
  double state = 0;  // summed wear of the counted pieces
  int count = 0;
  double level = 0;
  double heal = 0;
  double speed = 1, jump = 1, gravity = 1;
  double fire = 0;
};

struct ArmorTextures {
  std::string armor = MULTISKIN_TRANS;
  std::string preview = kCharacterPreview;
};

// What get_valid_player answers: the player's name, inventory, free-standing armour inventory
// and position.
struct ValidPlayer {
  std::string name;
  qv::Inventory* inventory = nullptr;
  qv::DetachedInventory* armor = nullptr;
  qv::Vec3f pos;
};

// The names of a player's free-standing inventories. No two players' names clash: each ends in
// its own suffix, and "armor_trash" ends in none of them.
std::string armor_inventory_name(const std::string& player);
std::string bags_inventory_name(const std::string& player);
std::string clothing_inventory_name(const std::string& player);
inline constexpr const char* kArmorTrash = "armor_trash";

// Reads "armor.conf" text into the settings; answers one warning per line it skipped.
std::vector<std::string> read_armor_conf(std::string_view text, ArmorSettings& settings);
// The player's name, inventory, armour inventory and position, or nothing after an error log
// line naming what is missing and the tag ("[update_armor]").
std::optional<ValidPlayer> get_valid_player(qv::Server& server, qv::ObjectHandle player, std::string_view tag);
void set_player_armor(qv::Server& server, qv::ObjectHandle player);
void update_armor(qv::Server& server, qv::ObjectHandle player);
// The per-step callback: the armour step for every connected player once ARMOR_UPDATE_TIME passed.
void armor_step(qv::Server& server, float dtime);
// The player's stats; null before the player's first join.
const ArmorStats* armor_stats(qv::Server& server, const std::string& player);
const ArmorTextures* armor_textures(qv::Server& server, const std::string& player);
// The element names; "shield" is appended at the first server step.
const std::vector<std::string>& armor_elements(qv::Server& server);

// ---- armor: slots, bags and the armour page ----
// The armour page for the player, or "" (after an error log line) without the player's records.
std::string get_armor_formspec(qv::Server& server, const std::string& player);
// Makes the armour page the player's inventory form.
void update_inventory(qv::Server& server, qv::ObjectHandle player);
// A loose item thrown up from `pos`.
void drop_armor(qv::Server& server, qv::Vec3f pos, const qv::ItemStack& stack);

// One material of the armour catalogue; level and use by piece: helmet, chestplate, leggings,
// boots, shield.
struct ArmorMaterial {
  const char* material;
  const char* word;
  const char* ingredient;
  double level[5];
  double heal = 0, shield_heal = 0;
  int use[5];
  double speed = 0;
  bool forbidden = false;
};
extern const ArmorMaterial kArmorMaterials[9];

struct BraxarmorState {
  std::map<std::string, SkinLayers, std::less<>> multiskin;
  std::map<std::string, std::string, std::less<>> wielded_item;  // the name seen at the last look
  std::map<std::string, std::string, std::less<>> transform;     // item name → transform code
  float wield_timer = 0;

  ArmorSettings settings;
  std::vector<std::string> elements = {"head", "torso", "legs", "feet"};
  std::map<std::string, int, std::less<>> player_hp;  // the health at the last armour step
  std::map<std::string, ArmorStats, std::less<>> def;
  std::map<std::string, ArmorTextures, std::less<>> textures;
  std::map<std::string, qv::Vec3f, std::less<>> death_pos;  // where each player died last
  std::string formspec;                                    // the armour page template
  float update_timer = 0;
  // When set, the heal chance's draws (lo, hi inclusive); else the server's generator.
  std::function<int(int, int)> random;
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
// The per-step callback: a look at every connected player's hand every two seconds.
void wieldview_step(qv::Server& server, float dtime);

// The transform table's data: item name and code of the engine's transform modifier.
struct WieldTransform {
  const char* item;
  const char* code;
};
extern const std::vector<WieldTransform> kWieldTransforms;

}  // namespace fernholt::braxarmor
