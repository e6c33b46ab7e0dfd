/*
 * Answers the calls that scripts make through three entry points, each call being an operation
 * name with arguments. Every call goes through call(), which looks up a handler by entry and name,
 * runs it if there is one and records the call with its result. The constructor installs default
 * handlers, and set_handler() replaces them one at a time. Map operations go to the map catalogue,
 * while messages become printed lines or notices. Downloads need two steps: a script's call marks
 * one pending, and finish_downloads() has to be called to copy it.
 */
#include "engine/shell/shell.h"

#include <system_error>

#include "engine/core/fs.h"
#include "engine/core/world_layout.h"
#include "engine/core/text.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

// A missing argument reads as "", so handlers need no check on how many they were given.
std::string arg_text(const Shell::Args& args, size_t i) {
  if (i >= args.size()) return "";
  const Value& v = args[i];
  if (v.is_number()) return format_number(v.as_number());
  return v.as_string();
}

std::vector<std::string> arg_list(const Shell::Args& args) {
  std::vector<std::string> out;
  // Either one table argument or the texts themselves.
  if (args.size() == 1 && args[0].is_table()) {
    for (const auto& v : args[0].array_part()) out.push_back(v.as_string());
    return out;
  }
  for (size_t i = 0; i < args.size(); ++i) out.push_back(arg_text(args, i));
  return out;
}

// Group pairs (key, item, key, item...) merged into the map: a key already there takes the new
// item, a new key is appended.
void merge_group_pairs(std::vector<std::string>& map, const std::vector<std::string>& pairs) {
  // Stepping by pairs ignores a last key without an item. Merging (a, 2, b, 3) into (a, 1) gives
  // (a, 2, b, 3), and when a key repeats in the pairs its last item stays.
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    bool found = false;
    for (size_t j = 0; j + 1 < map.size() && !found; j += 2)
      if (map[j] == pairs[i]) map[j + 1] = pairs[i + 1], found = true;
    if (!found) map.insert(map.end(), {pairs[i], pairs[i + 1]});
  }
}

Value text_list(const std::vector<std::string>& texts) {
  Value list = Value::table();
  for (const auto& t : texts) list.push(t);
  return list;
}

// Makes a store only when the caller gave none; null here means the shell uses the caller's, which
// must then outlive it.
std::unique_ptr<Settings> own_store_if(Settings* given) { return given ? nullptr : std::make_unique<Settings>(); }

// Kept at namespace scope because an initializer_list does not own its elements; here they last as
// long as the program.
constexpr auto kAll = {BridgeEntry::Client, BridgeEntry::Server, BridgeEntry::Menu};

}  // namespace

