// Stairs and slabs: the pieces, their placing and merging, and the 22 sets of the base blocks.
#include "builtin/game/item.h"
#include "builtin/game/stairs.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::stairs {

namespace {

using qv::ItemStack;
using qv::NodeDef;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;
namespace shared = qv::builtin::stairs;

// Both shapes share this definition and differ only in their boxes. The caller still has to set
// on_place before registering it, since nothing here decides how the piece turns. With facedir,
// param2 carries the orientation, and place_slab reads 20 and above as upside down.
NodeDef piece(const std::string& description, const qv::Groups& groups, const std::vector<qv::Tile>& images,
              const qv::NodeSounds& sounds, std::vector<qv::Box> boxes) {
  NodeDef d;
  d.description = description;
  d.groups = groups;
  d.sounds = sounds;
  d.tiles = images;
  d.drawtype = "nodebox";
  d.paramtype = "light";
  d.paramtype2 = "facedir";
  d.node_box = {.type = "fixed", .fixed = boxes};
  // Copied after node_box is filled, so the outline a player points at has the same boxes as the
  // drawn shape.
  d.selection_box = d.node_box;
  return d;
}

void shaped(Server& server, const std::string& output, std::vector<std::vector<std::string>> rows) {
  server.crafts().register_craft({.type = qv::CraftType::Shaped, .output = output, .recipe = std::move(rows)},
                                 server.current_modname());
}

// The ordinary item placing into the cell P itself.
std::optional<ItemStack> place_into(Server& server, ItemStack stack, ObjectHandle placer, Vec3s p,
                                    std::optional<uint8_t> param2 = std::nullopt) {
  // The cell is given as both the pointed node and the cell in front of it, so the placing has no
  // neighbour to go to. That is why merge_at empties the cell first.
  return qv::builtin::item_place_node(server, std::move(stack), placer, PointedThing::node(p, p), param2);
}

// Two slabs make the block at P: the slab there goes, the block is placed into its cell; a
// refused placing puts the slab back as it was.
ItemStack merge_at(Server& server, ItemStack stack, ObjectHandle placer, Vec3s p, const std::string& recipe_item) {
  // Taken before the cell is cleared, because it is the only record of the slab's param2. An
  // upside-down slab (20) goes back as 20 if the placing is refused.
  const qv::NodeInfo slab = server.node_info(p);
  server.set_node(p, {"air", 0, 0});
  // The block is placed from a stack as large as the slab stack, so the count that comes back can
  // be used for the slabs directly: 5 slabs stand in for 5 blocks, 4 come back, and 4 slabs stay
  // in hand.
  const auto left = place_into(server, ItemStack(recipe_item, stack.count), placer, p);
  // A returned stack alone does not show that the block was placed, so the cell is read as well.
  // Only the count is taken over; the held item stays a slab.
  if (left && server.node_info(p).name == recipe_item)
    stack.count = left->count;
  else
    server.set_node(p, slab);
  return stack;
}

}  // namespace

// Tries the merges first and only then chooses a half for a new slab. The order matters: a like
// slab in the target cell has to be found before the final placing aims at that cell.
std::optional<ItemStack> place_slab(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    const std::string& recipe_item) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const Vec3s u = pointed.under, t = pointed.above;
  const qv::NodeInfo under = server.node_info(u);
  // Likeness is decided by the node name, so a cobble slab on a stone slab does not merge and is
  // placed in the cell above.
  const bool under_is_slab = under.name == stack.name;
  const bool under_upside_down = under_is_slab && under.param2 >= 20;
  // Both are false when a side face is pointed at, and that case falls through to the choices
  // below.
  const bool on_top = t.y == u.y + 1, below = t.y == u.y - 1;
  // The top face of a lower slab borders the free upper half of its own cell, so the merge happens
  // at the slab and not in the cell above it.
  if (under_is_slab && !under_upside_down && on_top) return merge_at(server, std::move(stack), placer, u, recipe_item);
  // The pointing can pass through the free half of a slab and hit the node behind it. The slab
  // then sits in the cell in front, and either half counts.
  if (server.node_info(t).name == stack.name) return merge_at(server, std::move(stack), placer, t, recipe_item);
  uint8_t facing = 0;
  if (below) {
    // Seen from below, the free half of an upside-down slab is the lower one, so this mirrors the
    // merge from above. Under anything else the new slab hangs from the ceiling with param2 20.
    if (under_upside_down) return merge_at(server, std::move(stack), placer, u, recipe_item);
    facing = 20;
  } else if (under_upside_down && !on_top) {
    // Against the side of a like upside-down slab the new one also takes the upper half, so a row
    // continues at one height. On top of it the facing stays 0, and the new slab lies on its upper
    // face.
    facing = 20;
  }
  // The facing is passed explicitly, so a slab placed here gets 0 or 20 whichever way the placer
  // looks.
  return qv::builtin::item_place(server, std::move(stack), placer, pointed, facing);
}

