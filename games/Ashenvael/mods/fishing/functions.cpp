// The fishing files, the settings keys, the contest countdown and rankings, and the forms:
// the Fishing Menu, the configuration, the contest form, the rankings and the hunger info.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/core/fs.h"
#include "engine/core/numeric.h"
#include "engine/core/serialize.h"
#include "engine/forms/escape.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

// ---- settings keys ----

const std::vector<SettingKey>& setting_keys() {
  static const std::vector<const char*> kWide{"-1", "-10", "+10", "+1"}, kNarrow{"-1", "+1"};
  static const std::vector<SettingKey> kKeys = {
      {.key = "fish_chance", .label = "Fish chance", .field = "cfish", .number = &Settings::fish_chance,
       .min = 1, .max = 100, .steps = kWide},
      {.key = "shark_chance", .label = "Shark chance", .field = "cshark", .number = &Settings::shark_chance,
       .min = 1, .max = 100, .steps = kWide},
      {.key = "treasure_chance", .label = "Treasure chance", .field = "ctreasure",
       .number = &Settings::treasure_chance, .min = 1, .max = 100, .steps = kWide},
      {.key = "message", .label = "Display messages in chat", .field = "dmessages", .flag = &Settings::message},
      {.key = "simple_deco_fishing_pole", .label = "Simple pole deco", .field = "poledeco",
       .flag = &Settings::simple_deco_fishing_pole},
      {.key = "wear_out", .label = "Poles wearout", .field = "wearout", .flag = &Settings::wear_out},
      {.key = "worm_chance", .label = "Worm chance", .field = "cworm", .number = &Settings::worm_chance,
       .min = 1, .max = 100, .steps = kWide},
      {.key = "escape_chance", .label = "Escape chance", .field = "cescape", .number = &Settings::escape_chance,
       .min = 1, .max = 50, .steps = kWide},
      {.key = "bobber_view_range", .label = "Bobber view range", .field = "bvrange",
       .number = &Settings::bobber_view_range, .min = 4, .max = 20, .steps = kNarrow},
      {.key = "treasure_enable", .label = "Enable treasure", .field = "treasureenable",
       .flag = &Settings::treasure_enable},
      {.key = "new_worm_source", .label = "New worm source (reboot)", .field = "newworm",
       .flag = &Settings::new_worm_source},
      {.key = "worm_is_mob", .label = "Worm is a mob (reboot)", .field = "wormmob", .flag = &Settings::worm_is_mob},
  };
  return kKeys;
}

void set_settings(Settings& target, const qv::Value& source) {
  for (const SettingKey& k : setting_keys()) {
    const qv::Value& v = source.get(k.key);
    if (k.number && v.is_number()) target.*k.number = qv::clamp_to_int(v.as_number());
    if (k.flag && v.is_bool()) target.*k.flag = v.as_bool();
  }
}

qv::Value settings_table(const Settings& s) {
  qv::Value t = qv::Value::table();
  for (const SettingKey& k : setting_keys()) {
    if (k.number) t.set(k.key, s.*k.number);
    if (k.flag) t.set(k.key, s.*k.flag);
  }
  return t;
}

// ---- files ----

namespace {

// The table of a world file: nothing when missing; a file that does not hold a table is
// reported and moved aside so that no later save writes over it.
std::optional<qv::Value> read_table(Server& server, const std::filesystem::path& path) {
  auto text = qv::read_file(path, qv::kMaxSerializedBytes);
  if (!text) return std::nullopt;
  auto r = qv::deserialize(*text);
  if (r.ok() && r.value->is_table()) return std::move(*r.value);
  const auto aside = qv::move_aside(path);
  server.log().error("[fishing] " + path.filename().string() + " does not read (" +
                     (r.ok() ? std::string("not a table") : r.error) + "); kept as " +
                     (aside ? aside->filename().string() : std::string("it was")) + ", defaults used");
  return std::nullopt;
}

bool write_table(Server& server, const std::filesystem::path& path, const qv::Value& table) {
  if (qv::atomic_write_file(path, qv::serialize(table) + "\n")) return true;
  server.log().action("Open failed (mode:w) of " + path.string());
  return false;
}

}  // namespace

bool load(Server& server) {
  FishingSetting& fs = server.state<FishingSetting>();
  auto t = read_table(server, fs.file_settings);
  if (t) set_settings(fs.settings, *t);
  return t.has_value();
}

