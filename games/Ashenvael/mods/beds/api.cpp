// The bed API: placing a bed as two halves, removing both halves together, lying down.
#include <cmath>

#include "builtin/game/item.h"
#include "engine/world/direction.h"
#include "games/Ashenvael/mods/beds/parts.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::beds {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

namespace {

// A position in an unloaded block never gives way, and neither does a node whose name has no
// registered definition. What remains is decided by buildable_to: grass can be replaced, stone
// cannot.
bool gives_way(Server& s, Vec3s pos) {
  if (!s.map().is_loaded(pos)) return false;
  const qv::NodeDef* def = s.registry().node_def(s.node_info(pos).name);
  return def && def->buildable_to;
}

// Returns the stack untouched on every refusal, so a failed placement costs nothing. Pointing at
// the side of a replaceable node such as grass puts the bottom half into that node itself;
// otherwise it goes into the node in front of the pointed face.
std::optional<ItemStack> place_bed(Server& s, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                   const std::string& bottom, const std::string& top) {
  qv::PlayerObject* p = s.player(placer);
  if (!p || pointed.type != PointedThing::Type::Node) return stack;
  const Vec3s pos = gives_way(s, pointed.under) ? pointed.under : pointed.above;
  const auto facing = qv::dir_to_facedir(p->get_look_dir());
  const Vec3s head = pos + qv::facedir_to_dir(facing);
  const std::string name = p->name();
  // Both positions must pass before either node is set, otherwise a blocked or protected head
  // would leave a lone bottom half behind. For a bottom at (0, 1, 0) and facing 0 the head is (0,
  // 1, 1).
  for (Vec3s at : {pos, head}) {
    if (!gives_way(s, at)) return stack;
    if (s.is_protected(at, name)) {
      s.record_protection_violation(at, name);
      return stack;
    }
  }
  // Both halves get the same facing in param2. remove_partner and the top's right-click depend on
  // this to find the other half.
  s.set_node(pos, {bottom, 0, facing});
  s.set_node(head, {top, 0, facing});
  if (!qv::builtin::is_creative_enabled(s, name)) stack.take_item(1);
  return stack;
}

// The other half goes with a removed one.
void remove_partner(Server& s, Vec3s pos, const qv::NodeInfo& old, const BedHalf& half) {
  // The low two bits of param2 hold the horizontal facing, and the step along it leads from bottom
  // to top, so the top subtracts it.
  const Vec3s dir = qv::facedir_to_dir(old.param2 & 3);
  const Vec3s other = half.bottom ? pos + dir : pos - dir;
  const qv::NodeInfo there = s.node_info(other);
  // Name and facing must both match, so a different bed that happens to stand next to this one is
  // left alone. The check also ends the mutual removal: once a half is gone, its partner's hook
  // finds no match there.
  if (there.name == half.partner && (there.param2 & 3) == (old.param2 & 3)) s.map().remove_node(other);
}

// Both halves carry the same drop, the bottom's name, so digging the top also yields the placeable
// item.
qv::NodeDef half_def(const BedDef& def, bool bottom, const std::string& partner, const std::string& drop) {
  qv::NodeDef d{.description = def.description, .inventory_image = def.inventory_image,
                .wield_image = def.wield_image,
                .groups = {{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}, {"bed", 1}},
                .stack_max = 1, .sounds = default_::node_sound_wood_defaults(), .drawtype = "nodebox",
                .tiles = bottom ? def.tiles_bottom : def.tiles_top, .paramtype = "light", .paramtype2 = "facedir",
                .is_ground_content = false,
                .node_box = {.type = "fixed", .fixed = bottom ? def.nodebox_bottom : def.nodebox_top},
                .selection_box = {.type = "fixed", .fixed = {def.selectionbox}}, .drop = drop};
  if (!bottom) d.groups["not_in_creative_inventory"] = 1;
  const BedHalf half{.bottom = bottom, .partner = partner};
  d.after_destruct = [half](Server& s, Vec3s pos, const qv::NodeInfo& old) { remove_partner(s, pos, old, half); };
  d.on_rightclick = [bottom](Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle clicker, ItemStack stack,
                             const PointedThing&) -> std::optional<ItemStack> {
    // lay_down expects the bottom's position, so a click on the top first steps back along the
    // facing.
    lay_down(s, bottom ? pos : pos - qv::facedir_to_dir(node.param2 & 3), clicker);
    return stack;
  };
  d.ext.set(half);
  return d;
}

}  // namespace

void register_bed(qv::ModContext& ctx, const std::string& name, const BedDef& def) {
  const std::string bottom = name + "_bottom", top = name + "_top";
  qv::NodeDef b = half_def(def, true, top, bottom);
  b.on_place = qv::builtin::passing_click([bottom, top](Server& s, ItemStack stack, ObjectHandle placer, const PointedThing& pointed) {
    return place_bed(s, std::move(stack), placer, pointed, bottom, top);
  });
  // A half that fails to register is logged and the loop goes on to the next one.
  for (auto& [n, d] : {std::pair{bottom, std::move(b)}, std::pair{top, half_def(def, false, bottom, bottom)}})
    if (auto r = ctx.registry().register_node(":" + n, d); !r) ctx.server().log().error("beds: " + r.error);
  ctx.server().crafts().register_craft({.output = bottom, .recipe = def.recipe}, ctx.mod_name());
}

// Does nothing for a handle without a player. The spawn is saved at once, by day too, so leaving
// the bed early still keeps it.
void lay_down(Server& s, Vec3s bottom, ObjectHandle player) {
  qv::PlayerObject* p = s.player(player);
  const qv::NodeInfo node = s.node_info(bottom);
  if (!p) return;
  auto& st = s.state<BedsState>();
  const std::string name = p->name();
  st.player[name] = bottom;
  st.spawn[name] = bottom;
  save_spawns(s);
  // Lying across the middle of the two halves.
  const Vec3s dir = qv::facedir_to_dir(node.param2 & 3);
  // Half a step along the facing: a bottom at (0, 1, 0) with facing 0 puts the player at (0, 1.07,
  // 0.5).
  p->set_pos({bottom.x + dir.x * 0.5f, bottom.y + 0.07f, bottom.z + dir.z * 0.5f});
  default_::set_player_attached(s, name, true);
  default_::player_set_animation(s, player, "lay");
  s.show_formspec(name, kFormName, kFormspec);
  // Must come last. It needs the entry in st.player to count this player as lying, and at night it
  // may get everyone up again, which has to undo the attachment and follow the form shown above.
  skip_night_when_all_sleep(s);
}

void get_up(Server& s, const std::string& name) {
  auto& st = s.state<BedsState>();
  // Someone who is not lying is ignored, so repeated calls are harmless, for example when the form
  // reports back after the night skip already got the player up.
  if (st.player.erase(name) == 0) return;
  default_::set_player_attached(s, name, false);
  if (qv::PlayerObject* p = s.player(name)) default_::player_set_animation(s, p->ref(), "stand");
}

}  // namespace ashenvael::beds
