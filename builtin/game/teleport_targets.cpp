#include "builtin/game/teleport_targets.h"

#include <cmath>

#include "builtin/orvendel/server.h"

namespace qv::builtin {

namespace {

TeleportTargets& targets(Server& server) { return server.state<TeleportTargets>(); }

void notice(Server& server, const std::string& name, const char* text) {
  chat_send_player_gui_info(server, name, fgettext(server, text));
}

// The saved position, when the attribute holds a readable, finite position.
std::optional<Vec3f> saved_position(const PlayerObject& p) {
  auto pos = parse_object_pos(p.get_meta().get_string(kLastPosAttribute));
  if (!pos || !std::isfinite(pos->x) || !std::isfinite(pos->y) || !std::isfinite(pos->z)) return std::nullopt;
  return Vec3f{static_cast<float>(pos->x), static_cast<float>(pos->y), static_cast<float>(pos->z)};
}

void go_if_loaded(Server& server, const std::string& name) {
  if (targets(server).saved_position_loaded) go_player_last_pos(server, name);
}

}  // namespace

void save_player_last_pos(Server& server, const std::string& name) {
  PlayerObject* p = server.player(name);
  if (!p) return;
  p->get_meta().set_string(kLastPosAttribute, to_string(p->get_pos()));
  notice(server, name, teleport_text::kSaved);
}

void go_player_last_pos(Server& server, const std::string& name) {
  PlayerObject* p = server.player(name);
  if (!p) return;
  auto pos = saved_position(*p);
  if (!pos) return notice(server, name, teleport_text::kNotSaved);
  p->set_velocity({0, 0, 0});
  p->set_pos(*pos);  // exactly there: no search for free space
  notice(server, name, teleport_text::kReturned);
}

bool run_teleport_target(Server& server, const std::string& name, const std::string& param) {
  TeleportTargets& t = targets(server);
  if (param == "lastpos_save") {
    if (t.saved_position_loaded) save_player_last_pos(server, name);
  } else if (param == "lastpos_go") {
    go_if_loaded(server, name);
  } else if (param == "home") {
    if (t.set_player_home) {
      t.set_player_home(server, name);  // its result, if any, is not ours to use
    } else {
      server.log().write(LogLevel::None, teleport_text::kNoHome);
      go_if_loaded(server, name);
    }
  } else {
    return false;
  }
  return true;
}

bool extend_teleport_command(Server& server) {
  TeleportTargets& t = targets(server);
  if (t.command_extended) return true;
  const RegResult r = server.registry().override_chatcommand("teleport", [](ChatCommandDef& def) {
    def.params += " | lastpos_save | lastpos_go | home";
    def.func = [base = std::move(def.func)](Server& s, const std::string& name, const std::string& param) {
      if (run_teleport_target(s, name, param)) return std::pair<bool, std::string>{true, ""};
      return base(s, name, param);
    };
  });
  t.command_extended = static_cast<bool>(r);
  return t.command_extended;
}

void load_saved_position_module(ModContext& ctx) {
  targets(ctx.server()).saved_position_loaded = true;
  if (!extend_teleport_command(ctx.server()))
    ctx.server().log().warning("saved positions: no teleport command to extend");
}

}  // namespace qv::builtin
