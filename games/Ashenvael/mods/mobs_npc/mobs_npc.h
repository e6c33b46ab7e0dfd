// The Ashenvael mod `mobs_npc`: the follower villager (fed, tamed, ordered, paid in gold), the
// quest villager (paid in green rupees) and the scripted villager, whose quest fields whoever adds
// it sets right after adding it.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::mobs_npc {

inline constexpr const char* kLoadedLine = "[MOD] Mobs Ondrel 'NPCs' loaded";
inline constexpr const char* kFollower = "mobs_npc:npc";
inline constexpr const char* kQuest = "mobs_npc:npc_quest";
inline constexpr const char* kScripted = "mobs_npc:npc_custom";

// The scripted villager's quest fields (plain creature fields in MobEntity::extra, saved with it):
// set by whoever adds it.
inline constexpr const char* kText = "text";
inline constexpr const char* kRewardText = "reward_text";
inline constexpr const char* kItem = "item";
inline constexpr const char* kRewardItem = "reward_item";
inline constexpr const char* kItemCount = "item_count";
inline constexpr const char* kSkin = "skin";
inline constexpr const char* kXdir = "xdir";
inline constexpr const char* kZdir = "zdir";
// Its own progress.
inline constexpr const char* kSpoken = "spoken";
inline constexpr const char* kItemReady = "item_ready";
inline constexpr const char* kRewarding = "rewarding";
inline constexpr const char* kInactive = "inactive";

void init(qv::ModContext& ctx);

}  // namespace ashenvael::mobs_npc
