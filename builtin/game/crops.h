// The crop pieces both games share: stage names, seed placing, the ground and light probes of
// growth, and the light rule of the games whose crops grow by chance. Each game keeps its own
// growth handlers (timers or periodic passes) and passes its rules in as parameters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/content/defs.h"
#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace qv::builtin::crops {

// A crop stage name split at its last underscore: "farming:wheat_3" is ("farming:wheat", 3);
// a name without a numeric suffix is (the name, 0).
struct PlantStage {
  std::string plant;
  int stage = 0;
  bool operator==(const PlantStage&) const = default;
};
// Nothing for "" and "ignore".
std::optional<PlantStage> plant_name_stage(std::string_view name);
// "<plant>_<stage>".
std::string stage_name(std::string_view plant, int stage);

// What a seed needs where it is used.
struct SeedRules {
  std::string ground_group = "soil";  // the pointed node's group ...
  int min_ground_level = 2;           // ... at this level or more
  bool refuse_over_plant = false;     // the cell above must not be in group `plant`
  uint8_t param2 = 0;                 // written with the stage
  bool record_violation = false;      // a protected cell records a protection violation
};

// Plants `stage_node` on the top face of the pointed node: both nodes registered, the cell above
// buildable to and not protected, the ground group at its level. One item is taken outside
// creative mode. Answers the stack left, or nothing when it plants nothing.
std::optional<ItemStack> place_seed(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    const std::string& stage_node, const SeedRules& rules);

// Whether the node directly below is `wet_soil`; nothing when it is not loaded.
std::optional<bool> wet_soil_below(Server& server, Vec3s pos, ContentId wet_soil);
// The light of the cell at the server's time of day (or at `time_of_day`); nothing when unloaded.
std::optional<int> light_now(Server& server, Vec3s pos);
std::optional<int> light_at(Server& server, Vec3s pos, float time_of_day);
// 1 in c chance of growth at light L: c = ⌈2(L − 13)² + 1⌉.
int light_growth_chance(int light);
// Whether a plant grows at light L this time: never at 7 or less, always at 13 or more, else a
// draw of 1 from 1..c of the light rule.
bool light_allows_growth(Server& server, int light);

// The hoe action: the pointed node, of `soil` level 1 with air directly above it, becomes
// `tilled`; "default_dig_crumbly" plays at gain 0.5 and the hoe wears by 65535 ÷ (uses − 1) (no
// wear below 2 uses). A protected node is refused and reported. Nothing when it tills nothing.
std::optional<ItemStack> hoe_on_use(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                                    int uses, const std::string& tilled = "farming:soil");

}  // namespace qv::builtin::crops
