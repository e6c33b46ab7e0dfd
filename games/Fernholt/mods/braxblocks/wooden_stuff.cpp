// Wooden sets: for each wood a door, a trapdoor, a fence, a ladder, a table and a chair players
// sit on. A set digs as hard as its planks: its groups are the wood's without `wood`, plus `door`.
#include "builtin/game/item.h"
#include "engine/objects/object_manager.h"
#include "engine/world/direction.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/doors/doors.h"

namespace fernholt::braxblocks {

namespace {

namespace d = default_;
using qv::Box;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// Seconds between the click and the change of pose. The movement lock in take_seat changes at the
// click, so the two are out of step for this long.
constexpr double kSeatDelay = 0.3;
constexpr float kStandSpeed = 30;

// `kind` goes into every item name of the set, and `wood` is the planks item that supplies both
// the groups and the recipe ingredient.
struct WoodRow {
  const char* kind;
  const char* description;
  const char* texture;
  const char* wood;
};

// The first row is a special case: for the kind "wood", register_wooden_stuff leaves out the door,
// the trapdoor and the fence recipe.
constexpr WoodRow kWoods[] = {
    {"wood", "Wooden", "default_wood.png", "default:wood"},
    {"junglewood", "Junglewood", "default_junglewood.png", "default:junglewood"},
    {"alder", "Alder", "braxplants_alderwood.png", "braxplants:alderwood"},
    {"birch", "Birch", "braxplants_birchwood.png", "braxplants:birchwood"},
    {"pine", "Pine", "braxplants_pinewood.png", "braxplants:pinewood"},
    {"lebethron", "Lebethron", "braxplants_lebethronwood.png", "braxplants:lebethronwood"},
    {"mallorn", "Mallorn", "braxplants_mallornwood.png", "braxplants:mallornwood"},
};

qv::NodeBox fixed(std::vector<Box> boxes) { return {.type = "fixed", .fixed = std::move(boxes)}; }

// A post a quarter node wide (-1/8 to 1/8) plus two rails for each side. The rails run from the
// post's face to the node's border at 0.5, at the same two heights on all sides, so they meet the
// rails of a neighbouring fence without a gap.
qv::NodeBox fence_box() {
  const float p = 1.0f / 8, r1 = 3.0f / 16, r2 = 5.0f / 16, r3 = -5.0f / 16, r4 = -3.0f / 16, t = 1.0f / 16;
  qv::NodeBox box{.type = "connected", .fixed = {{-p, -0.5f, -p, p, 0.5f, p}}};
  box.connect["front"] = {{-t, r1, -0.5f, t, r2, -p}, {-t, r3, -0.5f, t, r4, -p}};
  box.connect["left"] = {{-0.5f, r1, -t, -p, r2, t}, {-0.5f, r3, -t, -p, r4, t}};
  box.connect["back"] = {{-t, r1, p, t, r2, 0.5f}, {-t, r3, p, t, r4, 0.5f}};
  box.connect["right"] = {{p, r1, -t, 0.5f, r2, t}, {p, r3, -t, 0.5f, r4, t}};
  return box;
}

// Two uprights and four rungs, all between z 0.375 and 0.5. The ladder therefore hangs on the +z
// side at facedir 0, and snap_ladder relies on this when it stores the direction of the wall as
// param2.
const std::vector<Box> kLadder = {
    {-0.375f, -0.5f, 0.375f, -0.25f, 0.5f, 0.5f},   {0.25f, -0.5f, 0.375f, 0.375f, 0.5f, 0.5f},
    {-0.25f, 0.3125f, 0.4375f, 0.25f, 0.375f, 0.5f}, {-0.25f, 0.0625f, 0.4375f, 0.25f, 0.125f, 0.5f},
    {-0.25f, -0.1875f, 0.4375f, 0.25f, -0.125f, 0.5f}, {-0.25f, -0.4375f, 0.4375f, 0.25f, -0.375f, 0.5f}};
// The top, four legs, then four rails that close the space under the top between the legs.
const std::vector<Box> kTable = {
    {-0.5f, 0.375f, -0.5f, 0.5f, 0.5f, 0.5f},       {-0.4375f, -0.5f, -0.4375f, -0.3125f, 0.375f, -0.3125f},
    {0.3125f, -0.5f, -0.4375f, 0.4375f, 0.375f, -0.3125f}, {-0.4375f, -0.5f, 0.3125f, -0.3125f, 0.375f, 0.4375f},
    {0.3125f, -0.5f, 0.3125f, 0.4375f, 0.375f, 0.4375f}, {-0.3125f, 0.25f, -0.4375f, 0.3125f, 0.375f, -0.375f},
    {-0.3125f, 0.25f, 0.375f, 0.3125f, 0.375f, 0.4375f}, {-0.4375f, 0.25f, -0.3125f, -0.375f, 0.375f, 0.3125f},
    {0.375f, 0.25f, -0.3125f, 0.4375f, 0.375f, 0.3125f}};
// The seat is centred on the node's middle, the point take_seat moves the player to. Chair model
// and collision box share this box, so a change here alters both.
const Box kSeat{-0.3125f, -0.0625f, -0.3125f, 0.3125f, 0.0625f, 0.3125f};
const Box kBackPost{-0.3125f, 0.0625f, 0.25f, -0.1875f, 0.5f, 0.3125f};
const std::vector<Box> kChair = {
    kSeat, kBackPost, {0.1875f, 0.0625f, 0.25f, 0.3125f, 0.5f, 0.3125f},
    {-0.1875f, 0.25f, 0.25f, 0.1875f, 0.4375f, 0.3125f},             // back rest
    {-0.3125f, -0.5f, -0.3125f, -0.1875f, -0.0625f, -0.1875f},       // legs
    {0.1875f, -0.5f, -0.3125f, 0.3125f, -0.0625f, -0.1875f},
    {-0.3125f, -0.5f, 0.1875f, -0.1875f, -0.0625f, 0.3125f},
    {0.1875f, -0.5f, 0.1875f, 0.3125f, -0.0625f, 0.3125f},
    {-0.1875f, -0.3125f, -0.3125f, 0.1875f, -0.25f, -0.25f},         // rungs
    {-0.1875f, -0.3125f, 0.25f, 0.1875f, -0.25f, 0.3125f}};

// After the engine placed the ladder: against the wall the placer looks at, else gone again
// (the item stays in the stack).
bool snap_ladder(Server& s, Vec3s pos, ObjectHandle placer, const qv::ItemStack&, const qv::PointedThing&) {
  // A placer that is no player has no look direction: the ladder then stays as the engine set it
  // and counts as placed.
  qv::PlayerObject* p = s.player(placer);
  const qv::NodeInfo here = s.node_info(pos);
  if (!p) return false;
  // With yaw 0 the player looks along +z, facing is 0 and the node at z + 1 is tested, which is
  // the side the ladder's boxes lie on.
  const uint8_t facing = qv::dir_to_facedir(p->get_look_dir());
  const qv::ItemDef* wall = s.registry().item(s.node_info(pos + qv::facedir_to_dir(facing)).name);
  // A node whose name is not registered counts as no wall.
  if (!wall || !wall->walkable) {
    // Removing the node and returning true belong together: true keeps the item in the stack, so a
    // ladder left standing here would be a free copy.
    s.set_node(pos, {"air"});
    return true;
  }
  // Only param2 changes; name and param1 come from the node read above. The false lets the
  // placement cost one item, as in 5 ladders to 4.
  s.set_node(pos, {here.name, here.param1, facing});
  return false;
}

// One click toggles between sitting and standing. The lock on movement changes at once, while eye
// offset, attached flag and animation follow in a timer.
void take_seat(Server& s, Vec3s pos, ObjectHandle clicker) {
  qv::PlayerObject* p = s.player(clicker);
  if (!p) return;
  const qv::Vec3f v = p->get_velocity();
  // All three axes must be exactly zero. The test comes before the toggle, so it holds for
  // standing up as well as for sitting down.
  if (v.x != 0 || v.y != 0 || v.z != 0) return;
  p->set_pos(qv::Vec3f(pos));
  if (d::player_attached(s, p->name())) {
    // The factor is stored under its own key, so clearing it leaves factors from other sources
    // alone. It must be the key used when sitting down, or the player stays frozen.
    p->clear_physics_factor(kAttachedSource);
    // The timer captures the handle and looks the player up again, because a player who leaves
    // during the delay would turn a captured pointer into a dangling one.
    s.after(kSeatDelay, [clicker](Server& srv) {
      qv::PlayerObject* q = srv.player(clicker);
      if (!q) return;
      q->set_eye_offset({0, 0, 0}, {0, 0, 0});
      d::set_player_attached(srv, q->name(), false);
      d::player_set_animation(srv, clicker, "stand", kStandSpeed);
    });
    return;
  }
  // Zero factors hold the player on the chair from the click on, before the attached flag is set.
  p->set_physics_factor(kAttachedSource, {0, 0, 0});
  s.after(kSeatDelay, [clicker](Server& srv) {
    qv::PlayerObject* q = srv.player(clicker);
    if (!q) return;
    // Lowers the view to match the sitting pose; the standing branch has to put both offsets back
    // to zero.
    q->set_eye_offset({0, -7, 2}, {0, 0, 0});
    d::set_player_attached(srv, q->name(), true);
    d::player_set_animation(srv, clicker, "sit", kStandSpeed);
  });
}

// A chair with anything within 1 node of its centre stays.
bool chair_free(Server& s, Vec3s pos) { return s.objects().get_objects_inside_radius(qv::Vec3f(pos), 1).empty(); }

// Common base of ladder, table and chair. "facedir" makes param2 a direction, which snap_ladder
// needs in order to turn the ladder.
qv::NodeDef furniture(const std::string& description, const std::string& texture, const qv::Groups& groups,
                      std::vector<Box> boxes) {
  return {.description = description,
          .groups = groups,
          .drawtype = "nodebox",
          .tiles = {tile(texture)},
          .paramtype = "light",
          .paramtype2 = "facedir",
          .sunlight_propagates = true,
          .node_box = fixed(std::move(boxes))};
}

}  // namespace

// The planks must be registered before this runs, because their groups are copied here once and
// later changes to them do not reach the set.
void register_wooden_stuff(qv::ModContext& ctx, const std::string& name, const std::string& description,
                           const std::string& texture, const std::string& wood_name) {
  Server& s = ctx.server();
  qv::Registry& reg = ctx.registry();
  qv::Groups base;
  // With unknown planks, `base` stays empty and the set ends up with the group `door` alone.
  // Mallorn planks with choppy 1 give a mallorn table with choppy 1.
  if (const qv::ItemDef* wood = reg.item(wood_name)) base = wood->groups;
  // Without this, tables and chairs would pass for planks wherever "group:wood" is asked for, for
  // instance in the fence's connects_to below.
  base.erase("wood");
  base["door"] = 1;
  const std::string W = wood_name, prefix = "braxblocks:";
  if (name != "wood") {
    doors::RaceDoorDef door{.description = description + " Door",
                            .inventory_image = "braxblocks_door_" + name + ".png",
                            .groups = base,
                            .tiles_bottom = {"braxblocks_door_" + name + "_b.png", "braxblocks_edge_" + name + ".png"},
                            .tiles_top = {"braxblocks_door_" + name + "_a.png", "braxblocks_edge_" + name + ".png"},
                            .sound_open = "doors_door_open",
                            .sound_close = "doors_door_close"};
    doors::register_door(s, prefix + "door_" + name, door);
    shaped(ctx, prefix + "door_" + name, {{W, W}, {W, W}, {W, W}});
    doors::TrapdoorDef hatch{.tile_closed = "braxblocks_hatch_" + name + ".png",
                             .tile_open = "braxblocks_hatch_" + name + "_open.png",
                             .tile_side = "door_trapdoor_side.png",
                             .sound_open = "doors_door_open",
                             .sound_close = "doors_door_close"};
    hatch.node.description = description + " Trapdoor";
    hatch.node.wield_image = "braxblocks_hatch_" + name + ".png";
    hatch.node.groups = base;
    hatch.node.sounds = d::node_sound_wood_defaults();
    doors::register_trapdoor(s, prefix + "hatch_" + name, hatch);
    shaped(ctx, prefix + "hatch_" + name, {{W, W}, {W, W}});
  }
  // A copy, since `base` is used again for table and chair: with `fence` in it, fences would join
  // up with the furniture.
  qv::Groups fence_groups = base;
  fence_groups["fence"] = 1;
  const std::string fence_image = "braxblocks_" + name + "_fence.png";
  // The selection box is the post alone, so the rails do not take part in pointing.
  reg.register_node(prefix + "fence_" + name, {.description = description + " Fence",
                                               .inventory_image = fence_image,
                                               .wield_image = fence_image,
                                               .groups = fence_groups,
                                               .drawtype = "nodebox",
                                               .tiles = {tile(texture)},
                                               .paramtype = "light",
                                               .is_ground_content = false,
                                               .sunlight_propagates = true,
                                               .node_box = fence_box(),
                                               .selection_box = fixed({fence_box().fixed}),
                                               .connects_to = {"group:fence", "group:wood", "group:tree"}});
  if (name != "wood") shaped(ctx, prefix + "fence_" + name + " 6", {{W, W, W}, {W, W, W}});
  // The ladder has fixed groups instead of `base`: a mallorn ladder has choppy 2 although its
  // planks have 1.
  qv::NodeDef ladder = furniture(description + " Ladder", texture,
                                 {{"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 2}}, kLadder);
  ladder.climbable = true;
  ladder.is_ground_content = false;
  ladder.sounds = d::node_sound_wood_defaults();
  ladder.after_place_node = snap_ladder;
  reg.register_node(prefix + "ladder_" + name, std::move(ladder));
  reg.register_node(prefix + name + "_table", furniture(description + " Table", texture, base, kTable));
  shaped(ctx, prefix + name + "_table", {{W, W, W}, {"group:stick", "group:stick", "group:stick"},
                                         {"group:stick", "", "group:stick"}});
  qv::NodeDef chair = furniture(description + " Chair", texture, base, kChair);
  // Players collide with two of the ten boxes, the seat and one back post; legs, rungs and back
  // rest do not block. The selection box below is one block, so that pointing at a gap still hits
  // the chair.
  chair.collision_box = fixed({kSeat, kBackPost});
  chair.selection_box = fixed({{-0.3125f, -0.5f, -0.3125f, 0.3125f, 0.5f, 0.3125f}});
  // Hands the stack back unchanged, so sitting down uses up nothing the player holds.
  chair.on_rightclick = [](Server& srv, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, qv::ItemStack stack,
                           const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    take_seat(srv, pos, clicker);
    return stack;
  };
  chair.can_dig = [](Server& srv, Vec3s pos, ObjectHandle) { return chair_free(srv, pos); };
  reg.register_node(prefix + name + "_chair", std::move(chair));
  shaped(ctx, prefix + name + "_chair", {{"group:stick", ""}, {W, W}, {"group:stick", "group:stick"}});
}

// Furniture names put the kind first and the others put it last: "birch" gives
// "braxblocks:birch_chair" but "braxblocks:door_birch".
void wooden_stuff(qv::ModContext& ctx) {
  for (const WoodRow& r : kWoods) register_wooden_stuff(ctx, r.kind, r.description, r.texture, r.wood);
}

}  // namespace fernholt::braxblocks
