// The command line, read with CLI11: one sub-command per job, each answering --help with its
// options. A line that cannot be read names the bad option, shows the sub-command's usage and
// exits with 2; no sub-command opens the main menu.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/commands.h"
#include "app/session.h"

namespace qv::app {

namespace {

// Binds the options that map and schematic share straight to the fields of o, so o must outlive
// the parse. The corner text is only the placeholder shown in the help; the corners are stored as
// typed and not checked here.
void add_world_tool(CLI::App& app, WorldToolOptions& o, const char* corner) {
  app.add_option("--world", o.world, "the world folder")->required()->type_name("DIR");
  app.add_option("--game", o.game, "the game, when the world is new")->type_name("NAME");
  app.add_option("--from", o.from, "one corner of the box")->required()->type_name(corner);
  app.add_option("--to", o.to, "the opposite corner")->required()->type_name(corner);
  app.add_option("--out", o.out, "the file to write")->required()->type_name("FILE");
}

// The usage of the sub-command the error happened in (the whole program's when none was named).
const CLI::App& failing_command(const CLI::App& app) {
  const CLI::App* at = &app;
  // Without arguments, get_subcommands gives the sub-commands met in the parse, so this walks down
  // to the deepest one named before the error.
  for (auto subs = at->get_subcommands(); !subs.empty(); subs = at->get_subcommands()) at = subs.front();
  return *at;
}

}  // namespace

int run_command_line(int argc, char** argv, const std::string& version) {
  CLI::App app{"Quorvane, a voxel sandbox game. Without a command: the main menu.", "quorvane"};
  app.set_version_flag("--version", "quorvane " + version, "print the version");
  // Zero or one sub-command. With none the parse still succeeds and control falls through to
  // run_menu at the end.
  app.require_subcommand(0, 1);

  // The variables declared from here on are bound by reference and filled by app.parse, so they
  // have to stay in scope until then and hold their defaults before it.
  bool simple = false;
  CLI::App* menu = app.add_subcommand("menu", "the main menu in the terminal (the default)");
  menu->add_flag("--simple", simple, "a plain world page instead of the app's pages");

  PlayOptions play;
  std::string script;
  CLI::App* play_cmd = app.add_subcommand("play", "play a world with the console client (a new world gets seed 1234567)");
  play_cmd->add_option("--world", play.world, "the world folder, made when missing")->required()->type_name("DIR");
  play_cmd->add_option("--game", play.game, "the game of a new world (Ashenvael or Fernholt)")->type_name("NAME");
  play_cmd->add_option("--seed", play.seed, "the seed of a new world")->type_name("N");
  play_cmd->add_option("--name", play.player, "the player's name")->capture_default_str()->type_name("NAME");
  play_cmd->add_option("--script", script, "run the lines of FILE (- for standard input) and exit")->type_name("FILE|-");

  ServerOptions server;
  CLI::App* server_cmd = app.add_subcommand("server", "a headless server; standard input is the operator console");
  server_cmd->add_option("--world", server.world, "the world folder, made when missing")->required()->type_name("DIR");
  server_cmd->add_option("--game", server.game, "the game of a new world")->type_name("NAME");
  // The field stays nullopt when the option is absent, which differs from an explicit 0. The upper
  // bound of 100,000,000 steps is 10,000,000 s of game time, about 115 days.
  server_cmd->add_option("--steps", server.steps, "stop after N steps of 0.1 s")
      ->check(CLI::Range(0LL, 100'000'000LL))
      ->type_name("N");

  WorldToolOptions map, schematic;
  CLI::App* map_cmd = app.add_subcommand("map", "a top-down picture of the world, generating what is missing");
  add_world_tool(*map_cmd, map, "X,Z");
  CLI::App* schematic_cmd = app.add_subcommand("schematic", "save a box of the world as a schematic");
  add_world_tool(*schematic_cmd, schematic, "X,Y,Z");

  BuildingToolOptions building;
  CLI::App* building_cmd = app.add_subcommand("building", "turn a .vrs file into Fernholt stored-building text");
  building_cmd->add_option("--from", building.from, "the .vrs file")->required()->type_name("FILE.vrs");
  building_cmd->add_option("--out", building.out, "the stored-building file to write")->required()->type_name("FILE.tsa");

  CLI::App* selftest = app.add_subcommand("selftest", "check the engine's core services on this machine");
  CLI::App* help = app.add_subcommand("help", "this list");
  CLI::App* version_cmd = app.add_subcommand("version", "print the version");

  // CLI11 throws for --help and --version too, and both types derive from ParseError. They are
  // caught first, or asking for help would be reported as a bad line with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    const CLI::App& at = failing_command(app);
    // failing_command returns app itself when no sub-command was reached, so comparing addresses
    // tells whether the program's name needs a sub-command after it.
    const bool top = &at == &app;
    const std::string name = top ? "quorvane" : "quorvane " + at.get_name();
    std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), e.what(), at.help(top ? "" : "quorvane").c_str());
    return 2;
  }

  // A sub-command converts to true when the parse met it. As at most one can be named, the order
  // of these tests does not matter. "menu" has no test: it ends in run_menu like the empty line,
  // with simple set by its flag.
  if (*play_cmd) return run_play(play, script);
  if (*server_cmd) return run_server(server);
  if (*map_cmd) return run_map(map);
  if (*schematic_cmd) return run_schematic(schematic);
  if (*building_cmd) return run_building(building);
  if (*selftest) return run_selftest();
  if (*help) {
    std::cout << app.help();
    return 0;
  }
  if (*version_cmd) {
    std::printf("quorvane %s\n", version.c_str());
    return 0;
  }
  return run_menu(simple);
}

}  // namespace qv::app
