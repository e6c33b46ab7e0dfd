// Miscellaneous services of the server layer: join and leave announcements, node position
// hashes, area protection queries and player lookups.
#pragma once

#include <set>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/server.h"

namespace qv::builtin {

inline constexpr const char* kJoinedText = "*** %s joined the game.";
inline constexpr const char* kLeftText = "*** %s left the game.";
inline constexpr const char* kTimedOutText = "*** %s left the game. (timed out)";

// A position as one 48-bit number and back (each coordinate offset by 32768).
int64_t hash_node_position(Vec3s p);
Vec3s get_position_from_hash(int64_t hash);

// The first protected position of the box for this player, checking corners and a grid of
// `interval` nodes (≤ 0: every 4 nodes); nullopt when nothing there is protected.
std::optional<Vec3s> is_area_protected(Server& server, Vec3s minp, Vec3s maxp, const std::string& name,
                                       int interval = 4);
// true when pos is protected against the player: the violation is recorded there first.
bool refuse_if_protected(Server& server, Vec3s pos, const std::string& name);
std::vector<std::string> get_connected_player_names(Server& server);
bool is_player(Server& server, ObjectHandle ref);
// "%s" in the text replaced by the value.
std::string format_text(const char* text, const std::string& value);

void init_misc(ModContext& ctx);

}  // namespace qv::builtin
