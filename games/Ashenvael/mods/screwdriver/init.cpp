// The screwdriver: its turning rules, the tool, its recipe and aliases.
#include <cmath>

#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/craft/craft.h"
#include "engine/world/direction.h"
#include "games/Ashenvael/mods/screwdriver/screwdriver.h"

namespace ashenvael::screwdriver {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;

// The fallback tests of a node without a hook function: false hook, a node box not "fixed",
// or a dig test that refuses the user.
bool fallback_allows(Server& server, const qv::NodeDef& def, const OnRotate* hook, qv::Vec3s pos, ObjectHandle user) {
  // handler comes here only when there is no callable hook, so a non-null pointer means a hook
  // with an empty function: never turn.
  if (hook) return false;
  if (def.drawtype == "nodebox" && def.node_box.type != "fixed") return false;
  // A node without a dig test is open to every user.
  return !def.can_dig || def.can_dig(server, pos, user);
}

}  // namespace

RotateAnswer disallow(Server&, qv::Vec3s, qv::NodeInfo, ObjectHandle, RotateMode, uint8_t) {
  return RotateAnswer::Refuse;
}

// Answers Set rather than writing the node, so handler stores the new param2 and wears the tool.
RotateAnswer rotate_simple(Server&, qv::Vec3s, qv::NodeInfo, ObjectHandle, RotateMode mode, uint8_t) {
  return mode == RotateMode::Face ? RotateAnswer::Set : RotateAnswer::Refuse;
}

uint8_t next_param2(uint8_t param2, RotateMode mode) {
  // The low five bits hold axis * 4 + turn. For 35 the part is 3 and the rest 32: face mode gives
  // 32 + 0 = 32, axis mode 32 + 4 = 36.
  const auto part = static_cast<uint8_t>(param2 % 32);
  const int high = param2 - part;
  const uint8_t turned = mode == RotateMode::Face ? qv::facedir_turn_about_axis(part) : qv::facedir_next_axis(part);
  return static_cast<uint8_t>(high + turned);
}

// `uses` must be at least 2, since 1 would divide by zero. For 200 it is 65535 / 199 = 329.3, so
// 329: 199 turns add up to 65471 and the next one passes 65535.
int wear_per_turn(int uses) { return static_cast<int>(std::lround(65535.0 / (uses - 1))); }

std::optional<ItemStack> handler(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                                 RotateMode mode, int uses) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const qv::Vec3s pos = pointed.under;
  const std::string name = qv::builtin::player_name_of(server, user);
  // Asked before the node is looked at, so a protected place is refused even when its node could
  // not turn anyway.
  if (qv::builtin::refuse_if_protected(server, pos, name)) return std::nullopt;
  const qv::NodeInfo node = server.node_info(pos);
  const qv::NodeDef* def = server.registry().node_def(node.name);
  if (!def || def->paramtype2 != "facedir") return std::nullopt;
  const uint8_t new_param2 = next_param2(node.param2, mode);
  // Three cases follow: no hook, a hook with an empty function, and a callable one. Only the first
  // two reach fallback_allows.
  const OnRotate* hook = def->ext.get<OnRotate>();
  bool set = true;
  if (hook && hook->fn) {
    const RotateAnswer answer = hook->fn(server, pos, node, user, mode, new_param2);
    if (answer == RotateAnswer::Refuse) return std::nullopt;
    set = answer == RotateAnswer::Set;
  } else if (!fallback_allows(server, *def, hook, pos, user)) {
    return std::nullopt;
  }
  if (set) {
    // Only param2 changes. swap_node keeps the node's metadata, so a chest's inventory survives
    // the turn.
    qv::Node n = server.map().get_node(pos);
    n.param2 = new_param2;
    server.map().swap_node(pos, n);
  }
  // Reached for Done as well as Set. In creative mode the stack goes back unworn.
  if (!qv::builtin::is_creative_enabled(server, name)) server.wear_tool(user, stack, wear_per_turn(uses));
  return stack;
}

void init(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // Neither callback passes `uses`, so both wear at the default kUses.
  qv::ItemDef tool{
      .description = "Screwdriver(touch rotates face, use button rotates axis)",
      .inventory_image = "screwdriver.png",
      .on_place = [](Server& s, ItemStack st, ObjectHandle u,
                     const PointedThing& pt) { return handler(s, std::move(st), u, pt, RotateMode::Axis); },
      .on_use = [](Server& s, ItemStack st, ObjectHandle u,
                   const PointedThing& pt) { return handler(s, std::move(st), u, pt, RotateMode::Face); },
  };
  reg.register_tool("screwdriver:screwdriver", std::move(tool));
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped,
                                        .output = "screwdriver:screwdriver",
                                        .recipe = {{"default:steel_ingot"}, {"group:stick"}}},
                                       ctx.mod_name());
  // The four old names all resolve to the one tool, so stacks saved under them stay usable.
  for (const char* old :
       {"screwdriver:screwdriver1", "screwdriver:screwdriver2", "screwdriver:screwdriver3", "screwdriver:screwdriver4"})
    reg.register_alias(old, "screwdriver:screwdriver");
}

}  // namespace ashenvael::screwdriver
