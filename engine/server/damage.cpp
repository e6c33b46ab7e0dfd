/*
 * Reads one boolean setting raw, with unset kept distinct, or defaulted to on.
 */
#include "engine/server/damage.h"

namespace qv {

std::optional<bool> damage_setting(const Settings& settings) { return settings.get_bool("enable_damage"); }

bool damage_enabled(const Settings& settings) { return damage_setting(settings).value_or(true); }

}  // namespace qv
