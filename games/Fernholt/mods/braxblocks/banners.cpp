// Banners of the realms: a cloth below and its top above, placed and taken back together.
#include "builtin/game/item.h"
#include "engine/world/direction.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxblocks {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// Turns each table row into a two-cell banner: a pointable cloth node, which is the item players
// hold, and an unpointable top node one cell higher. Placing the cloth checks both cells before it
// sets either, then gives both the same facing. That shared facing is what the cloth's removal
// handler uses to recognise its own top and clear it. The name in a row becomes part of node,
// texture and alias names, so changing it changes all of these.
struct BannerRow {
  const char* name;
  const char* description;
  const char* wool;
};

constexpr BannerRow kBanners[] = {
    {"angmar", "Angmar Banner", "red"},         {"dunland", "Dunland Banner", "brown"},
    {"dwarf", "Dwarf Banner", "grey"},          {"gondor", "Gondor Banner", "blue"},
    {"lorien", "Lorien Banner", "cyan"},        {"mirkwood", "Mirkwood Banner", "dark_green"},
    {"mordor", "Mordor Banner", "black"},       {"rohan", "Rohan Banner", "orange"},
    {"urukhai", "Uruk Hai Banner", "dark_grey"},
};

// The cloth narrows in eight steps to a point at its bottom.
std::vector<qv::Box> cloth_boxes() {
  // The first box fills the upper half at full width. The loop goes down from there: i = 0 gives
  // half-width 0.5 between -0.0625 and 0, i = 7 gives 0.0625 between -0.5 and -0.4375, which ends
  // exactly at the cell's floor.
  std::vector<qv::Box> boxes{{-0.5f, -0.0f, 0.4375f, 0.5f, 0.5f, 0.5f}};
  for (int i = 0; i < 8; ++i) {
    const float half = 0.5f - 0.0625f * static_cast<float>(i), y1 = -0.0625f * static_cast<float>(i + 1);
    boxes.push_back({-half, y1, 0.4375f, half, y1 + 0.0625f, 0.5f});
  }
  return boxes;
}

// A cell that can be built into and is not protected against the player (a violation is recorded).
bool free_for(Server& s, Vec3s p, const std::string& player) {
  const qv::ItemDef* def = s.registry().item(s.node_info(p).name);
  // An unregistered node has no definition and counts as occupied. Protection is asked about only
  // for a buildable cell, so a blocked one records no violation.
  if (!def || !def->buildable_to) return false;
  if (s.is_protected(p, player)) {
    s.record_protection_violation(p, player);
    return false;
  }
  return true;
}

std::optional<ItemStack> place_banner(Server& s, ItemStack stack, ObjectHandle placer, const qv::PointedThing& pt,
                                      const std::string& lower, const std::string& upper) {
  // Returning nullopt means that nothing was placed; it is the answer of each refusal below, all
  // of which come before the first set_node.
  if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
  const Vec3s target = pt.above, above = target + Vec3s(0, 1, 0);
  // The upper cell must be exactly air, which is stricter than free_for: a buildable node of
  // another kind is accepted in the lower cell but not here.
  if (s.node_info(above).name != "air") return std::nullopt;
  const std::string player = player_name(s, placer);
  // The lower cell is tested first and a refusal there ends the test, so one attempt records at
  // most one violation.
  if (!free_for(s, target, player) || !free_for(s, above, player)) return std::nullopt;
  // Facing stays 0 when the placer is not a player; otherwise it follows the direction from the
  // player to the target cell.
  uint8_t facing = 0;
  if (const qv::PlayerObject* p = s.player(placer)) facing = qv::dir_to_facedir(qv::Vec3f(target) - p->get_pos());
  s.set_node(target, {lower, 0, facing});
  s.set_node(above, {upper, 0, facing});
  if (!qv::builtin::is_creative_enabled(s, player)) stack.take_item(1);
  return stack;
}

