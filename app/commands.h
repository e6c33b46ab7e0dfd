// The executable's sub-commands. Each returns the process exit status (0 success, 1 failure,
// 2 a command line that could not be read).
#pragma once

#include <string>
#include <vector>

namespace qv::app {

struct PlayOptions;

int run_help();
// Checks the engine's core services on this machine: serialization, settings, noise, files.
int run_selftest(const std::vector<std::string>& args);
// play --world DIR [--game NAME] [--seed N] [--name NAME] [--script FILE|-]
int run_play(const std::vector<std::string>& args);
// A play session on prepared options; script "" reads the terminal, "-" standard input.
int play_session(const PlayOptions& options, const std::string& script);
// server --world DIR [--game NAME] [--steps N]
int run_server(const std::vector<std::string>& args);
// map --world DIR --from X,Z --to X,Z --out FILE.png
int run_map(const std::vector<std::string>& args);
// schematic --world DIR --from X,Y,Z --to X,Y,Z --out FILE.vrs
int run_schematic(const std::vector<std::string>& args);
// menu: the main menu in the terminal (the default command).
int run_menu(const std::vector<std::string>& args);

}  // namespace qv::app
