// The executable's sub-commands. Each returns the process exit status.
#pragma once

#include <string>
#include <vector>

namespace qv::app {

int run_help();
// Checks the engine's core services on this machine: serialization, settings, noise, files.
int run_selftest(const std::vector<std::string>& args);

}  // namespace qv::app
