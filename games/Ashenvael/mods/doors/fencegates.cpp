// Fence gates: one node that swaps between closed and open; an open gate leaves the gateway free.
#include "builtin/game/doors.h"
#include "games/Ashenvael/mods/doors/framework.h"

namespace ashenvael::doors {

namespace {

using qv::Box;
using qv::ItemStack;

// Serves both gate nodes: the GateInfo attached to the clicked node names the partner and the
// sound, so no test for open or closed is needed. The clicking player is ignored, since gates have
// no owner, and the stack goes back unchanged.
std::optional<ItemStack> gate_rightclick(Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle, ItemStack stack,
                                         const qv::PointedThing&) {
  const qv::NodeDef* def = s.registry().node_def(node.name);
  const GateInfo* gate = def ? def->ext.get<GateInfo>() : nullptr;
  if (!gate) return stack;
  // Carrying param1 and param2 over keeps the gate's facing through the swap.
  if (const auto id = s.map().nodes().id(gate->gate)) s.map().swap_node(pos, qv::Node(*id, node.param1, node.param2));
  qv::builtin::play_door_sound(s, pos, gate->sound, kGateHearDistance);
  return stack;
}

// Both nodes of a gate come from here and differ in mesh, partner and collision boxes. The drop is
// "_closed" for either, so an open gate dug up gives the same item as a closed one.
qv::NodeDef gate_node(const std::string& name, const FenceGateDef& def, const char* mesh, GateInfo info,
                      std::vector<Box> collision) {
  qv::NodeDef node{
      .description = def.description,
      .groups = def.groups,
      .sounds = def.sounds ? *def.sounds : default_::node_sound_wood_defaults(),
      .drawtype = "mesh",
      .tiles = {def.texture},
      .paramtype = "light",
      .paramtype2 = "facedir",
      .is_ground_content = false,
      .sunlight_propagates = true,
      .connect_sides = {"left", "right"},
      .drop = name + "_closed",
  };
  node.groups["fence"] = 1;
  node.mesh = mesh;
  // The selection box is the closed gate's outline in both states, so an open gate can still be
  // clicked across its free gateway.
  node.selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.25f, 0.5f, 0.5f, 0.25f}}};
  node.collision_box = {.type = "fixed", .fixed = std::move(collision)};
  node.on_rightclick = gate_rightclick;
  node.ext.set(std::move(info));
  return node;
}

}  // namespace

void register_fencegate(Server& server, const std::string& name, FenceGateDef def) {
  qv::Registry& reg = server.registry();
  // `sound` belongs to the turn away from this node, hence the opening sound on the closed gate.
  reg.register_node(":" + name + "_closed", gate_node(name, def, "doors_fencegate_closed.obj",
                                                      {.gate = name + "_open", .sound = "doors_fencegate_open"},
                                                      {{-0.5f, -0.5f, -0.25f, 0.5f, 0.5f, 0.25f}}));
  // The open gate: a full-height post at its -x edge and the swung leaf beside it.
  qv::NodeDef open =
      gate_node(name, def, "doors_fencegate_open.obj", {.gate = name + "_closed", .sound = "doors_fencegate_close"},
                {{-0.5f, -0.5f, -0.25f, -0.375f, 0.5f, 0.25f}, {-0.5f, -0.375f, -0.5f, -0.375f, 0.375f, 0.0f}});
  // `open` holds its own copy of the groups, so the closed gate stays in the creative inventory.
  open.groups["not_in_creative_inventory"] = 1;
  reg.register_node(":" + name + "_open", std::move(open));
  const std::string stick = "default:stick";
  server.crafts().register_craft(
      {.output = name + "_closed", .recipe = {{stick, def.material, stick}, {stick, def.material, stick}}},
      server.current_modname());
}

}  // namespace ashenvael::doors
