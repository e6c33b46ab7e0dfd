// Helpers the console commands share: results, reading words, coordinates and quoted values,
// the player's eye and what it points at.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "engine/client/client_env.h"

namespace qv::app {

using Result = ClientCommandResult;

inline Result ok(std::string msg) { return {true, std::move(msg)}; }
inline Result refused(std::string msg) { return {false, std::move(msg)}; }

// A command whose parameters could not be read: the error line marks the script line failed.
inline Result usage(PlaySession& s, const std::string& text) {
  s.parse_error(text);
  return {false, ""};
}

std::vector<std::string> words(const std::string& param);
// Words split at spaces, where a double-quoted part may hold spaces (`text="a b"` gives
// `text=a b`; `\"` and `\\` inside quotes stand for themselves); nullopt for an open quote.
std::optional<std::vector<std::string>> quoted_words(const std::string& param);
// "NAME=VALUE" words into fields; nullopt when one is not of that form.
std::optional<FormFields> field_assignments(const std::vector<std::string>& w, size_t from);

// A coordinate is a whole number, or "~" / "~N": the player's own node plus N on that axis.
std::optional<Vec3s> read_pos(PlaySession& s, const std::vector<std::string>& w, size_t at);

Result with_player(PlaySession& s, const std::function<Result(PlayerObject&)>& fn);
Vec3f eye_of(const PlayerObject& p);
std::string node_name(PlaySession& s, Vec3s p);

// What the player points at, as the engine's pointing rules say: along the look direction up
// to the wielded item's range, objects before the nodes behind them, liquids only when the
// wielded item's liquids_pointable is set; the player itself is skipped.
PointedThing pointed_thing(PlaySession& s, const PlayerObject& p);
std::string describe_pointed(PlaySession& s, const PointedThing& pt);

// The object a command names: its id, or the nearest entity of that name within 10 nodes.
std::optional<ObjectHandle> find_object(PlaySession& s, const std::string& text);

// The commands of console_input.cpp.
Result cmd_keys(PlaySession& s, const std::string& param);
Result cmd_sneak(PlaySession& s, const std::string& param);
Result cmd_jump(PlaySession& s, const std::string& param);
Result cmd_fly(PlaySession& s, const std::string& param);
Result cmd_fast(PlaySession& s, const std::string& param);
Result cmd_noclip(PlaySession& s, const std::string& param);
Result cmd_look(PlaySession& s, const std::string& param);
Result cmd_objects(PlaySession& s, const std::string& param);
Result cmd_enter(PlaySession& s, const std::string& param);
Result cmd_press(PlaySession& s, const std::string& param);
Result cmd_check(PlaySession& s, const std::string& param);
Result cmd_select(PlaySession& s, const std::string& param);
Result cmd_tab(PlaySession& s, const std::string& param);
Result cmd_scroll(PlaySession& s, const std::string& param);
Result cmd_choose(PlaySession& s, const std::string& param);
Result cmd_goto(PlaySession& s, const std::string& param);

}  // namespace qv::app
