// The rope: it unrolls downward from where it is placed and is reeled in by a punch.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/cravelle/parts.h"

namespace ashenvael::cravelle {

namespace {

constexpr const char* kRope = "cravelle:rope";
constexpr Vec3s kDown{0, -1, 0};

std::string who(Server& s, ObjectHandle p) { return qv::builtin::player_name_of(s, p); }

// One rope a cell down from the face pointed at, while the cell is air, not protected against
// the placer, and ropes are left.
std::optional<ItemStack> unroll(Server& s, ItemStack stack, ObjectHandle placer, const qv::PointedThing& pointed) {
  if (pointed.type != qv::PointedThing::Type::Node) return stack;
  const std::string name = who(s, placer);
  for (Vec3s at = pointed.above; !stack.empty() && s.node_info(at).name == "air"; at = at + kDown) {
    if (s.is_protected(at, name)) {
      s.record_protection_violation(at, name);
      break;
    }
    s.set_node(at, {kRope, 0, 0});
    stack.take_item(1);
  }
  return stack;
}

// A punched rope comes in from there down, up to the first cell protected against the puncher.
void reel_in(Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle puncher) {
  if (node.name != kRope) return;
  qv::PlayerObject* p = s.player(puncher);
  if (!p) return;
  const std::string name = p->name();
  int count = 0;
  for (Vec3s at = pos; s.node_info(at).name == kRope && !s.is_protected(at, name); at = at + kDown) {
    s.map().remove_node(at);
    ++count;
  }
  if (count == 0) return;
  const ItemStack left = p->inventory().add_item(s.registry(), "main", ItemStack(kRope, count));
  qv::builtin::drop_leftover(s, p->get_pos(), left);
}

}  // namespace

void init_rope(qv::ModContext& ctx) {
  Server& s = ctx.server();
  qv::NodeDef d{.description = "Rope", .inventory_image = "cravelle_rope_inv.png", .wield_image = "cravelle_rope_inv.png",
                .groups = {{"dig_immediate", 3}, {"flammable", 3}}, .on_place = qv::builtin::passing_click(unroll),
                .tiles = {"cravelle_rope.png"}, .walkable = false, .climbable = true,
                .selection_box = {.type = "fixed", .fixed = {{-0.15f, -0.5f, -0.15f, 0.15f, 0.5f, 0.15f}}}};
  register_(s, "rope", {.node = std::move(d), .drawtype = "plantlike"});
  ctx.on(s.events().on_punchnode, [](Server& s, Vec3s pos, const qv::NodeInfo& node, ObjectHandle puncher,
                                     const qv::PointedThing&) { reel_in(s, pos, node, puncher); });
}

}  // namespace ashenvael::cravelle
