// Cocoa: pods beside jungle trunks, planted from beans or set by a periodic pass; cookies, dark
// chocolate and brown dye.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

// Handles cocoa from bean to food: beans put pods on jungle trunks, a periodic pass adds more, and
// the drops feed the recipes. A pod gets there by two paths with different rules. place_cocoa
// checks the trunk and protection and overwrites what is in front of the face, while grow_pod
// needs air and light. Here an empty result means that nothing was planted and no bean was used;
// otherwise the remaining stack is returned.
std::optional<ItemStack> place_cocoa(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                     const std::string& plantname) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  if (server.node_info(pointed.under).name != "default:jungletree") return std::nullopt;
  // The pod replaces whatever stands in front of the face, but nothing in a protected place.
  const std::string who = qv::builtin::player_name_of(server, placer);
  if (server.is_protected(pointed.above, who)) {
    server.record_protection_violation(pointed.above, who);
    return std::nullopt;
  }
  // Beans are taken after the node has been set, so a failed placement costs nothing.
  if (!server.set_node(pointed.above, {plantname, 0, 0})) return std::nullopt;
  // Creative players keep their beans. For others, using up the last bean schedules a refill of
  // the emptied stack.
  if (!qv::builtin::is_creative_enabled(server, who)) {
    stack.take_item(1);
    if (stack.empty()) schedule_refill(server, placer, "farming:cocoa_beans", 0.20);
  }
  return stack;
}

namespace {

// One try in 50 picks a side of the trunk at its own height for a pod of any stage.
void grow_pod(Server& server, Vec3s pos) {
  static constexpr Vec3s kSides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  // Numbers 1 to 4 choose a side and the rest end the try, so a given side has 1 chance in 50 and
  // the four together 4 in 50. A 2 picks kSides[1], the -x side.
  const int d = server.pcg().range(1, 50);
  if (d > 4) return;
  const Vec3s target = pos + kSides[d - 1];
  auto n = server.map().get_node_or_none(target);
  // A position without a known node is skipped like one that is not air.
  if (!n || n->content != qv::kContentAir) return;
  // Light must be at least 13; an unknown light level counts as 0 and stops the pod.
  if (server.map().get_node_light(target, server.time_of_day()).value_or(0) <= 12) return;
  server.set_node(target, {"farming:cocoa_" + std::to_string(server.pcg().range(1, 3)), 0, 0});
}

}  // namespace

void init_cocoa(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_craftitem("farming:cocoa_beans",
                         {.description = "Cocoa Beans",
                          .inventory_image = "farming_cocoa_beans.png",
                          .on_place = qv::builtin::passing_click([](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
                            return place_cocoa(s, std::move(st), p, pt, "farming:cocoa_1");
                          })});
  // Indexed by stage minus one. Stage 1 lists a bean at 1 in 2, stage 2 one certain bean, stage 3
  // two certain beans and another at 1 in 2.
  const std::vector<catalogue::Entry> drops[] = {
      {{"farming:cocoa_beans", 2}}, {{"farming:cocoa_beans"}}, {{"farming:cocoa_beans 2"}, {"farming:cocoa_beans", 2}}};
  // Registered directly and not through register_stages, because pods have their own box and the
  // leafdecay groups in place of attached_node.
  for (int i = 1; i <= 3; ++i) {
    qv::Groups groups{{"snappy", 3}, {"flammable", 2}, {"plant", 1}, {"not_in_creative_inventory", 1},
                      {"leafdecay", 1}, {"leafdecay_drop", 1}};
    // Stage 3 is the last and does not grow on.
    if (i < 3) groups["growing"] = 1;
    reg.register_node("farming:cocoa_" + std::to_string(i),
                      {.groups = std::move(groups),
                       .sounds = default_::node_sound_leaves_defaults(),
                       .drawtype = "plantlike",
                       .tiles = {"farming_cocoa_" + std::to_string(i) + ".png"},
                       .paramtype = "light",
                       .selection_box = {.type = "fixed", .fixed = {{-0.3f, -0.5f, -0.3f, 0.3f, 0.5f, 0.3f}}},
                       .drop = catalogue::drop_list(drops[i - 1])});
  }
  catalogue::register_items(ctx, {
      {.name = "farming:cookie", .description = "Cookie", .image = "farming_cookie.png", .eat = 2},
      {.name = "farming:chocolate_dark", .description = "Bar of Dark Chocolate",
       .image = "farming_chocolate_dark.png", .eat = 3},
  });
  const std::string b = "farming:cocoa_beans";
  catalogue::register_crafts(ctx, {
      {.output = "dye:brown 2", .recipe = {{b}}},
      {.output = "farming:cookie 8", .recipe = {{"farming:wheat", b, "farming:wheat"}}},
      {.output = "farming:chocolate_dark", .recipe = {{b, b, b}}},
  });
  // The chance of 20 here comes on top of the 4 in 50 inside grow_pod, so most passes over a trunk
  // add no pod.
  ctx.server().register_periodic_handler(
      {.label = "Cocoa pods",
       .nodenames = {"default:jungletree"},
       .neighbors = {"default:jungleleaves", "moretrees:jungletree_leaves_green"},
       .interval = 80,
       .chance = 20,
       .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grow_pod(s, pos); }});
}

}  // namespace ashenvael::farming
