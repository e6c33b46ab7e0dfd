// The setting `enable_damage` as every reader takes it: on unless set false. The engine's health
// handling and every mod of both games ask this one function, so none reads it otherwise.
#pragma once

#include "engine/core/settings.h"

namespace qv {

bool damage_enabled(const Settings& settings);

}  // namespace qv
