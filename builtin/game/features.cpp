#include "builtin/game/features.h"

#include <algorithm>

namespace qv::builtin {

namespace {

constexpr std::string_view kFeatures[] = {
    "item_place_param2_rules",     // facedir by look, wallmounted by face, place_param2
    "replaceable_eat_step",        // ItemDefaults::eat may be replaced by a game
    "item_entity_collect_flag",    // dropped items carry `collect`
    "falling_node_keeps_metadata",
    "attached_node_drops",
    "forceload_persistent",
    "statbars_follow_damage_setting",
    "privilege_grant_steps",       // AuthState::steps shape every privilege answer
    "respawn_handler_list",        // SpawnState::respawn_handlers run before placement
    "profiler_per_mod",
};

}  // namespace

std::span<const std::string_view> server_features() { return kFeatures; }

bool has_feature(std::string_view name) {
  return std::find(std::begin(kFeatures), std::end(kFeatures), name) != std::end(kFeatures);
}

}  // namespace qv::builtin
