// The empty bottle's scooping, the filled bottles' pouring and the three liquids of the game.
#include <optional>
#include <string>

#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/bucket/bucket.h"

namespace ashenvael::bucket {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

namespace {

// An actor without a player name is logged as "A mod", while the violation is recorded under the
// empty name.
void report_protected(Server& s, ObjectHandle actor, const std::string& action, Vec3s pos) {
  std::string name = qv::builtin::player_name_of(s, actor);
  s.log().action((name.empty() ? std::string("A mod") : name) + " tried to " + action + " at protected position " +
                 qv::to_string(pos) + " with a bucket");
  s.record_protection_violation(pos, name);
}

bool another_source_near(Server& s, Vec3s pos, const std::string& source) {
  return qv::find_node_near(s.map(), pos, 1, std::vector<std::string>{source}).has_value();
}

// One filled bottle for a stack of several empty ones: into "main", else at the user's feet.
ItemStack fill_one(Server& s, ItemStack stack, qv::PlayerObject& user, const std::string& filled) {
  // A single empty bottle turns into the filled one. From a stack of five, one filled bottle goes
  // to the inventory and four empties are returned.
  if (stack.count <= 1) return ItemStack(filled);
  // add_item returns what did not fit; dropping it keeps the bottle from being lost when "main" is
  // full.
  ItemStack left = user.inventory().add_item(s.registry(), "main", ItemStack(filled));
  if (!left.empty()) {
    qv::Vec3f at = user.get_pos();
    at.y = std::round(at.y);
    qv::builtin::drop_leftover(s, at, left);
  }
  stack.take_item(1);
  return stack;
}

// Returns the stack for the hand, or nothing when there is none to hand back. Only the source of a
// liquid with a bottle is scooped; objects and other nodes are punched.
std::optional<ItemStack> scoop(Server& s, ItemStack stack, ObjectHandle user, const PointedThing& pointed) {
  qv::PlayerObject* p = s.player(user);
  if (pointed.type == PointedThing::Type::Object) {
    qv::ToolCapabilities caps{.full_punch_interval = 1.0f};
    const qv::ServerObject* target = s.objects().get(pointed.ref);
    const qv::Vec3f dir = p && target ? (target->get_pos() - p->get_pos()).normalize() : qv::Vec3f{};
    s.objects().punch(s, pointed.ref, user, 1.0f, &caps, dir);
    // The punch may run callbacks that change the inventory or remove the player, so the player is
    // looked up again. Returning the stack received at the start could undo such changes.
    p = s.player(user);
    return p ? std::optional<ItemStack>(p->get_wielded_item()) : std::nullopt;
  }
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const qv::NodeInfo node = s.node_info(pointed.under);
  const Liquid* liquid = liquid_of(s, node.name);
  // liquid_of answers for flowing nodes too, hence the comparison with the source; flowing liquid
  // falls through to the punch.
  if (liquid && !liquid->itemname.empty() && node.name == liquid->source) {
    if (s.is_protected(pointed.under, qv::builtin::player_name_of(s, user))) {
      report_protected(s, user, "take " + node.name, pointed.under);
      return std::nullopt;
    }
    // The filled bottle may need an inventory to go to, so an actor who is no player takes nothing
    // and the source stays.
    if (!p) return std::nullopt;
    stack = fill_one(s, std::move(stack), *p, liquid->itemname);
    // Water and lava leave force_renew off, so their source goes each time; river water can stay.
    const bool stays = liquid->force_renew && another_source_near(s, pointed.under, liquid->source);
    if (!stays) s.map().remove_node(pointed.under);
    return stack;
  }
  // Anything else is punched as the hand would.
  if (const qv::NodeDef* def = s.registry().node_def(node.name)) {
    // A node's own punch handler takes precedence over the server's general one.
    if (def->on_punch)
      def->on_punch(s, pointed.under, node, user, pointed);
    else
      s.node_punch(pointed.under, node, user, pointed);
  }
  p = s.player(user);
  return p ? std::optional<ItemStack>(p->get_wielded_item()) : std::nullopt;
}

// Where a poured liquid goes: the pointed node when it gives way, else the place in front.
std::optional<Vec3s> pour_target(Server& s, const PointedThing& pointed) {
  const qv::NodeDef* under = s.registry().node_def(s.node_info(pointed.under).name);
  if (under && under->buildable_to) return pointed.under;
  // The place in front must be loaded before its node is read; an unloaded one refuses the pour.
  if (!s.map().is_loaded(pointed.above)) return std::nullopt;
  const qv::NodeDef* above = s.registry().node_def(s.node_info(pointed.above).name);
  if (!above || !above->buildable_to) return std::nullopt;
  return pointed.above;
}

// The handler keeps its own copy of the source name, so it does not depend on the definition it
// was made from.
qv::ItemPlaceFn pour(std::string source) {
  return [source](Server& s, ItemStack stack, ObjectHandle user, const PointedThing& pointed) -> std::optional<ItemStack> {
    if (pointed.type != PointedThing::Type::Node) return stack;
    const qv::NodeInfo node = s.node_info(pointed.under);
    const qv::NodeDef* def = s.registry().node_def(node.name);
    qv::PlayerObject* p = s.player(user);
    // A node with a right-click handler gets the click instead of the liquid, unless the player is
    // sneaking.
    if (def && def->on_rightclick && p && !p->get_player_control().sneak)
      return def->on_rightclick(s, pointed.under, node, user, stack, pointed);
    const auto target = pour_target(s, pointed);
    if (!target) return stack;
    // Protection is asked for the chosen target, which may differ from the node pointed at.
    if (s.is_protected(*target, qv::builtin::player_name_of(s, user))) {
      report_protected(s, user, "place " + source, *target);
      return stack;
    }
    s.set_node(*target, {source, 0, 0});
    // One empty bottle replaces the whole stack, which loses nothing because filled bottles stack
    // to 1.
    return ItemStack(kEmpty);
  };
}

const LiquidDef kLiquids[] = {
    {.source = "default:water_source", .flowing = "default:water_flowing", .itemname = "bucket:bucket_water",
     .inventory_image = "bucket_water.png", .name = "Water Bottle", .groups = {{"water_bucket", 1}}},
    {.source = "default:river_water_source", .flowing = "default:river_water_flowing",
     .itemname = "bucket:bucket_river_water", .inventory_image = "bucket_river_water.png",
     .name = "River Water Bottle", .groups = {{"water_bucket", 1}}, .force_renew = true},
    {.source = "default:lava_source", .flowing = "default:lava_flowing", .itemname = "bucket:bucket_lava",
     .inventory_image = "bucket_lava.png", .name = "Lava Bottle"},
};

struct Alias {
  const char* old_name;
  const char* name;
};
constexpr Alias kAliases[] = {
    {"bucket", kEmpty}, {"bucket_water", "bucket:bucket_water"}, {"bucket_lava", "bucket:bucket_lava"}};

}  // namespace

void register_liquid(qv::ModContext& ctx, LiquidDef def) {
  // Both names share one record, so a lookup by source or by flowing node gives the same answer.
  // Entering a name again replaces its record.
  auto record = std::make_shared<const Liquid>(
      Liquid{.source = def.source, .flowing = def.flowing, .itemname = def.itemname, .force_renew = def.force_renew});
  auto& liquids = ctx.state<BucketState>().liquids;
  liquids[def.source] = record;
  liquids[def.flowing] = record;
  // The record is already entered, so liquid_of knows a liquid without a bottle, though scoop
  // merely punches it.
  if (def.itemname.empty()) return;
  qv::ItemDef item{.description = def.name, .inventory_image = def.inventory_image, .groups = def.groups,
                   .stack_max = 1, .liquids_pointable = true};
  item.on_place = qv::builtin::passing_click(pour(def.source));
  // A refused registration is logged and loading goes on; the liquid's record stays entered.
  if (auto r = ctx.registry().register_craftitem(":" + def.itemname, std::move(item)); !r)
    ctx.server().log().error("bucket: " + r.error);
}

// The map keeps the record alive, so the pointer must not be held past a replacement of its entry.
// std::less<> lets find take the string_view without building a string.
const Liquid* liquid_of(Server& server, std::string_view node) {
  const auto& liquids = server.state<BucketState>().liquids;
  auto it = liquids.find(node);
  return it == liquids.end() ? nullptr : it->second.get();
}

void init(qv::ModContext& ctx) {
  qv::ItemDef empty{.description = "Empty Bottle", .inventory_image = "bucket.png", .stack_max = 99,
                    .liquids_pointable = true};
  empty.on_use = scoop;
  if (auto r = ctx.registry().register_craftitem(kEmpty, std::move(empty)); !r)
    ctx.server().log().error("bucket: " + r.error);
  for (const LiquidDef& l : kLiquids) register_liquid(ctx, l);
  for (const Alias& a : kAliases) ctx.registry().register_alias(a.old_name, a.name);
  // Burning a lava bottle leaves the empty one behind as the replacement, so the fuel costs the
  // lava and not the bottle.
  ctx.server().crafts().register_craft({.type = qv::CraftType::Fuel, .input = "bucket:bucket_lava", .burntime = 60,
                                        .replacements = {{"bucket:bucket_lava", kEmpty}}},
                                       ctx.mod_name());
}

}  // namespace ashenvael::bucket