bool save(Server& server) {
  FishingSetting& fs = server.state<FishingSetting>();
  const qv::WriteResult written =
      qv::atomic_write_file(fs.file_settings, qv::serialize(settings_table(fs.settings)) + "\n");
  if (written) return true;
  server.log().error("open(" + fs.file_settings.string() + ", 'w') failed: " + written.reason);
  return false;
}

void load_contest(Server& server) {
  Contest& c = server.state<FishingSetting>().contest;
  c = Contest{};
  auto t = read_table(server, server.state<FishingSetting>().file_contest);
  if (!t) return;
  if (t->get("contest").is_bool()) c.contest = t->get("contest").as_bool();
  if (t->get("duration").is_number()) c.duration = std::clamp(t->get("duration").as_number(), -1.0, 1e9);
  if (t->get("bobber_nb").is_number()) c.bobber_nb = qv::clamp_to_int(t->get("bobber_nb").as_number());
  if (const qv::Value& nb = t->get("nb_fish"); nb.is_table()) {
    std::map<std::string, int> counts;
    for (const auto& e : nb.entries())
      if (e.first.is_string() && e.second.is_number()) counts[e.first.as_string()] = qv::clamp_to_int(e.second.as_number());
    c.nb_fish = std::move(counts);
  }
}

bool save_contest(Server& server) {
  const FishingSetting& fs = server.state<FishingSetting>();
  const Contest& c = fs.contest;
  qv::Value t = qv::Value::table();
  t.set("contest", c.contest);
  t.set("duration", c.duration);
  t.set("bobber_nb", c.bobber_nb);
  if (c.nb_fish) {
    qv::Value nb = qv::Value::table();
    for (const auto& [name, n] : *c.nb_fish) nb.set(name, n);
    t.set("nb_fish", nb);
  }
  if (c.warning_said) t.set("warning_said", *c.warning_said);
  return write_table(server, fs.file_contest, t);
}

void load_trophies(Server& server) {
  FishingSetting& fs = server.state<FishingSetting>();
  fs.trophies.clear();
  auto t = read_table(server, fs.file_trophies);
  if (!t) return;
  for (const auto& fish : t->entries()) {
    if (!fish.first.is_string() || !fish.second.is_table()) continue;
    for (const auto& p : fish.second.entries())
      if (p.first.is_string() && p.second.is_number())
        fs.trophies[fish.first.as_string()][p.first.as_string()] = qv::clamp_to_int(p.second.as_number());
  }
}

bool save_trophies(Server& server) {
  const FishingSetting& fs = server.state<FishingSetting>();
  qv::Value t = qv::Value::table();
  for (const auto& [fish, players] : fs.trophies) {
    qv::Value inner = qv::Value::table();
    for (const auto& [name, n] : players) inner.set(name, n);
    t.set(fish, inner);
  }
  return write_table(server, fs.file_trophies, t);
}

// ---- steps, toggles, texts ----

int apply_step(int value, std::string_view label, int min, int max) {
  std::string text(label);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  char* end = nullptr;
  const long step = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  const bool number = !text.empty() && end && *end == '\0';
  const long long next = static_cast<long long>(value) + (number ? step : 0);
  return static_cast<int>(std::clamp<long long>(next, min, max));
}

bool apply_toggle(std::string_view label) { return label != "true"; }

std::string timetostr(double seconds) {
  double t = seconds;
  std::string out;
  if (t >= 3600) {
    const long long h = static_cast<long long>(std::floor(t / 3600));
    out += std::to_string(h) + "h";
    t -= h * 3600.0;
  }
  if (t >= 60) {
    const long long m = static_cast<long long>(std::floor(t / 60));
    out += std::to_string(m) + "m";
    t -= m * 60.0;
  } else {
    out += "0m";
  }
  out += std::to_string(static_cast<long long>(std::trunc(t))) + "s";
  return out;
}

std::vector<Ranking> set_winners(const std::map<std::string, int>& counts) {
  std::vector<Ranking> all;
  for (const auto& [name, n] : counts) all.push_back({name, n});
  // Highest count first; equal counts by name.
  std::stable_sort(all.begin(), all.end(), [](const Ranking& a, const Ranking& b) { return a.nb > b.nb; });
  if (all.size() > 15) all.resize(15);
  return all;
}

// ---- contests ----

