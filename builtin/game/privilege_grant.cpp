/*
 * Decides flight last, after the loop over the registered privileges, so the fly setting has the
 * final word over both the stored set and the single-player grants.
 */
#include "builtin/game/privilege_grant.h"

#include "builtin/game/auth.h"

namespace qv::builtin {

bool fly_granted(const std::optional<std::string>& fly_setting, bool creative_mode) {
  if (!fly_setting) return false;
  if (*fly_setting == "none") return creative_mode;
  return true;
}

void app_privilege_grant(Server& server, const std::string& name, PrivSet& privs) {
  if (server.is_singleplayer() || is_admin(server, name))
    for (const Privilege* p : server.registry().all_privileges())
      if (p->give_to_singleplayer) privs.insert(p->name);
  const bool creative = server.settings().get_bool("creative_mode").value_or(false);
  if (fly_granted(server.settings().get(kFlyPrivSetting), creative))
    privs.insert("fly");
  else
    privs.erase("fly");
}

// Assigns the whole step list, so steps added earlier are dropped and a second call still leaves
// one step.
void install_privilege_grant(Server& server) { server.state<AuthState>().steps = {app_privilege_grant}; }

}  // namespace qv::builtin
