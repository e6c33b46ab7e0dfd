// The online maps page: the catalogue the shell fetches, filtered (All / Local / Online), with
// the selected map's description, preview, and Download or Play.
#include <system_error>

#include "builtin/common/app_forms.h"
#include "builtin/mainmenu/pages.h"
#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"

namespace qv::builtin::mainmenu {
namespace {

// Draws the online catalogue and handles its input. maps_form fetches the list into MapsPageState
// at each drawing, and maps_input works on that stored list instead of fetching again, so row
// numbers refer to what was drawn. Filter and selected row live in Settings; both sides derive the
// visible records with shown_maps, so a row counts from 1 within the filtered list, not the whole
// catalogue. Input mostly changes settings or calls the shell, and the next drawing shows the
// result.
constexpr const char* kStateCatalogue = "0";
constexpr const char* kStateDownloaded = "1";
// A record in this state passes every filter and gets neither the Download nor the Play button.
constexpr const char* kStateDownloading = "2";
constexpr const char* kUnknownPreview = "unknown_maps.jpg";
constexpr const char* kPanelPicture = "bg_no_title.png";
constexpr const char* kRowColour = "#614220";

std::string text_of(const Value& record, const char* key) { return record.get(key).as_string(); }

// The preview of a selected record: its screenshot when the file is there.
std::string preview_of(const Value& record) {
  const std::string shot = text_of(record, "screenshot");
  std::error_code ec;
  // The error_code overload keeps a failed file check from throwing; it then counts as no file and
  // the stock picture is used.
  if (!shot.empty() && std::filesystem::is_regular_file(shot, ec)) return shot;
  return kUnknownPreview;
}

// A record's name as a world folder name; refused when it could leave the worlds folder.
bool plain_world_name(MainMenu& menu, const std::string& name) {
  // Only the success of the join matters; callers pass on the bare name or the record's id. On
  // false the user has already been told, so callers add no message.
  if (safe_path_join(menu.env().worlds_dir, name)) return true;
  menu.call("showInfoMsgShort", menu.tr("This map's name cannot be used for a world."));
  return false;
}

std::string maps_form(MainMenu& menu) {
  menu.call("setpagetag", std::to_string(kTagOnlineMaps));
  MapsPageState& state = menu.maps_state();
  state.list = menu.call("get_onlinemaps");
  const std::string filter = maps_filter(menu.settings());
  const std::vector<Value> shown = shown_maps(state.list, filter);
  const int row = maps_selected_row(menu.settings());
  // Points into shown, which must stay unchanged while selected is in use.
  const Value* selected = map_at_row(shown, row);

  // Both stay empty when no named record is selected. An empty state matches neither "0" nor "1",
  // so no action button is drawn, and state.preview keeps the last picture.
  std::string desc, record_state;
  if (selected && !text_of(*selected, "name").empty()) {
    desc = text_of(*selected, "desc");
    record_state = text_of(*selected, "state");
    state.preview = preview_of(*selected);
  }
  Translate tr = [&menu](std::string_view text) { return menu.tr(text); };
  std::vector<std::string> rows;
  for (const auto& record : shown) rows.push_back(map_row(record, tr));
  // Without any record (no catalogue, or it could not be read) the page says so.
  if (!state.list.is_table() || state.list.length() == 0) desc = menu.tr("No maps are available.");

  std::string out = form_size(12, 7) + status_bar(menu.tr("More Maps"));
  out += dialog({0.2, 0.6, 6.6, 6.2}, kPanelPicture, "");
  out += "tablecolumns[text,align=left]tableoptions[color=" + std::string(kRowColour) + "]";
  // The selection part is left empty when the stored row has no record, for example row 5 with
  // three records shown. Rows are joined with bare commas, which is why map_row escapes each one
  // first.
  out += "table[0.5,0.9;6,4.9;online_maps;" + join(rows, ",") + ";" + (selected ? std::to_string(row) : "") + "]";
  out += ma_button({4.6, 6, 2, 0.7}, "", "map_selection", menu.tr(filter));
  if (menu.settings().get_bool(kOnlineMapsNextPageSetting).value_or(false))
    out += ma_button({0.4, 6, 2, 0.7}, "", "btn_nextpage", menu.tr("More"));
  out += dialog({7, 0.6, 4.8, 6.2}, kPanelPicture, "");
  out += ma_button({7.3, 0.9, 4.2, 2.6}, state.preview, "single_world_bg", "");
  out += text_box({7.3, 3.6, 4.2, 2.2}, desc, {.font_size = 16});
  if (record_state == kStateCatalogue) out += ma_button({8.4, 6, 2, 0.7}, "", "btn_download", menu.tr("Download"));
  if (record_state == kStateDownloaded) out += ma_button({8.4, 6, 2, 0.7}, "", "btn_mp_connect", menu.tr("Play"));
  return out;
}

// Play: the row the table reports, else the stored one. False when there is no record there.
bool play_selected(MainMenu& menu, const FormFields& fields, const std::vector<Value>& shown) {
  int row = maps_selected_row(menu.settings());
  if (auto it = fields.find("online_maps"); it != fields.end())
    if (auto reported = table_event_row(it->second)) row = *reported;
  const Value* record = map_at_row(shown, row);
  if (!record) return false;
  const std::string name = text_of(*record, "name");
  // A refused name still counts as handled. Only a missing record returns false, which lets
  // maps_input go on to its other checks.
  if (plain_world_name(menu, name)) menu.call("playThisMap", name);
  return true;
}

bool maps_input(MainMenu& menu, View& view, const FormFields& fields) {
  menu.ui().set_clouds(false);
  // Filters the list of the last drawing, with the same filter setting the form used, so that a
  // row leads to the record the user saw.
  const std::vector<Value> shown = shown_maps(menu.maps_state().list, maps_filter(menu.settings()));
  if ((has(fields, "btn_mp_connect") || has(fields, "key_enter")) && play_selected(menu, fields, shown)) return true;
  if (auto it = fields.find("online_maps"); it != fields.end()) {
    bool double_click = false;
    // "CHG:2:1" stores row 2. A row beyond the shown records leaves the setting alone but still
    // counts as handled.
    if (auto row = table_event_row(it->second, &double_click); row && !double_click) {
      if (map_at_row(shown, *row)) menu.settings().set(kMapsIndexSetting, std::to_string(*row));
      return true;
    }
  }
  if (has(fields, "map_selection")) {
    menu.settings().set(kMapsFilterSetting, next_maps_filter(maps_filter(menu.settings())));
    // The rows are counted within the filtered list, so the old number would point at a different
    // record after the change.
    menu.settings().set(kMapsIndexSetting, "1");
    return true;
  }
  if (has(fields, "btn_download")) {
    // The name is checked although the shell receives only "mid". With no record at the stored row
    // nothing is downloaded, yet the event is handled.
    if (const Value* record = map_at_row(shown, maps_selected_row(menu.settings()));
        record && plain_world_name(menu, text_of(*record, "name")))
      menu.call("download_map", text_of(*record, "mid"));
    return true;
  }
  if (has(fields, "btn_nextpage")) {
    menu.call("get_onlinemaps_next");
    return true;
  }
  if (has(fields, "multi_world_bg")) {
    menu.call("showimg", menu.maps_state().preview);
    return true;
  }
  if (is_back(fields)) {
    view.close();
    return true;
  }
  return false;
}

}  // namespace

std::string maps_filter(const Settings& settings) { return settings.get(kMapsFilterSetting).value_or("All"); }

std::string next_maps_filter(const std::string& filter) {
  if (filter == "All") return "Local";
  if (filter == "Local") return "Online";
  if (filter == "Online") return "All";
  return filter;
}

// Downloaded records are hidden only by "Online". Any state other than "1" and "2", including an
// empty one, is treated like "0" and hidden only by "Local". A filter text outside the three known
// ones therefore hides nothing.
bool shown_under_filter(const std::string& filter, const std::string& state) {
  if (state == kStateDownloaded) return filter != "Online";
  if (state == kStateDownloading) return true;
  return filter != "Local";
}

std::vector<Value> shown_maps(const Value& list, const std::string& filter) {
  std::vector<Value> out;
  if (!list.is_table()) return out;
  // Entries that are not tables are dropped here and so never take up a row number.
  for (const auto& record : list.array_part())
    if (record.is_table() && shown_under_filter(filter, text_of(record, "state"))) out.push_back(record);
  return out;
}

int maps_selected_row(const Settings& settings) {
  auto text = settings.get(kMapsIndexSetting);
  auto n = text ? parse_int(trim(*text)) : std::nullopt;
  // The range test comes before the narrowing to int. " 3 " gives 3, while "abc" and 2000000 give
  // 1; zero and negative numbers pass through and are turned away by map_at_row.
  return n && *n >= -1000000 && *n <= 1000000 ? static_cast<int>(*n) : 1;
}

// Row 1 is shown[0]. The pointer refers into the caller's vector and is valid only while that
// vector lives unchanged.
const Value* map_at_row(const std::vector<Value>& shown, int row) {
  if (row < 1 || static_cast<size_t>(row) > shown.size()) return nullptr;
  return &shown[static_cast<size_t>(row - 1)];
}

std::string map_row(const Value& record, const Translate& tr) {
  const std::string state = text_of(record, "state");
  const char* tag = state == kStateDownloaded ? "Downloaded" : state == kStateDownloading ? "Downloading" : "Free";
  // The brackets are added before escaping, so they are escaped together with the name and tag and
  // the form language does not read them as syntax.
  return escape_form_text(text_of(record, "name") + " [" + tr(tag) + "]");
}

std::optional<int> table_event_row(std::string_view value, bool* double_click) {
  const bool dcl = starts_with(value, "DCL:");
  if (!dcl && !starts_with(value, "CHG:")) return std::nullopt;
  // Written as soon as the prefix is recognised, even if the row then proves unusable, and left
  // untouched for any other prefix; callers therefore initialise it.
  if (double_click) *double_click = dcl;
  // Only the part after the prefix is split: "DCL:3:1" leaves "3:1", whose first part is row 3.
  // The column is ignored.
  auto parts = split(value.substr(4), ':');
  if (parts.empty()) return std::nullopt;
  auto n = parse_int(parts[0]);
  if (!n || *n < 1 || *n > 1000000) return std::nullopt;
  return static_cast<int>(*n);
}

TabPage maps_page(MainMenu& menu) {
  return {.name = "maps",
          .caption = menu.tr("More Maps"),
          .build = [&menu](View&) { return maps_form(menu); },
          .on_input = [&menu](View& view, const FormFields& fields) { return maps_input(menu, view, fields); }};
}

}  // namespace qv::builtin::mainmenu
