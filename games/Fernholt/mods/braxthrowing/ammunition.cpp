// What every ammunition kind registers: its item, the small model its projectile shows, the
// projectile entity, its recipe and its row in `arrows` or `bolts`.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

namespace {

constexpr float u = 1.0f / 17;

// A box on the 1/17 grid.
qv::Box grid_box(float x1, float y1, float z1, float x2, float y2, float z2) {
  return {x1 * u, y1 * u, z1 * u, x2 * u, y2 * u, z2 * u};
}

std::vector<qv::Box> make_arrow_model() {
  std::vector<qv::Box> boxes = {
      grid_box(-6.5f, -0.5f, -0.5f, 6.5f, 0.5f, 0.5f),   // shaft
      grid_box(-7.5f, -1.5f, -1.5f, -6.5f, 1.5f, 1.5f),  // the head's plate across the shaft
      grid_box(-8.5f, -0.5f, -0.5f, -7.5f, 0.5f, 0.5f),  // its point
  };
  // Two rings of four fletching cubes at the other end.
  for (float x : {4.5f, 6.0f})
    for (auto [y, z] : {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}})
      boxes.push_back(grid_box(x, y - 0.5f, z - 0.5f, x + 1, y + 0.5f, z + 0.5f));
  return boxes;
}

std::string image_base(const std::string& item) {
  std::string b = item;
  b[b.find(':')] = '_';
  return b;
}

}  // namespace

const std::vector<qv::Box>& arrow_model() {
  static const std::vector<qv::Box> boxes = make_arrow_model();
  return boxes;
}

void register_ammunition(qv::ModContext& ctx, const AmmoKind& a) {
  qv::Registry& reg = ctx.registry();
  const std::string item = a.item, base = image_base(item), box = item + "_box", entity = item + "_entity";
  qv::ItemDef def{.description = a.description, .inventory_image = base + ".png"};
  if (a.forbidden) def.groups = {{"forbidden", 1}};
  reg.register_craftitem(item, std::move(def));
  qv::NodeDef shape{
      .groups = {{"not_in_creative_inventory", 1}},
      .drawtype = "nodebox",
      .tiles = {base + ".png", base + ".png", base + "_back.png", base + "_front.png", base + "_2.png", base + ".png"},
      .paramtype = "light"};
  shape.node_box.type = "fixed";
  shape.node_box.fixed = arrow_model();
  reg.register_node(box, std::move(shape));
  register_projectile(
      ctx,
      {.entity = entity, .shape_node = box, .damage = a.damage, .on_node = a.on_node, .item = item, .flame = a.flame});
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped,
                                        .output = item + (a.made > 1 ? " " + std::to_string(a.made) : ""),
                                        .recipe = {a.recipe}},
                                       ctx.mod_name());
  if (a.launcher == LauncherKind::Bow)
    append_arrow(ctx.server(), {item, entity});
  else
    append_bolt(ctx.server(), {item, entity});
}

}  // namespace fernholt::braxthrowing
