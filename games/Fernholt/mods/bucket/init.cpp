// Buckets: taking up a source with the empty bucket, placing it from a filled one, the
// water and lava buckets and the empty bucket's recipe.
#include "builtin/game/item.h"
#include "builtin/game/misc.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/bucket/bucket.h"

namespace fernholt::bucket {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;

// Swaps one item of the stack for `item`: the stack itself when it holds one, else the new item
// goes to "main" (or drops at the player when there is no room).
ItemStack exchange_one(Server& s, ItemStack stack, ObjectHandle user, const std::string& item) {
  // A single bucket turns into the new item in the hand. From a stack of five, four stay in the
  // hand and the new item goes to the inventory.
  if (stack.count <= 1) return ItemStack(item);
  stack.take_item(1);
  if (qv::PlayerObject* p = s.objects().get_player(user)) {
    const ItemStack left = p->inventory().add_item(s.registry(), "main", ItemStack(item));
    qv::builtin::drop_leftover(s, p->get_pos(), left);
  }
  return stack;
}

// The use action of the empty bucket. An empty result means that nothing was taken up and neither
// the map nor the stack was touched; otherwise the result is the stack to hold afterwards.
std::optional<ItemStack> take_up(Server& s, ItemStack stack, ObjectHandle user, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const qv::NodeInfo node = s.node_info(pointed.under);
  const Liquid* liquid = liquid_of(s, node.name);
  // liquid_of also finds flowing nodes, so the name is compared with the source as well: flowing
  // water is a known liquid but cannot be taken up.
  if (!liquid || node.name != liquid->source) return std::nullopt;
  // Asked after the node is known to be a source, so a click on something else never counts as a
  // refused attempt.
  if (qv::builtin::refuse_if_protected(s, pointed.under, qv::builtin::player_name_of(s, user))) return std::nullopt;
  s.map().remove_node(pointed.under);
  return exchange_one(s, std::move(stack), user, liquid->item);
}

// The place action of a filled bucket. The incoming stack is ignored: filled buckets stack to 1,
// so one empty bucket replaces the whole of it.
std::optional<ItemStack> pour(Server& s, const std::string& source, ItemStack, ObjectHandle user,
                              const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const qv::Vec3s at = qv::builtin::place_target(s, pointed);
  const qv::NodeDef* target = s.registry().node_def(s.node_info(at).name);
  // The source replaces whatever is there, so the node must be known and marked as buildable_to; a
  // solid block keeps the bucket full.
  if (!target || !target->buildable_to) return std::nullopt;
  if (qv::builtin::refuse_if_protected(s, at, qv::builtin::player_name_of(s, user))) return std::nullopt;
  s.set_node(at, {source, 0, 0});
  return ItemStack(kEmpty);
}

}  // namespace

// The pointer leads into the shared map. std::map does not move its entries, so it stays good when
// further liquids are registered. The map's std::less<> allows the search without building a
// string from the view.
const Liquid* liquid_of(Server& server, std::string_view node) {
  const auto& map = server.state<BucketState>().by_node;
  auto it = map.find(node);
  return it == map.end() ? nullptr : &it->second;
}

// Enters the liquid under both its names, so that either node leads to the same source and bucket.
// Registering a name again replaces its earlier entry. The ":" put before the item name allows a
// caller from another mod to use its own prefix.
void register_liquid(qv::ModContext& ctx, const std::string& source, const std::string& flowing,
                     const std::string& item, const std::string& inventory_image, const std::string& description) {
  Server& s = ctx.server();
  const Liquid liquid{source, flowing, item};
  auto& map = s.state<BucketState>().by_node;
  map[source] = liquid;
  map[flowing] = liquid;
  s.registry().register_craftitem(
      ":" + item, {.description = description,
                   .inventory_image = inventory_image,
                   .stack_max = 1,
                   .liquids_pointable = true,
                   .on_place = qv::builtin::passing_click([source](Server& srv, ItemStack stack, ObjectHandle user, const PointedThing& pt) {
                     return pour(srv, source, std::move(stack), user, pt);
                   })});
}

// Water and lava go through the same register_liquid that is offered to other mods, so they get no
// special treatment.
void init(qv::ModContext& ctx) {
  Server& s = ctx.server();
  // liquids_pointable is needed here because a click would otherwise pass through the liquid to
  // the node behind it, and take_up would not see the source.
  s.registry().register_craftitem(kEmpty, {.description = "Empty Bucket",
                                           .inventory_image = "bucket.png",
                                           .liquids_pointable = true,
                                           .on_use = take_up});
  const std::string steel = "default:steel_ingot";
  s.crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = kEmpty, .recipe = {{steel, "", steel}, {"", steel, ""}}},
      ctx.mod_name());
  register_liquid(ctx, "default:water_source", "default:water_flowing", "bucket:bucket_water", "bucket_water.png",
                  "Water Bucket");
  register_liquid(ctx, "default:lava_source", "default:lava_flowing", "bucket:bucket_lava", "bucket_lava.png",
                  "Lava Bucket");
}

}  // namespace fernholt::bucket
