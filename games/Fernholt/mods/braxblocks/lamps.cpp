// Light sources: the lamp sets (a three-node lamppost and a small lamp per wood, elven and
// orcish), the elf and orc torches and the mithril stone lamp.
#include "builtin/game/item.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxblocks {

namespace {

namespace d = default_;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// A torch of 1/8 node mounted on floor, ceiling or wall; its three images animated over 5 s.
struct TorchRow {
  // Goes into both the texture names and the node name: "elf" gives braxblocks_torch_elf_top.png
  // and braxblocks:elf_torch. register_lamp builds the same node name from its race, so the two
  // must agree.
  const char* kind;
  const char* description;
  int light;
  // The item laid above the stick in the recipe.
  const char* recipe_top;
};

qv::Tile animated(const std::string& image, float length) {
  qv::Tile t = tile(image);
  t.animation = qv::TileAnimation::vertical_frames(length);
  return t;
}

void register_torches(qv::ModContext& ctx) {
  const TorchRow rows[] = {{"elf", "Elf Torch", d::kLightMax - 1, "braxores:rough_rock_lump"},
                           {"orc", "Orc Torch", d::kLightMax - 2, "bones:bone"}};
  // Half the thickness of the torch, so a box from -e to e is 1/8 wide.
  const float e = 1.0f / 16;
  for (const TorchRow& r : rows) {
    const std::string base = std::string("braxblocks_torch_") + r.kind;
    qv::NodeDef def{
        .description = r.description,
        .inventory_image = base + "_inv.png",
        .wield_image = base + "_inv.png",
        .wield_scale = {1, 1, 1.25f},
        .groups = {{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}, {"hot", 2}},
        .light_source = r.light,
        .sounds = d::node_sound_wood_defaults(),
        .drawtype = "nodebox",
        .tiles = {animated(base + "_top.png", 5), animated(base + "_bottom.png", 5), animated(base + "_side.png", 5)},
        .paramtype = "light",
        .paramtype2 = "wallmounted",
        .walkable = false,
        .is_ground_content = false,
        .sunlight_propagates = true};
    // The floor and ceiling boxes are both 0.625 long: -0.5 to 0.125 standing and -0.125 to 0.5
    // hanging. The wall box lies flat against the side, from -0.5 to -0.375.
    def.node_box = {.type = "wallmounted",
                    .wall_top = {{-e, -0.5f + 0.375f, -e, e, 0.5f, e}},
                    .wall_bottom = {{-e, -0.5f, -e, e, 0.125f, e}},
                    .wall_side = {{-0.5f, -0.3f, -e, -0.5f + 2 * e, 0.3f, e}}};
    // Wider than the visible torch, 0.2 against 0.125, which makes the thin shape easier to point
    // at.
    def.selection_box = {.type = "wallmounted",
                         .wall_top = {{-0.1f, 0.0f, -0.1f, 0.1f, 0.5f, 0.1f}},
                         .wall_bottom = {{-0.1f, -0.5f, -0.1f, 0.1f, 0.125f, 0.1f}},
                         .wall_side = {{-0.5f, -0.3f, -0.1f, -0.3f, 0.3f, 0.1f}}};
    const std::string name = std::string("braxblocks:") + r.kind + "_torch";
    // A refused registration is logged and the loop goes on with the next torch.
    if (auto res = ctx.registry().register_node(name, std::move(def)); !res)
      ctx.server().log().error("braxblocks: " + res.error);
    // One head item over one stick gives two torches.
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
  // Seven stones, one mithril ingot and one torch give two lamps.
  shaped(ctx, "braxblocks:mithril_stonelamp 2",
         {{st, st, st}, {st, "braxores:mithril_ingot", st}, {st, "default:torch", st}});
}

// ---- lamp sets ----

constexpr const char* kNoSpace = "Not enough space for lamppost to be placed";

struct LampRow {
  // Suffix of the four node names that register_lamp makes, so it must be unique among the rows.
  const char* material;
  const char* description;
  const char* inv;
  // Texture of the foot; the middle piece takes wood_image instead.
  const char* post;
  // Used twice, for the middle piece and for the top and bottom faces of the lantern.
  const char* wood_image;
  // Animated texture of the lantern's four sides, a strip of frames stacked vertically.
  const char* lantern;
  // The wood used in both recipes, the small lamp's and the lamppost's.
  const char* item;
  // Chooses the brick under the lamppost and the torch inside the small lamp; register_lamp knows
  // "elf" and "orc".
  const char* race;
};

const LampRow kLamps[] = {
    {"wood", "Wood", "braxblocks_lamp_inv_wood.png", "default_stone_brick.png", "default_wood.png",
     "braxblocks_lamp_active_wood.png", "default:wood", "elf"},
    {"alder", "Alder", "braxblocks_lamp_inv_alder.png", "default_stone_brick.png", "braxplants_alderwood.png",
     "braxblocks_lamp_active_alder.png", "braxplants:alderwood", "elf"},
    {"junglewood", "Junglewood", "braxblocks_lamp_inv_junglewood.png", "default_stone_brick.png",
     "default_junglewood.png", "braxblocks_lamp_active_junglewood.png", "default:junglewood", "elf"},
    {"birch", "Birch", "braxblocks_lamp_inv_birch.png", "default_stone_brick.png", "braxplants_birchwood.png",
     "braxblocks_lamp_active_birch.png", "braxplants:birchwood", "elf"},
    {"pine", "Pine", "braxblocks_lamp_inv_pine.png", "default_stone_brick.png", "braxplants_pinewood.png",
     "braxblocks_lamp_active_pine.png", "braxplants:pinewood", "elf"},
    {"lebethron", "Lebethron", "braxblocks_lamp_inv_lebethron.png", "default_stone_brick.png",
     "braxplants_lebethronwood.png", "braxblocks_lamp_active_lebethron.png", "braxplants:lebethronwood", "elf"},
    {"mallorn", "Mallorn", "braxblocks_lamp_inv_mallorn.png", "default_stone_brick.png", "braxplants_mallornwood.png",
     "braxblocks_lamp_active_mallorn.png", "braxplants:mallornwood", "elf"},
    {"wood_orc", "Mordor Wooden", "braxblocks_orc_lamp_inv.png", "braxblocks_orc_brick.png", "default_wood.png",
     "braxblocks_orc_lamp_active.png", "default:wood", "orc"},
    {"alder_orc", "Mordor Alder", "braxblocks_orc_lamp_inv_alder.png", "braxblocks_orc_brick.png",
     "braxplants_alderwood.png", "braxblocks_orc_lamp_active_alder.png", "braxplants:alderwood", "orc"},
    {"junglewood_orc", "Mordor Junglewood", "braxblocks_orc_lamp_inv_junglewood.png", "braxblocks_orc_brick.png",
     "default_junglewood.png", "braxblocks_orc_lamp_active_junglewood.png", "default:junglewood", "orc"},
    {"birch_orc", "Mordor Birch", "braxblocks_orc_lamp_inv_birch.png", "braxblocks_orc_brick.png",
     "braxplants_birchwood.png", "braxblocks_orc_lamp_active_birch.png", "braxplants:birchwood", "orc"},
    {"pine_orc", "Mordor Pine", "braxblocks_orc_lamp_inv_pine.png", "braxblocks_orc_brick.png",
     "braxplants_pinewood.png", "braxblocks_orc_lamp_active_pine.png", "braxplants:pinewood", "orc"},
    {"lebethron_orc", "Mordor Lebethron", "braxblocks_orc_lamp_inv_lebethron.png", "braxblocks_orc_brick.png",
     "braxplants_lebethronwood.png", "braxblocks_orc_lamp_active_lebethron.png", "braxplants:lebethronwood", "orc"},
};

// Shared by the foot and the small lamp; the middle and top use a copy that is also kept out of
// the creative inventory.
const qv::Groups kLampGroups{{"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}};

// A thin stem from 0.3 to 0.5 above a cube with sides of 0.6.
std::vector<qv::Box> lantern_boxes() {
  return {{-0.05f, 0.3f, -0.05f, 0.05f, 0.5f, 0.05f}, {-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f}};
}

// A partner cell is removed only when it holds the expected node.
void remove_if(Server& s, Vec3s p, const std::string& expected) {
  // The name test spares whatever has taken the place of a missing piece. Of the lamp nodes only
  // the top has an after_destruct, so clearing the middle or the foot sets off no further removal.
  if (s.node_info(p).name == expected) s.set_node(p, {"air"});
}

// Looks at the two cells above the foot and leaves the foot's own cell to the placing call. The
// name must be exactly "air", so grass or water there also blocks the lamppost.
bool post_has_room(Server& s, Vec3s foot) {
  return s.node_info(foot + Vec3s(0, 1, 0)).name == "air" && s.node_info(foot + Vec3s(0, 2, 0)).name == "air";
}

// The two cells above the foot are not protected against the placer (a violation is recorded).
bool post_unprotected(Server& s, Vec3s foot, const std::string& player) {
  // Stops at the first protected cell, so one attempt records at most one violation.
  for (int dy : {1, 2}) {
    const Vec3s c = foot + Vec3s(0, static_cast<int16_t>(dy), 0);
    if (s.is_protected(c, player)) {
      s.record_protection_violation(c, player);
      return false;
    }
  }
  return true;
}

}  // namespace

// Registers four nodes for one material: foot, middle, top and small lamp. The first three form a
// lamppost that is placed through the foot and taken down through the top. With a race other than
// "elf" or "orc" the nodes exist but get no recipes.
void register_lamp(qv::ModContext& ctx, const std::string& material, const std::string& description,
                   const std::string& inv_texture, const std::string& post1_texture, const std::string& post2_texture,
                   const std::string& top_texture, const std::string& texture, const std::string& material_code_name,
                   const std::string& race) {
  // For "pine" these are braxblocks:lamp_pine, lamp_middle_pine, lamp_top_pine and
  // small_lamp_pine. The aliases made in lamps() rely on this pattern.
  const std::string foot = "braxblocks:lamp_" + material, middle = "braxblocks:lamp_middle_" + material,
                    top = "braxblocks:lamp_top_" + material, small = "braxblocks:small_lamp_" + material;
  qv::Groups hidden = kLampGroups;
  hidden["not_in_creative_inventory"] = 1;
  qv::NodeDef post{
      .description = description + " Lamppost",
      .inventory_image = inv_texture,
      .wield_image = inv_texture,
      .groups = kLampGroups,
      .drawtype = "nodebox",
      .tiles = {tile(post1_texture)},
      .paramtype = "light",
      .sunlight_propagates = true,
      .node_box = {.type = "fixed",
                   .fixed = {{-0.15f, -0.5f, -0.15f, 0.15f, 0.4f, 0.15f}, {-0.05f, 0.4f, -0.05f, 0.05f, 0.5f, 0.05f}}}};
  post.on_place =
      qv::builtin::passing_click([foot, middle, top](Server& s, qv::ItemStack stack, ObjectHandle placer,
                                                     const qv::PointedThing& pt) -> std::optional<qv::ItemStack> {
        if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
        const std::string player = player_name(s, placer);
        // The post rises from where the foot goes: into a pointed grass tuft, else above the face.
        const Vec3s at = qv::builtin::place_target(s, pt);
        // Room and protection are checked before anything is placed, so a refused lamppost leaves
        // no lone foot behind.
        if (!post_has_room(s, at)) {
          s.chat_send_player(player, kNoSpace);
          return std::nullopt;
        }
        if (!post_unprotected(s, at, player)) return std::nullopt;
        std::optional<qv::ItemStack> left = qv::builtin::item_place_node(s, stack, placer, pt);
        // The placing call may have refused or put something else there; without this test the
        // middle and top would be left floating.
        if (s.node_info(at).name != foot) return left;
        // With the foot at height 10, the middle goes to 11 and the top to 12. The stack is not
        // reduced for them, so one item pays for the whole post.
        s.set_node(at + Vec3s(0, 1, 0), {middle});
        s.set_node(at + Vec3s(0, 2, 0), {top});
        return left;
      });
  // A foot dug on its own drops nothing and leaves middle and top standing; the lamppost comes
  // back from its top.
  post.drop.item = "";
  ctx.registry().register_node(foot, std::move(post));
  // Not pointable, so a player cannot dig the middle by itself; it goes when the top is destroyed.
  qv::NodeDef mid{.groups = hidden,
                  .drawtype = "nodebox",
                  .tiles = {tile(post2_texture)},
                  .paramtype = "light",
                  .pointable = false,
                  .sunlight_propagates = true,
                  .node_box = {.type = "fixed", .fixed = {{-0.1f, -0.5f, -0.1f, 0.1f, 0.5f, 0.1f}}}};
  mid.drop.item = "";
  ctx.registry().register_node(middle, std::move(mid));
  qv::Tile lantern = tile(texture);
  lantern.animation = qv::TileAnimation::vertical_frames(1.5f);
  // Draws the faces from behind too, so the far sides show through transparent parts of the
  // texture.
  lantern.backface_culling = false;
  // Builds the part that the lamppost top and the small lamp have in common. It captures by
  // reference and must therefore not outlive this call. The tiles run top, bottom, then the four
  // sides.
  auto lantern_node = [&](const std::string& desc, const qv::Groups& groups) {
    return qv::NodeDef{.description = desc,
                       .groups = groups,
                       .light_source = default_::kLightMax,
                       .drawtype = "nodebox",
                       .tiles = {tile(top_texture), tile(top_texture), lantern, lantern, lantern, lantern},
                       .paramtype = "light",
                       .sunlight_propagates = true,
                       .node_box = {.type = "fixed", .fixed = lantern_boxes()}};
  };
  qv::NodeDef lamp_top = lantern_node("", hidden);
  // Digging the top gives the foot item, from which the whole lamppost can be placed again.
  lamp_top.drop = foot;
  // Reaches from 0.5 down to -2.5, three nodes in height, so it spans the top, the middle and the
  // foot. Pointing along the post thus selects the top, whose removal takes down the rest.
  lamp_top.selection_box = {.type = "fixed", .fixed = {{-0.3f, -2.5f, -0.3f, 0.3f, 0.5f, 0.3f}}};
  // Runs after the top is gone, however that came about: a top at height 12 clears the middle at
  // 11 and the foot at 10, each only if it is still the piece of this material.
  lamp_top.after_destruct = [middle, foot](Server& s, Vec3s pos, const qv::NodeInfo&) {
    remove_if(s, pos + Vec3s(0, -1, 0), middle);
    remove_if(s, pos + Vec3s(0, -2, 0), foot);
  };
  ctx.registry().register_node(top, std::move(lamp_top));
  ctx.registry().register_node(small, lantern_node(description + " Small Lamp", kLampGroups));
  const std::string m = material_code_name;
  const char* base = race == "elf" ? "default:stonebrick" : race == "orc" ? "braxblocks:orc_brick" : nullptr;
  // Leaves before the recipes, which need both a brick and a torch for the race.
  if (!base) return;
  // A small lamp over wood over brick, so the small lamp has to be crafted first.
  shaped(ctx, foot, {{small}, {m}, {base}});
  // Eight pieces of wood around the torch that register_torches made for this race.
  shaped(ctx, small, {{m, m, m}, {m, std::string("braxblocks:") + race + "_torch", m}, {m, m, m}});
}

void lamps(qv::ModContext& ctx) {
  register_torches(ctx);
  for (const LampRow& r : kLamps)
    register_lamp(ctx, r.material, r.description, r.inv, r.post, r.wood_image, r.wood_image, r.lantern, r.item, r.race);
  qv::Registry& reg = ctx.registry();
  // Old names are mapped to the present ones, so nodes and items stored under them still resolve.
  reg.register_alias("braxother:blue_torch", "braxblocks:elf_torch");
  reg.register_alias("braxother:orc_torch", "braxblocks:orc_torch");
  for (const char* w : {"", "alder", "birch", "lebethron", "mallorn"}) {
    // The plain wood lamp keeps "wood" in both names, while the others lose a prefix:
    // braxother:lamp_wood_alder becomes braxblocks:lamp_alder.
    const std::string old = *w ? std::string("wood_") + w : "wood", now = *w ? w : "wood";
    reg.register_alias("braxother:lamp_" + old, "braxblocks:lamp_" + now);
    reg.register_alias("braxother:lamp_middle_" + old, "braxblocks:lamp_middle_" + now);
    reg.register_alias("braxother:lamp_top_" + old, "braxblocks:lamp_top_" + now);
    // The small lamp changes its stem as well, from tiny_lamp_ to small_lamp_.
    reg.register_alias("braxother:tiny_lamp_" + old, "braxblocks:small_lamp_" + now);
  }
}

}  // namespace fernholt::braxblocks