void start_countdown(Server& server) {
  Contest& c = server.state<FishingSetting>().contest;
  const uint64_t generation = ++c.generation;
  tick(server, generation);
}

void tick(Server& server, uint64_t generation) {
  Contest& c = server.state<FishingSetting>().contest;
  if (!c.contest || c.generation != generation) return;
  c.duration -= 1;
  if (c.duration < 30 && c.warning_said != true) {
    server.chat_send_all(S("WARNING, Fishing contest will finish in 30 seconds."));
    c.warning_said = true;
  }
  if (c.duration < 0) {
    end_contest(server);
    return;
  }
  server.after(1.0, [generation](Server& s) { tick(s, generation); });
}

void end_contest(Server& server) {
  Contest& c = server.state<FishingSetting>().contest;
  c.contest = false;
  ++c.generation;
  server.chat_send_all(S("End of fishing contest."));
  server.objects().sound_play({"fishing_contest_end", 0.8f}, {.gain = 0.8f});
  // The contest file is written at each end, so a restart never resumes an ended contest.
  save_contest(server);
  server.after(3.0, show_result);
}

void show_result(Server& server) {
  const std::string form = get_stat(server);
  for (ObjectHandle p : server.objects().get_connected_players())
    server.show_formspec(qv::builtin::player_name_of(server, p), "fishing:classement", form);
}

std::string get_stat(Server& server) {
  const Contest& c = server.state<FishingSetting>().contest;
  std::string f = "size[6,8.5]label[2,0;" + qv::escape_form_text(S("Fishing contest rankings")) + "]" +
                  "label[0.2,0.8;No]label[1.2,0.8;Name]label[4,0.8;Fish Total]";
  if (c.nb_fish) {
    int place = 0;
    for (const Ranking& r : set_winners(*c.nb_fish)) {
      const std::string y = std::to_string(1.3 + 0.4 * place);
      ++place;
      f += "label[0.2," + y + ";" + std::to_string(place) + "]label[1.2," + y + ";" + qv::escape_form_text(r.name) +
           "]label[4," + y + ";" + std::to_string(r.nb) + "]";
    }
  }
  f += "button_exit[2,7.8;2,1;close;" + qv::escape_form_text(S("Close")) + "]";
  return f;
}

// ---- forms ----

