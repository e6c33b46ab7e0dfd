// The screwdriver: its turning rules, the tool, its recipe and the older tool names.
#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/craft/craft.h"
#include "engine/world/direction.h"
#include "games/Fernholt/mods/screwdriver/screwdriver.h"

namespace fernholt::screwdriver {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;

// No per-node veto: doors, trapdoors and hatches turn like any facedir node (a door only in
// the pointed half).
bool turnable(const qv::NodeDef* def) {
  // A name without a definition counts as not turnable, so turn refuses it instead of reading a
  // null pointer.
  if (!def || def->paramtype2 != "facedir") return false;
  // The box type matters for the nodebox drawtype alone; a facedir node drawn in another way
  // passes.
  return def->drawtype != "nodebox" || def->node_box.type == "fixed";
}

}  // namespace

std::optional<ItemStack> turn(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                              TurnMode mode) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const qv::Vec3s pos = pointed.under;
  // Protection is asked before the node's kind, so a protected position is refused whatever stands
  // there.
  if (qv::builtin::refuse_if_protected(server, pos, qv::builtin::player_name_of(server, user))) return std::nullopt;
  const qv::NodeInfo node = server.node_info(pos);
  if (!turnable(server.registry().node_def(node.name))) return std::nullopt;
  // The whole node is read and written back, so its content and param1 stay as they were and only
  // the facing changes.
  qv::Node n = server.map().get_node(pos);
  // A face turn steps through the four facings of one axis: 2 gives 3, and 3 goes back to 0. An
  // axis turn moves to the first facing of the next axis: 2 gives 4, and 20 wraps to 0.
  n.param2 = mode == TurnMode::Face ? qv::facedir_turn_about_axis(n.param2) : qv::facedir_next_axis(n.param2);
  // Swapping keeps the metadata stored at pos.
  server.map().swap_node(pos, n);
  // Reached only after the refusals above, so a refused turn costs nothing. After 218 turns the
  // wear is 65400, and the next turn uses the tool up, so the returned stack can be empty.
  server.wear_tool(user, stack, kWearPerTurn);
  return stack;
}

void init(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_tool("screwdriver:screwdriver",
                    {
                        .description = "Screwdriver (left-click rotates face, right-click rotates axis)",
                        .inventory_image = "screwdriver.png",
                        .on_place = [](Server& s, ItemStack st, ObjectHandle u,
                                       const PointedThing& pt) { return turn(s, std::move(st), u, pt, TurnMode::Axis); },
                        .on_use = [](Server& s, ItemStack st, ObjectHandle u,
                                     const PointedThing& pt) { return turn(s, std::move(st), u, pt, TurnMode::Face); },
                    });
  // The three ingredients lie on a diagonal, with steel at the top right and the stick at the
  // bottom left; empty strings are empty cells.
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped,
                                        .output = "screwdriver:screwdriver",
                                        .recipe = {{"", "", "default:steel_ingot"},
                                                   {"", "default:steel_ingot", ""},
                                                   {"group:stick", "", ""}}},
                                       ctx.mod_name());
  for (const char* old :
       {"screwdriver:screwdriver1", "screwdriver:screwdriver2", "screwdriver:screwdriver3", "screwdriver:screwdriver4"})
    reg.register_alias(old, "screwdriver:screwdriver");
}

}  // namespace fernholt::screwdriver
