// The torch: one item that stands on floors, hangs on walls and under ceilings as three nodes
// (the wall and ceiling ones drop the torch), attached to its support and washed away by water.
#include "builtin/game/item.h"
#include "engine/world/direction.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

constexpr const char* kTorch = "default:torch";
constexpr const char* kWall = "default:torch_wall";
constexpr const char* kCeiling = "default:torch_ceiling";
// One step below the brightest level, and shared by all three mountings.
constexpr int kTorchLight = kLightMax - 1;

// Wallmounted value → the node that shows that mounting.
const char* variant_for(uint8_t wallmounted) {
  // The value names the side the support is on: 0 is above the torch, 1 is below it, and the rest
  // are the four walls.
  if (wallmounted == 0) return kCeiling;
  if (wallmounted == 1) return kTorch;
  return kWall;
}

// Places the node variant that suits the clicked face, while the player's stack stays plain
// torches.
std::optional<ItemStack> torch_place(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::Node) return std::nullopt;
  // Points from the torch's cell to its support. A click on top of a floor node gives (0, -1, 0),
  // which is value 1 and so the standing torch.
  const uint8_t wdir = qv::dir_to_wallmounted(qv::Vec3f(pt.under - pt.above));
  // The copy is renamed so that item_place_node places the variant; the original stack keeps its
  // name.
  ItemStack as_variant = stack;
  as_variant.name = variant_for(wdir);
  auto left = qv::builtin::item_place_node(server, as_variant, placer, pt, wdir);
  if (!left) return std::nullopt;
  // Without this, the rest of the stack would turn into wall or ceiling torches after such a
  // placement.
  left->name = left->empty() ? "" : kTorch;
  return left;
}

// Leaves an item behind before the water moves in. It is the plain torch for every variant, the
// same as when one is dug.
bool torch_flood(Server& server, Vec3s pos, const qv::NodeInfo&, const qv::NodeInfo&) {
  qv::builtin::add_item(server, qv::Vec3f(pos), ItemStack(kTorch, 1));
  return false;  // the water takes the place
}

// Builds the definition of one variant. The three share all but mesh, tile, selection box and
// visibility, so a change here reaches each of them.
qv::NodeDef torch_node(const char* desc, const char* mesh, const char* tile, qv::Box sel, bool hidden) {
  qv::Groups g{{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}, {"torch", 1}};
  if (hidden) g["not_in_creative_inventory"] = 1;
  qv::Tile t(tile);
  t.animation = qv::TileAnimation::vertical_frames(3.3f);
  return {.description = desc, .inventory_image = "default_torch_on_floor.png",
          .wield_image = "default_torch_on_floor.png", .groups = g, .light_source = kTorchLight,
          .sounds = node_sound_wood_defaults(), .on_place = qv::builtin::passing_click(torch_place), .drawtype = "mesh", .tiles = {t},
          .paramtype = "light", .paramtype2 = "wallmounted", .walkable = false, .floodable = true,
          .sunlight_propagates = true, .selection_box = {.type = "fixed", .fixed = {sel}}, .mesh = mesh,
          .drop = kTorch, .on_flood = torch_flood};
}

}  // namespace

void init_torch(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // One sixteenth of a node. The standing torch's box is thus 2/16 wide and reaches from -0.5 up
  // to 0.125, which is 10/16 high.
  constexpr float k = 1.0f / 16;
  reg.register_node(kTorch, torch_node("Torch", "torch_floor.obj", "default_torch_on_floor_animated.png",
                                       {-k, -0.5f, -k, k, 2 * k, k}, false));
  reg.register_node(kWall, torch_node("Torch", "torch_wall.obj", "default_torch_on_floor_animated.png",
                                      {-k, -0.5f + 3 * k, -0.5f, k, 0.5f - 3 * k, -0.5f + 4 * k}, true));
  reg.register_node(kCeiling, torch_node("Torch", "torch_ceiling.obj", "default_torch_on_floor_animated.png",
                                         {-k, -2 * k, -k, k, 0.5f, k}, true));
}

}  // namespace ashenvael::default_