void register_banner(qv::ModContext& ctx, const BannerRow& r) {
  // The row "gondor" gives braxblocks:banner_gondor for the cloth and braxblocks:banner_top_gondor
  // for the top.
  const std::string n = r.name, lower = "braxblocks:banner_" + n, upper = "braxblocks:banner_top_" + n;
  const std::string side = "braxblocks_banner_" + n + "_side.png", face = "braxblocks_banner_" + n + ".png";
  // The selection box reaches from -0.5 to 1.5 and so covers both cells. As the top itself cannot
  // be pointed at, a player aiming at either half gets the cloth, whose removal also clears the
  // top.
  qv::NodeDef cloth{.description = r.description,
                    .groups = {{"oddly_breakable_by_hand", 3}, {"flammable", 3}},
                    .sounds = default_::node_sound_defaults(),
                    .drawtype = "nodebox",
                    .tiles = tiles({side, side, face, face, face, face}),
                    .paramtype = "light",
                    .paramtype2 = "facedir",
                    .node_box = {.type = "fixed", .fixed = cloth_boxes()},
                    .selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, 0.4375f, 0.5f, 1.5f, 0.5f}}}};
  cloth.on_place = qv::builtin::passing_click([lower, upper](Server& s, ItemStack stack, ObjectHandle placer, const qv::PointedThing& pt) {
    return place_banner(s, std::move(stack), placer, pt, lower, upper);
  });
  // The top goes with its cloth, when it is this banner's top with the same facing.
  cloth.after_destruct = [upper](Server& s, Vec3s pos, const qv::NodeInfo& old) {
    // The cloth is already gone at this point, so its facing comes from the old node. A top of
    // another banner, or one turned otherwise, is left standing.
    const qv::NodeInfo top = s.node_info(pos + Vec3s(0, 1, 0));
    if (top.name == upper && top.param2 == old.param2) s.set_node(pos + Vec3s(0, 1, 0), {"air"});
  };
  ctx.registry().register_node(lower, std::move(cloth));
  const std::string top_face = "braxblocks_banner_top_" + n + ".png";
  qv::NodeDef top{.description = std::string(r.description) + " Top",
                  .groups = {{"flammable", 3}, {"not_in_creative_inventory", 1}},
                  .drawtype = "nodebox",
                  .tiles = tiles({side, side, top_face, top_face, top_face, top_face}),
                  .paramtype = "light",
                  .paramtype2 = "facedir",
                  .pointable = false,
                  .node_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, 0.4375f, 0.5f, 0.5f, 0.5f}}}};
  top.drop.item = "";
  ctx.registry().register_node(upper, std::move(top));
  // The recipe uses the plain braxblocks:banner_top item, which banners() registers, and not this
  // banner's own top node.
  shaped(ctx, lower, {{"braxblocks:banner_top"}, {"wool:" + std::string(r.wool)}, {"wool:" + std::string(r.wool)}});
  ctx.registry().register_alias("braxother:tapestry_" + n, lower);
  ctx.registry().register_alias("braxother:tapestry_top_" + n, upper);
}

}  // namespace

void banners(qv::ModContext& ctx) {
  ctx.registry().register_node(
      "braxblocks:banner_top",
      {.description = "Banner Top",
       .groups = {{"flammable", 3}, {"oddly_breakable_by_hand", 1}},
       .sounds = default_::node_sound_defaults(),
       .drawtype = "nodebox",
       .tiles = {"default_wood.png"},
       .paramtype = "light",
       .paramtype2 = "facedir",
       .sunlight_propagates = true,
       .node_box = {.type = "fixed", .fixed = {{-0.625f, -0.5f, 0.375f, 0.625f, -0.375f, 0.5f}}}});
  shaped(ctx, "braxblocks:banner_top", {{"default:stick", "default:stick", "default:stick"}});
  ctx.registry().register_alias("braxother:tapestry_top", "braxblocks:banner_top");
  for (const BannerRow& r : kBanners) register_banner(ctx, r);
}

}  // namespace fernholt::braxblocks