namespace {

bool holds_server(Server& server, const std::string& name) { return server.get_player_privs(name).contains("server"); }

std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A row of step buttons of one field around the value: the first half of the steps left of it.
std::string step_row(double x, double y, const char* field, const std::vector<const char*>& steps, const std::string& value) {
  std::string f;
  const size_t half = steps.size() / 2;
  double cx = x;
  auto button = [&](const std::string& label) {
    f += "button[" + fmt(cx) + "," + fmt(y) + ";1,1;" + field + ";" + qv::escape_form_text(label) + "]";
    cx += 1;
  };
  for (size_t i = 0; i < half; ++i) button(steps[i]);
  button(value);
  for (size_t i = half; i < steps.size(); ++i) button(steps[i]);
  return f;
}

ContestCopy fresh_copy(const Contest& c) {
  return {.contest = c.contest, .duration = std::trunc(c.duration), .bobber_nb = c.bobber_nb};
}
Settings fresh_copy(const Settings& s) { return s; }

// The working copy of one form, made from the live record when the copy is not that form's.
template <class Copy, class Live>
Copy& working_copy(FishingSetting& fs, const Live& live) {
  if (auto* copy = std::get_if<Copy>(&fs.working_copy)) return *copy;
  return fs.working_copy.emplace<Copy>(fresh_copy(live));
}
// What a form's OK applies: its working copy, or the live record as it is.
template <class Copy, class Live>
Copy copy_to_save(const FishingSetting& fs, const Live& live) {
  const auto* copy = std::get_if<Copy>(&fs.working_copy);
  return copy ? *copy : fresh_copy(live);
}
// A form that closes drops its own working copy, not the other form's.
template <class Copy>
void discard_copy(FishingSetting& fs) {
  if (std::holds_alternative<Copy>(fs.working_copy)) fs.working_copy = std::monostate{};
}

void save_contest_form(Server& server) {
  FishingSetting& fs = server.state<FishingSetting>();
  const ContestCopy copy = copy_to_save<ContestCopy>(fs, fs.contest);
  Contest& c = fs.contest;
  if (copy.reset) c.nb_fish = std::map<std::string, int>{};
  const bool was_running = c.contest;
  c.duration = copy.duration;
  c.contest = copy.contest;
  c.bobber_nb = copy.bobber_nb;
  if (!was_running && c.contest) {
    c.warning_said = false;
    server.chat_send_all(S("Attention, Fishing contest start (duration " + timetostr(c.duration) + ")!!!"));
    server.objects().sound_play({"fishing_contest_start", 0.8f}, {.gain = 0.8f});
    start_countdown(server);
  } else if (was_running && !c.contest) {
    end_contest(server);
  }
  save_contest(server);
  discard_copy<ContestCopy>(fs);
}

bool contest_input(Server& server, const std::string& name, const qv::FormFields& fields) {
  if (!holds_server(server, name)) return true;
  FishingSetting& fs = server.state<FishingSetting>();
  auto has = [&](const char* f) { return fields.contains(f); };
  if (has("save")) {
    save_contest_form(server);
    return true;
  }
  if (has("quit") || has("abort")) {
    discard_copy<ContestCopy>(fs);
    return true;
  }
  ContestCopy& copy = working_copy<ContestCopy>(fs, fs.contest);
  if (has("duration")) {
    copy.duration = apply_step(qv::clamp_to_int(copy.duration), fields.at("duration"), 120, 14400);
  } else if (has("bobbernb")) {
    copy.bobber_nb = apply_step(copy.bobber_nb, fields.at("bobbernb"), 1, 8);
  } else if (has("contest")) {
    copy.contest = apply_toggle(fields.at("contest"));
  } else if (has("reset")) {
    copy.reset = apply_toggle(fields.at("reset"));
  } else {
    return true;
  }
  on_show_settings_contest(server, name);
  return true;
}

bool settings_input(Server& server, const std::string& name, const qv::FormFields& fields) {
  if (!holds_server(server, name)) return true;
  FishingSetting& fs = server.state<FishingSetting>();
  if (fields.contains("save")) {
    fs.settings = copy_to_save<Settings>(fs, fs.settings);
    save(server);
    discard_copy<Settings>(fs);
    return true;
  }
  if (fields.contains("quit") || fields.contains("abort")) {
    discard_copy<Settings>(fs);
    return true;
  }
  Settings& copy = working_copy<Settings>(fs, fs.settings);
  for (const SettingKey& k : setting_keys()) {
    auto it = fields.find(k.field);
    if (it == fields.end()) continue;
    if (k.number) copy.*k.number = apply_step(copy.*k.number, it->second, k.min, k.max);
    if (k.flag) copy.*k.flag = apply_toggle(it->second);
    on_show_settings(server, name);
    return true;
  }
  return true;
}

bool menu_input(Server& server, const std::string& name, const qv::FormFields& fields) {
  if (!holds_server(server, name)) return true;
  if (fields.contains("classement"))
    server.show_formspec(name, "fishing:classement", get_stat(server));
  else if (fields.contains("contest"))
    on_show_settings_contest(server, name);
  else if (fields.contains("configuration"))
    on_show_settings(server, name);
  else if (fields.contains("hungerinfo"))
    get_hunger_info(server, name);
  return true;
}

}  // namespace

void on_show_settings_contest(Server& server, const std::string& name) {
  FishingSetting& fs = server.state<FishingSetting>();
  const ContestCopy& c = working_copy<ContestCopy>(fs, fs.contest);
  std::string f = "size[6,7]label[2,0;" + qv::escape_form_text(S("Fishing contest")) + "]";
  f += "label[0,0.8;" + qv::escape_form_text(S("Duration(in sec)")) + "]";
  f += step_row(0.5, 1.3, "duration", {"-60", "-600", "+600", "+60"}, fmt(c.duration));
  f += "label[0,2.5;" + qv::escape_form_text(S("Bobber number limit")) + "]";
  f += step_row(1.5, 3, "bobbernb", {"-1", "+1"}, std::to_string(c.bobber_nb));
  f += "label[0,4.2;" + qv::escape_form_text(S("Enable contests")) + "]button[4,4;1.5,1;contest;" +
       (c.contest ? "true" : "false") + "]";
  f += "label[0,5.2;" + qv::escape_form_text(S("Reset rankings")) + "]button[4,5;1.5,1;reset;" +
       (c.reset ? "true" : "false") + "]";
  f += "button_exit[0.5,6.2;2,1;abort;" + qv::escape_form_text(S("Abort")) + "]button_exit[3.5,6.2;2,1;save;" +
       qv::escape_form_text(S("OK")) + "]";
  server.show_formspec(name, "fishing:contest", f);
}

