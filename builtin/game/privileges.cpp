/*
 * Holds the standard privileges in one constant table and copies each row into a registry. A row
 * that leaves out give_to_singleplayer takes the default true from PrivilegeSpec, so only the
 * three movement rows spell it out. A new privilege needs just a new row, since the span and the
 * registration loop read the same table.
 */
#include "builtin/game/privileges.h"

namespace qv::builtin {

namespace {

// The single player and the administrator hold every privilege but the movement ones: flight
// follows a setting, and fast and noclip are granted per game (a race choice, for one).
const PrivilegeSpec kPrivileges[] = {
    {.name = "interact", .description = "Can interact with things and modify the world"},
    {.name = "shout", .description = "Can speak in chat"},
    {.name = "basic_privs", .description = "Can modify 'shout' and 'interact' privileges"},
    {.name = "privs", .description = "Can modify privileges"},
    {.name = "teleport", .description = "Can teleport self"},
    {.name = "bring", .description = "Can teleport other players"},
    {.name = "settime", .description = "Can set the time of day using /time"},
    {.name = "server", .description = "Can do server maintenance stuff"},
    {.name = "protection_bypass", .description = "Can bypass node protection in the world"},
    {.name = "ban", .description = "Can ban and unban players"},
    {.name = "kick", .description = "Can kick players"},
    {.name = "give", .description = "Can use /give and /giveme"},
    {.name = "password", .description = "Can use /setpassword and /clearpassword"},
    {.name = "fly", .description = "Can use fly mode", .give_to_singleplayer = false},
    {.name = "fast", .description = "Can use fast mode", .give_to_singleplayer = false},
    {.name = "noclip", .description = "Can fly through solid nodes using noclip mode", .give_to_singleplayer = false},
    {.name = "debug", .description = "Allows enabling various debug options that may affect gameplay"},
    {.name = "rollback", .description = "Can use the rollback functionality"},
};

}  // namespace

// The span points into a constant array with static storage, so callers may keep it.
std::span<const PrivilegeSpec> standard_privileges() { return kPrivileges; }

void register_standard_privileges(Registry& reg) {
  // give_to_admin is set for every row, while app_privilege_grant tests give_to_singleplayer for
  // the administrator too. Under that step fast and noclip reach an administrator only through the
  // stored set.
  for (const auto& p : kPrivileges)
    reg.register_privilege(p.name, Privilege{.name = p.name,
                                             .description = p.description,
                                             .give_to_singleplayer = p.give_to_singleplayer,
                                             .give_to_admin = true});
}

}  // namespace qv::builtin
