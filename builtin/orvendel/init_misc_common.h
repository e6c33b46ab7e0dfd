// The per-game start-up mod `orvendel_init_misc`, shared by both games (each game's copy only
// adds its own pairs to the override list of the craft-guide group map).
//
// At load the mod loads the saved-position module and registers one server-init function. When
// the server is up, that function, in this order:
//   1. reads "new_str.txt" (one string per line) from the mod's own folder and hands the lines
//      to set_subgame_strings; a missing file gives only the console line
//      "<folder>/new_str.txt no exist??";
//   2. outside creative mode, hands set_subgame_group_item_names the computed group map and then,
//      in a second call whose pairs take precedence, the game's override list;
//   3. creates `__orvendel_creative` in creative mode, `__orvendel_survival_craft` otherwise;
//   4. creates `__orvendel_trash`.
//
// The free-standing inventories the native inventory screens work on:
//   __orvendel_creative        lists "all", "nodes", "tools", "other": one item per slot, sized to
//                              its items; a take gives a copy and leaves the slot full (logged as
//                              "<player> takes <item> from creative inventory"); puts are
//                              refused; a move inside it is allowed in full unless its target
//                              list is named "main".
//   __orvendel_survival_craft  lists "list", "recipe", "result", each of size 0; everything refused.
//   __orvendel_trash           "main", 1 slot: a put is taken in full, then the list is emptied and
//                              the sound "trash" plays to that player at gain 1.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/server/server.h"

namespace qv::builtin::init_misc {

inline constexpr const char* kCreativeInventory = "__orvendel_creative";
inline constexpr const char* kSurvivalCraftInventory = "__orvendel_survival_craft";
inline constexpr const char* kTrashInventory = "__orvendel_trash";
inline constexpr const char* kTrashSound = "trash";
inline constexpr const char* kStringsFile = "new_str.txt";

// Group key and example item.
using GroupPair = std::pair<std::string, std::string>;

// ---- the craft-guide group map ----
// The 43 group keys, in the order they are sent.
const std::vector<std::string>& group_keys();
// The example item of a group key ("group:a" or "group:a,b").
std::string example_item(const std::string& key);
// Key, item, key, item... for every key of group_keys(): 86 texts.
std::vector<std::string> computed_group_map();
// The pairs both games send after the computed map.
const std::vector<GroupPair>& common_overrides();
// Flattened: key, item, key, item...
std::vector<std::string> flatten(const std::vector<GroupPair>& pairs);

// ---- new_str.txt ----
// The file's lines in order without their line breaks (empty lines kept); nullopt when it cannot
// be opened.
std::optional<std::vector<std::string>> read_lines(const std::filesystem::path& file);

// ---- the creative lists (local_inventory) ----
// Names of the items listed: group not_in_creative_inventory not 1 and a non-empty description.
std::vector<std::string> filter_creative(const std::vector<const ItemDef*>& items);
// Blocks "default:", "quivratools:", the rest, "stairs:", "dye:", each sorted by name.
void sort_items(std::vector<std::string>& names);
// Fills the lists "all", "nodes", "tools" and "other" of inv from the registry.
void create_all_item_inv(const Registry& reg, Inventory& inv);

DetachedInventory& init_creative(Server& server);
DetachedInventory& init_survival(Server& server);
DetachedInventory& init_trash(Server& server);

// ---- the mod ----
struct InitMiscConfig {
  std::filesystem::path mod_folder;       // the mod's own folder, where new_str.txt is
  std::vector<GroupPair> game_overrides;  // sent after the common ones
};

// The server-init function (steps 1 to 4 above).
void on_server_init(Server& server, const InitMiscConfig& config);
// The mod's load: the saved-position module, then the server-init function.
void init_mod(ModContext& ctx, InitMiscConfig config);

}  // namespace qv::builtin::init_misc
