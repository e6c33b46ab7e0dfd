// The Fernholt mod `creative`: with the setting `creative_mode` on (read once at load), the
// player's inventory form is a two-tab page, "Main" (the armour page) and "Creative" (every
// listed item, 40 a page, searchable, taken without end), with a shared trash slot, "Clear" and
// "Cycle rows"; the hand digs everything in half a second, placing keeps the stack and a dig
// gives one of each drop the player has none of yet. Outside creative mode only the privilege
// `creative` and the trash, which refuses every put, exist.
//
// Free-standing inventories: "creative_trash" (shared, list "main" of 1 slot) and, per player,
// "creative:<player name>" (list "main", one slot per listed item), seen by that player only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace fernholt::creative {

inline constexpr int kPageItems = 40;  // 10 wide, 4 high
inline constexpr int kMainSlots = 32;  // the rows "Clear" and "Cycle rows" work on
inline constexpr int kRowSlots = 8;
inline constexpr const char* kTrash = "creative_trash";

// One player's page.
struct CreativePageState {
  std::string filter;
  std::string old_filter = "not_done";  // the filter the list was last built for
  int size = 0;
  int start_i = 0;  // first item shown, a multiple of kPageItems
};

struct CreativeState {
  bool enabled = false;  // creative_mode at load
  std::map<std::string, CreativePageState, std::less<>> players;
  std::vector<std::string> listed;  // every listable item, by name (made when mods are loaded)
};

// The name of a player's creative list.
std::string inventory_name(const std::string& player);

// Rebuilds the list when the filter changed, then makes the creative page the player's
// inventory form. Without the player's list it starts the player's page afresh instead.
void set_creative_formspec(qv::Server& server, qv::ObjectHandle player);

// The tab "Main": the armour page.
std::string main_page(qv::Server& server, const std::string& player);

// The items the filter lets through (plain text in the name or description, case counting).
std::vector<std::string> filtered_items(const CreativeState& st, const qv::Registry& reg, const std::string& filter);

void init(qv::ModContext& ctx);

}  // namespace fernholt::creative
