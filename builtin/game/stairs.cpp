// Stairs shared by both games: facing, the upside-down turn and the placeholders of older worlds.
#include "builtin/game/stairs.h"

#include "builtin/game/item.h"
#include "engine/world/direction.h"

namespace qv::builtin::stairs {

namespace {

Vec3f to_f(Vec3s p) { return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}; }

void replace_upside_down(Server& server, Vec3s pos, const NodeInfo& node) {
  const NodeDef* def = server.registry().node_def(node.name);
  const ReplaceName* replace = def ? def->ext.get<ReplaceName>() : nullptr;
  if (!replace) return;
  server.set_node(pos, {replace->name, node.param1, upside_down(node.param2)});
}

}  // namespace

uint8_t upside_down(uint8_t facing) {
  const uint8_t p = static_cast<uint8_t>(facing + 20);
  return p == 21 ? 23 : p == 23 ? 21 : p;
}

uint8_t stair_param2(Vec3s under, Vec3s above, std::optional<Vec3f> placer_pos) {
  const uint8_t facing = placer_pos ? dir_to_facedir(to_f(above) - *placer_pos) : 0;
  return above.y == under.y - 1 ? upside_down(facing) : facing;
}

std::optional<ItemStack> place_stair(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  std::optional<Vec3f> pos;
  if (const ServerObject* obj = server.objects().get(placer)) pos = obj->get_pos();
  return item_place(server, std::move(stack), placer, pointed, stair_param2(pointed.under, pointed.above, pos));
}

void register_upside_down(Server& server, const std::string& name, const std::string& becomes) {
  NodeDef d;
  d.groups = {{"slabs_replace", 1}};
  d.ext.set(ReplaceName{becomes});
  server.registry().register_node(":" + name, std::move(d));
}

PeriodicHandlerDef slabs_replace_handler(float interval) {
  return {.label = "Slab replace",
          .nodenames = {"group:slabs_replace"},
          .interval = interval,
          .chance = 1,
          .action = [](Server& s, Vec3s pos, const NodeInfo& node, int, int) { replace_upside_down(s, pos, node); }};
}

}  // namespace qv::builtin::stairs
