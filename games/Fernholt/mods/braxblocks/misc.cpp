// The elven rope, which unrolls downwards from one placement and rolls up again when dug, and
// thrundir, a dwarven hard stone with its door.
#include "builtin/game/item.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/doors/doors.h"

namespace fernholt::braxblocks {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// One name for both item and node; placing, unrolling and rolling up all recognise the rope by it.
constexpr const char* kRope = "braxblocks:elven_rope";
// Serves as stack size, as the length unrolled in creative mode and as the reach of roll_up in
// each direction. Since one placement makes at most 200 cells, digging at either end can still
// reach the other.
constexpr int kRopeMax = 200;

// Unrolls below the placed rope through air cells that are not protected against the placer
// (a violation is recorded at a protected one); answers how many were added.
int unroll(Server& s, Vec3s placed, int count, const std::string& player) {
  int added = 0;
  // Starts at 1 because the first piece is already in place: a count of 5 adds at most 4 cells.
  for (int i = 1; i < count; ++i) {
    const Vec3s c = placed - Vec3s(0, static_cast<int16_t>(i), 0);
    // The first cell that is not air ends the rope, so it never continues below an obstacle.
    if (s.node_info(c).name != "air") break;
    if (s.is_protected(c, player)) {
      s.record_protection_violation(c, player);
      break;
    }
    s.set_node(c, {kRope});
    ++added;
  }
  return added;
}

// Removes the unprotected rope above and below the dug cell; answers how many.
int roll_up(Server& s, Vec3s dug, const std::string& player) {
  int removed = 0;
  // The dug cell itself is not counted. Nothing marks where one rope ends and another begins, so
  // two ropes that touch in the same column roll up together.
  for (int dir : {1, -1})
    for (int i = 1; i <= kRopeMax; ++i) {
      const Vec3s c = dug + Vec3s(0, static_cast<int16_t>(dir * i), 0);
      // Rope beyond a gap or a protected cell stays where it is; unlike unroll, this records no
      // violation.
      if (s.node_info(c).name != kRope || s.is_protected(c, player)) break;
      s.set_node(c, {"air"});
      ++removed;
    }
  return removed;
}

void register_rope(qv::ModContext& ctx) {
  // Read once at registration and captured by both callbacks, so a later change of the setting
  // does not reach them.
  const bool creative = ctx.settings().get_bool("creative_mode").value_or(false);
  qv::NodeDef rope{.description = "Elven Rope",
                   .inventory_image = "braxblocks_elven_rope.png",
                   .wield_image = "braxblocks_elven_rope.png",
                   .groups = {{"oddly_breakable_by_hand", 3}},
                   .stack_max = kRopeMax,
                   .light_source = 1,
                   .drawtype = "plantlike",
                   .tiles = {"braxblocks_elven_rope.png"},
                   .paramtype = "light",
                   .walkable = false,
                   .climbable = true};
  // The engine's placing puts the first node; the rest unrolls below it and costs one each.
  rope.on_place = qv::builtin::passing_click([creative](Server& s, ItemStack stack, ObjectHandle placer,
                                                        const qv::PointedThing& pt) -> std::optional<ItemStack> {
    if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
    // Worked out before the placing, which changes the cell that this looks at.
    const Vec3s at = qv::builtin::place_target(s, pt);
    // The whole stack, including the piece the engine is about to place. With 10 ropes and 4 free
    // cells below, the engine takes 1, unroll adds 4 and 5 remain.
    const int n = creative ? kRopeMax : stack.count;
    std::optional<ItemStack> left = qv::builtin::item_place_node(s, stack, placer, pt);
    // Without a first piece at the expected cell nothing is unrolled, and the stack goes back as
    // the engine left it.
    if (!left || s.node_info(at).name != kRope) return left;
    const int added = unroll(s, at, n, player_name(s, placer));
    if (!creative) left->count -= added;
    // A used-up stack is returned as an empty one, not as rope with a count of 0.
    if (left->count <= 0) return ItemStack();
    return left;
  });
  rope.after_dig_node = [creative](Server& s, Vec3s pos, const qv::NodeInfo&, const qv::Value&, ObjectHandle digger) {
    qv::PlayerObject* p = s.player(digger);
    // When the digger is not a player, the rest of the rope stays hanging, since there is no name
    // to check protection with and no inventory to fill.
    if (!p) return;
    const int removed = roll_up(s, pos, p->name());
    // In creative mode the rope is still removed but not handed back.
    if (creative || removed == 0) return;
    // What does not fit into "main" is not given.
    p->inventory().add_item(s.registry(), "main", ItemStack(kRope, removed));
  };
  ctx.registry().register_node(kRope, std::move(rope));
  shaped(ctx, std::string(kRope) + " 8", {{"group:wool"}, {"braxplants:mallornwood"}, {"group:wool"}});
}

void register_thrundir(qv::ModContext& ctx) {
  ctx.registry().register_node("braxblocks:thrundir",
                               {.description = "Thrundir",
                                .groups = {{"cracky", 1}, {"level", 2}, {"no_darkball", 1}, {"puts_out_fire", 1}},
                                .sounds = default_::node_sound_stone_defaults(),
                                .tiles = {"braxblocks_thrundir.png"},
                                .is_ground_content = false});
  // The dwarf ring is given back, so a block costs one steel ingot and one stone.
  shapeless(ctx, "braxblocks:thrundir", {"default:steel_ingot", "braxother:dwarf_ring", "default:stone"},
            {{"braxother:dwarf_ring", "braxother:dwarf_ring"}});
  // Besides the limit to its placer, the door carries a list of races; both are passed on to the
  // doors mod, which does the registering.
  doors::RaceDoorDef door{.description = "Thrundir Door",
                          .inventory_image = "braxblocks_thrundir_door.png",
                          .groups = {{"snappy", 1},
                                     {"bendy", 2},
                                     {"cracky", 1},
                                     {"level", 2},
                                     {"door", 1},
                                     {"no_darkball", 1},
                                     {"puts_out_fire", 1}},
                          .tiles_bottom = {"braxblocks_thrundir_door_b.png", "braxblocks_door_black.png"},
                          .tiles_top = {"braxblocks_thrundir_door_a.png", "braxblocks_door_black.png"},
                          .only_placer_can_open = true,
                          .races = {"GAMEdwarf"}};
  doors::register_door(ctx.server(), "braxblocks:thrundir_door", door);
  const std::string t = "braxblocks:thrundir";
  // Six blocks, two wide and three high, make one door.
  shaped(ctx, "braxblocks:thrundir_door", {{t, t}, {t, t}, {t, t}});
}

}  // namespace

void misc(qv::ModContext& ctx) {
  register_rope(ctx);
  register_thrundir(ctx);
}

}  // namespace fernholt::braxblocks
