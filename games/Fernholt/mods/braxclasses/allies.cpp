// The allies matrix: its file in the save folder, the form "ally_settings" and the chat command.
#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxclasses {

namespace {

std::filesystem::path allies_path(qv::Server& server) {
  return server.world_path() / default_::kSaveDir / kAlliesFile;
}

bool has_priv(qv::Server& server, const std::string& player, const char* priv) {
  return server.get_player_privs(player).count(priv) != 0;
}

// A viewer edits the row of a race when holding `server` or that race itself.
bool may_edit_row(const qv::PrivSet& privs, const char* race) {
  return privs.count("server") || privs.count(race);
}

// Builds names such as "GAMEelf_GAMEorc". The form writes them and change_ally_settings looks them
// up, so both must go through here.
std::string field_name(const char* row, const char* column) { return std::string(row) + "_" + column; }

qv::Value matrix_to_value(const AlliesMatrix& m) {
  qv::Value t = qv::Value::table();
  for (const auto& [row, columns] : m) {
    qv::Value r = qv::Value::table();
    for (const auto& [column, friendly] : columns) r.set(column, friendly);
    t.set(row, std::move(r));
  }
  return t;
}

// Entries of the wrong type are skipped one by one and the rest is kept. A skipped pair is absent
// and therefore reads as not allied.
AlliesMatrix matrix_from_value(const qv::Value& v) {
  AlliesMatrix m;
  for (const auto& [row, columns] : v.hash_part()) {
    if (!row.is_string() || !columns.is_table()) continue;
    for (const auto& [column, friendly] : columns.hash_part())
      if (column.is_string() && friendly.is_bool()) m[row.as_string()][column.as_string()] = friendly.as_bool();
  }
  return m;
}

// Replaces the matrix from the saved file; a file that does not read is reported and kept aside.
void load_allies(qv::Server& server) {
  const std::filesystem::path path = allies_path(server);
  std::error_code ec;
  // Without a file the matrix keeps the defaults that the state was created with. The error code
  // keeps a failing check from throwing, and it then counts as no file.
  if (!std::filesystem::exists(path, ec)) return;
  const std::optional<std::string> text = qv::read_file(path);
  qv::DeserializeResult r = text ? qv::deserialize(*text) : qv::DeserializeResult{};
  if (!text || !r.ok() || !r.value->is_table()) {
    // The file has to be moved away, since the next save_allies writes to this same path and would
    // replace it.
    const auto aside = qv::move_aside(path);
    server.log().write(qv::LogLevel::Error, "[braxclasses] " + path.string() + " does not read (" +
                                                (text ? r.error.empty() ? std::string("not a table") : r.error
                                                      : std::string("unreadable")) +
                                                "); the default allies stay" +
                                                (aside ? ", the file is kept as " + aside->string() : ""));
    return;
  }
  // The saved matrix replaces the defaults and is not merged with them: a pair missing from the
  // file is false even if the defaults allow it.
  allies(server) = matrix_from_value(*r.value);
}

std::string allies_form(qv::Server& server, const std::string& viewer) {
  const qv::PrivSet privs = server.get_player_privs(viewer);
  std::string form = "size[8,11]label[0,0;Allies:]";
  float y = 0.6f;
  for (size_t i = 0; i < races.size(); ++i) {
    // Skipped before y grows, so hidden rows leave no gap. With all five rows y runs from 0.6 to
    // 10.6, where the button goes; with one row the button is at 2.6.
    if (!may_edit_row(privs, races[i])) continue;
    form += "label[0," + std::to_string(y) + ";" + qv::escape_form_text(std::string(races_pretty[i]) + ":") + "]";
    float x = 0;
    for (size_t j = 0; j < races.size(); ++j) {
      // A race has no checkbox for itself. x stays put as well, so the other four stand at 0, 2, 4
      // and 6.
      if (i == j) continue;
      form += "checkbox[" + std::to_string(x) + "," + std::to_string(y + 0.5f) + ";" + field_name(races[i], races[j]) +
              ";" + races_pretty[j] + ";" + (allied(server, races[i], races[j]) ? "true" : "false") + "]";
      x += 2;
    }
    y += 2;
  }
  form += "button_exit[3," + std::to_string(y) + ";2,1;exit_button;Proceed]";
  return form;
}

bool on_fields(qv::Server& server, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  // Returns false for other forms' events, and true for its own even when the player is already
  // gone.
  if (formname != kAlliesForm) return false;
  if (const qv::PlayerObject* p = server.player(player)) change_ally_settings(server, p->name(), fields);
  return true;
}

}  // namespace

void show_allies_formspec(qv::Server& server, const std::string& player) {
  if (!has_priv(server, player, kAlliesPrivilege)) return;
  server.show_formspec(player, kAlliesForm, allies_form(server, player));
}

// Privileges are read afresh for each event, as they may have changed while the form was open.
void change_ally_settings(qv::Server& server, const std::string& player, const qv::FormFields& fields) {
  const qv::PrivSet privs = server.get_player_privs(player);
  if (!privs.count(kAlliesPrivilege)) return;
  // A reference to the matrix in force, so a change counts for friendship tests at once, before it
  // is saved.
  AlliesMatrix& m = allies(server);
  for (const char* row : races) {
    if (!may_edit_row(privs, row)) continue;
    for (const char* column : races) {
      if (std::string_view(row) == column) continue;
      auto it = fields.find(field_name(row, column));
      // A field that was not sent leaves its entry as it is, as does a value other than "true" or
      // "false".
      if (it == fields.end()) continue;
      // One direction only: "GAMEelf_GAMEorc" set to "true" makes orcs friends of the elves, while
      // the orc row stays unchanged.
      if (it->second == "true") m[row][column] = true;
      if (it->second == "false") m[row][column] = false;
    }
  }
  // Runs for each accepted event, changed or not. If writing fails, the new settings still hold
  // until the server stops.
  save_allies(server);
}

bool save_allies(qv::Server& server) {
  const std::filesystem::path path = allies_path(server);
  // The folder has to exist before the write; if it cannot be made, the write is not tried and the
  // failure is logged.
  if (qv::make_dirs(path.parent_path()) && qv::atomic_write_file(path, qv::serialize(matrix_to_value(allies(server)))))
    return true;
  server.log().write(qv::LogLevel::Error, "[braxclasses] could not write " + path.string());
  return false;
}

void init_allies(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  ctx.registry().register_privilege(kAlliesPrivilege, {.description = "Can change the allies"});
  load_allies(server);
  ctx.registry().register_chatcommand(
      "allies", {.params = "", .description = "Change Allies", .func = [](qv::Server& s, const std::string& name,
                                                                         const std::string&) {
                   // The command reports success in either case; a player without the privilege
                   // simply sees no form.
                   show_allies_formspec(s, name);
                   return std::pair<bool, std::string>{true, ""};
                 }});
  ctx.on(server.events().on_player_receive_fields, on_fields);
}

}  // namespace fernholt::braxclasses
