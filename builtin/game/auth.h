// The account module: accounts in the engine's store ("auth.txt"), new accounts with the
// setting `default_privs`, passwords, last logins, and the privilege computation the server
// asks for every answer.
//
// Privileges held = the stored set, shaped by the grant steps in order (AuthState::steps). The
// first step is the standard grant: in a single-player game the privileges marked for the
// single player, and for the administrator (setting `name`) those marked for the admin. A game
// policy replaces that step or appends its own; nothing is cached or written back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace qv::builtin {

using PrivilegeStep = std::function<void(Server&, const std::string& name, PrivSet& privs)>;

struct AuthState {
  std::vector<PrivilegeStep> steps;
};

void standard_privilege_grant(Server& server, const std::string& name, PrivSet& privs);
PrivSet compute_privileges(Server& server, const std::string& name, const PrivSet& stored);

// The privileges of new accounts (setting `default_privs`, "interact, shout" when unset).
PrivSet default_privs(Server& server);
// The privileges a `basic_privs` holder may grant (setting `basic_privs`, "interact, shout").
PrivSet basic_privs(Server& server);
bool is_admin(Server& server, const std::string& name);

bool account_exists(Server& server, const std::string& name);
// Creates the account with default_privs; false when it exists or the name is invalid.
bool create_account(Server& server, const std::string& name, const std::string& password);
// Stores a fresh Argon2id hash ("" clears the password). Setting password_hash_cost:
// "interactive" (default) or "minimum" (tests).
bool set_password(Server& server, const std::string& name, const std::string& password);
// A login's check; a matching entry of an older format or other limits is rehashed.
bool check_password(Server& server, const std::string& name, const std::string& password);
std::optional<int64_t> last_login(Server& server, const std::string& name);
// Changes the stored set only.
bool grant_privs(Server& server, const std::string& name, const PrivSet& privs);
bool revoke_privs(Server& server, const std::string& name, const PrivSet& privs);

// The administrator (setting `name`) has an account from the server's first start on, so the
// operator's console commands run with the administrator's privileges.
void ensure_admin_account(Server& server);

void init_auth(ModContext& ctx);

}  // namespace qv::builtin