void register_stair(Server& server, const std::string& subname, const std::string& recipe_item,
                    const qv::Groups& groups, const std::vector<qv::Tile>& images, const std::string& description,
                    const qv::NodeSounds& sounds) {
  const std::string stair = "stairs:stair_" + subname;
  NodeDef d = piece(description, groups, images, sounds, {shared::kLowerHalf, shared::kStairStep});
  d.on_place = qv::builtin::passing_click(shared::place_stair);
  server.registry().register_node(":" + stair, std::move(d));
  // The suffix is joined without a separator, giving names such as stairs:stair_cobbleupside_down.
  // Saved worlds contain exactly this spelling, so changing it would leave their nodes
  // unconverted.
  shared::register_upside_down(server, stair + "upside_down", stair);
  const std::string& r = recipe_item;
  shaped(server, stair + " 4", {{r, "", ""}, {r, r, ""}, {r, r, r}});
  // The mirror image is a recipe of its own, so the steps may rise to either side of the grid.
  shaped(server, stair + " 4", {{"", "", r}, {"", r, r}, {r, r, r}});
}

void register_slab(Server& server, const std::string& subname, const std::string& recipe_item,
                   const qv::Groups& groups, const std::vector<qv::Tile>& images, const std::string& description,
                   const qv::NodeSounds& sounds) {
  const std::string slab = "stairs:slab_" + subname;
  NodeDef d = piece(description, groups, images, sounds, {shared::kLowerHalf});
  // The block's name is captured by value because the action lives on in the node definition after
  // this call, when the reference parameter may no longer be valid.
  d.on_place = qv::builtin::passing_click([recipe_item](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
    return place_slab(s, std::move(st), p, pt, recipe_item);
  });
  server.registry().register_node(":" + slab, std::move(d));
  shared::register_upside_down(server, slab + "upside_down", slab);
  // Three blocks give six slabs, and two slabs merge into one block, so crafting and merging
  // neither gain nor lose material.
  shaped(server, slab + " 6", {{recipe_item, recipe_item, recipe_item}});
}

void register_stair_and_slab(Server& server, const std::string& subname, const std::string& recipe_item,
                             const qv::Groups& groups, const std::vector<qv::Tile>& images,
                             const std::string& desc_stair, const std::string& desc_slab, const qv::NodeSounds& sounds) {
  register_stair(server, subname, recipe_item, groups, images, desc_stair, sounds);
  register_slab(server, subname, recipe_item, groups, images, desc_slab, sounds);
}

