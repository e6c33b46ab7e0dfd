// The Ashenvael mod `plate_armor` (table `armor`): six armour slots per player.
//
// A worn piece is an item with one of the element groups (`armor_head`, `armor_torso`,
// `armor_legs`, `armor_feet`). The recompute turns the player's list "armor" into a protection
// level (the player's armour groups `fleshy`, `level`, `radiation`), a heal total that may cancel
// a hit, fire and water protection and physics factors; every damaging hit wears every piece,
// and a worn-out piece breaks. The free-standing inventory "<name>_armor" is what the armour
// page shows; each change in it is copied into the player's list at once. At a plain respawn the
// pieces come off into the player's own tombstone at the place of death, or drop there.
//
// Group values may be fractions (enchanted boots carry `physics_speed` 0.2): the recompute reads
// real values, and the player's `fleshy` group carries the fraction it computes.
//
// Physics: while a timed effect holds the player's physics (`timed_effects::physics_overriden`,
// counted per player), the recompute leaves that player's physics alone. An effect's end sets
// its field to 1; the worn armour's factors come back only at the next recompute.
//
// Leaving removes nothing: the records and the free-standing inventory stay until the player's
// next join replaces them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace ashenvael::plate_armor {

struct FireNode {
  std::string node;
  double protection = 0;
  double damage = 0;
};

// The `ARMOR_*` settings after "armor.conf" of the mod's folder and then of the world were read.
struct ArmorSettings {
  double init_delay = 1;    // ARMOR_INIT_DELAY
  int init_times = 1;       // ARMOR_INIT_TIMES
  double bones_delay = 1;   // ARMOR_BONES_DELAY
  double update_time = 1;   // ARMOR_UPDATE_TIME
  bool drop = true;         // ARMOR_DROP (the tombstone mod is part of this game)
  bool destroy = false;     // ARMOR_DESTROY
  double level_multiplier = 1;
  double heal_multiplier = 1;
  double radiation_multiplier = 1;
  // Material word → craft item of its recipes, in the order of the piece catalogue.
  std::vector<std::pair<std::string, std::string>> materials = {
      {"wood", "group:wood"},         {"cactus", "default:cactus"},     {"steel", "default:steel_ingot"},
      {"bronze", "default:bronze_ingot"}, {"diamond", "default:diamond"}, {"gold", "default:gold_ingot"},
      {"mithril", "moreores:mithril_ingot"}, {"crystal", "ethereal:crystal_ingot"}};
  bool fire_protect = false;  // ARMOR_FIRE_PROTECT (no crystal package in this game)
  std::vector<FireNode> fire_nodes = {{"default:lava_source", 5, 8},  {"default:lava_flowing", 5, 8},
                                      {"fire:basic_flame", 3, 4},     {"fire:permanent_flame", 3, 4},
                                      {"ethereal:crystal_spike", 2, 1}, {"ethereal:fire_flower", 2, 1},
                                      {"default:torch", 1, 1}};
};

// Reads one settings file's text into `settings`: lines "NAME = VALUE", NAME one of the
// `ARMOR_*` settings, VALUE a number, true or false, or for ARMOR_MATERIALS and ARMOR_FIRE_NODES a
// table literal of the engine's data-only table text ({wood = "group:wood", ...} and
// {{"default:lava_source", 5, 8}, ...}). Blank lines and lines starting with "#" or "--" are
// skipped; every other line that does not read is answered as a warning and changes nothing.
std::vector<std::string> read_armor_conf(std::string_view text, ArmorSettings& settings);

// What a hit needs of one worn piece, read from its definition at the recompute.
struct WornPiece {
  std::string name;  // empty: the slot was empty
  double heal = 0;   // armor_heal
  int use = 0;       // armor_use, the wear a hit adds
  bool tool = false;
};

struct ArmorStats {
  double state = 0;
  int count = 0;
  double level = 0, heal = 0;
  double jump = 1, speed = 1, gravity = 1;
  double fire = 0, water = 0, radiation = 0;
  std::vector<WornPiece> pieces;  // by slot, as worn at the recompute
};

struct ArmorTextures {
  std::string skin = "character.png";
  std::string armor = "plate_armor_trans.png";
  std::string wielditem = "plate_armor_trans.png";
  std::string preview = "character_preview.png";
};

inline constexpr const char* kTransparent = "plate_armor_trans.png";
inline constexpr const char* kModel = "plate_armor_character.b3d";
inline constexpr const char* kDefaultSkin = "character";
inline constexpr const char* kVersion = "0.4.5";
inline constexpr int kSlots = 6;

// The mod's state (the table `armor`), owned by the server.
struct Armor {
  ArmorSettings settings;
  double timer = 0;
  std::vector<std::string> elements = {"head", "torso", "legs", "feet"};
  std::vector<std::string> physics = {"jump", "speed", "gravity"};
  std::string formspec;
  std::map<std::string, ArmorTextures, std::less<>> textures;
  std::map<std::string, ArmorStats, std::less<>> def;
  std::map<std::string, qv::Vec3f, std::less<>> death_pos;  // where each dead player died
  bool shields_present = false;
  // Replaced by other mods that want to hear of wear after every damaging hit.
  std::function<void(qv::Server&, qv::ObjectHandle)> update_armor;
  // The heal chance's draw, 1..100 (the server's generator unless a test sets it).
  std::function<int(qv::Server&)> heal_draw;
};

// What get_valid_player answers for a valid player.
struct ValidPlayer {
  std::string name;
  qv::PlayerObject* player = nullptr;
  qv::DetachedInventory* armor_inventory = nullptr;
  qv::Vec3f pos;
};

std::string detached_name(const std::string& player_name);  // "<name>_armor"
// The checks of the failure table, in order, each writing its error line with the label.
std::optional<ValidPlayer> get_valid_player(qv::Server& server, qv::ObjectHandle player, const std::string& label);

// The recompute: the player's list "armor" into the records, armour groups, physics and look.
void set_player_armor(qv::Server& server, qv::ObjectHandle player);
// Hands skin, armour and wielded-item layers to the player model (not while twilight holds).
void update_player_visuals(qv::Server& server, qv::ObjectHandle player);
std::string get_player_skin(qv::Server& server, const std::string& name);
std::string get_armor_formspec(qv::Server& server, const std::string& name);
void update_inventory(qv::Server& server, qv::ObjectHandle player);
// Throws the stack out at pos: x and z each a whole number from -1 to 1, y 5.
void drop_armor(qv::Server& server, qv::Vec3f pos, const qv::ItemStack& stack);
// The join handler, also called by the skin command after a skin change.
void on_player_skin_set_command(qv::Server& server, qv::ObjectHandle player);
// The health-change modifier: a damaging change (−100 or more) wears every worn stack and may be
// cancelled by the heal chance; answers the change to apply.
int on_hpchange(qv::Server& server, qv::ObjectHandle player, int change);

// The worn texture base name of a piece: its `texture` field, else its name with ":" → "_".
std::string texture_base(const qv::ItemDef& def);
// The material word: what follows the last "_" of the name after ":" ("" when none).
std::string material_word(std::string_view item_name);

// The pieces of the materials still in the settings, with their recipes.
void register_pieces(qv::ModContext& ctx, const ArmorSettings& settings);

// A piece's field `texture` in its definition's `ext`: the base name of its worn texture and
// preview, for definitions that name it (tunics, the workshop's enchanted copies).
struct ArmorTexture {
  std::string texture;
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::plate_armor
