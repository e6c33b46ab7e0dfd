// The Ashenvael furniture and workshop mod `cravelle`.
//
// - `register_` (the registration helper): fills a furniture definition's defaults, writes its
//   hover text at construction and makes it a container with a ready storage form;
// - the storage furniture, the decor nodes, the doors and panes it registers through `doors`
//   and `xpanes`, the ender chest, flint and steel, the hammer;
// - the work table (cutting blocks into twelve shapes, repairing tools with the hammer), the
//   chess board (`realchess:`), the enchantment table and its enchanted variants, the hive, the
//   item frame, the rope and the seats; the recipes.
// Modules load in this order: node boxes, registration, chess, crafts, enchanting, hive, item
// frame, rope, nodes, sitting, work table (last: it cuts the blocks registered before it).
// State lives in one CravelleState per server (server.state<CravelleState>()).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"
#include "engine/world/node_table.h"

namespace ashenvael::cravelle {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// ---- registration helper ----
struct StorageInventory {
  int size = 32;
  std::string formspec;  // "" = the ready storage form for the size
};

// The node definition given to register_, plus the helper's own fields. `drawtype` unset: a
// node-box node when node_box is set, else the plain cube (and then a facing one).
struct FurnitureDef {
  qv::NodeDef node;
  std::optional<std::string> drawtype;
  std::string infotext;
  std::optional<StorageInventory> inventory;
};

// Registers `cravelle:<name>` with the helper's defaults. False (logged) when refused: a
// storage size that is not a whole number of rows of 8 and has no form of its own.
bool register_(Server& server, const std::string& name, FurnitureDef def);

// The ready storage form for `size` slots (8 a row), nothing when size is not 8, 16, 24, ...
std::optional<std::string> storage_form(int size);

// A slab across the node, `height` thick, its lower face `shift` above the node's bottom (a
// negative height reaches below that face).
qv::Box slab_y(float height, float shift = 0);

// The offsets a dug container's stacks are dropped at, in x and z: (0..5) / 5 - 0.5.
inline constexpr std::array<float, 6> kDropJitter = {-0.5f, -0.3f, -0.1f, 0.1f, 0.3f, 0.5f};

// Rotation hooks for furniture nodes (no hook when the screwdriver mod is missing).
void rotate_simple(Server& server, qv::NodeDef& def);
void never_rotate(Server& server, qv::NodeDef& def);

// ---- work table ----
struct Shape {
  const char* name;
  int yield;
  std::vector<qv::Box> boxes;
};
const std::vector<Shape>& shapes();
// The cuttable blocks, "<mod>:<block>".
const std::vector<std::string>& cuttable_blocks();
bool is_cuttable(std::string_view item);
inline constexpr int kRepairWear = 500;
inline constexpr int kHammerWear = 800;
inline constexpr float kRepairInterval = 3;

// ---- chess ----
inline constexpr const char* kChessboard = "realchess:chessboard";
inline constexpr int kChessResetSeconds = 300;
// "2 min. 5 sec.", "59 sec.".
std::string chess_remaining_text(long long seconds);

// ---- enchanting ----
struct Enchantment {
  const char* name;  // the button field and the variant's last word
  const char* label;
  const char* tooltip;
};
const std::vector<Enchantment>& enchantments();
// `default:pick_steel` + `fast` → `default:enchanted_pick_steel_fast`.
std::string enchanted_name(std::string_view item, std::string_view enchant);
// Builds the enchanted variants of a mod's tools and armour that are registered; called from
// the late registration phase for `default` and `plate_armor`.
void register_tools(Server& server, const std::string& mod);
inline constexpr int kMeseCost = 1;
// On an enchanted armour piece's `ext`: the base name of its worn image and preview (the base
// piece's, "plate_armor_<piece>_<material>"), which the armour system reads.
using ArmorTexture = plate_armor::ArmorTexture;

// ---- hive ----
inline constexpr int kHoneyMax = 12;
inline constexpr int kHiveRadius = 4;
inline constexpr int kHiveMinFlowers = 2;

// ---- seats ----
// Sits the player down on the seat at pos or stands it up there, by the seats' rules.
void toggle_seat(Server& server, Vec3s pos, const qv::NodeInfo& node, ObjectHandle player);
// Stands a seated player up where it is (death, leaving).
void stand_up(Server& server, ObjectHandle player);

struct CravelleState {
  // Resolved once the registry is final: the hive's group:flower, the table's shelves.
  qv::ContentFilter flowers;
  std::optional<qv::ContentId> bookshelf;
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::cravelle
