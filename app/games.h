// The games the executable knows, the application shell's layers that go with every server
// and client, and the defaults of a new world.
//
// A new world (see prepare_world) gets world.conf naming its game and mapgen.conf with the seed
// kDefaultSeed (unless one is given) and the game's generator defaults, so a world made with no
// options is the same world on every machine.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/server/server.h"

namespace qv {
class ClientEnv;
class Shell;
}  // namespace qv

namespace qv::app {

constexpr uint64_t kDefaultSeed = 1234567;

struct GameEntry {
  std::string id;
  std::string title;
  std::function<GameSpec()> spec;
  // Written to mapgen.conf when the world is made: generator name and settings.
  std::vector<std::pair<std::string, std::string>> map_defaults;
};

const std::vector<GameEntry>& known_games();
// By id, ignoring case; null when unknown.
const GameEntry* find_game(std::string_view id);
std::string game_names();  // "Ashenvael, Fernholt"

// The application shell's server modules, loaded before every game's mods; the server bridge
// talks to the shell (null: a server without a native shell).
std::vector<ModSpec> builtin_layer(Shell* shell = nullptr);
// Installs the application shell's client layer on a player's client (forwarders to the
// shell, command echo, death form).
void setup_client_layer(ClientEnv& client, Shell& shell, Settings& settings);

struct WorldSetup {
  bool ok = false;
  std::string error;
  std::string game_id;  // from world.conf
  bool created = false;
};

// Makes the world folder when it holds no world.conf (game from game_id, seed as given or
// kDefaultSeed); otherwise reads its game, which must match game_id when that is not empty.
WorldSetup prepare_world(const std::filesystem::path& world, const std::string& game_id,
                         std::optional<uint64_t> seed);

}  // namespace qv::app

namespace qv::app {

struct ServerStart {
  std::unique_ptr<Server> server;  // null on failure
  std::string error;
  WorldSetup world;
  const GameEntry* game = nullptr;
};

// Prepares the world (see prepare_world), makes a Server of its game with the builtin layer,
// warnings and errors of its log on standard error, and starts it.
ServerStart start_server(const std::filesystem::path& world, const std::string& game_id, std::optional<uint64_t> seed,
                         Settings& settings, bool singleplayer, const std::string& admin_name,
                         Shell* shell = nullptr);

}  // namespace qv::app
