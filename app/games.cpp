#include "app/games.h"

#include <cstdio>

#include "app/paths.h"
#include "builtin/client/client.h"
#include "builtin/init/init.h"
#include "builtin/orvendel/layer.h"
#include "engine/core/text.h"
#include "engine/storage/world_files.h"
#include "engine/storage/world_lock.h"
#include "games/Ashenvael/game.h"
#include "games/Fernholt/game.h"

namespace qv::app {

const std::vector<GameEntry>& known_games() {
  static const std::vector<GameEntry> kGames = {
      {.id = "Ashenvael",
       .title = "Ashenvael",
       .spec = [] { return ashenvael::game_spec(); },
       .map_defaults = {{"mg_name", "v7"}}},
      {.id = "Fernholt",
       .title = "Fernholt",
       .spec = [] { return fernholt::game_spec(); },
       .map_defaults = {{"mg_name", "v7"}}},
  };
  return kGames;
}

const GameEntry* find_game(std::string_view id) {
  for (const auto& g : known_games())
    if (to_lower(g.id) == to_lower(id)) return &g;
  return nullptr;
}

std::string game_names() {
  std::vector<std::string> names;
  for (const auto& g : known_games()) names.push_back(g.id);
  return join(names, ", ");
}

std::vector<ModSpec> builtin_layer(Shell* shell) { return builtin::app_server_layer(shell); }

void setup_client_layer(ClientEnv& client, Shell& shell, Settings& settings) {
  SystemClock clock;
  builtin::ScriptEnvironment scripts(settings, clock);
  scripts.start("client", {.client = [&] { builtin::setup_client(client, shell, settings); }});
}

WorldSetup prepare_world(const std::filesystem::path& world, const std::string& game_id, std::optional<uint64_t> seed) {
  WorldSetup out;
  WorldFolder folder(world);
  // A world in use is left as it is: its server refuses this start.
  migrate_world_file_names_unless_in_use(world);
  auto wm = folder.read_world_meta();
  if (wm.value && !wm.value->game_id.empty()) {
    out.game_id = wm.value->game_id;
    if (!game_id.empty() && to_lower(game_id) != to_lower(out.game_id)) {
      out.error = "the world " + world.string() + " belongs to the game " + out.game_id + ", not " + game_id;
      return out;
    }
    out.ok = true;
    return out;
  }
  const GameEntry* game = find_game(game_id);
  if (!game) {
    out.error = game_id.empty() ? "no world at " + world.string() + " (give --game to create one)"
                                : "unknown game '" + game_id + "' (known: " + game_names() + ")";
    return out;
  }
  if (!folder.create()) {
    out.error = "cannot create the world folder " + world.string();
    return out;
  }
  WorldMeta meta;
  meta.game_id = game->id;
  MapgenConf map;
  map.seed = seed.value_or(kDefaultSeed);
  for (const auto& [key, value] : game->map_defaults) {
    if (key == "mg_name") map.mg_name = value;
    map.settings.set(key, value);
  }
  map.settings.set("seed", std::to_string(map.seed));
  // A world.conf that names no game is mended by the server (kept aside when damaged); the
  // other world files, mapgen.conf with the world's seed first, are never written over here.
  const bool has_world_conf = std::filesystem::exists(folder.world_conf());
  const bool has_mapgen_conf = std::filesystem::exists(folder.mapgen_conf_file());
  if ((!has_world_conf && !folder.write_world_meta(std::move(meta))) ||
      (!has_mapgen_conf && !folder.write_mapgen_conf(std::move(map)))) {
    out.error = "cannot write the world files in " + world.string();
    return out;
  }
  out.game_id = game->id;
  out.created = true;
  out.ok = true;
  return out;
}

}  // namespace qv::app

namespace qv::app {

ServerStart start_server(const std::filesystem::path& world, const std::string& game_id, std::optional<uint64_t> seed,
                         Settings& settings, bool singleplayer, const std::string& admin_name, Shell* shell) {
  ServerStart out;
  out.world = prepare_world(world, game_id, seed);
  if (!out.world.ok) {
    out.error = out.world.error;
    return out;
  }
  out.game = find_game(out.world.game_id);
  if (!out.game) {
    out.error = "the world's game '" + out.world.game_id + "' is not part of this build (known: " + game_names() + ")";
    return out;
  }
  if (!admin_name.empty()) settings.set("name", admin_name);
  ServerConfig cfg{
      .world_path = world,
      .game = out.game->spec(),
      .settings = &settings,
      .singleplayer = singleplayer,
      .admin_name = admin_name,
  };
  // A fixed seed for the server's random draws makes a scripted session repeatable.
  if (auto text = settings.get("random_seed")) {
    if (auto v = parse_int(*text); v && *v >= 0)
      cfg.random_seed = static_cast<uint64_t>(*v);
    else
      std::fprintf(stderr, "quorvane: ignoring random_seed = %s: not a whole number of 0 or more\n", text->c_str());
  }
  // The server's environment starts through the start-up module, whose "game" branch brings the
  // application shell's server layer.
  SystemClock clock;
  builtin::ScriptEnvironment scripts(settings, clock);
  scripts.start("game", {.server_layer = [&] { cfg.builtin_layer = builtin_layer(shell); }});
  auto server = std::make_unique<Server>(std::move(cfg));
  auto console = std::make_shared<ConsoleSink>();
  console->max_level = LogLevel::Warning;
  server->log().add_sink(console);
  // The debug log of the user folder also takes the detail the console leaves out (each absent
  // name of a mode's content, the actions).
  std::error_code made;
  std::filesystem::create_directories(user_dir(), made);
  if (auto debug = std::make_shared<FileSink>((user_dir() / "debug.txt").string()); debug->ok()) {
    debug->max_level = LogLevel::Info;
    server->log().add_sink(debug);
  }
  if (!server->start()) {
    // A world in use or a refused database is told as it is; other refusals are in the log lines.
    out.error = server->start_refusal().empty() ? "the server did not start (see the log lines above)"
                                                : server->start_refusal();
    return out;
  }
  out.server = std::move(server);
  return out;
}

}  // namespace qv::app
