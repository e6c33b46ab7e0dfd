/*
 * Manages accounts in the server's auth store and works out the privileges a player holds.
 * init_auth installs the grant steps and hands compute_privileges to the server as its hook;
 * grants and revokes then change just the stored set, and the held set is built from it by the
 * steps. Passwords are hashed at the cost the settings name, and a successful login may renew an
 * entry's hash.
 */
#include "builtin/game/auth.h"

#include "engine/core/fs.h"
#include "engine/server/password.h"

namespace qv::builtin {

namespace {

constexpr const char* kDefaultPrivs = "interact, shout";

// The setting is read at each call, so a changed cost applies to the next hash made and to the
// next login's rehash check.
PasswordCost password_cost(Server& server) {
  return password_cost_from(server.settings().get("password_hash_cost").value_or("interactive"));
}

// Empty when hashing fails. The callers then return false before they reach the store, so an
// existing hash stays as it was.
std::optional<std::string> hash_for(Server& server, const std::string& password) {
  auto hash = make_password_hash(password, password_cost(server));
  if (!hash) server.log().error("cannot hash a password");
  return hash;
}

}  // namespace

// The empty name is ruled out first: with the setting unset, value_or gives "" and an empty name
// would otherwise match.
bool is_admin(Server& server, const std::string& name) {
  return !name.empty() && server.settings().get("name").value_or("") == name;
}

void standard_privilege_grant(Server& server, const std::string& name, PrivSet& privs) {
  const bool single = server.is_singleplayer();
  const bool admin = is_admin(server, name);
  if (!single && !admin) return;
  for (const Privilege* p : server.registry().all_privileges())
    if ((single && p->give_to_singleplayer) || (admin && p->give_to_admin)) privs.insert(p->name);
}

// The steps work in order on one copy of the stored set, so a later step sees, and may take away,
// what an earlier one added.
PrivSet compute_privileges(Server& server, const std::string& name, const PrivSet& stored) {
  PrivSet held = stored;
  auto& steps = server.state<AuthState>().steps;
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i]) steps[i](server, name, held);
  return held;
}

PrivSet default_privs(Server& server) {
  return parse_privs(server.settings().get("default_privs").value_or(kDefaultPrivs));
}

PrivSet basic_privs(Server& server) {
  return parse_privs(server.settings().get("basic_privs").value_or(kDefaultPrivs));
}

bool account_exists(Server& server, const std::string& name) { return server.auth().get_auth(name).has_value(); }

bool create_account(Server& server, const std::string& name, const std::string& password) {
  auto hash = hash_for(server, password);
  return hash && server.auth().create_auth(name, *hash, default_privs(server));
}

bool set_password(Server& server, const std::string& name, const std::string& password) {
  auto hash = hash_for(server, password);
  return hash && server.auth().set_password(name, *hash);
}

// An unknown name and a wrong password both give false. The result of the rehash is not looked at,
// so a failure there does not refuse a correct login.
bool check_password(Server& server, const std::string& name, const std::string& password) {
  auto e = server.auth().get_auth(name);
  if (!e || !verify_password(e->password, name, password)) return false;
  // An entry of the first format, or one of other limits, is replaced now that the password is known.
  if (password_needs_rehash(e->password, password_cost(server))) set_password(server, name, password);
  return true;
}

std::optional<int64_t> last_login(Server& server, const std::string& name) {
  auto e = server.auth().get_auth(name);
  return e ? e->last_login : std::nullopt;
}

// Starts from the stored entry and not from the held set; otherwise privileges added by the grant
// steps would be written to the store and outlast the rule that gave them.
bool grant_privs(Server& server, const std::string& name, const PrivSet& privs) {
  auto e = server.auth().get_auth(name);
  if (!e) return false;
  PrivSet stored = e->privileges;
  stored.insert(privs.begin(), privs.end());
  return server.set_player_privs(name, stored);
}

bool revoke_privs(Server& server, const std::string& name, const PrivSet& privs) {
  auto e = server.auth().get_auth(name);
  if (!e) return false;
  PrivSet stored = e->privileges;
  for (const auto& p : privs) stored.erase(p);
  return server.set_player_privs(name, stored);
}

// Runs at each server start. Once the account exists it returns early and leaves the entry's
// password and privileges alone.
void ensure_admin_account(Server& server) {
  const std::string admin = server.settings().get("name").value_or("");
  if (admin.empty() || !is_valid_player_name(admin) || account_exists(server, admin)) return;
  if (create_account(server, admin, ""))
    server.log().action("created the account of the administrator " + admin);
  else
    server.log().error("cannot create the account of the administrator " + admin);
}

void init_auth(ModContext& ctx) {
  Server& s = ctx.server();
  // This assigns the whole list, so a game must add or replace its steps after init_auth has run,
  // or they are lost.
  s.state<AuthState>().steps = {standard_privilege_grant};
  s.set_privilege_hook(compute_privileges);
  ctx.on(s.events().on_server_started, ensure_admin_account);
}

}  // namespace qv::builtin