namespace {

struct SetRow {
  const char* subname;
  const char* block;
  qv::Groups groups;
  std::vector<qv::Tile> images;
  const char* word;  // "Wooden" → "Wooden Stair", "Wooden Slab"
  // Picks the wood or stone sounds in init and nothing else; digging behaviour comes from the
  // groups.
  bool wood;
};

// The subname becomes part of the node names stored in worlds, so it must stay stable. It need not
// match the block: sandstone_brick is made from default:sandstonebrick, so check each string of a
// new row separately.
std::vector<SetRow> base_sets() {
  const qv::Groups planks{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
  const qv::Groups trunk{{"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}};
  // Used for the three plain sandstones only; their bricks and blocks take the stone groups.
  const qv::Groups sandstone{{"crumbly", 2}, {"cracky", 2}};
  const qv::Groups stone{{"cracky", 3}};
  // For "tree" this yields default_tree_top.png twice, default_tree.png three times and
  // default_tree_stair.png last. The slab receives the same six images as the stair.
  const auto trunk_images = [](const std::string& t) {
    return std::vector<qv::Tile>{"default_" + t + "_top.png", "default_" + t + "_top.png", "default_" + t + ".png",
                                 "default_" + t + ".png", "default_" + t + ".png", "default_" + t + "_stair.png"};
  };
  return {
      {"wood", "default:wood", planks, {"default_wood.png"}, "Wooden", true},
      {"tree", "default:tree", trunk, trunk_images("tree"), "Tree", true},
      {"stone", "default:stone", stone, {"default_stone.png"}, "Stone", false},
      {"cobble", "default:cobble", stone, {"default_cobble.png"}, "Cobble", false},
      {"brick", "default:brick", stone, {"default_brick.png"}, "Brick", false},
      {"sandstone", "default:sandstone", sandstone, {"default_sandstone.png"}, "Sandstone", false},
      {"desert_sandstone", "default:desert_sandstone", sandstone, {"default_desert_sandstone.png"}, "Desert Sandstone",
       false},
      {"silver_sandstone", "default:silver_sandstone", sandstone, {"default_silver_sandstone.png"}, "Silver Sandstone",
       false},
      {"junglewood", "default:junglewood", planks, {"default_junglewood.png"}, "Junglewood", true},
      {"jungletree", "default:jungletree", trunk, trunk_images("jungletree"), "Jungle Tree", true},
      {"stonebrick", "default:stonebrick", stone, {"default_stone_brick.png"}, "Stone Brick", false},
      {"desert_stonebrick", "default:desert_stonebrick", stone, {"default_desert_stone_brick.png"},
       "Desert Stone Brick", false},
      {"sandstone_brick", "default:sandstonebrick", stone, {"default_sandstone_brick.png"}, "Sandstone Brick", false},
      {"desert_sandstone_brick", "default:desert_sandstonebrick", stone, {"default_desert_sandstone_brick.png"},
       "Desert Sandstone Brick", false},
      {"silver_sandstone_brick", "default:silver_sandstonebrick", stone, {"default_silver_sandstone_brick.png"},
       "Silver Sandstone Brick", false},
      {"stone_block", "default:stone_block", stone, {"default_stone_block.png"}, "Stone Block", false},
      {"desert_stone_block", "default:desert_stone_block", stone, {"default_desert_stone_block.png"},
       "Desert Stone Block", false},
      {"sandstone_block", "default:sandstone_block", stone, {"default_sandstone_block.png"}, "Sandstone Block", false},
      {"desert_sandstone_block", "default:desert_sandstone_block", stone, {"default_desert_sandstone_block.png"},
       "Desert Sandstone Block", false},
      {"silver_sandstone_block", "default:silver_sandstone_block", stone, {"default_silver_sandstone_block.png"},
       "Silver Sandstone Block", false},
      {"desert_stone", "default:desert_stone", stone, {"default_desert_stone.png"}, "Desert Stone", false},
      {"desert_cobble", "default:desert_cobble", stone, {"default_desert_cobble.png"}, "Desert Cobble", false},
  };
}

}  // namespace

void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  for (const SetRow& r : base_sets()) {
    const qv::NodeSounds sounds = r.wood ? default_::node_sound_wood_defaults() : default_::node_sound_stone_defaults();
    register_stair_and_slab(server, r.subname, r.block, r.groups, r.images, std::string(r.word) + " Stair",
                            std::string(r.word) + " Slab", sounds);
  }
  // Registered once, after the loop and not per set. It turns the placeholders into real pieces
  // while the server runs.
  server.register_periodic_handler(shared::slabs_replace_handler(1));
}

}  // namespace fernholt::stairs
