/*
 * Looks old names up in a fixed table and answers the name to use instead. The names already
 * warned about are kept in the server's state, so separate servers warn separately.
 */
#include "builtin/game/deprecated.h"

namespace qv::builtin {

namespace {

struct Rename {
  std::string_view old_name, new_name;
};

// Names of this layer's first versions that mods may still use.
constexpr Rename kRenames[] = {
    {"item_place_node_raw", "item_place_node"},
    {"drop_node_items", "handle_node_drops"},
    {"spawn_item", "add_item"},
    {"give_item_to_player", "Server::give_item"},
    {"remove_detached", "remove_detached_inventory"},
};

}  // namespace

// The answered view points at a string literal in the table, so it stays valid after the call.
std::optional<std::string_view> deprecated_replacement(std::string_view name) {
  for (const auto& r : kRenames)
    if (r.old_name == name) return r.new_name;
  return std::nullopt;
}

std::string use_deprecated(Server& server, std::string_view name) {
  auto repl = deprecated_replacement(name);
  if (!repl) return std::string(name);
  auto& warned = server.state<DeprecatedState>().warned;
  // The insert tells whether the name was new; a repeated use skips the warning and still gets the
  // replacement.
  if (warned.insert(std::string(name)).second)
    server.log().warning(std::string(name) + " is deprecated; use " + std::string(*repl));
  return std::string(*repl);
}

}  // namespace qv::builtin
