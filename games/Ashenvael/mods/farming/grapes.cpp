// Grapes: a trellis set on farming soil, grapes planted on it growing in eight stages, the wild
// grape vine that never grows, and violet dye.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/catalogue.h"

namespace ashenvael::farming {

namespace {

// Grapes are planted in two moves: place_trellis puts a trellis on soil, then place_grapes turns
// that trellis node into the first grape stage. From there the vine grows through the shared
// framework, which finds the stages by their numbered names and the group growing. Digging a stage
// gives the trellis back, and the ripe one adds grapes. Both placing functions return nothing when
// they refuse, and otherwise the stack that is left.
std::optional<ItemStack> place_grapes(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const std::string who = qv::builtin::player_name_of(server, placer);
  if (server.is_protected(pointed.under, who)) return std::nullopt;
  if (server.node_info(pointed.under).name != "farming:trellis") return std::nullopt;
  // The trellis itself is replaced, so the position is under and not above as for the trellis.
  // Setting the node runs its construct handler, which starts the growth timer.
  server.set_node(pointed.under, {"farming:grapes_1", 0, 0});
  if (!qv::builtin::is_creative_enabled(server, who)) {
    stack.take_item(1);
    // Grapes do not go through place_seed and have no entry in the refill table, so the refill is
    // scheduled directly. In creative mode nothing is taken and no refill is needed.
    if (stack.empty()) schedule_refill(server, placer, "farming:grapes", 0.20);
  }
  return stack;
}

std::optional<ItemStack> place_trellis(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const std::string who = qv::builtin::player_name_of(server, placer);
  if (server.is_protected(pointed.above, who)) return std::nullopt;
  // Asks for soil level 2 or more in the node pointed at, while the trellis goes into the position
  // above it.
  if (server.registry().get_item_group(server.node_info(pointed.under).name, "soil") < 2) return std::nullopt;
  // The node over the trellis must be air. If the map has no node to report there, the test lets
  // the placing go on.
  auto up = server.map().get_node_or_none(pointed.above + Vec3s{0, 1, 0});
  if (up && up->content != qv::kContentAir) return std::nullopt;
  // The item is taken only after the node was really set, so a failed placing costs nothing.
  if (!server.set_node(pointed.above, {"farming:trellis", 0, 0})) return std::nullopt;
  if (!qv::builtin::is_creative_enabled(server, who)) stack.take_item(1);
  return stack;
}

}  // namespace

void init_grapes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  const qv::Box select = ctx.state<Farming>().select;
  reg.register_craftitem("farming:grapes", {.description = "Grapes",
                                            .inventory_image = "farming_grapes.png",
                                            .on_place = qv::builtin::passing_click(place_grapes),
                                            .on_use = qv::builtin::item_eat(2)});
  reg.register_node("farming:trellis",
                    {.description = "Trellis (place on soil before planting grapes)",
                     .inventory_image = "farming_trellis.png",
                     .groups = {{"snappy", 3}, {"flammable", 2}, {"attached_node", 1}, {"not_in_creative_inventory", 1}},
                     .sounds = default_::node_sound_leaves_defaults(),
                     .on_place = qv::builtin::passing_click(place_trellis),
                     .drawtype = "plantlike",
                     .tiles = {"farming_trellis.png"},
                     .paramtype = "light",
                     .walkable = false,
                     .buildable_to = true,
                     .sunlight_propagates = true,
                     .selection_box = {.type = "fixed", .fixed = {select}},
                     .visual_scale = 1.45f});
  for (int i = 1; i <= 8; ++i) {
    qv::Groups groups{{"snappy", 3}, {"flammable", i == 1 ? 3 : 2}, {"attached_node", 1},
                      {"not_in_creative_inventory", 1}};
    if (i > 1) groups["plant"] = 1;
    // Stages 1 to 7 carry the group that the registry walk and the backup pass look for; stage 8
    // is left out and ends the growth.
    if (i < 8) groups["growing"] = 1;
    // The trellis is listed for every stage, because planting consumed the trellis node and
    // digging the vine would otherwise lose it. "farming:grapes 3" is an item string with a count,
    // three grapes in one entry.
    const std::vector<catalogue::Entry> ripe = {
        {"farming:trellis"}, {"farming:grapes 3"}, {"farming:grapes", 2}, {"farming:grapes", 3}};
    reg.register_node("farming:grapes_" + std::to_string(i),
                      {.groups = std::move(groups),
                       .sounds = default_::node_sound_leaves_defaults(),
                       .drawtype = "plantlike",
                       .tiles = {"farming_grapes_" + std::to_string(i) + ".png"},
                       .paramtype = "light",
                       .walkable = false,
                       .buildable_to = true,
                       .sunlight_propagates = true,
                       .selection_box = {.type = "fixed", .fixed = {select}},
                       .visual_scale = 1.45f,
                       .drop = catalogue::drop_list(i == 8 ? ripe : std::vector<catalogue::Entry>{{"farming:trellis"}})});
  }
  // Having neither a stage number in its name nor the group growing, this node stays out of the
  // stage registry and gets no growth timer.
  reg.register_node("farming:grapebush",
                    {.groups = {{"snappy", 3}, {"flammable", 2}, {"plant", 1}, {"attached_node", 1},
                                {"not_in_creative_inventory", 1}},
                     .sounds = default_::node_sound_leaves_defaults(),
                     .drawtype = "plantlike",
                     .tiles = {"farming_grapebush.png"},
                     .paramtype = "light",
                     .walkable = false,
                     .buildable_to = true,
                     .sunlight_propagates = true,
                     .selection_box = {.type = "fixed", .fixed = {select}},
                     .waving = 1,
                     .drop = catalogue::drop_list({{"farming:grapes"}, {"farming:grapes", 2}, {"farming:grapes", 3}})});
  const std::string st = "default:stick";
  catalogue::register_crafts(ctx, {
      {.output = "dye:violet", .recipe = {{"farming:grapes"}}},
      {.output = "farming:trellis", .recipe = {{st, st, st}, {st, st, st}, {st, st, st}}},
      {.type = qv::CraftType::Fuel, .input = "farming:trellis", .burntime = 15},
  });
}

}  // namespace ashenvael::farming
