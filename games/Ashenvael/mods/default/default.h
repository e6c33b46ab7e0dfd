// The Ashenvael base mod `default`: the names and helpers the game's other mods call.
//
// - form prefixes and the hotbar marks the inventory forms begin with, the survival form;
// - node sound sets (stone, dirt, sand, gravel, wood, leaves, glass, metal, water);
// - trees: sapling growth and placing, leaf placing, papyrus digging, the mod's schematics;
// - the fence helper, the hoe action, inventory drops of container nodes;
// - the key protocol hooks a lockable node attaches to its definition;
// - the writable book's record;
// - the player model API (models, textures, animations, who is attached).
// State lives in one DefaultState per server (server.state<DefaultState>()).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "builtin/game/player_model.h"
#include "engine/content/defs.h"
#include "engine/core/value.h"
#include "engine/inventory/stack.h"
#include "engine/mapgen/schematic.h"
#include "engine/server/server.h"
#include "engine/world/node_table.h"

namespace ashenvael::default_ {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

// ---- start-up and form prefixes ----
// Highest light level a node of the game emits; lava gives one less.
constexpr int kLightMax = 14;
inline constexpr const char* kGuiBg = "bgcolor[#080808BB;true]";
inline constexpr const char* kGuiBgImg = "background[5,5;1,1;gui_formbg.png;true]";
inline constexpr const char* kGuiSlots = "listcolors[#00000069;#5A5A5A;#141318;#30434C;#FFF]";

// Eight hotbar slot marks of a player list drawn at (x, y).
std::string get_hotbar_bg(double x, double y);
// The survival inventory form (32 slots of "main", a 2×2 craft grid and its result).
std::string build_survival_form();

void init(qv::ModContext& ctx);

// ---- sound sets: each starts from its kind's sounds; entries given replace them ----
qv::NodeSounds node_sound_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_stone_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_dirt_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_sand_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_gravel_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_wood_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_leaves_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_glass_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_metal_defaults(qv::NodeSounds table = {});
qv::NodeSounds node_sound_water_defaults(qv::NodeSounds table = {});

// ---- trees ----
// Seconds a sapling waits before it tries to grow, both ends included.
constexpr int kSaplingMinTime = 2400;
constexpr int kSaplingMaxTime = 4800;
// Light a sapling needs at its place to grow; retry delay when it cannot.
constexpr int kSaplingMinLight = 13;
constexpr float kSaplingRetry = 300.0f;

// Node-timer handler of the saplings: grows the tree when the ground is soil, the light is
// enough and the trunk has room; otherwise restarts the timer. Always answers false.
bool grow_sapling(Server& server, Vec3s pos, float elapsed);
// Places the sapling's tree schematic at pos (the sapling's place is the trunk's foot); false
// when the trunk would hit something solid or the area is not loaded. Used by grow_sapling.
bool grow_tree(Server& server, Vec3s pos, const std::string& sapling);
// Places a sapling unless its future tree box (corners relative to the place, tested every
// `interval` nodes) touches a protected area; answers the stack left in hand.
std::optional<ItemStack> sapling_on_place(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                          const std::string& sapling_name, Vec3s minp_relative, Vec3s maxp_relative,
                                          int interval);
// Leaves placed by a player are marked (param2 1) and never decay.
bool after_place_leaves(Server& server, Vec3s pos, ObjectHandle placer, const ItemStack& stack, const PointedThing& pointed);
// Digs the node above when it is the same kind (papyrus), for the same digger.
void dig_up(Server& server, Vec3s pos, const qv::NodeInfo& node, ObjectHandle digger);

// The mod's schematic files ("apple_tree.vrs", ...), read once per server; null (logged)
// when the file is missing or malformed.
std::filesystem::path schematic_path(Server& server, std::string_view file);
std::shared_ptr<const qv::Schematic> load_schematic(Server& server, std::string_view file);

// ---- helpers of the catalogue and of other mods ----
// Appends the stacks of a node's list (chest "main", bookshelf "books").
void get_inventory_drops(Server& server, Vec3s pos, const std::string& list, std::vector<ItemStack>& drops);

struct FenceDef {
  std::string description;
  std::string texture;
  std::string inventory_image;  // "" = made from the material's image
  std::string wield_image;
  std::string material;
  qv::Groups groups;
  qv::NodeSounds sounds;
};
qv::RegResult register_fence(qv::Registry& reg, const std::string& name, FenceDef def);

// The hoe action: a hoe used on the top of a soil-1 node with air above turns it into
// `farming:soil` (when registered) and wears the hoe by one of `uses`.
std::optional<ItemStack> hoe_on_use(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                                    int uses);

// ---- key protocol: lockable nodes attach KeyHooks to their definition's ext ----
struct KeyLock {
  std::string secret;
  std::string phrase;  // "a locked chest"
  std::string owner;
};
struct KeyHooks {
  std::function<void(Server&, Vec3s pos, ObjectHandle player)> on_key_use;
  // For the owner: stores new_secret when none is set and answers the lock; else nothing.
  std::function<std::optional<KeyLock>(Server&, Vec3s pos, ObjectHandle player, const std::string& new_secret)>
      on_skeleton_key_use;
};
// The secret a `default:key` stack carries ("" when none).
std::string key_secret(const ItemStack& key);

// ---- the writable book ----
constexpr int kBookLinesPerPage = 14;
// The book's record (title, text, text_len, page, page_max, owner and any further fields) is a
// serialized table in the item's single metadata text. The record in a book's metadata; nothing for a blank book or unreadable metadata.
std::optional<qv::Value> read_book_record(const ItemStack& book);
void write_book_record(ItemStack& book, const qv::Value& record);
// ceil((line breaks + 1) / 14).
int book_page_count(std::string_view text);
// Shows the book form (writing form for its owner, else the reading form) to the player.
void open_book(Server& server, const ItemStack& book, ObjectHandle player);

// ---- player model (the shared layer of builtin/game/player_model.h, with this game's rules) ----
using qv::builtin::ModelAnimation;
using qv::builtin::PlayerModelDef;
void player_register_model(Server& server, const std::string& mesh, PlayerModelDef def);
void player_set_model(Server& server, ObjectHandle player, const std::string& mesh);
// Skin, armour and wielded-item layers; an empty list restores the model's textures.
void player_set_textures(Server& server, ObjectHandle player, std::vector<std::string> textures);
// "stand", "sit", "lay", "walk", "mine", "walk_mine"; does nothing when that animation runs already.
void player_set_animation(Server& server, ObjectHandle player, const std::string& anim, float speed = 30);
// While set, the model step leaves the player's animation alone (seated, riding).
void set_player_attached(Server& server, const std::string& name, bool attached);
bool player_attached(Server& server, const std::string& name);
// The animation the model step picks for a player's state.
std::string choose_animation(const qv::PlayerControls& controls, bool dead);

// The mod's state, one per server.
struct DefaultState {
  std::filesystem::path mod_path;
  std::string survival_form;
  std::map<std::string, std::shared_ptr<const qv::Schematic>, std::less<>> schematics;
  // What the world's slow changes look for around a node, resolved once the registry is final.
  struct NearbyNodes {
    qv::ContentFilter tree;            // "group:tree": leaves near one stay
    qv::ContentFilter spreading_dirt;  // "group:spreading_dirt_type": bare dirt takes its cover
    qv::ContentFilter water;           // "group:water": papyrus grows near it
    std::vector<int> leafdecay;        // content id → its "leafdecay" group (the trunk search radius)
  } nearby;
  // Leaf decay: per leaf position, the trunk node its last search found. While that node is still
  // a trunk within the leaf's radius the leaf stays, without a new search.
  std::unordered_map<qv::Vec3s, qv::Vec3s> leaf_trunks;
};

// Modules, in load order (init calls them).
void init_functions(qv::ModContext& ctx);
void init_trees(qv::ModContext& ctx);
void init_nodes(qv::ModContext& ctx);
void init_furnace(qv::ModContext& ctx);
void init_torch(qv::ModContext& ctx);
void init_tools(qv::ModContext& ctx);
void init_item_entity(qv::ModContext& ctx);
void init_craftitems(qv::ModContext& ctx);
void init_crafting(qv::ModContext& ctx);
void init_mapgen(qv::ModContext& ctx);
void init_player(qv::ModContext& ctx);
void init_aliases(qv::ModContext& ctx);
void init_legacy(qv::ModContext& ctx);

}  // namespace ashenvael::default_
