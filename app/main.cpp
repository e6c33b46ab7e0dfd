// quorvane: the executable. The command line is read in cli.cpp; each sub-command lives in its own file.
#include "app/commands.h"

int main(int argc, char** argv) { return qv::app::run_command_line(argc, argv, QV_VERSION); }
