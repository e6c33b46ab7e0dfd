// The executable's sub-commands. Each returns the process exit status (0 success, 1 failure,
// 2 a command line that could not be read).
#pragma once

#include <optional>
#include <string>

namespace qv::app {

struct PlayOptions;

struct ServerOptions {
  std::string world, game;
  std::optional<long long> steps;  // stop after this many steps of 0.1 s
};

// map and schematic: the world, its game, the box's corners as typed, and the output file.
struct WorldToolOptions {
  std::string world, game, from, to, out;
};

// building: a ".vrs" file in, stored-building text out.
struct BuildingToolOptions {
  std::string from, out;
};

// Reads the command line (see cli.cpp) and runs the sub-command it names.
int run_command_line(int argc, char** argv, const std::string& version);

// Checks the engine's core services on this machine: serialization, settings, noise, files.
int run_selftest();
// A play session with the user's settings; script "" reads the terminal, "-" standard input.
int run_play(PlayOptions options, const std::string& script);
// A play session on prepared options (settings and worlds folder set).
int play_session(const PlayOptions& options, const std::string& script);
int run_server(const ServerOptions& options);
int run_map(const WorldToolOptions& options);
int run_schematic(const WorldToolOptions& options);
int run_building(const BuildingToolOptions& options);
// The main menu in the terminal (the default command); simple: a plain world page.
int run_menu(bool simple);

}  // namespace qv::app
