// The pages of the main menu's tab view, each made as a TabPage bound to the MainMenu, and the
// rules of the online maps page (filter, selection, rows) as plain functions.
//
// Every page closes for the fields "cancel", "btn_quit" and "MenuQuit", and for the back key
// (a lone "quit"), by hiding itself and showing its parent again (is_back).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builtin/common/msgview.h"
#include "builtin/mainmenu/mainmenu.h"
#include "engine/forms/input.h"

namespace qv::builtin::mainmenu {

TabPage main_page(MainMenu& menu);
TabPage singleplayer_page(MainMenu& menu);
TabPage skin_page(MainMenu& menu);
TabPage maps_page(MainMenu& menu);
TabPage msgview_page(MainMenu& menu);

bool is_back(const FormFields& fields);
bool has(const FormFields& fields, std::string_view name);

// A world seed typed on the creation dialog: a whole number as it is, any other text hashed
// (FNV-1a), nothing for an empty field.
std::optional<uint64_t> parse_seed(std::string_view text);

// --- online maps ---

// The filter as stored; an unset setting counts as "All".
std::string maps_filter(const Settings& settings);
// "All" -> "Local" -> "Online" -> "All"; any other text stays as it is.
std::string next_maps_filter(const std::string& filter);
// Whether a record of this state is listed under the filter.
bool shown_under_filter(const std::string& filter, const std::string& state);
// The records the filter lets through, in list order.
std::vector<Value> shown_maps(const Value& list, const std::string& filter);
// The stored row, from 1; unset or not a number counts as 1.
int maps_selected_row(const Settings& settings);
// The record at a row (from 1), or null.
const Value* map_at_row(const std::vector<Value>& shown, int row);
// "Name \[Tag\]" with the translated tag, escaped for the form language.
std::string map_row(const Value& record, const Translate& tr);
// The row of a table event "CHG:row:col" ("DCL:..." with double_click); nullopt otherwise.
std::optional<int> table_event_row(std::string_view value, bool* double_click = nullptr);

}  // namespace qv::builtin::mainmenu
