// quorvane: the executable. Sub-commands grow with the engine; each lives in its own file.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return qv::app::run_menu({});
  const std::string cmd = args.front();
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (cmd == "--version" || cmd == "version") {
    std::printf("quorvane %s\n", QV_VERSION);
    return 0;
  }
  if (cmd == "selftest") return qv::app::run_selftest(rest);
  if (cmd == "--help" || cmd == "-h" || cmd == "help") return qv::app::run_help();
  if (cmd == "play") return qv::app::run_play(rest);
  if (cmd == "server") return qv::app::run_server(rest);
  if (cmd == "map") return qv::app::run_map(rest);
  if (cmd == "schematic") return qv::app::run_schematic(rest);
  if (cmd == "menu") return qv::app::run_menu(rest);
  std::fprintf(stderr, "quorvane: unknown command '%s' (try 'quorvane help')\n", cmd.c_str());
  return 2;
}
