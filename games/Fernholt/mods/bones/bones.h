// The Fernholt mod `bones`: the gravestone `bones:bones` (a 32-slot list "main" only its owner
// may take from, shared with everybody once its timer has counted `share_bones_time`, default
// 1200 s, 0 = never; nothing can be put in; the owner's punch takes each whole stack that fits),
// the bone, bone dust (a fertiliser pushing a crop one stage on), the bone scythe and the
// two-node skeleton. A death makes no gravestone here: the armour layer fills one through the
// list "main" and the metadata `owner`.
#pragma once

#include <optional>
#include <string>

#include "engine/server/server.h"

namespace fernholt::bones {

inline constexpr const char* kGravestone = "bones:bones";
inline constexpr int kGraveSlots = 32;
extern const char* const kGraveFormspec;

// The stage a dose of bone dust makes of this crop node; nothing for a last stage or any other node.
std::optional<std::string> next_growth_stage(const std::string& node);

void init(qv::ModContext& ctx);

}  // namespace fernholt::bones
