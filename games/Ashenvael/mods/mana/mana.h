// The Ashenvael mod `mana`: each player's pool of magic, 0 to 100, kept in the player attribute
// `mana`. A player seen for the first time starts full; a living player regains 1 a second. The
// HUD shows "Mana: N". Magic tools pay through `subtract` and act only on a true answer.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/server/server.h"

namespace ashenvael::mana {

inline constexpr int kMaxMana = 100;
inline constexpr const char* kAttribute = "mana";

struct State {
  std::map<std::string, uint32_t, std::less<>> hud;  // player name → HUD text element
  double timer = 0;
};

// Takes `amount` from the pool: true when the player is online and had at least that much
// (amount > 0); otherwise false and nothing changes.
bool subtract(qv::Server& server, const std::string& name, int amount);
// The player's mana; nullopt for a player who is not online.
std::optional<int> get(qv::Server& server, const std::string& name);
// Adds up to the pool's top; false for amount ≤ 0 or a player who is not online.
bool add(qv::Server& server, const std::string& name, int amount);
// Sets the pool (kept within 0..100); false for a player who is not online.
bool set(qv::Server& server, const std::string& name, int value);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::mana
