// The Ashenvael realm mod `quivra_mapgen`.
//
// Start-up: unless the world's stored generator name is "v6" (a missing name counts as ""), the
// generator module runs first: it replaces every biome and decoration registered so far with the
// realm's, adds its ores, has the plant mod register its decorations again, and registers the
// map-chunk passes (roots, stalactites, ceiling mushrooms, stalagmites and crystals, icicles).
// With every generator the mod then registers the village spawner, the realm's world nodes,
// dungeon blocks, cave formations, trees, saplings and the "float" effect type.
//
// Items of the adventure gear (currency, the heart, seed bags, the eye) are named by their names;
// with `kez_mode` off they are not registered, and a drop naming one yields nothing (logged once).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "builtin/game/chunk_pass.h"
#include "engine/mapgen/schematic.h"
#include "engine/server/server.h"

namespace ashenvael::quivra_mapgen {

// A creature of a structure at its offset from the structure's corner, with the quest fields of a
// scripted villager (set as its static data) and, for some, a texture set at once.
struct Villager {
  const char* creature;
  qv::Vec3s offset;
  std::vector<std::pair<const char*, qv::Value>> quest_fields;
  const char* texture = nullptr;
};
std::string quest_staticdata(const Villager& v);
// Adds each creature whose kind is registered; the others are skipped (logged once).
void add_villagers(qv::Server& server, qv::Vec3s origin, const std::vector<Villager>& rows);
// Whether any cell of the box is protected for the player (never for an empty name).
bool box_protected(qv::Server& server, qv::Vec3s min, qv::Vec3s size, const std::string& name);

// The mod's state, owned by the server.
struct State {
  std::filesystem::path mod_path;
  std::map<std::string, std::shared_ptr<const qv::Schematic>, std::less<>> schematics;
  std::set<std::string> players_floating;  // players whose physics the float effect overrides
  std::set<std::string> missing_items_logged;
  bool waterfall_sound_blocked = false;  // one waterfall sound at a time in the world, 12 s each
};

// The generator name as the world stores it ("" when none is stored).
std::string stored_generator_name(qv::Server& server);

// A file of the mod's schematics folder, read once per server; null (logged) when it cannot be read.
std::filesystem::path schematic_path(qv::Server& server, std::string_view file);
std::shared_ptr<const qv::Schematic> load_schematic(qv::Server& server, std::string_view file);

// Drops an item string ("name" or "name count") at pos when the item is registered; otherwise
// nothing, with one log line per name.
void drop_if_registered(qv::Server& server, qv::Vec3f pos, const std::string& item);

// Adds a creature or entity at pos when its kind is registered; otherwise as drop_if_registered.
void add_if_registered(qv::Server& server, qv::Vec3f pos, const std::string& entity);

// Whether any effect (the float effect among them) overrides this player's physics now.
bool physics_overriden(qv::Server& server, const std::string& player_name);

// The village spawner's place action: builds "village.vrs" from the free side of the pointed
// node, one lower, and adds its five villagers; refused with a chat line when any cell of the
// box is protected for the user.
std::optional<qv::ItemStack> place_village(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle user,
                                           const qv::PointedThing& pointed);
inline constexpr const char* kProtectedVillageMessage = "The village would reach into protected land.";

// The tree functions: each places its tree with its origin at pos - (2, 1, 2), not forced.
void grow_new_wild_tree(qv::Server& server, qv::Vec3s pos);
void grow_new_magic_tree(qv::Server& server, qv::Vec3s pos);
void grow_new_palm_tree(qv::Server& server, qv::Vec3s pos);
void grow_new_big_tree(qv::Server& server, qv::Vec3s pos);

// The structure passes over new chunks (witch huts, villages, houses, ice castles, dungeons), in
// their order; each candidate draws 1 in its rarity.
inline constexpr int kVillageRarity = 50000;
inline constexpr int kDungeonRarity = 500;
// Dungeon seeds at this height or below give retro dungeons.
inline constexpr int kRetroDepth = -500;
std::vector<qv::builtin::ChunkPass> structure_passes();
// A dungeon's mimic chest (when it exists) one above the seed in the 12 by 12 square one node in
// from its corner, in place of what stands there.
void set_mimic_chest(qv::Server& server, qv::Vec3s seed);
void register_structure_passes(qv::Server& server);
// The start cave and gift villager of each new player (unless `diy_world`).
void register_new_player_start(qv::Server& server);
inline constexpr const char* kGiftVillagerWarning = "Setting out alone is dangerous, so take this sword with you.";
inline constexpr const char* kOldManWarning = "The dark is dangerous for those who travel it, so take this lantern.";

// The generator module (biomes, decorations, ores, passes).
void run_mapgen_module(qv::Server& server);
// Counts the module registers, for tests and the design notes.
inline constexpr int kRealmBiomeCount = 28;
inline constexpr int kRealmDecorationCount = 59;

// The dungeon chests' loot table, in draw order: each row is an item string and a 1-in-N chance;
// the first row that hits is the entry, the fallback when none does.
struct LootRow {
  const char* item;
  int rarity;
};
const std::vector<LootRow>& chest_items();
inline constexpr const char* kLootFallback = "quivratools:green_rupee 20";
std::string draw_loot(qv::Server& server);
inline constexpr const char* kLootChestLocked = "It is locked, you need a key!";
inline constexpr const char* kBossKeyChestLocked = "It's locked, you need a key!";

// Registration of each group of content (one file each).
void register_realm_nodes(qv::Server& server, const std::string& mod);
void register_dungeon_blocks(qv::Server& server, const std::string& mod);
void register_world_nodes(qv::Server& server, const std::string& mod);
void register_trees(qv::Server& server, const std::string& mod);
void register_chests(qv::Server& server, const std::string& mod);
void register_lamps(qv::Server& server, const std::string& mod);
void register_ambient(qv::Server& server, const std::string& mod);
void register_traps(qv::Server& server, const std::string& mod);
void register_boss_spawners(qv::Server& server, const std::string& mod);
void register_overrides(qv::Server& server, const std::string& mod);
// The roof slopes: `quivra_mapgen:slope_<name>` and `quivra_mapgen:corner_<name>` with their
// recipes (three of the material each); register_slopes makes the red, blue and straw pairs.
void register_slope(qv::Server& server, const std::string& name, const std::string& desc, std::vector<qv::Tile> tiles,
                    const std::string& material);
void register_slopes(qv::Server& server);

// The final-boss palace, its corner at the spawner - (6, 1, 6).
inline constexpr const char* kPalaceFile = "ganon_dungeon.vrs";
inline constexpr const char* kProtectedPalaceMessage = "The palace would reach into protected land.";

// One block-load spawn of an ambient creature over the node at pos: 1 in `chance`, however many
// of the kind already fly there.
void spawn_ambient(qv::Server& server, qv::Vec3s pos, const std::string& kind, int chance);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::quivra_mapgen
