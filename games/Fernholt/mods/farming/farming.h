// The Fernholt mod `farming`: soil that hoes till from dirt and that gets wet near water, four
// hoes, wheat and cotton sown from seeds that wild grass drops and grown in eight stages by light
// on wet soil, and flour, bread, string and straw.
//
// The hoes look the hoe action up in the mod's state at every use, so a later farming module
// may put its own in place (FarmingState::hoe_on_use).
#pragma once

#include <functional>
#include <optional>

#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace fernholt::farming {

using HoeAction = std::function<std::optional<qv::ItemStack>(qv::Server&, qv::ItemStack, qv::ObjectHandle user,
                                                             const qv::PointedThing&, int uses)>;

// The standard hoe action: the top of a soil-1 node with air above becomes "farming:soil",
// "default_dig_crumbly" plays, the hoe wears by 65535 ÷ (uses − 1) (in creative mode too). A
// protected node is refused and reported. Nothing when it tills nothing.
std::optional<qv::ItemStack> hoe_on_use(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle user,
                                        const qv::PointedThing& pointed, int uses);

struct FarmingState {
  HoeAction hoe_on_use = farming::hoe_on_use;
};

// The soil handler's step for one soil node: dirt when covered by a walkable non-plant, wet
// near water (within 3), else drying: wet to dry, dry to dirt unless a plant stands on it.
void soil_step(qv::Server& server, qv::Vec3s pos);
// The growth step of one crop node of the given crop group ("wheat", "cotton").
void grow_step(qv::Server& server, qv::Vec3s pos, const qv::NodeInfo& node, const char* crop);

void init(qv::ModContext& ctx);

}  // namespace fernholt::farming
