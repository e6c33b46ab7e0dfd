// The Ashenvael mod `mobs_npc`: the follower villager (fed, tamed, ordered, paid in gold), the
// quest villager (paid in green rupees), the scripted villager, whose quest fields whoever adds
// it sets right after adding it, and the two traders with their "trade" form.
#pragma once

#include "engine/server/server.h"

namespace ashenvael::mobs_npc {

inline constexpr const char* kLoadedLine = "[MOD] Mobs Ondrel 'NPCs' loaded";
inline constexpr const char* kFollower = "mobs_npc:npc";
inline constexpr const char* kQuest = "mobs_npc:npc_quest";
inline constexpr const char* kScripted = "mobs_npc:npc_custom";
inline constexpr const char* kTrader = "mobs_npc:trader";
inline constexpr const char* kShopkeeper = "mobs_npc:shopkeeper";
inline constexpr const char* kTradeForm = "trade";
// A trader's saved fields: its free-standing inventory's name and its own name.
inline constexpr const char* kTraderId = "id";
inline constexpr const char* kGameName = "game_name";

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
