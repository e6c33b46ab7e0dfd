// The Fernholt base mod `default`: the names and helpers the game's other mods call.
//
// - the game's constants (water alpha and viscosities, the highest light, the save folder);
// - node sound sets (plain, stone, dirt, sand, gravel, wood, leaves, glass);
// - operations on many nodes: digging a column (dig_up), tree felling (dig_tree), explosions;
// - the bookshelf's form and the writable book's record;
// - the wear a weapon takes when it hits a player (a punch handler the mod registers).
// The mod runs its modules in a fixed order (init); state lives in one DefaultState per server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "builtin/game/player_model.h"
#include "engine/content/defs.h"
#include "engine/inventory/stack.h"
#include "engine/mapgen/defs.h"
#include "engine/server/server.h"
#include "engine/world/voxel.h"

namespace fernholt::default_ {

using qv::ItemStack;
using qv::NodeSounds;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

// ---- constants ----
constexpr int kWaterAlpha = 160;
constexpr int kWaterVisc = 1;
constexpr int kLavaVisc = 7;
// The brightest light a node of the game gives; lava and the torch give one less.
constexpr int kLightMax = 14;
// The world sub-folder of the game's own save files; whoever writes there creates it.
inline constexpr const char* kSaveDir = "BRAX";

void init(qv::ModContext& ctx);

// ---- sound sets: the caller's entries win, the kind fills what is missing, then the base ----
NodeSounds node_sound_defaults(NodeSounds table = {});
NodeSounds node_sound_stone_defaults(NodeSounds table = {});
NodeSounds node_sound_dirt_defaults(NodeSounds table = {});
NodeSounds node_sound_sand_defaults(NodeSounds table = {});
NodeSounds node_sound_gravel_defaults(NodeSounds table = {});
NodeSounds node_sound_wood_defaults(NodeSounds table = {});
NodeSounds node_sound_leaves_defaults(NodeSounds table = {});
NodeSounds node_sound_glass_defaults(NodeSounds table = {});

// ---- weapon wear ----
// Wear a hit with these capabilities adds to the hitter's tool: interval ÷ 75 × 9000 (the
// interval counts as 1.4 when unset); nothing without capabilities.
int weapon_wear(const qv::ToolCapabilities* caps);

// ---- node lookups for handlers that run on many nodes ----
// The definition Registry::node_def gives for the name of content id `c`, found by the id when
// the id is registered under that name (no name lookup): null for a name without a definition.
const qv::NodeDef* node_def_of(Server& server, qv::ContentId c);

// ---- data carried on nodes ----
// A node's `freezemelt` field, kept in the definition's ext: the node it freezes or melts into
// (ice and snow melt into water, water freezes into ice or snow). Nothing in the game reads it.
struct FreezeMelt {
  std::string node;
};

// ---- operations on many nodes ----
// Digs the node above when it has the same name, for the same digger (a papyrus stalk comes
// down from the dug node upwards). Nothing without a digger.
void dig_up(Server& server, Vec3s pos, const qv::NodeInfo& node, ObjectHandle digger);
// The dig handler of trunks: digs the node; with felling on, the trunk column above slides down
// by one as plain upright trunks (param2 0) and loose trunk pieces at its top fall off as items
// (within `radius`, at most height + 5 nodes up). A refused dig or a protected trunk ends it.
void dig_tree(Server& server, Vec3s pos, const qv::NodeInfo& node, const std::string& trunk, ObjectHandle digger,
              int height, int radius);
// Whether tree felling is on: the setting `falling_trees`, or on in a server game and off in
// single player when the setting is false or unset. Fixed when the mod loads.
bool felling_enabled(Server& server);

struct ExplosionParams {
  float delay = 0;                  // seconds; 0 = at the next step
  int radius = 1;
  std::optional<float> damage;      // fleshy damage to every target; unset: by distance
  std::optional<std::string> node;  // explode only when this node still stands at the position
};
// An explosion after the delay: "default_explode", punches of players and creatures within
// twice the radius (each its own hitter, so a player's own tool wears), a ragged sphere of
// destroyed nodes (lava now and then, fire where a flammable node stood), smoke. Every node but
// air goes, undiggable ones and their inventories too; unloaded cells are left alone. Radius 0
// destroys nothing and leaves the lava source at the centre.
void explode(Server& server, Vec3s pos, ExplosionParams params);
// The fleshy damage of a blast at this distance: the given damage, else 160 × 0.5^distance.
float blast_damage(float distance, std::optional<float> damage);

// ---- map generation ----
// The generator a world stored with `mg_name` is switched to at load ("v7" for "singlenode",
// and for "v6" unless kept); nothing when it stays.
std::optional<std::string> forced_generator(std::string_view mg_name, bool keep_v6);
// The "v7" flags with their first "floatlands" cut out (commas stay); nothing when they hold
// none or also "nofloatlands".
std::optional<std::string> spflags_without_floatlands(std::string_view flags);
// The ores, heights relative to the water level.
std::vector<qv::OreDef> ore_catalogue(int water_level);

// ---- player model (the shared layer of builtin/game/player_model.h, with this game's rules) ----
// "character.x" with stand, sit, lay, walk, mine and walk_mine. An unknown model shows the flat
// picture and is remembered, so the step skips the player; sneaking halves walking and standing
// only; an animation already playing ignores a new speed. player_attached(name) is set by seats,
// beds and boats while they hold the player.
inline constexpr const char* kCharacterModel = "character.x";
using qv::builtin::PlayerModelDef;
void player_register_model(Server& server, const std::string& model, PlayerModelDef def);
struct PlayerAnimation {
  std::optional<std::string> model, animation;
  std::optional<std::vector<std::string>> textures;
};
PlayerAnimation player_get_animation(Server& server, const std::string& player);
void player_set_model(Server& server, ObjectHandle player, const std::string& model);
void player_set_textures(Server& server, ObjectHandle player, std::vector<std::string> textures);
// Without a speed, the model's own.
void player_set_animation(Server& server, ObjectHandle player, const std::string& animation,
                          std::optional<float> speed = std::nullopt);
void set_player_attached(Server& server, const std::string& player, bool attached);
bool player_attached(Server& server, const std::string& player);

// ---- the writable book: its record and forms are the shared book's (builtin/game/book.h) ----
constexpr int kBookLinesPerPage = 13;
constexpr size_t kBookTitleMax = 80;
constexpr size_t kBookTextMax = 10000;

// ---- chests and furnace ----
// The chest's stored form; the furnace's form while it does not burn.
extern const char* const kChestFormspec;
const std::string& furnace_inactive_formspec();
// A chest form for the chest at pos with this panel image (race chests use "gui_<race>bg.png").
std::string get_chest_formspec(Vec3s pos, const std::string& panel_image);
// The burning furnace's form: the flame shows the unburnt share, the arrow the cooking progress.
std::string get_furnace_active_formspec(Vec3s pos, int percent, int item_percent);

// ---- bookshelf ----
extern const char* const kBookshelfFormspec;

// ---- tree builders: they write only into the buffer, never outside its box ----
// Trunks go only into air (the sapling's own cell always); leaves and apples into air or
// "ignore". The same seed in the same surroundings gives the same tree.
struct TreeNodes {
  qv::ContentId air = qv::kContentAir, ignore = qv::kContentIgnore;
  qv::ContentId tree = 0, leaves = 0, apple = 0, jungletree = 0, jungleleaves = 0;
};
// The ids of the tree nodes, looked up once the registry is final.
const TreeNodes& tree_nodes(Server& server);
void grow_tree(std::vector<qv::ContentId>& data, const qv::VoxelBox& area, Vec3s pos, bool is_apple_tree, int seed,
               const TreeNodes& ids);
void grow_jungletree(std::vector<qv::ContentId>& data, const qv::VoxelBox& area, Vec3s pos, int seed,
                     const TreeNodes& ids);

// ---- growth, lava cooling and leaf decay (periodic node handlers) ----
// A sapling on soil grows into a tree: the map around it is read into one buffer, built and
// written back with light. Nothing on other ground.
void grow_sapling(Server& server, Vec3s pos, bool jungle);
// Whether a plant grows at this light: never at 7 or less, always from 13, otherwise with
// chance 1 in ceil(2 (light − 13)² + 1).
bool grows_at_light(Server& server, int light);
// The lava cooling the handlers call, looked up at each run so another mod may replace it:
// obsidian for a source, stone for flowing lava, with "default_cool_lava".
void cool_lava_source(Server& server, Vec3s pos);
void cool_lava_flowing(Server& server, Vec3s pos);
// One leaf-decay run for the node at pos: a leaf with no trunk (or unloaded node) within its
// `leafdecay` level drops what its rule yields besides itself and goes. A trunk found is
// cached; searches share a budget of 5000 a second, set at each step.
void leaf_decay(Server& server, Vec3s pos, const qv::NodeInfo& node);
// Registers the handlers above and the per-step budget (the functions module calls it).
void register_growth(qv::ModContext& ctx);

// Memory of leaf decay: per map block, the trunk found for each of its leaves. The entries of a
// block go within a second of the block unloading, so the cache stays as large as the loaded world.
struct LeafDecayState {
  struct Block {
    qv::BlockPos pos;
    std::unordered_map<uint16_t, Vec3s> trunks;  // by the leaf's index in the block
  };
  std::unordered_map<uint64_t, Block> trunk_cache;
  bool enable_cache = true;
  int trunk_find_allow_accumulator = 0;
  float since_sweep = 0;  // seconds since the entries of unloaded blocks were last dropped
  size_t cached_entries() const;
};

// The mod's state, one per server.
struct DefaultState {
  std::filesystem::path mod_path;
  bool felling = false;
  TreeNodes tree_ids;
  LeafDecayState leafdecay;
  // Per-content facts the growth handlers test, resolved once the registry is final.
  struct GrowthTables {
    qv::ContentFilter tree, water;
    std::vector<int> leafdecay;
    std::vector<bool> leafdecay_drop;
    // By radius: the offsets of the trunk search's cube, nearest first.
    std::vector<std::vector<Vec3s>> trunk_search;
  } growth;
  std::function<void(Server&, Vec3s)> cool_lava_source = default_::cool_lava_source;
  std::function<void(Server&, Vec3s)> cool_lava_flowing = default_::cool_lava_flowing;
};

// Modules, in load order (init calls them).
void init_chatcommands(qv::ModContext& ctx);
void init_crafting(qv::ModContext& ctx);
void init_craftitems(qv::ModContext& ctx);
void init_functions(qv::ModContext& ctx);
void init_legacy(qv::ModContext& ctx);
void init_mapgen(qv::ModContext& ctx);
void init_nodes(qv::ModContext& ctx);
void init_player(qv::ModContext& ctx);
void init_tools(qv::ModContext& ctx);
void init_trees(qv::ModContext& ctx);

}  // namespace fernholt::default_
