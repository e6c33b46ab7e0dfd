// The Ashenvael mod `quivra_weather`: one weather kind for the whole server, held in memory only,
// shown to each player by a day sky colour and particles where the ground near the player suits
// the kind. Snow freezes nearby water into ice sheets, a storm now and then calls lightning.
//
// The mod registers nothing unless the setting `enable_weather` is present (whatever its value).
// A quarter of the server steps, at random, do the work: a new kind is drawn 1 in 5000, then every
// player gets the kind (or "none" on unsuitable ground or at y -20 and below, the hell realm's
// players among them, whose red sky then lasts until that run). "twilight" suspends everything.
// Particles are made round one player and reach every player in particle range of them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/server/server.h"

namespace ashenvael::quivra_weather {

// The kinds in draw order; a kind's index is its position plus one.
inline constexpr std::array<const char*, 7> kWeathers = {"snow", "rain", "storm", "pollen", "dust", "insects", "none"};
inline constexpr int kGroundReach = 5;
inline constexpr int kSurfaceDepth = -20;  // at or below: no weather

// The record `quivra_weather`: both fields absent until the first draw or write.
struct State {
  std::optional<std::string> weather;
  std::optional<int> current;
};

// Sets the pair; `current` stays as it was for a name outside the list.
void set_weather(qv::Server& server, const std::string& kind);
// Draws a kind uniformly from the seven.
void draw_weather(qv::Server& server);
// One run of the per-step work over every player (what a working step does after its draws).
void apply_to_players(qv::Server& server);
// The kind's effect for one player at pos: sky, particles, ice, lightning.
void apply_weather(qv::Server& server, qv::ObjectHandle player, qv::Vec3f pos, const std::optional<std::string>& kind);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::quivra_weather
