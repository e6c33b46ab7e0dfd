// The player skin registry of the server layer: which skin texture each player wears, held in
// memory only (empty at every start; a player without an entry wears "character.png").
//
// The chat command "##set_player_texture <texture>" (no privilege) sets the caller's skin and
// then, when the game offers on_player_skin_set_command (the first game's armour does), calls it
// with the caller so the new skin is drawn at once. Its whole parameter, unchanged, becomes the
// texture, and it answers nothing; an empty parameter stores the empty name, which then reads
// back unchanged.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kDefaultSkin = "character.png";
inline constexpr const char* kSkinCommand = "##set_player_texture";

using SkinSetFn = std::function<void(Server&, ObjectHandle player)>;

struct SkinRegistry {
  std::map<std::string, std::string, std::less<>> textures;  // player name → texture
  SkinSetFn on_player_skin_set_command;  // none in the second game
  bool command_registered = false;
};

// Both write a console line: "set_player_skin_texture <name> => <texture>" and
// "get_player_skin_texture <name> => <texture read>".
void set_player_skin_texture(Server& server, const std::string& name, const std::string& texture);
std::string get_player_skin_texture(Server& server, const std::string& name);

// Registers "##set_player_texture" (once per server).
void register_skin_command(Server& server);

}  // namespace qv::builtin
