#include "engine/server/damage.h"

namespace qv {

bool damage_enabled(const Settings& settings) { return settings.get_bool("enable_damage").value_or(true); }

}  // namespace qv
