// The privilege chat commands `privs`, `grant`, `grantme`, `revoke` and `revokeme`, in place of
// the server layer's (every one of its commands that shows, grants or revokes privileges): they
// never show, grant or revoke a privilege whose name holds "GAME" (the race and gender
// privileges), so those change only through the race chooser and the conversion at join.
#include "engine/core/text.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

using Reply = std::pair<bool, std::string>;

// Parses the parameters of five commands, changes a copy of the target's privilege set and stores
// it in one call. The grant and revoke commands first pass may_change, then grant_to or
// revoke_from checks the single privileges and replies with the resulting list. Both stop before
// storing if a check fails, so a refused command changes nothing. Names that hidden() matches are
// left out of the changes to the set and of the lists that join_visible makes.
constexpr const char* kInsufficient = "Your privileges are insufficient.";

// Matches anywhere in the name and by exact case: "myGAMEx" is hidden, "game" is not.
bool hidden(std::string_view priv) { return priv.find("GAME") != std::string_view::npos; }

// Skipping comes before the separator, so "fly", "GAMEx", "shout" gives "fly, shout" with no stray
// comma.
std::string join_visible(const std::vector<std::string>& privs) {
  std::string out;
  for (const std::string& p : privs) {
    if (hidden(p)) continue;
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

std::string visible_list(Server& server, const std::string& name) {
  const qv::PrivSet set = server.get_player_privs(name);
  return join_visible({set.begin(), set.end()});
}

Reply privileges_of(Server& server, const std::string& name) {
  return {true, "Privileges of " + name + ": " + visible_list(server, name)};
}

bool holds(Server& server, const std::string& name, const char* priv) {
  return server.get_player_privs(name).count(priv) != 0;
}

// The first run of non-blank characters, one blank, and the rest (at least one character).
std::optional<std::pair<std::string, std::string>> split_target(const std::string& param) {
  // "bob fly, shout" splits into "bob" and "fly, shout". A leading blank, no blank at all, or
  // nothing after the blank gives no result.
  const size_t end = param.find(' ');
  if (end == 0 || end == std::string::npos || end + 1 >= param.size()) return std::nullopt;
  return std::make_pair(param.substr(0, end), param.substr(end + 1));
}

std::vector<std::string> requested(const std::string& rest) {
  std::vector<std::string> out;
  // Trimmed, so "fly, shout" asks for "shout" and not " shout", which no registered name would
  // match.
  for (const std::string& part : qv::split(rest, ',')) out.push_back(std::string(qv::trim(part)));
  return out;
}

// The only two privileges that a caller with basic_privs but not privs may grant or revoke.
bool basic_only(std::string_view priv) { return priv == "interact" || priv == "shout"; }

Reply grant_to(Server& server, const std::string& caller, const std::string& target, const std::string& rest,
               bool self) {
  std::vector<std::string> wanted;
  // "all" becomes every registered privilege, so a caller without privs is refused at the first
  // one that is not basic.
  if (rest == "all") {
    for (const qv::Privilege* p : server.registry().all_privileges()) wanted.push_back(p->name);
  } else {
    wanted = requested(rest);
  }
  const bool may_all = holds(server, caller, "privs");
  // A local set: the edits below reach the player only through set_player_privs.
  qv::PrivSet set = server.get_player_privs(target);
  std::string unknown;
  for (const std::string& p : wanted) {
    if (!basic_only(p) && !may_all) return {false, kInsufficient};
    // Unknown names are gathered, not returned at the first, so one reply lists them all.
    if (!server.registry().privilege(p)) unknown += "Unknown privilege: " + p + "\n";
    if (!hidden(p)) set.insert(p);
  }
  // One unknown name stops the whole grant: "fly, nosuch" does not give fly either.
  if (!unknown.empty()) return {false, unknown};
  server.set_player_privs(target, set);
  const std::string named = join_visible(wanted);
  if (self) {
    server.log().action(caller + " granted " + named + " privileges to him/herself");
  } else {
    server.log().action(caller + " granted " + named + " privileges to " + target);
    // `grant` can name the caller too, and then no message is sent, as the reply already tells
    // them.
    if (target != caller) server.chat_send_player(target, caller + " granted you privileges: " + named);
  }
  return privileges_of(server, target);
}

// Only the outer gate. Which privileges the caller may touch is decided name by name in grant_to
// and revoke_from.
bool may_change(Server& server, const std::string& caller) {
  return holds(server, caller, "privs") || holds(server, caller, "basic_privs");
}

Reply cmd_privs(Server& server, const std::string& caller, const std::string& param) {
  // The whole parameter is taken as the name, without splitting at blanks.
  return privileges_of(server, param.empty() ? caller : param);
}

Reply cmd_grant(Server& server, const std::string& caller, const std::string& param) {
  if (!may_change(server, caller)) return {false, kInsufficient};
  auto split = split_target(param);
  if (!split) return {false, "Invalid parameters (see /help grant)"};
  // The target is typed by hand and so has to be looked up. `grantme` needs no such check, its
  // target being the caller.
  if (!server.auth().get_auth(split->first)) return {false, "Player " + split->first + " does not exist."};
  return grant_to(server, caller, split->first, split->second, false);
}

Reply cmd_grantme(Server& server, const std::string& caller, const std::string& param) {
  if (!may_change(server, caller)) return {false, kInsufficient};
  if (param.empty()) return {false, "Invalid parameters (see /help grant)"};
  return grant_to(server, caller, caller, param, true);
}

Reply revoke_from(Server& server, const std::string& caller, const std::string& target, const std::string& rest) {
  // For "all" this holds the single word "all", which is not a basic privilege, so the check below
  // lets only holders of privs revoke everything.
  const std::vector<std::string> wanted = requested(rest);
  const bool may_all = holds(server, caller, "privs");
  for (const std::string& p : wanted)
    if (!basic_only(p) && !may_all) return {false, kInsufficient};
  qv::PrivSet set = server.get_player_privs(target);
  if (rest == "all") {
    // Hidden privileges survive "all": a set of "fly" and "GAMEx" becomes "GAMEx".
    std::erase_if(set, [](const std::string& p) { return !hidden(p); });
  } else {
    // Erasing a name the player does not hold does nothing, and unlike in grant_to an unknown name
    // is no error.
    for (const std::string& p : wanted)
      if (!hidden(p)) set.erase(p);
  }
  server.set_player_privs(target, set);
  const std::string named = rest == "all" ? std::string("all") : join_visible(wanted);
  // Unregistered names can get this far as typed, so they are escaped for the log. In grant_to
  // such names have already ended the command.
  server.log().action(caller + " revoked (" + qv::escape_for_log(named) + ") privileges from " + target);
  if (target != caller) server.chat_send_player(target, caller + " revoked privileges from you: " + named);
  return privileges_of(server, target);
}

Reply cmd_revoke(Server& server, const std::string& caller, const std::string& param) {
  if (!may_change(server, caller)) return {false, kInsufficient};
  auto split = split_target(param);
  if (!split) return {false, "Invalid parameters (see /help revoke)"};
  // Both names refer into split, which lives until the function returns.
  const auto& [target, rest] = *split;
  if (!server.auth().get_auth(target)) return {false, "Player " + target + " does not exist."};
  return revoke_from(server, caller, target, rest);
}

// `revoke` with the caller as the target, as `grantme` is `grant`'s.
Reply cmd_revokeme(Server& server, const std::string& caller, const std::string& param) {
  if (!may_change(server, caller)) return {false, kInsufficient};
  if (param.empty()) return {false, "Invalid parameters (see /help revoke)"};
  return revoke_from(server, caller, caller, param);
}

}  // namespace

void init_chatcommands(qv::ModContext& ctx) {
  // One row per command, so name, help text and handler stay together. The params text is only
  // passed on at registration; the handlers do their own parsing.
  struct Command {
    const char* name;
    const char* params;
    const char* description;
    qv::ChatCommandFn func;
  };
  const Command commands[] = {
      {"privs", "<name>", "print out privileges of player", cmd_privs},
      {"grant", "<name> <privilege>|all", "Give privilege to player", cmd_grant},
      {"grantme", "<privilege>|all", "Give privilege to yourself", cmd_grantme},
      {"revoke", "<name> <privilege>|all", "Remove privilege from player", cmd_revoke},
      {"revokeme", "<privilege>|all", "Remove privilege from yourself", cmd_revokeme},
  };
  for (const Command& c : commands)
    ctx.registry().register_chatcommand(c.name, {.params = c.params, .description = c.description, .func = c.func});
}

}  // namespace fernholt::default_