const char* bridge_entry_name(BridgeEntry entry) {
  switch (entry) {
    case BridgeEntry::Client: return "OrvendelClient";
    case BridgeEntry::Server: return "OrvendelSvr";
    case BridgeEntry::Menu: return "Orvendel";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// Members are initialised in the order the class declares them, whatever the order written here.
// The settings pointer and config_ must be declared before maps_, which is built from both, and
// own_settings_ before settings_.
Shell::Shell(ShellConfig config)
    : own_settings_(own_store_if(config.settings)),
      settings_(config.settings ? config.settings : own_settings_.get()),
      config_(std::move(config)),
      maps_(*settings_, config_.worlds_dir) {
  install_defaults();
}

Value Shell::orvendel_client(const std::string& op, Args args) { return call(BridgeEntry::Client, op, std::move(args)); }
Value Shell::orvendel_svr(const std::string& op, Args args) { return call(BridgeEntry::Server, op, std::move(args)); }
Value Shell::orvendel(const std::string& op, const std::string& arg) { return call(BridgeEntry::Menu, op, {arg}); }

// An operation without a handler is no error: it returns an empty Value and is recorded with known
// false.
Value Shell::call(BridgeEntry entry, const std::string& op, Args args) {
  auto it = handlers_.find({entry, op});
  ShellCall record{entry, op, args, Value(), it != handlers_.end()};
  if (record.known) {
    Handler handler = it->second;  // a handler may replace itself
    record.result = handler(args);
  }
  // Recorded after the handler returns, so calls the handler itself makes through the shell come
  // earlier in the list.
  calls_.push_back(record);
  return record.result;
}

// Replaces whatever is there, defaults included, for this entry only; the same operation under
// another entry keeps its handler.
void Shell::set_handler(BridgeEntry entry, const std::string& op, Handler handler) {
  handlers_[{entry, op}] = std::move(handler);
}

bool Shell::has(BridgeEntry entry, const std::string& op) const { return handlers_.count({entry, op}) > 0; }

// Matches the name under all entries, in the order recorded, and returns copies that later calls
// do not change.
std::vector<ShellCall> Shell::calls_of(const std::string& op) const {
  std::vector<ShellCall> out;
  for (const auto& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

// The line is kept even when no print function is configured.
void Shell::print(const std::string& line) {
  lines_.push_back(line);
  if (config_.print) config_.print(line);
}

std::string Shell::gettext(const std::string& text) {
  std::string file = settings_->get(kTranslationCatalogueSetting).value_or("");
  // The catalogue is loaded again only when the setting names another file. The name is stored
  // before loading, so a file that fails to load is not tried on every text. An unset setting
  // leaves an empty set of translations.
  if (file != translations_file_) {
    translations_file_ = file;
    translations_ = Translations();
    if (!file.empty()) translations_.load_file(file);
  }
  return translations_.translate(text);
}

void Shell::install(std::initializer_list<BridgeEntry> entries, const std::string& op, Handler handler) {
  // Each entry gets its own copy, so replacing one later leaves the others alone.
  for (BridgeEntry e : entries) handlers_[{e, op}] = handler;
}

// Most handlers capture this, so the Shell must stay at one address: a copied or moved one would
// hold handlers acting on the old object.
void Shell::install_defaults() {
  using E = BridgeEntry;
  install(kAll, "gettext", [this](const Args& a) { return Value(gettext(arg_text(a, 0))); });
  install({E::Client, E::Menu}, "getsetting", [this](const Args& a) {
    auto v = settings_->get(arg_text(a, 0));
    return v ? Value(*v) : Value();
  });
  // The comma runs the notice and then yields the empty Value that a handler has to return.
  install({E::Client, E::Menu}, "showInfoMsg", [this](const Args& a) { return notice(arg_text(a, 0)), Value(); });
  install({E::Menu}, "showInfoMsgShort", [this](const Args& a) { return notice(arg_text(a, 0)), Value(); });
  install({E::Client, E::Menu}, "msgview_callback",
          [this](const Args& a) { return print("message view: " + arg_text(a, 0)), Value(); });
  install({E::Menu}, "openurl", [this](const Args& a) { return print("link: " + arg_text(a, 0)), Value(); });
  install({E::Menu}, "showimg", [this](const Args& a) { return print("picture: " + arg_text(a, 0)), Value(); });
  install({E::Menu}, "set_subgame", [this](const Args& a) { return subgame_ = arg_text(a, 0), Value(); });
  install({E::Menu}, "useThisSubgame", [this](const Args& a) { return subgame_ = arg_text(a, 0), Value(); });
  install({E::Menu}, "setpagetag", [this](const Args& a) {
    // Arguments may come as text or number, so both go through text; what does not parse counts as
    // 0.
    page_tag_ = static_cast<int>(parse_int(arg_text(a, 0)).value_or(0));
    return Value();
  });
  install({E::Menu}, "setIsSKOV", [this](const Args& a) {
    is_skov_ = static_cast<int>(parse_int(arg_text(a, 0)).value_or(0));
    return Value();
  });
  install({E::Menu}, "get_onlinemaps", [this](const Args&) { return online_maps(); });
  install({E::Menu}, "get_onlinemaps_next", [this](const Args&) { return Value(maps_.next_page()); });
  install({E::Menu}, "download_map", [this](const Args& a) { return download_map(arg_text(a, 0)); });
  install({E::Menu}, "playThisMap", [this](const Args& a) { return play_map(arg_text(a, 0)); });
  // Handlers that do nothing still make the operation known, so its calls are recorded as
  // answered.
  install({E::Menu}, "mapdetails", [](const Args&) { return Value(); });
  install({E::Menu}, "adjustui", [](const Args&) { return Value(); });
  install({E::Menu}, "getusername", [this](const Args&) { return Value(settings_->get("name").value_or("")); });
  // An empty table rather than an empty Value, so the caller gets a list it can walk.
  install({E::Menu}, "get_servers", [](const Args&) { return Value::table(); });
  install({E::Menu}, "get_recent_servers", [](const Args&) { return Value::table(); });
  install({E::Menu}, "skin_name", [](const Args& a) { return Value("Skin " + arg_text(a, 0)); });
  install({E::Menu}, "skin_desc", [](const Args&) { return Value(""); });
  install({E::Menu}, "get_new_world_name", [this](const Args&) { return Value(new_world_name()); });
  install({E::Menu}, "get_onlinepath", [this](const Args&) {
    auto folder = maps_.archives_folder();
    return folder ? Value(folder->string()) : Value();
  });
  install({E::Menu}, "get_subgames", [this](const Args&) { return text_list(config_.games); });
  install({E::Menu}, "get_recommand_games", [](const Args&) { return Value::table(); });
  install({E::Menu}, "download_recommand_game", [](const Args&) { return Value(false); });
  install({E::Menu}, "download_subgame", [](const Args&) { return Value(false); });
  // Replaces the whole list on each call, whereas the group item names below are merged and build
  // up over calls.
  install({E::Server}, "set_subgame_strings", [this](const Args& a) { return subgame_strings_ = arg_list(a), Value(); });
  install({E::Server}, "set_subgame_group_item_names",
          [this](const Args& a) { return merge_group_pairs(group_item_names_, arg_list(a)), Value(); });
}

Value Shell::online_maps() {
  // Loads on first use only. Later calls return the pages served so far, and a failed load is
  // tried again on the next call.
  if (!maps_.loaded() && !maps_.load()) return Value();
  return maps_.records();
}

// True means the download was accepted, not that the world is there yet.
Value Shell::download_map(const std::string& mid) {
  DownloadResult r = maps_.start_download(mid);
  if (!r.ok) {
    notice("Cannot download the map: " + r.error);
    return Value(false);
  }
  notice("Downloading " + (maps_.find(mid) ? maps_.find(mid)->name : mid));
  return Value(true);
}

// Returns how many worlds were placed. A failure gives a notice and does not stop the rest.
int Shell::finish_downloads() {
  int done = 0;
  for (const auto& r : maps_.finish_downloads()) {
    if (r.ok) {
      ++done;
      notice("Downloaded " + r.world.filename().string());
    } else {
      notice("Cannot download the map: " + r.error);
    }
  }
  return done;
}

Value Shell::play_map(const std::string& name) {
  auto path = maps_.world_path(name);
  std::error_code ec;
  if (!path || !is_world_folder(*path)) {
    notice("No world named " + name);
    return Value(false);
  }
  // Without a play function the request is only printed and still counts as a success.
  if (!play_) {
    print("play: " + path->string());
    return Value(true);
  }
  return Value(play_(*path, name));
}

// Takes the lowest free number: with "World 1" and "World 3" present it gives "World 2". Nothing
// is created, so the same name comes back until a folder with it exists.
std::string Shell::new_world_name() const {
  for (int n = 1;; ++n) {
    std::string name = "World " + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(config_.worlds_dir / name, ec)) return name;
  }
}

}  // namespace qv
