/*
 * Prints the command-line usage on standard output and returns 0, so asking for help counts as
 * success.
 */
#include <cstdio>

#include "app/commands.h"

namespace qv::app {

int run_help() {
  // The text is itself a printf format, so a literal percent sign in it has to be doubled. The
  // seed named for new worlds repeats kDefaultSeed by hand and must change with it.
  std::printf(
      "usage: quorvane [command] [options]\n"
      "  menu [--simple]  the main menu in the terminal (the default); --simple: a plain world page\n"
      "  play --world DIR [--game NAME] [--seed N] [--name NAME] [--script FILE|-]\n"
      "                   play a world with the console client (a new world gets seed 1234567)\n"
      "  server --world DIR [--game NAME] [--steps N]\n"
      "                   a headless server; standard input is the operator console\n"
      "  map --world DIR --from X,Z --to X,Z --out FILE.png\n"
      "                   a top-down picture of the world\n"
      "  schematic --world DIR --from X,Y,Z --to X,Y,Z --out FILE.vrs\n"
      "                   save a box of the world as a schematic\n"
      "  --version        print the version\n"
      "  selftest         check the engine's core services on this machine\n");
  return 0;
}

}  // namespace qv::app
