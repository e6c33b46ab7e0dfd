// The Ashenvael mod `mobs_fairy`: a small sparkling flyer that heals the first players it touches
// by 10 and vanishes, caught one time in three in an empty bottle as its egg item.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::mobs_fairy {

inline constexpr const char* kFairy = "mobs_fairy:fairy";
inline constexpr int kHeal = 10;
inline constexpr float kTouch = 1.5f;  // nodes

void init(qv::ModContext& ctx);

}  // namespace ashenvael::mobs_fairy
