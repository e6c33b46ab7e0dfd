// Saved positions and the teleport command's extra targets.
//
// The native client saves a player's position and returns to it through the chat command
// `teleport` with one of three whole parameters; any other parameter goes on to the command's
// own forms (coordinates, players):
//   "lastpos_save"  save_player_last_pos for the caller
//   "lastpos_go"    go_player_last_pos for the caller
//   "home"          the game's set_player_home when it has one; otherwise the console line
//                   "set_player_home no exist" and then go_player_last_pos
// These answer nothing in chat; the saved-position operations send their notices over the
// "$chatgui>" channel, translated through the shell's gettext. A saved-position call is made only
// once the saved-position module is loaded (each game's start-up mod loads it).
//
// The position lives in the player attribute `orvendel_last_pos` as position text, unrounded,
// so it survives leaving and restarts.
#pragma once

#include <functional>
#include <string>

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kLastPosAttribute = "orvendel_last_pos";

namespace teleport_text {
inline constexpr const char* kSaved = "Save position success.";
inline constexpr const char* kReturned = "Teleport to the save position success.";
inline constexpr const char* kNotSaved = "Save position no found, save it first.";
inline constexpr const char* kNoHome = "set_player_home no exist";
}  // namespace teleport_text

using PlayerNameFn = std::function<void(Server&, const std::string& name)>;

struct TeleportTargets {
  bool saved_position_loaded = false;  // the two saved-position operations exist
  PlayerNameFn set_player_home;        // none in either game: "home" falls back to the saved position
  bool command_extended = false;
};

// Both do nothing when no player of that name is connected.
void save_player_last_pos(Server& server, const std::string& name);
void go_player_last_pos(Server& server, const std::string& name);

// Handles param when it is exactly one of the three words; false leaves it to the command.
bool run_teleport_target(Server& server, const std::string& name, const std::string& param);

// Puts the three words in front of the registered `teleport` command (once per server; later
// calls do nothing). False when no `teleport` command is registered yet.
bool extend_teleport_command(Server& server);

// The saved-position module: from now on the saved-position operations exist. It also extends
// the teleport command when the server layer has not done so.
void load_saved_position_module(ModContext& ctx);

}  // namespace qv::builtin
