// The single-player page: the worlds of the game chosen on the main page, with dialogs to
// create a world (name and seed) and to delete one after a confirmation, and Play, which hands
// the world to the executable (server and console client).
#include "builtin/common/app_forms.h"
#include "builtin/mainmenu/pages.h"
#include "engine/core/fs.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "engine/storage/world_files.h"

namespace qv::builtin::mainmenu {
namespace {

// Lists the current game's worlds and lets the user play, create or delete one. Creation and
// deletion run in child dialogs that receive their starting name through the view's data and
// return to the page when closed. The selection is an index from 0 kept in MainMenu, while table
// rows count from 1. Worlds can appear or vanish between events, so refresh_worlds runs before the
// selection is used to play or delete and after each change.
constexpr const char* kWorldsTable = "sp_worlds";
constexpr const char* kNameField = "te_world_name";
constexpr const char* kSeedField = "te_seed";

void notice(MainMenu& menu, std::string_view text) { menu.call("showInfoMsgShort", menu.tr(text)); }

// The list shows the current game's worlds; the selection stays inside it.
void refresh_worlds(MainMenu& menu) {
  menu.worlds().set_filter(menu.current_gameid());
  menu.worlds().refresh();
  // Zero is handled apart because size() - 1 would become a huge index. With three worlds left, a
  // selection of 3 moves back to 2, the last one.
  if (menu.worlds().size() == 0)
    menu.select_world(0);
  else if (menu.selected_world() >= menu.worlds().size())
    menu.select_world(menu.worlds().size() - 1);
}

// The empty part between name and value is the label, which the dialogs draw as separate text
// boxes. The value is escaped so that its characters cannot end the element early.
std::string field(const FormRect& r, std::string_view name, std::string_view value) {
  return "field[" + format_number(r.x) + "," + format_number(r.y) + ";" + format_number(r.w) + "," +
         format_number(r.h) + ";" + std::string(name) + ";;" + escape_form_text(value) + "]";
}

std::string worlds_form(MainMenu& menu) {
  // Refreshing while drawing keeps the rows and the highlighted selection in step with each other.
  refresh_worlds(menu);
  std::vector<std::string> rows;
  for (const auto& w : menu.worlds().worlds()) rows.push_back(escape_form_text(w.name));
  const bool any = !rows.empty();
  std::string out = form_size(12, 7) + status_bar(menu.tr(menu.current_game_title()));
  out += dialog({0.2, 0.6, 8, 6.2}, "bg_no_title.png", "");
  if (any) {
    out += "tablecolumns[text,align=left]";
    out += "table[0.5,0.9;7.4,5.7;" + std::string(kWorldsTable) + ";" + join(rows, ",") + ";" +
           std::to_string(menu.selected_world() + 1) + "]";
  } else {
    out += text_box({0.6, 1, 7, 1}, menu.tr("No worlds yet: press New to make one."));
  }
  out += ma_button({8.6, 1, 3, 0.8}, "", "play", menu.tr("Play"));
  out += ma_button({8.6, 2.1, 3, 0.8}, "", "world_create", menu.tr("New"));
  out += ma_button({8.6, 3.2, 3, 0.8}, "", "world_delete", menu.tr("Delete"));
  out += ma_button({8.6, 6, 3, 0.8}, "", "btn_quit", menu.tr("Back"));
  return out;
}

WorldResult make_world(MainMenu& menu, const std::string& name, std::optional<uint64_t> seed) {
  const std::string gameid = menu.current_gameid();
  const auto& env = menu.env();
  if (!env.make_world) {
    WorldResult made = create_world(env.worlds_dir, name, gameid);
    // Without a seed this function writes no mapgen.conf. A failed write replaces the successful
    // result, so the caller reports the creation as failed.
    if (made.ok && seed) {
      MapgenConf meta;
      meta.seed = *seed;
      if (!WorldFolder(made.path).write_mapgen_conf(std::move(meta))) made = {.error = "cannot write mapgen.conf"};
    }
    return made;
  }
  // The folder name is checked here too, so no callback ever gets a path outside the folder.
  auto path = safe_path_join(env.worlds_dir, name);
  if (!path) return {.error = "invalid world name"};
  std::error_code ec;
  // Tested before the callback runs, so a name already in use is reported instead of being handed
  // over as a new world's folder.
  if (std::filesystem::exists(*path, ec)) return {.error = "a world of that name exists"};
  return env.make_world(*path, gameid, seed);
}

std::string create_form(MainMenu& menu, View& view) {
  return form_size(8, 5) + dialog_full(menu.tr("Create a world")) +
         text_box({0.5, 1, 2, 0.8}, menu.tr("World name"), {.valign = "center"}) +
         field({2.6, 1.2, 5, 0.8}, kNameField, view.data()["name"]) +
         text_box({0.5, 2, 2, 0.8}, menu.tr("Seed"), {.valign = "center"}) + field({2.6, 2.2, 5, 0.8}, kSeedField, "") +
         text_box({0.5, 3, 7, 0.6}, menu.tr("Game:") + " " + menu.current_game_title()) +
         ma_button({0.5, 4, 3, 0.8}, "", "btn_quit", menu.tr("Cancel")) +
         ma_button({4.5, 4, 3, 0.8}, "", "world_create_confirm", menu.tr("Create"));
}

bool create_input(MainMenu& menu, View& view, const FormFields& fields) {
  if (is_back(fields)) return view.close(), true;
  if (!has(fields, "world_create_confirm") && !has(fields, "key_enter")) return false;
  // A field that was not sent reads as empty. Trimming means a name made only of blanks is refused
  // below.
  auto text_field = [&](const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : std::string(trim(it->second));
  };
  const std::string name = text_field(kNameField);
  if (name.empty()) return notice(menu, "Please give the world a name."), true;
  // A typed seed wins over new_seed, which is asked only when the field is empty. Without that
  // callback the seed stays unset and make_world receives none.
  std::optional<uint64_t> seed = parse_seed(text_field(kSeedField));
  if (!seed && menu.env().new_seed) seed = menu.env().new_seed();
  WorldResult made = make_world(menu, name, seed);
  // The dialog stays open after a failure, so the user can change the name and try again.
  if (!made.ok) {
    menu.call("showInfoMsgShort", menu.tr("Cannot create the world:") + " " + made.error);
    return true;
  }
  // The list must be reloaded before index_of can find the new world. It is then selected by name,
  // since its position in the list is not known here.
  refresh_worlds(menu);
  if (auto index = menu.worlds().index_of(name)) menu.select_world(*index);
  view.close();
  return true;
}

std::string delete_form(MainMenu& menu, View& view) {
  return form_size(8, 4) + dialog_full(menu.tr("Delete a world")) +
         text_box({0.5, 1, 7, 1.5}, menu.tr("Delete the world") + " \"" + view.data()["world"] + "\"?",
                  {.align = "center", .valign = "center"}) +
         ma_button({0.5, 3, 3, 0.8}, "", "btn_quit", menu.tr("Cancel")) +
         ma_button({4.5, 3, 3, 0.8}, "", "world_delete_confirm", menu.tr("Delete"));
}

bool delete_input(MainMenu& menu, View& view, const FormFields& fields) {
  if (is_back(fields)) return view.close(), true;
  if (!has(fields, "world_delete_confirm")) return false;
  // Deletes the world named when the dialog was opened, not the current selection, so it is the
  // one the question showed.
  WorldResult removed = delete_world(menu.env().worlds_dir, view.data()["world"]);
  if (!removed.ok) menu.call("showInfoMsgShort", menu.tr("Cannot delete the world:") + " " + removed.error);
  // Runs after success and failure alike; when the list has shrunk, it also moves the selection
  // back inside it.
  refresh_worlds(menu);
  view.close();
  return true;
}

View& open_dialog(MainMenu& menu, View& parent, const char* name, Dialog::Builder build, Dialog::InputHandler input,
                  std::map<std::string, std::string> data) {
  auto& dialog = menu.ui().emplace<Dialog>(name, std::move(build), std::move(input));
  // Data and parent are set before show: the builders read the name or world from the data, and
  // closing needs the parent to return to.
  dialog.data() = std::move(data);
  dialog.set_parent(&parent);
  parent.hide();
  dialog.show();
  return dialog;
}

bool play_selected(MainMenu& menu) {
  // The selected index is applied to a freshly read list, so a world removed since the last
  // drawing is not started.
  refresh_worlds(menu);
  const WorldInfo* world = menu.worlds().get(menu.selected_world());
  if (!world) return notice(menu, "Choose a world first."), true;
  const auto& play = menu.env().play_world;
  // The call lasts as long as the game session. A null callback and a failed start give the same
  // notice.
  if (!play || !play(world->path, world->gameid)) notice(menu, "The world could not be started.");
  // Picks up changes made during the session. The world pointer came from this list and must not
  // be used after this point.
  refresh_worlds(menu);
  return true;
}

bool worlds_input(MainMenu& menu, View& view, const FormFields& fields) {
  if (is_back(fields)) return view.close(), true;
  if (auto it = fields.find(kWorldsTable); it != fields.end()) {
    bool double_click = false;
    // "DCL:2:1" selects index 1 and plays it at once, while "CHG:2:1" only selects it. A value
    // that is no table event falls through to the buttons below.
    if (auto row = table_event_row(it->second, &double_click)) {
      if (static_cast<size_t>(*row) <= menu.worlds().size()) menu.select_world(static_cast<size_t>(*row - 1));
      return double_click ? play_selected(menu) : true;
    }
  }
  if (has(fields, "play") || has(fields, "key_enter")) return play_selected(menu);
  if (has(fields, "world_create")) {
    // The shell's suggestion only fills in the name field; the name used is the one sent back with
    // the form.
    std::string suggested = menu.call("get_new_world_name").as_string();
    open_dialog(
        menu, view, "world_create", [&menu](View& v) { return create_form(menu, v); },
        [&menu](View& v, const FormFields& f) { return create_input(menu, v, f); }, {{"name", suggested}});
    return true;
  }
  if (has(fields, "world_delete")) {
    refresh_worlds(menu);
    const WorldInfo* world = menu.worlds().get(menu.selected_world());
    if (!world) return notice(menu, "Choose a world first."), true;
    // The name is copied into the dialog's data, so later changes to the list or selection do not
    // alter what is being confirmed.
    open_dialog(
        menu, view, "world_delete", [&menu](View& v) { return delete_form(menu, v); },
        [&menu](View& v, const FormFields& f) { return delete_input(menu, v, f); }, {{"world", world->name}});
    return true;
  }
  return false;
}

}  // namespace

TabPage singleplayer_page(MainMenu& menu) {
  return {.name = "singleplayer",
          .caption = menu.tr("Single Player"),
          .build = [&menu](View&) { return worlds_form(menu); },
          .on_input = [&menu](View& view, const FormFields& fields) { return worlds_input(menu, view, fields); }};
}

}  // namespace qv::builtin::mainmenu

namespace qv::builtin::mainmenu {

std::optional<uint64_t> parse_seed(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  // Nineteen digits are the most that cannot overflow: 9999999999999999999 is still below 2^64. A
  // longer number is hashed like text, as is anything with a sign or inner space, such as "-5".
  bool digits = text.size() <= 19;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    // Leading zeros make no difference: "007" gives 7.
    for (char c : text) value = value * 10 + static_cast<uint64_t>(c - '0');
    return value;
  }
  uint64_t hash = 14695981039346656037ull;
  // The product wraps modulo 2^64, which is well defined for unsigned values and part of the hash.
  // The cast to unsigned char keeps bytes above 127 from being sign-extended where char is signed,
  // so the same text gives the same seed on every platform.
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace qv::builtin::mainmenu
