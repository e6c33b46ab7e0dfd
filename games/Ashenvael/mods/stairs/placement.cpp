// Placing stairs and slabs: a stair turns by the placer's side and hangs upside down under a
// ceiling; a slab takes the pointed face, joins with the slab it is laid on, or lines up with it.
#include "games/Ashenvael/mods/stairs/placement.h"

#include "builtin/game/item.h"
#include "builtin/game/stairs.h"
#include "engine/world/direction.h"

namespace ashenvael::stairs {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

// The face code of the pointed face: top 8, bottom 4, +z 0, -z 2, +x 1, -x 3.
int face_code(Vec3s d) {
  if (d.y > 0) return 8;
  if (d.y < 0) return 4;
  if (d.z > 0) return 0;
  if (d.z < 0) return 2;
  return d.x > 0 ? 1 : 3;
}

// The face a slab's top points to, by its axis.
constexpr int kOpenFaceByAxis[6] = {8, 0, 2, 1, 3, 4};
// A slab's param2 on a face of another node, by the wall-mounted code of the face.
constexpr uint8_t kSlabParam2ByWall[6] = {0, 20, 12, 16, 4, 8};

qv::Vec3f to_f(Vec3s p) { return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}; }

}  // namespace

uint8_t stair_param2(Vec3s under, Vec3s above, std::optional<qv::Vec3f> placer_pos) {
  return qv::builtin::stairs::stair_param2(under, above, placer_pos);
}

std::optional<ItemStack> place_stair(Server& server, ItemStack stack, ObjectHandle placer,
                                     const PointedThing& pointed) {
  return qv::builtin::stairs::place_stair(server, std::move(stack), placer, pointed);
}

std::optional<ItemStack> place_slab(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    const std::optional<std::string>& recipe_item) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const int face = face_code(pointed.above - pointed.under);
  const qv::NodeInfo under = server.node_info(pointed.under);
  const std::string player = qv::builtin::player_name_of(server, placer);
  if (under.name == stack.name) {
    const uint8_t p = under.param2;
    if (p / 4 < 6 && face == kOpenFaceByAxis[p / 4]) {
      if (!recipe_item || !server.registry().node_def(*recipe_item)) return std::nullopt;
      if (server.is_protected(pointed.under, player) &&
          !server.check_player_privs(player, {"protection_bypass"}).first) {
        server.record_protection_violation(pointed.under, player);
        return std::nullopt;
      }
      server.set_node(pointed.under, {*recipe_item, under.param1, p});
      if (!qv::builtin::is_creative_enabled(server, player)) stack.take_item(1);
      return stack;
    }
    uint8_t param2 = p;
    if (p >= 20 && face == 8) param2 = static_cast<uint8_t>(p - 20);
    if (p <= 3 && face == 4) param2 = static_cast<uint8_t>(p + 20);
    return qv::builtin::item_place_node(server, std::move(stack), placer, pointed, param2);
  }
  const uint8_t wall = qv::dir_to_wallmounted(to_f(pointed.above - pointed.under));
  uint8_t param2 = kSlabParam2ByWall[wall];
  if (param2 == 0 || param2 == 20) {
    qv::Vec3f look{0, 0, 1};
    if (const qv::PlayerObject* p = server.player(placer)) look = p->get_look_dir();
    param2 = static_cast<uint8_t>(param2 + qv::dir_to_facedir(look));
  }
  return qv::builtin::item_place(server, std::move(stack), placer, pointed, param2);
}

}  // namespace ashenvael::stairs
