// quorvane: the executable. The command line is read in cli.cpp; each sub-command lives in its own file.
#include "app/commands.h"
#include "engine/core/parallel.h"

int main(int argc, char** argv) {
  qv::limit_allocator_arenas();
  return qv::app::run_command_line(argc, argv, QV_VERSION);
}
