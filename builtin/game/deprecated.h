// Deprecated names: old names of the layer's operations and settings with their replacements.
// Using one writes a warning naming the replacement, once per name and server.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/server/server.h"

namespace qv::builtin {

struct DeprecatedState {
  std::set<std::string, std::less<>> warned;
};

// The replacement of a deprecated name; nullopt for a current name.
std::optional<std::string_view> deprecated_replacement(std::string_view name);
// Warns (once) that `name` is deprecated; answers the replacement name, or the name itself.
std::string use_deprecated(Server& server, std::string_view name);

}  // namespace qv::builtin
