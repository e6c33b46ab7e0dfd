// The player skin registry of the server layer: which skin texture each player wears, held in
// memory only (empty at every start; a player without an entry wears "character.png").
//
// The chat command "##set_player_texture <texture>" (no privilege) sets the caller's skin and
// then, when the game offers on_player_skin_set_command (the first game's armour does), calls it
// with the caller so the new skin is drawn at once. It answers nothing when it succeeds.
// Only skins of the game are taken: the caller's own "player_<name>.png" or a listed skin
// (SkinRegistry::listed, "character.png" and what mods add with add_listed_skin), as a plain
// file name: no folders and no texture modifiers ("^", "[", ":" ...), so a chat line cannot make
// the clients load other files or build textures. An empty parameter stores the empty name,
// which then reads back unchanged.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kDefaultSkin = "character.png";
inline constexpr const char* kSkinCommand = "##set_player_texture";
inline constexpr const char* kUnknownSkin = "Unknown skin: %s";

using SkinSetFn = std::function<void(Server&, ObjectHandle player)>;

struct SkinRegistry {
  std::map<std::string, std::string, std::less<>> textures;  // player name → texture
  std::set<std::string, std::less<>> listed = {kDefaultSkin};
  SkinSetFn on_player_skin_set_command;  // none in the second game
  bool command_registered = false;
};

// Both write a console line: "set_player_skin_texture <name> => <texture>" and
// "get_player_skin_texture <name> => <texture read>".
void set_player_skin_texture(Server& server, const std::string& name, const std::string& texture);
std::string get_player_skin_texture(Server& server, const std::string& name);

// A texture file name of letters, digits, '_', '-' and '.', ending in ".png".
bool is_plain_texture_name(std::string_view texture);
// Adds a skin every player may choose; false for a name that is not plain.
bool add_listed_skin(Server& server, const std::string& texture);
// True when the player may wear the texture (see the top).
bool skin_allowed(Server& server, const std::string& player, const std::string& texture);

// Registers "##set_player_texture" (once per server).
void register_skin_command(Server& server);

}  // namespace qv::builtin
