// Light sources: the lamp sets (a three-node lamppost and a small lamp per wood, elven and
// orcish), the elf and orc torches and the mithril stone lamp.
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxblocks {

namespace {

namespace d = default_;

// A torch of 1/8 node mounted on floor, ceiling or wall; its three images animated over 5 s.
struct TorchRow {
  const char* kind;
  const char* description;
  int light;
  const char* recipe_top;
};

qv::Tile animated(const std::string& image, float length) {
  qv::Tile t = tile(image);
  t.animation = qv::TileAnimation{.type = "vertical_frames", .aspect_w = 16, .aspect_h = 16, .length = length};
  return t;
}

void register_torches(qv::ModContext& ctx) {
  const TorchRow rows[] = {{"elf", "Elf Torch", d::kLightMax - 1, "braxores:rough_rock_lump"},
                           {"orc", "Orc Torch", d::kLightMax - 2, "bones:bone"}};
  const float e = 1.0f / 16;
  for (const TorchRow& r : rows) {
    const std::string base = std::string("braxblocks_torch_") + r.kind;
    qv::NodeDef def{.description = r.description,
                    .inventory_image = base + "_inv.png",
                    .wield_image = base + "_inv.png",
                    .wield_scale = {1, 1, 1.25f},
                    .groups = {{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}, {"hot", 2}},
                    .light_source = r.light,
                    .sounds = d::node_sound_wood_defaults(),
                    .drawtype = "nodebox",
                    .tiles = {animated(base + "_top.png", 5), animated(base + "_bottom.png", 5),
                              animated(base + "_side.png", 5)},
                    .paramtype = "light",
                    .paramtype2 = "wallmounted",
                    .walkable = false,
                    .is_ground_content = false,
                    .sunlight_propagates = true};
    def.node_box = {.type = "wallmounted",
                    .wall_top = {{-e, -0.5f + 0.375f, -e, e, 0.5f, e}},
                    .wall_bottom = {{-e, -0.5f, -e, e, 0.125f, e}},
                    .wall_side = {{-0.5f, -0.3f, -e, -0.5f + 2 * e, 0.3f, e}}};
    def.selection_box = {.type = "wallmounted",
                         .wall_top = {{-0.1f, 0.0f, -0.1f, 0.1f, 0.5f, 0.1f}},
                         .wall_bottom = {{-0.1f, -0.5f, -0.1f, 0.1f, 0.125f, 0.1f}},
                         .wall_side = {{-0.5f, -0.3f, -0.1f, -0.3f, 0.3f, 0.1f}}};
    const std::string name = std::string("braxblocks:") + r.kind + "_torch";
    if (auto res = ctx.registry().register_node(name, std::move(def)); !res)
      ctx.server().log().error("braxblocks: " + res.error);
    shaped(ctx, name + " 2", {{r.recipe_top}, {"group:stick"}});
  }
  ctx.registry().register_node("braxblocks:mithril_stonelamp",
                               {.description = "Mithril Stonelamp",
                                .groups = {{"snappy", 2}, {"cracky", 3}, {"oddly_breakable_by_hand", 3}},
                                .light_source = d::kLightMax,
                                .sounds = d::node_sound_glass_defaults(),
                                .tiles = {"braxblocks_mithril_stonelamp.png"},
                                .paramtype = "light",
                                .sunlight_propagates = true});
  const std::string st = "default:stone";
  shaped(ctx, "braxblocks:mithril_stonelamp 2",
         {{st, st, st}, {st, "braxores:mithril_ingot", st}, {st, "default:torch", st}});
}

}  // namespace

void lamps(qv::ModContext& ctx) { register_torches(ctx); }

}  // namespace fernholt::braxblocks
