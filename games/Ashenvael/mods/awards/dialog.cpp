// The list dialog "awards:awards" (one tab per task, the task's achievements, the detail of the
// selected one) and the chat commands awards, awd and gawd.
#include <charconv>

#include "builtin/common/app_forms.h"
#include "builtin/orvendel/server.h"
#include "engine/forms/escape.h"
#include "games/Ashenvael/mods/awards/awards.h"

namespace ashenvael::awards {

namespace {

using qv::Server;
using qv::builtin::FormRect;

State& state(Server& s) { return s.state<State>(); }

// Marks an unlocked achievement, in the rows of the list as well as in the detail, where it takes
// the place of the progress numbers.
std::string got(Server& s) { return qv::builtin::fgettext(s, "(got)"); }

// The title is escaped because show_list joins the rows with commas: an unescaped comma in a title
// would split one row into two.
std::string row_text(Server& s, const std::string& name, const AwardDef& def) {
  if (is_unlocked(s, name, def.name))
    return qv::escape_form_text(qv::builtin::fgettext(s, def.title)) + " " + got(s);
  return qv::escape_form_text(def.title);
}

// The selected row of a table event "CHG:<row>"; nullopt for any other event.
std::optional<int> changed_row(const std::string& value) {
  constexpr std::string_view kChange = "CHG:";
  if (value.rfind(kChange, 0) != 0) return std::nullopt;
  // from_chars stops at the first character that is not a digit, so "CHG:4" and "CHG:4:1" both
  // give 4. "CHG:" with nothing behind it and a number too large for int end in nullopt.
  int row = 0;
  const char* first = value.data() + kChange.size();
  const char* last = value.data() + value.size();
  auto [end, ec] = std::from_chars(first, last, row);
  if (ec != std::errc() || end == first) return std::nullopt;
  return row;
}

// Returns false only for another form's name; all input for this form is answered with true, even
// when nothing is redrawn. A row selection is looked at before the tab buttons and ends the
// handling if it parses.
bool on_fields(Server& s, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  if (formname != kFormName) return false;
  qv::PlayerObject* p = s.player(player);
  if (!p || fields.count("quit")) return true;
  const std::string name = p->name();
  State& st = state(s);
  if (auto sel = fields.find("subtasks"); sel != fields.end()) {
    if (auto row = changed_row(sel->second)) {
      // The event carries only the row, so the tab comes from show_task. For a player without an
      // entry the lookup creates an empty one, which show_list takes as a request for the first
      // tab.
      show_list(s, name, st.show_task[name], *row);
      return true;
    }
  }
  for (const TaskDef& task : st.tasks) {
    if (!fields.count("btn_task_" + task.name)) continue;
    // Pressing the button of the tab already shown sends no form, so the selected row stays.
    // Another tab opens on its first entry, since the old row number means nothing there.
    if (task.name != st.show_task[name]) show_list(s, name, task.name, 1);
    break;
  }
  return true;
}

// Wraps a plain function into a chat command that reports success with an empty message, whatever
// run did. Because run is a function pointer, the lambdas handed in must not capture anything.
qv::ChatCommandDef command(std::string params, std::string description, std::vector<std::string> privs,
                           void (*run)(Server&, const std::string& name, const std::string& param)) {
  return {.params = std::move(params),
          .description = std::move(description),
          .privs = std::move(privs),
          .func = [run](Server& s, const std::string& name, const std::string& param) {
            run(s, name, param);
            return std::pair<bool, std::string>{true, ""};
          }};
}

}  // namespace

// Builds the right half of the dialog: icon, title with progress, description. The count is asked
// for at this moment, so 57 of 1000 shows as "(57/1000)"; an unlocked achievement shows the mark
// instead, even if its count has dropped since.
std::string get_award_spec(Server& s, const std::string& name, const AwardDef& def) {
  std::string progress;
  if (is_unlocked(s, name, def.name))
    progress = got(s);
  else
    progress = "(" + std::to_string(get_count(s, name, def.name)) + "/" +
               std::to_string(static_cast<int>(def.trigger.target)) + ")";
  return qv::builtin::ma_button({7.35, 1.5, 2.5, 2.5}, def.icon, "", "") +
         qv::builtin::text_box({5.6, 4.4, 6, 0.5}, qv::builtin::fgettext(s, def.title) + " " + progress,
                               {.align = "center", .valign = "center", .font_size = 24}) +
         qv::builtin::text_box({6, 5, 5.5, 2.5}, def.description);
}

// Rebuilds and sends the whole form on each call. An id that matches no task leaves the table and
// the detail empty, keeps tab 0 and does not touch the remembered tab.
void show_list(Server& s, const std::string& name, const std::string& task_id, int entry) {
  if (name.empty() || !s.player(name)) return;
  State& st = state(s);
  // A copy, because an empty request is replaced below; task_id itself may refer to the player's
  // entry in show_task.
  std::string asked = task_id;
  std::string tabs, rows, detail;
  int tab_index = 0;
  for (size_t i = 0; i < st.tasks.size(); ++i) {
    const TaskDef& task = st.tasks[i];
    tabs += qv::builtin::tab_button("btn_task_" + task.name, task.title);
    // With no task asked for, the first registered one is taken and the entry goes back to 1.
    if (asked.empty()) {
      asked = task.name;
      entry = 1;
    }
    if (task.name != asked) continue;
    // Remembered here, for a task that really exists, so that the next row event from this player
    // is read against the right tab.
    st.show_task[name] = task.name;
    tab_index = static_cast<int>(i);
    int j = 0;
    for (const std::string& id : task.subtasks) {
      ++j;
      auto def = st.defs.find(id);
      if (def == st.defs.end()) continue;
      if (!rows.empty()) rows += ",";
      rows += row_text(s, name, def->second);
      // entry counts from 1, as j does. An entry beyond the last subtask, or below 1, leaves the
      // detail empty.
      if (j == entry) detail = get_award_spec(s, name, def->second);
    }
  }
  // tab_index counts from 0 but entry from 1: the first task with its first row gives
  // "Achievement;0]" in the tab part and ";1]" at the end of the table.
  const std::string form =
      qv::builtin::form_size(12, 8) + qv::builtin::tab_dialog({0, 0, 12, 8}, 1.5, "Achievement", tab_index) + tabs +
      qv::builtin::ma_button({1.8, 1.2, 3.5, 6.5}, "inv_background.png", "", "") +
      qv::builtin::ma_button({5.6, 1.2, 6, 6.5}, "inv_background.png", "", "") +
      qv::builtin::tableoptions_background("transparent.png") + "table[1.9,1.3;3.3,6.3;subtasks;" + rows + ";" +
      std::to_string(entry) + "]" + detail;
  s.show_formspec(name, kFormName, form);
}

// The three commands have an empty privilege list. Each passes on the caller's own name, so a
// player can only open, show or give for themself.
void register_dialog(qv::ModContext& ctx) {
  Server& s = ctx.server();
  ctx.on(s.events().on_player_receive_fields, on_fields);
  auto& reg = s.registry();
  reg.register_chatcommand("awards", command("", "awards: list awards", {}, [](Server& srv, const std::string& name,
                                                                                const std::string&) {
                             show_list(srv, name);
                           }));
  reg.register_chatcommand("awd", command("award name", "awd: show award", {},
                                          [](Server& srv, const std::string& name, const std::string& param) {
                                            show_award(srv, name, param);
                                          }));
  // The parameter is the achievement's id, not its title. An unknown id leaves a line in the log,
  // while the command still reports success.
  reg.register_chatcommand("gawd", command("award name", "gawd: give award to self", {},
                                           [](Server& srv, const std::string& name, const std::string& param) {
                                             give_achievement(srv, name, param);
                                           }));
}

}  // namespace ashenvael::awards
