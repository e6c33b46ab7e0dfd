// The native app shell as the scripts see it: three bridge entries that dispatch named
// operations, with terminal implementations, and a record of every call for tests.
//
//   OrvendelClient(name, args...)  the client's operations
//   OrvendelSvr(name, args...)     the server's operations
//   Orvendel(name, arg)            the main menu's operations (one text argument, "" if none)
//
// An operation answers a Value (nil for "no value"). An unknown name answers nil and is
// recorded with known == false. Every operation can be replaced with set_handler (the app
// installs playThisMap to start a world and msgview_callback to join a LAN server).
// Terminal behaviour: gettext from the catalogue file named by app.translation.catalogue
// (identity otherwise); showInfoMsgShort and showInfoMsg print "*** text ***"; openurl prints
// "link: URL"; showimg "picture: PATH"; set_subgame is remembered for the single-player page;
// set_subgame_group_item_names merges its pairs into the craft guide's group map (a later
// call's item wins for a key already there; new keys are appended);
// the online maps come from the local catalogue (map_catalogue.h); download_map checks the
// names and starts a download that finish_downloads completes.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/core/value.h"
#include "engine/shell/map_catalogue.h"
#include "engine/shell/translations.h"

namespace qv {

constexpr const char* kTranslationCatalogueSetting = "app.translation.catalogue";

enum class BridgeEntry { Client, Server, Menu };
const char* bridge_entry_name(BridgeEntry entry);  // "OrvendelClient", "OrvendelSvr", "Orvendel"

struct ShellCall {
  BridgeEntry entry;
  std::string op;
  std::vector<Value> args;
  Value result;
  bool known = true;
};

struct ShellConfig {
  Settings* settings = nullptr;  // null: an own empty store
  std::filesystem::path worlds_dir;
  std::vector<std::string> games;  // what get_subgames lists
  // Where terminal lines go (notices, links); null: kept in lines() only.
  std::function<void(const std::string&)> print;
};

class Shell {
 public:
  using Args = std::vector<Value>;
  using Handler = std::function<Value(const Args&)>;
  // Starts a downloaded or local world by name; true when it started.
  using PlayHandler = std::function<bool(const std::filesystem::path& world, const std::string& name)>;

  explicit Shell(ShellConfig config);

  Value orvendel_client(const std::string& op, Args args = {});
  Value orvendel_svr(const std::string& op, Args args = {});
  Value orvendel(const std::string& op, const std::string& arg = "");
  Value call(BridgeEntry entry, const std::string& op, Args args);

  void set_handler(BridgeEntry entry, const std::string& op, Handler handler);
  bool has(BridgeEntry entry, const std::string& op) const;
  void set_play_handler(PlayHandler fn) { play_ = std::move(fn); }

  const std::vector<ShellCall>& calls() const { return calls_; }
  std::vector<ShellCall> calls_of(const std::string& op) const;
  void clear_calls() { calls_.clear(); }
  const std::vector<std::string>& lines() const { return lines_; }

  std::string gettext(const std::string& text);
  const std::string& subgame() const { return subgame_; }
  int page_tag() const { return page_tag_; }
  int is_skov() const { return is_skov_; }
  const std::vector<std::string>& subgame_strings() const { return subgame_strings_; }
  const std::vector<std::string>& group_item_names() const { return group_item_names_; }
  MapCatalogue& maps() { return maps_; }
  Settings& settings() { return *settings_; }
  // Completes pending map downloads, with a notice for each; the number that succeeded.
  int finish_downloads();

 private:
  void install_defaults();
  void install(std::initializer_list<BridgeEntry> entries, const std::string& op, Handler handler);
  void print(const std::string& line);
  void notice(const std::string& text) { print("*** " + text + " ***"); }
  Value online_maps();
  Value download_map(const std::string& mid);
  Value play_map(const std::string& name);
  std::string new_world_name() const;

  std::unique_ptr<Settings> own_settings_;
  Settings* settings_;
  ShellConfig config_;
  MapCatalogue maps_;
  Translations translations_;
  std::string translations_file_;  // the catalogue loaded, to notice a changed setting
  std::map<std::pair<BridgeEntry, std::string>, Handler> handlers_;
  PlayHandler play_;
  std::vector<ShellCall> calls_;
  std::vector<std::string> lines_;
  std::string subgame_;
  int page_tag_ = 0;
  int is_skov_ = 0;
  std::vector<std::string> subgame_strings_;
  std::vector<std::string> group_item_names_;
};

}  // namespace qv
