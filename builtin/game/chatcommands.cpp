/*
 * Implements the standard chat commands. Each handler gets the server, the caller's name and the
 * text after the command, and returns a success flag with the answer for the caller.
 * standard_chat_commands ties the handlers to their parameters, descriptions and required
 * privileges; init_chatcommands puts that table into the registry, where cmd_help reads it back.
 * Where the privilege needed depends on the arguments, as for time, clearinv, grants or moving
 * another player, the handler checks it itself. Handlers refuse bad input before they change
 * anything.
 */
#include "builtin/game/chatcommands.h"

#include <cmath>
#include <ctime>

#include "builtin/game/auth.h"
#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/core/text.h"
#include "engine/server/damage.h"

namespace qv::builtin {

using namespace chat_text;

namespace {

using Answer = std::pair<bool, std::string>;

Answer ok(std::string s) { return {true, std::move(s)}; }
Answer fail(std::string s) { return {false, std::move(s)}; }

std::vector<std::string> words(const std::string& param) { return split(param, ' ', true); }

bool has_priv(Server& s, const std::string& name, const std::string& priv) {
  return s.check_player_privs(name, {priv}).first;
}

Answer missing(const std::string& priv) { return fail(fill_text(kMissingPrivs, {priv})); }

std::string privs_text(const PrivSet& p) { return privs_to_string(p, ", "); }

// Splits at the first blank and trims the rest: "sam  default:dirt 5" gives "sam" and
// "default:dirt 5". Without a blank the rest is empty. A leading blank gives an empty first word,
// which is why cmd_teleport trims its text before the call.
std::pair<std::string, std::string> first_word(const std::string& param) {
  const auto sp = param.find(' ');
  if (sp == std::string::npos) return {param, ""};
  return {param.substr(0, sp), std::string(trim(std::string_view(param).substr(sp + 1)))};
}

// ---- help ----

Answer cmd_help(Server& s, const std::string& name, const std::string& param) {
  const Registry& reg = s.registry();
  const PrivSet held = s.get_player_privs(name);
  // A command is runnable when the caller holds each of its privileges, so one with an empty list
  // passes for everybody.
  auto may_run = [&](const ChatCommandDef& d) {
    for (const auto& p : d.privs)
      if (!held.count(p)) return false;
    return true;
  };
  // Plain help lists the names the caller may run. "all" lists every registered command with its
  // parameters and description, whether or not the caller may run it.
  if (param.empty() || param == "all") {
    std::vector<std::string> names;
    for (const ChatCommandDef* d : reg.all_chatcommands())
      if (param == "all" || may_run(*d)) names.push_back(param == "all" ? fill_text(kHelpCommand, {d->name, d->params, d->description}) : d->name);
    if (param == "all") return ok(fill_text(kHelpAll, {join(names, "\n")}));
    return ok(fill_text(kHelpList, {join(names, ", ")}) + "\n" + kHelpHint);
  }
  const ChatCommandDef* d = reg.chatcommand(param);
  if (!d) return fail(fill_text(kHelpUnknown, {param}));
  std::string text = fill_text(kHelpCommand, {d->name, d->params, d->description});
  if (!d->privs.empty()) text += "\n" + fill_text(kHelpRequires, {join(d->privs, ", ")});
  return ok(text);
}

// ---- privileges ----

Answer cmd_privs(Server& s, const std::string& name, const std::string& param) {
  const std::string who = param.empty() ? name : param;
  // The question is whether the account exists, so the privileges of a player who is offline can
  // be shown too.
  if (!account_exists(s, who)) return fail(fill_text(kNoPlayer, {who}));
  return ok(fill_text(kPrivsOf, {who, privs_text(s.get_player_privs(who))}));
}

// The privileges named by the text ("all" = every registered one); the unknown one on failure.
std::pair<PrivSet, std::string> parse_requested(Server& s, const std::string& text) {
  // An empty second member means success. For "shout, nosuch" with "nosuch" unregistered the
  // result is an empty set and "nosuch", so one wrong name stops the whole request and nothing is
  // applied in part.
  PrivSet out;
  if (trim(text) == "all") {
    for (const Privilege* p : s.registry().all_privileges()) out.insert(p->name);
    return {out, ""};
  }
  for (const auto& p : parse_privs(text)) {
    if (!s.registry().privilege(p)) return {{}, p};
    out.insert(p);
  }
  return {out, ""};
}

// A caller with `privs` may change any privilege; with `basic_privs` only those of the setting.
std::optional<Answer> check_may_change(Server& s, const std::string& caller, const PrivSet& privs) {
  // No value means the change is allowed. Both refusals name "privs", the privilege that would
  // permit any change.
  if (has_priv(s, caller, "privs")) return std::nullopt;
  if (!has_priv(s, caller, "basic_privs")) return missing("privs");
  const PrivSet basic = basic_privs(s);
  // One privilege outside the basic set refuses the whole request: with the default "interact,
  // shout", a basic_privs holder who asks for "shout, fly" changes nothing.
  for (const auto& p : privs)
    if (!basic.count(p)) return missing("privs");
  return std::nullopt;
}

// Shared by the four grant and revoke commands. They are registered without required privileges,
// so the call of check_may_change in here is what decides who may use them. Usage, account,
// privilege names and permission are all checked before the stored set is touched.
Answer change_privs(Server& s, const std::string& caller, const std::string& target, const std::string& text,
                    bool grant) {
  if (target.empty() || trim(text).empty()) return fail(fill_text(kInvalidUsage, {grant ? "grant" : "revoke"}));
  if (!account_exists(s, target)) return fail(fill_text(kNoPlayer, {target}));
  auto [privs, unknown] = parse_requested(s, text);
  if (!unknown.empty()) return fail(fill_text(kUnknownPriv, {unknown}));
  if (auto refused = check_may_change(s, caller, privs)) return *refused;
  if (grant) grant_privs(s, target, privs);
  else revoke_privs(s, target, privs);
  s.log().action(caller + (grant ? " granted (" : " revoked (") + privs_text(privs) + (grant ? ") privileges to " : ") privileges from ") + target);
  if (target != caller)
    s.chat_send_player(target, fill_text(grant ? kGrantedTo : kRevokedFrom, {caller, privs_text(privs)}));
  // The answer shows the set held after the change, asked for anew. A revoked privilege that a
  // grant step still adds, such as one marked for the administrator, therefore stays in the list.
  return ok(fill_text(kPrivsOf, {target, privs_text(s.get_player_privs(target))}));
}


Answer cmd_grant(Server& s, const std::string& name, const std::string& param) {
  auto [target, rest] = first_word(param);
  return change_privs(s, name, target, rest, true);
}
// Caller and target are the same, so the same permission rules apply but change_privs sends no
// separate notice.
Answer cmd_grantme(Server& s, const std::string& name, const std::string& param) {
  return change_privs(s, name, name, param, true);
}
Answer cmd_revoke(Server& s, const std::string& name, const std::string& param) {
  auto [target, rest] = first_word(param);
  return change_privs(s, name, target, rest, false);
}
Answer cmd_revokeme(Server& s, const std::string& name, const std::string& param) {
  return change_privs(s, name, name, param, false);
}

Answer cmd_admin(Server& s, const std::string&, const std::string&) {
  // An unset name and an empty one are treated alike: there is no administrator to show.
  auto admin = s.settings().get("name");
  if (!admin || admin->empty()) return fail(kNoAdmin);
  return ok(fill_text(kAdminIs, {*admin}));
}

// ---- teleport ----

// "<X>,<Y>,<Z>": three numbers separated by commas, blanks allowed around each number.
std::optional<Vec3d> parse_coords(std::string_view text) {
  const auto parts = split(text, ',');
  // Exactly three parts are needed, so a single player name or "1,2" yields nothing. cmd_teleport
  // relies on this to tell a position from a name.
  if (parts.size() != 3) return std::nullopt;
  double v[3];
  for (int i = 0; i < 3; ++i) {
    auto n = parse_number(trim(parts[i]));
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  return Vec3d{v[0], v[1], v[2]};
}

// The refusal of coordinates outside the world's limits, checked before they become a position.
std::optional<Answer> outside_world(const Vec3d& p, std::string_view text) {
  // The test is made on the doubles as typed; the callers narrow them with to_f after it has
  // passed.
  if (within_position_limits(p)) return std::nullopt;
  return fail(fill_text(kOutsideWorld, {std::string(trim(text))}));
}

Answer teleport(PlayerObject& who, Vec3f to, const std::string& text) {
  // Without this, a player who was falling or running would carry that motion on at the
  // destination.
  who.set_velocity({0, 0, 0});
  who.set_pos(to);
  return ok(text);
}

// The forms, as the command's parameters define them: "<X>,<Y>,<Z>" (all of the text),
// "<to_name>" (one word), "<name> <X>,<Y>,<Z>" and "<name> <to_name>" (a word, then the rest).
Answer cmd_teleport(Server& s, const std::string& name, const std::string& param) {
  PlayerObject* self = s.player(name);
  // The caller must be in the world even when another player is the one to be moved.
  if (!self) return fail(kNeedsPlayer);
  // The whole text is tried as a position before it is cut into words, because blanks may stand
  // around the numbers: "1, 2, 3" is three words but one position.
  if (auto p = parse_coords(param)) {
    if (auto refused = outside_world(*p, param)) return *refused;
    return teleport(*self, p->to_f(), fill_text(kTeleportTo, {to_string(p->to_f())}));
  }
  const auto w = words(param);
  if (w.size() == 1) {
    PlayerObject* target = s.player(w[0]);
    if (!target) return fail(fill_text(kNotOnline, {w[0]}));
    // One unit along X puts the player beside the target instead of inside it.
    const Vec3f to = target->get_pos() + Vec3f{1, 0, 0};
    return teleport(*self, to, fill_text(kTeleportToPlayer, {w[0], to_string(target->get_pos())}));
  }
  if (w.size() < 2) return fail(fill_text(kInvalidUsage, {"teleport"}));
  auto [moved_name, rest] = first_word(std::string(trim(param)));
  const auto coords = parse_coords(rest);
  // Two words that are no position are read as two names. Three or more pass just when everything
  // after the first reads as a position, as in "sam 1, 2, 3".
  if (!coords && w.size() != 2) return fail(fill_text(kInvalidUsage, {"teleport"}));
  // Needed on top of the command's own "teleport". It is asked before the names are looked up, so
  // a caller without it gets the same refusal whoever is online. It applies to this form even if
  // the caller gives their own name.
  if (!has_priv(s, name, "bring")) return missing("bring");
  PlayerObject* moved = s.player(moved_name);
  if (!moved) return fail(fill_text(kNotOnline, {moved_name}));
  if (coords) {
    if (auto refused = outside_world(*coords, rest)) return *refused;
    return teleport(*moved, coords->to_f(), fill_text(kTeleportOther, {moved_name, to_string(coords->to_f())}));
  }
  PlayerObject* target = s.player(w[1]);
  if (!target) return fail(fill_text(kNotOnline, {w[1]}));
  const Vec3f to = target->get_pos() + Vec3f{1, 0, 0};
  return teleport(*moved, to, fill_text(kTeleportOther, {moved_name, to_string(to)}));
}

// ---- time, days, set, status, mods ----

Answer cmd_time(Server& s, const std::string& name, const std::string& param) {
  // Reading the time needs no privilege and setting it needs "settime", which is why the command
  // is registered with none and the check follows here.
  if (param.empty()) return ok(fill_text(kTimeIs, {format_time_of_day(s.time_of_day())}));
  if (!has_priv(s, name, "settime")) return missing("settime");
  auto tod = parse_time_of_day(param);
  if (!tod) return fail(kTimeInvalid);
  s.set_time_of_day(*tod);
  s.log().action(name + " sets time to " + format_time_of_day(*tod));
  return ok(kTimeSet);
}

Answer cmd_days(Server& s, const std::string&, const std::string&) {
  return ok(fill_text(kDayIs, {std::to_string(s.day_count())}));
}

Answer cmd_set(Server& s, const std::string& name, const std::string& param) {
  auto w = words(param);
  const bool create = !w.empty() && w[0] == "-n";
  // With "-n" removed, w[0] is the setting's name in both forms and the code below need not tell
  // them apart.
  if (create) w.erase(w.begin());
  if (w.empty()) return fail(fill_text(kInvalidUsage, {"set"}));
  const std::string key = w[0];
  // A name alone reads the setting and changes nothing, also after "-n".
  if (w.size() == 1) {
    auto v = s.settings().get(key);
    return v ? ok(fill_text(kSettingIs, {key, *v})) : fail(fill_text(kSettingUnset, {key}));
  }
  // A setting that does not exist yet needs "-n", so a mistyped name is refused instead of
  // creating a new entry.
  if (!create && !s.settings().exists(key)) return fail(kSettingNew);
  // The value may hold blanks: "-n motd Hello there" stores "Hello there" under "motd".
  const std::string value = join(std::vector<std::string>(w.begin() + 1, w.end()), " ");
  if (!s.settings().set(key, value)) return fail(fill_text(kSettingBad, {key}));
  s.log().action(name + " sets " + escape_for_log(key) + " to " + escape_for_log(value));
  return ok(fill_text(kSettingIs, {key, value}));
}

Answer cmd_status(Server& s, const std::string&, const std::string&) {
  // The cast cuts the fraction, so 61.9 is shown as 61.
  const std::string uptime = std::to_string(static_cast<long long>(s.game_time()));
  return ok(fill_text(kStatus, {s.game().id, uptime, format_time_of_day(s.time_of_day()),
                                join(get_connected_player_names(s), ", ")}));
}

Answer cmd_mods(Server& s, const std::string&, const std::string&) {
  return ok(fill_text(kMods, {join(s.get_modnames(), ", ")}));
}

// ---- me, msg, kick, shutdown ----

Answer cmd_me(Server& s, const std::string& name, const std::string& param) {
  if (param.empty()) return fail(fill_text(kInvalidUsage, {"me"}));
  s.chat_send_all(fill_text(kMe, {name, drop_control_bytes(param)}));
  // The line has gone out to everybody, so the caller gets no further text.
  return ok("");
}

Answer cmd_msg(Server& s, const std::string& name, const std::string& param) {
  auto [target, message] = first_word(param);
  if (target.empty() || message.empty()) return fail(fill_text(kInvalidUsage, {"msg"}));
  // The receiver has to be online: the message is sent at once and is not kept for a later login.
  if (!s.player(target)) return fail(fill_text(kNotOnline, {target}));
  s.log().action("DM from " + name + " to " + target + ": " + escape_for_log(message));
  s.chat_send_player(target, fill_text(kDirectMessage, {name, drop_control_bytes(message)}));
  return ok(kMessageSent);
}

Answer cmd_kick(Server& s, const std::string& name, const std::string& param) {
  auto [target, reason] = first_word(param);
  if (target.empty()) return fail(fill_text(kInvalidUsage, {"kick"}));
  if (!s.player(target)) return fail(fill_text(kNotOnline, {target}));
  // The notice has to go out before leave, while the player is still there to receive it.
  s.chat_send_player(target, fill_text(kKickedNotice, {reason.empty() ? "no reason given" : drop_control_bytes(reason)}));
  s.leave(target);
  s.log().action(name + " kicks " + target + (reason.empty() ? "" : ": " + escape_for_log(reason)));
  return ok(fill_text(kKicked, {target}));
}

Answer cmd_shutdown(Server& s, const std::string& name, const std::string& param) {
  auto [delay_text, reason] = first_word(param);
  double delay = 0;
  // No text means a stop without delay. Otherwise the first word must be a number of at least 0:
  // "soon" and "-5" are refused before anything is logged or announced.
  if (!delay_text.empty()) {
    auto d = parse_number(delay_text);
    if (!d || *d < 0) return fail(fill_text(kInvalidUsage, {"shutdown"}));
    delay = *d;
  }
  s.log().action(name + " shuts down the server");
  s.state<ShutdownState>().requested = true;
  s.chat_send_all(delay > 0 ? fill_text(kShutdownIn, {format_number(delay)}) : kShutdownNotice);
  // The server stops at the end of the step in which the delay runs out (at once: the host's
  // loop stops it before its next step), saving everything.
  if (delay > 0)
    s.after(delay, [](Server& srv) { srv.request_shutdown(); });
  else
    s.request_shutdown();
  return ok("");
}

// ---- give, giveme, pulverize, clearinv, kill, spawnentity ----

// A count that reads as a number beyond what a stack holds: "65536", "1e9", twenty digits.
bool count_too_large(const std::string& word) {
  // The comparison is strict, so kMaxItemCount itself passes. A word that is no number gives
  // false, and give_to then falls back to its general answer.
  const auto count = parse_decimal(word);
  return count && *count > kMaxItemCount;
}

// The stack less `count` items (empty when none remain).
ItemStack less_count(ItemStack stack, int count) {
  // The stack came in by value, so the caller's own stack keeps its count.
  stack.take_item(count);
  return stack;
}

// The answer to a give that did not all fit: what went into "main", what dropped, and the count
// kept back when the leftover was more than drops.
std::string leftover_answer(const ItemStack& stack, const ItemStack& left, const ItemStack& kept,
                            const std::string& receiver) {
  // For 100 items given with 30 left over and 10 of those kept back, added is 100 - 30 = 70 and
  // dropped is 30 - 10 = 20. The 10 are named in a sentence of their own.
  const ItemStack added = less_count(stack, left.count), dropped = less_count(left, kept.count);
  std::string answer = added.empty()
                           ? fill_text(kGivenNone, {receiver, dropped.to_string()})
                           : fill_text(kGivenPartly, {added.to_string(), receiver, dropped.to_string()});
  if (!kept.empty())
    answer += " " + fill_text(kNotGiven, {std::to_string(kept.count), std::to_string(kMaxLeftoverStacks)});
  return answer;
}

// Shared by give and giveme. The item text and the receiver are checked before anything is added;
// from then on the answer counts as a success, even if part of the stack was dropped or kept back,
// and its text tells what went where.
Answer give_to(Server& s, const std::string& giver, const std::string& receiver, const std::string& text) {
  if (trim(text).empty()) return fail(kGiveEmpty);
  auto parsed = ItemStack::parse(text);
  // A failed parse is looked at once more to find the reason: "default:dirt 65536" is answered
  // with the number that was too large, other unreadable text with the general refusal.
  if (!parsed) {
    const auto w = words(text);
    if (w.size() >= 2 && count_too_large(w[1])) return fail(fill_text(kGiveTooMany, {w[1]}));
  }
  if (!parsed || parsed->empty()) return fail(kGiveEmpty);
  ItemStack stack = *parsed;
  stack.normalize(s.registry());
  // The check follows normalize because the normalized stack is the one that gets added; an
  // unknown name must not reach the inventory.
  if (!stack.is_known(s.registry())) return fail(fill_text(kGiveUnknown, {stack.name}));
  PlayerObject* p = s.player(receiver);
  if (!p) return fail(fill_text(kGiveNotOnline, {receiver}));
  const std::string what = stack.to_string();
  // add_item returns what "main" could not take, and drop_leftover returns the part of that which
  // was not dropped either. When left is empty, everything is in the inventory and kept is empty
  // as well.
  const ItemStack left = p->inventory().add_item(s.registry(), "main", stack);
  const ItemStack kept = drop_leftover(s, p->get_pos(), left);
  s.log().action(giver + " invoked /give" + (giver == receiver ? "me" : "") + ", stack=" + escape_for_log(what));
  // The receiver is told what reached them, in "main" or on the ground.
  if (giver != receiver) s.chat_send_player(receiver, fill_text(kGivenNotice, {giver, less_count(stack, kept.count).to_string()}));
  if (left.empty()) return ok(fill_text(kGiven, {what, receiver}));
  return ok(leftover_answer(stack, left, kept, receiver));
}

Answer cmd_give(Server& s, const std::string& name, const std::string& param) {
  // The rest stays in one piece, since an item text may go on with a count and a wear value.
  auto [target, item] = first_word(param);
  if (target.empty() || item.empty()) return fail(fill_text(kInvalidUsage, {"give"}));
  return give_to(s, name, target, item);
}

Answer cmd_giveme(Server& s, const std::string& name, const std::string& param) {
  if (param.empty()) return fail(fill_text(kInvalidUsage, {"giveme"}));
  return give_to(s, name, name, param);
}

Answer cmd_pulverize(Server& s, const std::string& name, const std::string&) {
  PlayerObject* p = s.player(name);
  if (!p) return fail(kNeedsPlayer);
  if (p->get_wielded_item().empty()) return fail(kPulverizeNoItem);
  // Logged before the slot is emptied, because afterwards the wielded item could no longer be
  // named.
  s.log().action(name + " pulverized " + p->get_wielded_item().to_string());
  p->set_wielded_item(ItemStack());
  return ok(kPulverized);
}

Answer cmd_clearinv(Server& s, const std::string& name, const std::string& param) {
  const std::string who = param.empty() ? name : param;
  // Clearing one's own inventory is open to everybody; another player's needs "server". The table
  // cannot express that difference, so the handler checks it.
  if (who != name && !has_priv(s, name, "server")) return missing("server");
  PlayerObject* p = s.player(who);
  if (!p) return fail(fill_text(kNotOnline, {who}));
  // Just these three lists are emptied, and one the player lacks is skipped. The preview goes
  // together with the grid, so it does not go on showing a result whose ingredients are gone.
  for (const char* list : {"main", "craft", "craftpreview"})
    if (InventoryList* l = p->inventory().get_list(list)) l->clear();
  s.log().action(name + " clears " + who + "'s inventory");
  if (who == name) return ok(kClearedOwn);
  s.chat_send_player(who, fill_text(kClearedNotice, {name}));
  return ok(fill_text(kClearedOther, {who}));
}

Answer cmd_kill(Server& s, const std::string& name, const std::string& param) {
  const std::string who = param.empty() ? name : param;
  // With damage switched off the command is refused for any name, before the player is looked up.
  if (!damage_enabled(s.settings())) return fail(kNoDamage);
  PlayerObject* p = s.player(who);
  if (!p) return fail(fill_text(kNotOnline, {who}));
  // A player who is already dead is reported as such, so the same death is not logged and set a
  // second time.
  if (p->is_dead()) return fail(fill_text(kAlreadyDead, {who}));
  s.log().action(name + " killed " + who);
  s.objects().set_hp(s, p->ref(), 0, HpChangeReason{.type = HpChangeType::SetHp});
  return ok(fill_text(kKilled, {who}));
}

Answer cmd_spawnentity(Server& s, const std::string& name, const std::string& param) {
  auto [entity, rest] = first_word(param);
  if (entity.empty()) return fail(fill_text(kInvalidUsage, {"spawnentity"}));
  // The entity is looked up before the position is read, so an unknown name is reported even when
  // the coordinates are wrong too.
  if (!s.objects().entity_def(entity)) return fail(fill_text(kUnknownEntity, {entity}));
  // Each branch below either fills this or returns, so *pos holds a value where the entity is
  // added. With coordinates given, the caller need not have a player in the world.
  std::optional<Vec3f> pos;
  if (!rest.empty()) {
    auto coords = parse_coords(rest);
    if (!coords) return fail(fill_text(kInvalidUsage, {"spawnentity"}));
    if (auto refused = outside_world(*coords, rest)) return *refused;
    pos = coords->to_f();
  } else if (PlayerObject* p = s.player(name)) {
    // Without coordinates the entity appears one unit above the caller's position.
    pos = p->get_pos() + Vec3f{0, 1, 0};
  } else {
    return fail(kNeedsPlayer);
  }
  ObjectHandle ref = s.objects().add_entity(s, *pos, entity);
  // A known entity may still fail to be created; the empty handle is reported before the success
  // is logged.
  if (!ref) return fail(fill_text(kSpawnFailed, {entity}));
  s.log().action(name + " spawned " + entity + " at " + to_string(*pos));
  return ok(fill_text(kSpawned, {entity}));
}

// ---- setpassword, last-login ----

Answer cmd_setpassword(Server& s, const std::string& name, const std::string& param) {
  // The password is everything after the name, so it may contain blanks. A name alone gives an
  // empty password, which clears it and is answered with kPasswordCleared.
  auto [target, password] = first_word(param);
  if (target.empty()) return fail(fill_text(kInvalidUsage, {"setpassword"}));
  if (!account_exists(s, target)) return fail(fill_text(kNoPlayer, {target}));
  if (!set_password(s, target, password)) return fail(fill_text(kNoPlayer, {target}));
  // The entry tells who changed whose password and leaves the password itself out.
  s.log().action(name + " sets the password of " + target);
  return ok(fill_text(password.empty() ? kPasswordCleared : kPasswordChanged, {target}));
}

Answer cmd_last_login(Server& s, const std::string& name, const std::string& param) {
  const std::string who = param.empty() ? name : param;
  if (!account_exists(s, who)) return fail(fill_text(kNoPlayer, {who}));
  auto when = last_login(s, who);
  // A missing login time and a negative one both count as unknown. The command still succeeds,
  // since the account itself was found.
  if (!when || *when < 0) return ok(fill_text(kLastLoginUnknown, {who}));
  return ok(fill_text(kLastLogin, {who, format_unix_time(*when)}));
}

}  // namespace

// Replaces each "%s" in turn. Values are copied to the output and not scanned again, so a "%s"
// typed by a player inside a value stays plain text. Surplus values are ignored, and a placeholder
// without a value is kept: "%s is %s" with just "a" gives "a is %s".
std::string fill_text(const char* text, std::initializer_list<std::string> values) {
  std::string out;
  auto it = values.begin();
  for (const char* c = text; *c; ++c) {
    if (c[0] == '%' && c[1] == 's' && it != values.end()) {
      out += *it++;
      // Steps over the "s"; the loop's own increment has moved past just one of the two
      // characters.
      ++c;
    } else {
      out += *c;
    }
  }
  return out;
}

// Takes the day as a fraction: 0.5 is 720 minutes, "12:00". Rounding to the nearest minute can
// reach the full 1440, as 0.9999 does (1439.86), and the remainder turns that into "00:00" instead
// of "24:00".
std::string format_time_of_day(float tod) {
  const int minutes = static_cast<int>(std::floor(tod * 24.0f * 60.0f + 0.5f)) % (24 * 60);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

// The result is in UTC, so it does not depend on the host's time zone: 0 gives "1970-01-01
// 00:00:00".
std::string format_unix_time(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Reads a clock time or a plain number and returns the fraction of the day: "6:30" is 390 / 1440,
// about 0.27, and "6000" is 6000 / 24000 = 0.25. A bare "18" is the number 18, about a minute past
// midnight, and not six in the evening.
std::optional<float> parse_time_of_day(std::string_view text) {
  text = trim(text);
  if (auto colon = text.find(':'); colon != std::string_view::npos) {
    auto h = parse_int(text.substr(0, colon));
    auto m = parse_int(text.substr(colon + 1));
    // Hours end at 23 here, so "24:00" is refused, while the plain number 24000 is accepted below.
    if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59) return std::nullopt;
    return static_cast<float>(*h * 60 + *m) / (24.0f * 60.0f);
  }
  auto n = parse_int(text);
  if (!n || *n < 0 || *n > 24000) return std::nullopt;
  // The remainder turns 24000 into 0, the midnight that starts the day, so the result stays below
  // 1.
  return static_cast<float>(*n % 24000) / 24000.0f;
}

// The list is built at the first call and lives until the program ends, so the reference stays
// valid. An empty privilege list does not mean that anybody may do everything with the command:
// grant, revoke, time and clearinv ask for privileges inside their handlers, and a new command of
// that kind has to do the same.
const std::vector<ChatCommandSpec>& standard_chat_commands() {
  static const std::vector<ChatCommandSpec> kCommands = {
      {"help", "[all | <cmd>]", "Get help for commands", {}, cmd_help},
      {"privs", "[<name>]", "Show privileges of yourself or another player", {}, cmd_privs},
      {"grant", "<name> (<privilege> | all)", "Give privileges to player", {}, cmd_grant},
      {"grantme", "<privilege> | all", "Grant privileges to yourself", {}, cmd_grantme},
      {"revoke", "<name> (<privilege> | all)", "Remove privileges from player", {}, cmd_revoke},
      {"revokeme", "<privilege> | all", "Revoke privileges from yourself", {}, cmd_revokeme},
      {"admin", "", "Show the name of the server owner", {}, cmd_admin},
      {"teleport", "<X>,<Y>,<Z> | <to_name> | <name> <X>,<Y>,<Z> | <name> <to_name>",
       "Teleport to position or player", {"teleport"}, cmd_teleport},
      {"time", "[<0..23>:<0..59> | <0..24000>]", "Show or set time of day", {}, cmd_time},
      {"days", "", "Show day count since world creation", {}, cmd_days},
      {"set", "([-n] <name> <value>) | <name>", "Set or read server configuration setting", {"server"}, cmd_set},
      {"status", "", "Show server status", {}, cmd_status},
      {"mods", "", "List mods installed on the server", {}, cmd_mods},
      {"me", "<action>", "Show chat action (e.g., '/me orders a pizza' displays '<player name> orders a pizza')",
       {"shout"}, cmd_me},
      {"msg", "<name> <message>", "Send a direct message to a player", {"shout"}, cmd_msg},
      {"kick", "<name> [<reason>]", "Kick a player", {"kick"}, cmd_kick},
      {"shutdown", "[<delay>] [<reason>]", "Shutdown server", {"server"}, cmd_shutdown},
      {"give", "<name> <ItemString> [<count> [<wear>]]", "Give item to player", {"give"}, cmd_give},
      {"giveme", "<ItemString> [<count> [<wear>]]", "Give item to yourself", {"give"}, cmd_giveme},
      {"pulverize", "", "Destroy item in hand", {}, cmd_pulverize},
      {"clearinv", "[<name>]", "Clear the inventory of yourself or another player", {}, cmd_clearinv},
      {"kill", "[<name>]", "Kill player or yourself", {"server"}, cmd_kill},
      {"spawnentity", "<EntityName> [<X>,<Y>,<Z>]", "Spawn entity at given (or your) position", {"give", "interact"},
       cmd_spawnentity},
      {"setpassword", "<name> <password>", "Set player's password", {"password"}, cmd_setpassword},
      {"last-login", "[<name>]", "Get the last login time of a player or yourself", {}, cmd_last_login},
  };
  return kCommands;
}

// Builds a registry definition from each row. A command added to the table is thereby registered
// and appears in help without further code.
void init_chatcommands(ModContext& ctx) {
  Registry& reg = ctx.registry();
  for (const auto& c : standard_chat_commands())
    reg.register_chatcommand(c.name, ChatCommandDef{.params = c.params,
                                                    .description = c.description,
                                                    .privs = c.privs,
                                                    .func = c.func});
}

}  // namespace qv::builtin