void on_show_admin_menu(Server& server, const std::string& name) {
  std::string f = "size[5,7]label[1.5,0;" + qv::escape_form_text(S("Fishing Menu")) + "]";
  const std::pair<const char*, const char*> buttons[] = {{"classement", "Contest rankings"},
                                                         {"contest", "Contests"},
                                                         {"configuration", "Configuration"},
                                                         {"hungerinfo", "Hunger info"}};
  double y = 1;
  for (const auto& [field, label] : buttons) {
    f += "button[0.5," + fmt(y) + ";4,1;" + field + ";" + qv::escape_form_text(S(label)) + "]";
    y += 1.1;
  }
  f += "button_exit[1.5,6;2,1;close;" + qv::escape_form_text(S("Close")) + "]";
  server.show_formspec(name, "fishing:admin_conf", f);
}

void on_show_settings(Server& server, const std::string& name) {
  FishingSetting& fs = server.state<FishingSetting>();
  const Settings& s = working_copy<Settings>(fs, fs.settings);
  std::string f = "size[12,10]label[4.5,0;" + qv::escape_form_text(S("Fishing configuration")) + "]";
  // The first six keys of the table in the left column, the last six in the right one.
  int index = 0;
  for (const SettingKey& k : setting_keys()) {
    const double x = index < 6 ? 0 : 6.5, y = 0.7 + 1.4 * (index % 6);
    ++index;
    f += "label[" + fmt(x) + "," + fmt(y) + ";" + qv::escape_form_text(S(k.label)) + "]";
    if (k.number)
      f += step_row(x, y + 0.45, k.field, k.steps, std::to_string(s.*k.number));
    else
      f += "button[" + fmt(x + 4) + "," + fmt(y) + ";1.5,1;" + k.field + ";" + (s.*k.flag ? "true" : "false") + "]";
  }
  f += "button_exit[3,9;2,1;abort;" + qv::escape_form_text(S("Abort")) + "]button_exit[7,9;2,1;save;" +
       qv::escape_form_text(S("OK")) + "]";
  server.show_formspec(name, "fishing:settings", f);
}

void get_hunger_info(Server& server, const std::string& name) {
  const FishingSetting& fs = server.state<FishingSetting>();
  std::string f = "size[6,9]label[1.8,0;Fishing Info Center]";
  double y = 0.8;
  for (const Bait& b : fs.baits) {
    if (b.bait.find("fishing:") == std::string::npos) continue;
    f += "item_image_button[0.5," + fmt(y) + ";1,1;" + b.bait + ";" + b.bait + ";]";
    f += "label[1.7," + fmt(y + 0.3) + ";" + qv::escape_form_text("Chance to fish :" + std::to_string(b.hungry) + "%") + "]";
    y += 0.9;
  }
  f += "button_exit[2,8;2,1;close;" + qv::escape_form_text(S("Close")) + "]";
  server.show_formspec(name, "fishing:material_info", f);
}

void init_forms(qv::ModContext& ctx) {
  Server& server = ctx.server();
  ctx.on(server.events().on_player_receive_fields,
         [](Server& s, ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
           const std::string name = qv::builtin::player_name_of(s, player);
           if (formname == "fishing:contest") return contest_input(s, name, fields);
           if (formname == "fishing:settings") return settings_input(s, name, fields);
           if (formname == "fishing:admin_conf") return menu_input(s, name, fields);
           return false;
         });
  ctx.registry().register_chatcommand(
      "fishing_menu", {.params = "",
                       .description = "Show fishing menu (admin only)",
                       .privs = {"server"},
                       .func = [](Server& s, const std::string& name, const std::string&) {
                         on_show_admin_menu(s, name);
                         return std::pair<bool, std::string>{true, ""};
                       }});
  ctx.registry().register_chatcommand(
      "fishing_classement", {.params = "display classement",
                             .description = "",
                             .privs = {"interact"},
                             .func = [](Server& s, const std::string& name, const std::string&) {
                               s.show_formspec(name, "fishing:classement", get_stat(s));
                               return std::pair<bool, std::string>{true, ""};
                             }});
}

}  // namespace ashenvael::fishing
