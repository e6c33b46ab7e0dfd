// The seats: the chair and the cushion, sat on and left by a right-click.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/cravelle/parts.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::cravelle {

namespace {

// Measured from the node's centre, where sit_down puts the player, so a seated player is found at
// distance 0.
constexpr float kSeatRadius = 0.5f;
constexpr float kAnimationSpeed = 30;
// Radians, indexed directly by param2, so only 0 to 3 may reach it; toggle_seat keeps that bound.
// Param2 1 gives 7.9, a full turn plus about a quarter.
constexpr float kYaws[] = {3.15f, 7.9f, 6.28f, 4.75f};  // looking away from the back, by param2


// Counts objects of every kind: a dropped item blocks digging just as a sitter does.
bool seat_free(Server& s, Vec3s pos) { return objects_near(s, pos, kSeatRadius).empty(); }

void sit_down(Server& s, qv::PlayerObject& p, Vec3s pos, uint8_t param2) {
  p.set_eye_offset({0, -7, 2}, {0, 0, 0});
  p.set_pos(node_centre(pos));
  // toggle_seat reads this flag at the next click to choose standing up over sitting down.
  default_::set_player_attached(s, p.name(), true);
  default_::player_set_animation(s, p.ref(), "sit", kAnimationSpeed);
  p.set_look_yaw(kYaws[param2]);
}

// Replaces any on_rightclick and can_dig already in d and passes the rest through.
qv::NodeDef seat(qv::NodeDef d) {
  d.on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle clicker, ItemStack stack,
                       const qv::PointedThing&) -> std::optional<ItemStack> {
    toggle_seat(s, pos, node, clicker);
    return stack;
  };
  d.can_dig = [](Server& s, Vec3s pos, ObjectHandle) { return seat_free(s, pos); };
  return d;
}

}  // namespace

void toggle_seat(Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle player) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  // The clicker is skipped because a sitter is at the centre and would otherwise block their own
  // standing up.
  for (ObjectHandle h : objects_near(s, pos, kSeatRadius))
    if (h != player) return;
  if (default_::player_attached(s, p->name())) {
    // Half a node below the centre is the node's bottom: a seat at y 1 leaves the player at y 0.5.
    // The seat clicked counts, even if the player sat on another.
    p->set_pos(node_centre(pos) - qv::Vec3f{0, 0.5f, 0});
    stand_up(s, player);
    return;
  }
  const qv::Vec3f v = p->get_velocity();
  // Param2 above 3, as on a wall-mounted cushion, would read past kYaws.
  if (node.param2 <= 3 && v.x == 0 && v.y == 0 && v.z == 0) sit_down(s, *p, pos, node.param2);
}

// Does not ask whether the player was seated, so the death and leave handlers can call it for
// everyone. The position is left to the caller.
void stand_up(Server& s, ObjectHandle player) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  p->set_eye_offset({0, 0, 0}, {0, 0, 0});
  default_::set_player_attached(s, p->name(), false);
  default_::player_set_animation(s, player, "stand", kAnimationSpeed);
}

void init_sitting(qv::ModContext& ctx) {
  Server& s = ctx.server();
  qv::NodeDef chair = seat({.description = "Chair",
                            .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
                            .sounds = default_::node_sound_wood_defaults(), .tiles = {"cravelle_wood.png"},
                            .node_box = {.type = "fixed",
                                         .fixed = {{-0.3125f, -0.5f, 0.1875f, -0.1875f, 0.5f, 0.3125f},
                                                   {0.1875f, -0.5f, 0.1875f, 0.3125f, 0.5f, 0.3125f},
                                                   {-0.1875f, 0.025f, 0.22f, 0.1875f, 0.45f, 0.28f},
                                                   {-0.3125f, -0.5f, -0.3125f, -0.1875f, -0.125f, -0.1875f},
                                                   {0.1875f, -0.5f, -0.3125f, 0.3125f, -0.125f, -0.1875f},
                                                   {-0.3125f, -0.125f, -0.3125f, 0.3125f, 0, 0.1875f}}}});
  rotate_simple(s, chair);
  // The definition is moved away here, so rotate_simple has to use it first.
  register_(s, "chair", {.node = std::move(chair)});
  qv::NodeDef cushion = seat({.description = "Cushion",
                              .groups = {{"snappy", 3}, {"flammable", 3}, {"fall_damage_add_percent", -50}},
                              .on_place =
                                  qv::builtin::passing_click([](Server& s, ItemStack stack, ObjectHandle placer, const qv::PointedThing& pointed) {
                                    return qv::builtin::rotate_and_place(s, std::move(stack), placer, pointed);
                                  }),
                              .tiles = {"cravelle_cushion.png"},
                              .node_box = {.type = "fixed", .fixed = {slab_y(-0.5f, 0.5f)}}});
  register_(s, "cushion", {.node = std::move(cushion)});
  // A seated player who dies or leaves stands up.
  ctx.on(s.events().on_dieplayer, [](Server& s, ObjectHandle p, const qv::HpChangeReason&) { stand_up(s, p); });
  ctx.on(s.events().on_leaveplayer, [](Server& s, ObjectHandle p, bool) { stand_up(s, p); });
}

}  // namespace ashenvael::cravelle
