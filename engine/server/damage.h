// The setting `enable_damage`, read here for the engine's health handling and every mod of both
// games, so none reads it otherwise. Most readers take it as on unless set false; Ashenvael's item
// pick-up and its monsters' target search take an unset setting for off.
#pragma once

#include <optional>

#include "engine/core/settings.h"

namespace qv {

// The setting as set; nullopt when unset.
std::optional<bool> damage_setting(const Settings& settings);
// On unless set false.
bool damage_enabled(const Settings& settings);

}  // namespace qv
