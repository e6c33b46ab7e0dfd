// The place actions of stairs and slabs (internal to the mod).
#pragma once

#include <optional>
#include <string>

#include "engine/content/defs.h"
#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace ashenvael::stairs {

// A stair's param2: the horizontal facing from the placer to the target, upside down (+20,
// 21 and 23 exchanged) when the pointed face is an underside; 0 facing without a placer.
uint8_t stair_param2(qv::Vec3s under, qv::Vec3s above, std::optional<qv::Vec3f> placer_pos);

std::optional<qv::ItemStack> place_stair(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle placer,
                                         const qv::PointedThing& pointed);
std::optional<qv::ItemStack> place_slab(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle placer,
                                        const qv::PointedThing& pointed, const std::optional<std::string>& recipe_item);

}  // namespace ashenvael::stairs
