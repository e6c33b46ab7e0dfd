#include <cstdio>

#include "app/commands.h"

namespace qv::app {

int run_help() {
  std::printf(
      "usage: quorvane <command> [options]\n"
      "  --version        print the version\n"
      "  selftest         check the engine's core services on this machine\n");
  return 0;
}

}  // namespace qv::app
