// Privileges of the server layer: the engine's standard privileges, each with its
// description and whether it is given to the single player (the account module adds those to
// the single player's and the administrator's privileges).
#pragma once

#include <span>

#include "engine/content/registry.h"

namespace qv::builtin {

struct PrivilegeSpec {
  const char* name;
  const char* description;
  bool give_to_singleplayer = true;
};

// The standard privileges in registration order.
std::span<const PrivilegeSpec> standard_privileges();
// Registers them into the registry (the builtin layer's init of this module).
void register_standard_privileges(Registry& reg);

}  // namespace qv::builtin
