/*
 * Keeps each player's skin name in the server's SkinRegistry and logs both writing and reading it.
 * The command stores the name first and calls the redraw hook afterwards, so the hook already
 * reads the new one.
 */
#include "builtin/game/skins.h"

#include "engine/core/text.h"


namespace qv::builtin {

namespace {

SkinRegistry& skins(Server& server) { return server.state<SkinRegistry>(); }

void console(Server& server, const std::string& what, const std::string& name, const std::string& texture) {
  // The texture can be raw chat text, so it is escaped before it reaches the log.
  server.log().write(LogLevel::None, what + " " + name + " => " + escape_for_log(texture));
}

std::pair<bool, std::string> cmd_set_player_texture(Server& s, const std::string& name, const std::string& param) {
  set_player_skin_texture(s, name, param);
  const SkinSetFn& redraw = skins(s).on_player_skin_set_command;
  if (PlayerObject* p = s.player(name); p && redraw) redraw(s, p->ref());
  return {true, ""};
}

}  // namespace

void set_player_skin_texture(Server& server, const std::string& name, const std::string& texture) {
  skins(server).textures[name] = texture;
  console(server, "set_player_skin_texture", name, texture);
}

std::string get_player_skin_texture(Server& server, const std::string& name) {
  const auto& textures = skins(server).textures;
  // Uses find rather than operator[], so reading a player without a skin adds no entry.
  auto it = textures.find(name);
  std::string texture = it == textures.end() ? kDefaultSkin : it->second;
  console(server, "get_player_skin_texture", name, texture);
  return texture;
}

void register_skin_command(Server& server) {
  SkinRegistry& reg = skins(server);
  if (reg.command_registered) return;
  // The flag takes the registration's result, so after a failure a later call tries again.
  reg.command_registered = static_cast<bool>(server.registry().register_chatcommand(
      kSkinCommand,
      ChatCommandDef{
          .params = "[texture_path]", .description = "Set your player skin", .func = cmd_set_player_texture}));
}

}  // namespace qv::builtin
