// The chat commands of the server layer: help, privileges (privs, grant, grantme, revoke,
// revokeme), admin, teleport, time, days, set, status, mods, me, msg, kick, shutdown, give,
// giveme, pulverize, clearinv, kill, spawnentity, setpassword and last-login.
//
// Every answer is a plain chat line built from the fixed texts below (each "%s" is filled with
// a value in order), so a command always answers with the same wording. Privileges listed in a
// command's table row are checked by the server before the command runs; the rest (grant's
// `privs`/`basic_privs`, teleport's `bring`, setting the time, clearing another's inventory) are
// checked inside and refused with kMissingPrivs naming the privilege needed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/server/server.h"

namespace qv::builtin {

namespace chat_text {
inline constexpr const char* kMissingPrivs = "You don't have permission to run this command (missing privileges: %s).";
inline constexpr const char* kInvalidUsage = "Invalid usage, see /help %s.";
inline constexpr const char* kNoPlayer = "Player %s does not exist.";
inline constexpr const char* kNotOnline = "Player %s is not online.";
// help
inline constexpr const char* kHelpList = "Available commands: %s";
inline constexpr const char* kHelpHint = "Use '/help <cmd>' to get more information, or '/help all' to list everything.";
inline constexpr const char* kHelpAll = "Available commands:\n%s";
inline constexpr const char* kHelpCommand = "/%s %s: %s";
inline constexpr const char* kHelpRequires = "Required privileges: %s";
inline constexpr const char* kHelpUnknown = "Command not available: %s";
// privileges
inline constexpr const char* kPrivsOf = "Privileges of %s: %s";
inline constexpr const char* kUnknownPriv = "Unknown privilege: %s";
inline constexpr const char* kGrantedTo = "%s granted you privileges: %s";
inline constexpr const char* kRevokedFrom = "%s revoked privileges from you: %s";
// admin
inline constexpr const char* kAdminIs = "The administrator of this server is %s.";
inline constexpr const char* kNoAdmin = "There's no administrator named in the config file.";
// teleport
inline constexpr const char* kTeleportTo = "Teleporting to %s.";
inline constexpr const char* kTeleportToPlayer = "Teleporting to %s at %s.";
inline constexpr const char* kTeleportOther = "Teleporting %s to %s.";
inline constexpr const char* kOutsideWorld = "Cannot go to %s: it is outside the world's limits (-31000 to 31000).";
// time, days
inline constexpr const char* kTimeIs = "Current time is %s.";
inline constexpr const char* kTimeSet = "Time of day changed.";
inline constexpr const char* kTimeInvalid = "Invalid time (use <0..23>:<0..59> or <0..24000>).";
inline constexpr const char* kDayIs = "Current day is %s.";
// set
inline constexpr const char* kSettingIs = "%s = %s";
inline constexpr const char* kSettingUnset = "%s is not set.";
inline constexpr const char* kSettingNew = "Failed. Use '/set -n <name> <value>' to create a new setting.";
inline constexpr const char* kSettingBad = "Failed to set %s.";
// status, mods
inline constexpr const char* kStatus = "# Server: game=%s, uptime=%s s, time of day=%s, clients={%s}";
inline constexpr const char* kMods = "Mods: %s";
// me, msg
inline constexpr const char* kMe = "* %s %s";
inline constexpr const char* kDirectMessage = "DM from %s: %s";
inline constexpr const char* kMessageSent = "Message sent.";
// kick, shutdown
inline constexpr const char* kKicked = "Kicked %s.";
inline constexpr const char* kKickedNotice = "You have been kicked: %s";
inline constexpr const char* kShutdownNotice = "*** Server shutting down (operator request).";
inline constexpr const char* kShutdownIn = "*** Server shutting down in %s seconds.";
// give, giveme, pulverize, clearinv
inline constexpr const char* kGiveEmpty = "Cannot give an empty item.";
inline constexpr const char* kGiveTooMany = "Cannot give %s items: the count is too large (at most 65535).";
inline constexpr const char* kGiveUnknown = "Cannot give an unknown item: %s";
inline constexpr const char* kGiveNotOnline = "Cannot give an item to %s: player not online.";
inline constexpr const char* kGiven = "%s added to %s's inventory.";
// What fitted, the receiver, what did not fit.
inline constexpr const char* kGivenPartly = "%s added to %s's inventory; %s dropped on the ground.";
inline constexpr const char* kGivenNone = "%s's inventory is full; %s dropped on the ground.";
inline constexpr const char* kGivenNotice = "%s gave you %s.";
// Follows kGivenPartly or kGivenNone when the leftover was more than drops: the count kept back
// and the most stacks that drop.
inline constexpr const char* kNotGiven = "%s not given: no more than %s stacks are dropped.";
inline constexpr const char* kPulverizeNoItem = "Unable to pulverize, no item in hand.";
inline constexpr const char* kPulverized = "An item was pulverized.";
inline constexpr const char* kClearedOwn = "Cleared your inventory.";
inline constexpr const char* kClearedOther = "Cleared %s's inventory.";
inline constexpr const char* kClearedNotice = "%s cleared your inventory.";
// kill, spawnentity
inline constexpr const char* kKilled = "%s has been killed.";
inline constexpr const char* kAlreadyDead = "%s is already dead.";
inline constexpr const char* kNoDamage = "Players can't be killed, damage has been disabled.";
inline constexpr const char* kUnknownEntity = "Cannot spawn an unknown entity: %s";
inline constexpr const char* kSpawned = "%s spawned.";
inline constexpr const char* kSpawnFailed = "Unable to spawn %s.";
inline constexpr const char* kNeedsPlayer = "This command needs a player in the world.";
// setpassword, last-login
inline constexpr const char* kPasswordChanged = "Password of player %s changed.";
inline constexpr const char* kPasswordCleared = "Password of player %s cleared.";
inline constexpr const char* kLastLogin = "%s's last login time was %s.";
inline constexpr const char* kLastLoginUnknown = "%s's last login time is unknown.";
}  // namespace chat_text

// A text with each "%s" replaced by the next value.
std::string fill_text(const char* text, std::initializer_list<std::string> values);

// "HH:MM" of a time of day 0..1.
std::string format_time_of_day(float tod);
// "YYYY-MM-DD hh:mm:ss" (UTC) of Unix seconds.
std::string format_unix_time(int64_t seconds);
// "<h>:<m>" or a number 0..24000 to a time of day 0..1; nullopt when malformed.
std::optional<float> parse_time_of_day(std::string_view text);

struct ChatCommandSpec {
  const char* name;
  const char* params;
  const char* description;
  std::vector<std::string> privs;
  ChatCommandFn func;
};

// The commands in registration order.
const std::vector<ChatCommandSpec>& standard_chat_commands();

struct ShutdownState {
  bool requested = false;
};

void init_chatcommands(ModContext& ctx);

}  // namespace qv::builtin
