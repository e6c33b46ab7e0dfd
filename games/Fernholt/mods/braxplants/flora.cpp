// The ground plants: flowers, shrubs, wild food, honey, their aliases and the flora spread.
#include "builtin/game/item.h"
#include "engine/world/search.h"
#include "games/Fernholt/mods/braxplants/braxplants.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxplants {

namespace {

using qv::NodeDef;
using namespace fernholt::default_;

// A failed registration is logged with its reason and start-up carries on, so one bad row costs
// its own node and not the rest of the table.
void report(qv::ModContext& ctx, const qv::RegResult& r) {
  if (!r) ctx.server().log().error("braxplants: " + r.error);
}

// The part after the colon becomes the file name: `braxplants:iris` gives `braxplants_iris.png`. A
// name with no colon is used whole, because `npos + 1` wraps round to 0.
std::string image_of(const std::string& name) { return "braxplants_" + name.substr(name.find(':') + 1) + ".png"; }

// A drop list row: items taken with chance 1 in rarity.
qv::Drop drops(int max, std::vector<qv::DropItem> items) {
  qv::Drop d;
  d.max_items = max;
  d.items = std::move(items);
  return d;
}

// The maximum of 1 makes the two entries exclusive: a dig gives honey (1 in 20, so 5%) or the
// plant itself, never both. The certain entry stands last as the fallback.
qv::Drop honey_or_self(const std::string& self) {
  return drops(1, {{.items = {"braxplants:honey"}, .rarity = 20}, {.items = {self}}});
}

// Shared base of the flowers, the plant-shaped wild food, the brambles and the pilinehtar. One
// image, derived from the name, serves as tile, inventory and wield image. Callers change the
// returned definition afterwards, so drops and odd images are set there. The `flora` group given
// here is what the spread handler selects on and counts.
NodeDef plant_form(const std::string& name, const char* description, uint8_t shape, qv::Groups extra, qv::Box box) {
  const std::string image = image_of(name);
  NodeDef d{.description = description ? description : "",
            .inventory_image = image,
            .wield_image = image,
            .groups = {{"snappy", 3}, {"flammable", 2}, {"flora", 1}, {"attached_node", 1}},
            .sounds = node_sound_leaves_defaults(),
            .drawtype = "plantlike",
            .tiles = {image},
            .paramtype = "light",
            .paramtype2 = "meshoptions",
            .place_param2 = shape,
            .has_place_param2 = true,
            .walkable = false,
            .buildable_to = true,
            .sunlight_propagates = true,
            .selection_box = {.type = "fixed", .fixed = {box}},
            .waving = 1};
  // Assigning by key lets a caller replace a base group as well as add one: passing `flammable`
  // would overwrite the 2 above.
  for (auto& [g, v] : extra) d.groups[g] = v;
  return d;
}

constexpr qv::Box kFlowerBox{-0.15f, -0.5f, -0.15f, 0.15f, 0.2f, 0.15f};

// The null pointers are meaningful: `flower_def` and `plant_form` test for them before building
// any string, which must not be done from null.
struct FlowerRow {
  const char* name;
  const char* description;  // none for asphodel and elanor
  const char* colour;       // none for athelas
  // Handed to `plant_form` as the param2 a placed flower gets; with `meshoptions` it selects the
  // plant's mesh.
  uint8_t shape;
};

constexpr FlowerRow kFlowers[] = {
    {"braxplants:athelas", "Athelas", nullptr, 2},     {"braxplants:anemones", "Anemones", "blue", 40},
    {"braxplants:asphodel", nullptr, "white", 40},     {"braxplants:eglantive", "Eglantive", "pink", 40},
    {"braxplants:elanor", nullptr, "yellow", 10},      {"braxplants:iris", "Iris", "yellow", 40},
    {"braxplants:lissuin", "Lissuin", "pink", 41},     {"braxplants:mallos", "Mallos", "yellow", 42},
    {"braxplants:niphredil", "Niphredil", "brown", 8}, {"braxplants:seregon", "Seregon", "red", 40},
};

NodeDef flower_def(const FlowerRow& row) {
  const std::string name = row.name;
  qv::Groups extra;
  // Without a colour the node gets neither `flower` nor a `color_` group, so athelas is plain
  // flora. Iris, for one, gets `flower` and `color_yellow`.
  if (row.colour) extra = {{"flower", 1}, {std::string("color_") + row.colour, 1}};
  NodeDef d = plant_form(name, row.description, row.shape, extra, kFlowerBox);
  if (name == "braxplants:asphodel") d.inventory_image = d.wield_image = "";
  // Athelas gives the farming item rather than its own node: one for certain and a second at 1 in
  // 5. Seregon allows two entries, so its honey comes on top of the flower; for the others honey
  // takes the flower's place.
  if (name == "braxplants:athelas")
    d.drop = drops(3, {{.items = {"braxfarming:athelas"}}, {.items = {"braxfarming:athelas"}, .rarity = 5}});
  else if (name == "braxplants:seregon")
    d.drop = drops(2, {{.items = {name}}, {.items = {"braxplants:honey"}, .rarity = 20}});
  else
    d.drop = honey_or_self(name);
  return d;
}

constexpr const char* kBaseFlowers[] = {"flowers:dandelion_white",
                                        "flowers:dandelion_yellow",
                                        "flowers:geranium",
                                        "flowers:tulip",
                                        "flowers:rose",
                                        "flowers:viola"};

// Each entry yields one more of the crop, with its chance.
qv::Drop crop_drops(const char* crop, std::vector<int> rarities, int max = 3) {
  // The crop itself is certain and the rarities add to it. With {5, 10} a dig gives 1 to 3 items,
  // on average 1 + 0.2 + 0.1 = 1.3. A list of more than two rarities needs a larger `max`, or the
  // limit cuts it short.
  std::vector<qv::DropItem> items{{.items = {crop}}};
  for (int r : rarities) items.push_back({.items = {crop}, .rarity = r});
  return drops(max, std::move(items));
}

struct WildRow {
  const char* name;
  const char* description;
  int shape;  // -1: a block turned by param2
  qv::Drop drop;
  // Read for the block form alone, so a row with shape -1 must set both images.
  const char* top = nullptr;
  const char* side = nullptr;
};

std::vector<WildRow> wild_food() {
  qv::Drop corn = crop_drops("braxfarming:corn", {5});
  // Added to the certain ear and the 1 in 5 extra, this makes three entries, which just fits the
  // maximum of 3. The best dig gives 1 + 1 + 9 = 11 corn.
  corn.items.push_back({.items = {"braxfarming:corn 9"}, .rarity = 10});
  // Counts add up across entries: 3 melons at least, and 3 + 6 + 6 = 15 when both chances hit.
  qv::Drop melon = drops(3, {{.items = {"braxfarming:melon 3"}},
                             {.items = {"braxfarming:melon 6"}, .rarity = 3},
                             {.items = {"braxfarming:melon 6"}, .rarity = 8}});
  // Ten entries share a maximum of 5, so unlike in the crop lists the limit can cut off a lucky
  // dig. The brown mushroom is the one certain entry.
  qv::Drop mushroom = drops(5, {{.items = {"braxfarming:brown_mushroom"}},
                                {.items = {"braxfarming:red_mushroom"}, .rarity = 5},
                                {.items = {"braxfarming:blue_mushroom"}, .rarity = 10},
                                {.items = {"braxfarming:green_mushroom"}, .rarity = 20},
                                {.items = {"braxfarming:white_mushroom"}, .rarity = 20},
                                {.items = {"braxfarming:brown_mushroom_spore"}, .rarity = 5},
                                {.items = {"braxfarming:red_mushroom_spore"}, .rarity = 10},
                                {.items = {"braxfarming:blue_mushroom_spore"}, .rarity = 20},
                                {.items = {"braxfarming:green_mushroom_spore"}, .rarity = 20},
                                {.items = {"braxfarming:white_mushroom_spore"}, .rarity = 20}});
  return {
      {"braxplants:barley_wild", "Wild Barley", 3, crop_drops("braxfarming:barley", {5, 10})},
      {"braxplants:berries_wild", "Wild Berries", 34, crop_drops("braxfarming:berries", {5, 10})},
      {"braxplants:corn_wild", "Wild Corn plant", 3, corn},
      {"braxplants:cabbage_wild", "Wild Cabbage", -1, crop_drops("braxfarming:cabbage", {5, 10}),
       "braxfarming_cabbage_top.png", "braxfarming_cabbage_side.png"},
      {"braxplants:melon_wild", "Wild Melon", -1, melon, "braxfarming_melon_top.png", "braxfarming_melon_side.png"},
      {"braxplants:mushroom_wild", "Mushroom Wild", 9, mushroom},
      {"braxplants:pipeweed_wild", "Pipeweed Wild", 34, crop_drops("braxfarming:pipeweed", {5, 10})},
      {"braxplants:potato_wild", "Potato Wild", 40, crop_drops("braxfarming:potato", {5, 10})},
      {"braxplants:tomatoes_wild", "Wild Tomatoes", 10, crop_drops("braxfarming:tomatoes", {5, 10})},
      {"braxplants:turnips_wild", "Wild Turnips", 40, crop_drops("braxfarming:turnips", {10, 5})},
  };
}

NodeDef wild_def(const WildRow& row) {
  // The sign has to be tested before the cast: -1 as `uint8_t` would turn into 255 and pass for a
  // mesh shape.
  if (row.shape >= 0) {
    NodeDef d = plant_form(row.name, row.description, static_cast<uint8_t>(row.shape), {}, kFlowerBox);
    if (std::string_view(row.name) == "braxplants:barley_wild") {
      // Barley borrows a farming image in all three places where `plant_form` had put one derived
      // from the node's name.
      d.tiles = {"braxfarming_barley_3.png"};
      d.inventory_image = d.wield_image = "braxfarming_barley_3.png";
    }
    d.drop = row.drop;
    return d;
  }
  // The block form lacks `attached_node`, `buildable_to` and `walkable = false`, which the plant
  // form sets. It still counts as `flora`, so the spread handler picks it up too.
  return {.description = row.description,
          .groups = {{"snappy", 3}, {"flammable", 2}, {"flora", 1}},
          .sounds = node_sound_leaves_defaults(),
          .on_place = qv::builtin::passing_click(
              [](Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
                return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
              }),
          .tiles = {row.top, row.top, row.side},
          .paramtype = "light",
          .paramtype2 = "facedir",
          .sunlight_propagates = true,
          .drop = row.drop};
}

// ---- the flora spread ----
constexpr int kSpreadReach = 4;
// The count below includes the plant itself, so two neighbours still allow a seed and a third one
// stops it.
constexpr int kCrowd = 3;
constexpr int kSpreadLight = 13;

// One handler run for one plant, leading to at most one seed. The checks go from the plant's own
// cell to the 9 × 9 × 9 box around it and then to the chosen cell, so the three box searches are
// skipped when ground or light already rules the plant out.
void spread(Server& s, Vec3s pos, const qv::NodeInfo& node) {
  const std::string below = s.node_info(pos - Vec3s{0, 1, 0}).name;
  if (below == "default:desert_sand")
    s.set_node(pos, {"braxplants:brambles_of_mordor", 0, 0});
  else if (below != "default:dirt_with_grass")
    return;  // regional grass is neither: nothing spreads there
  // The light is empty when it can't be read; that ends the run just as darkness does. Exactly 13
  // is enough.
  const auto light = s.map().get_node_light(pos, s.time_of_day());
  if (!light || *light < kSpreadLight) return;
  const Vec3s r{kSpreadReach, kSpreadReach, kSpreadReach};
  // A single `flora_block` node anywhere in the box stops the spread.
  if (!qv::find_nodes_in_area(s.map(), pos - r, pos + r, {"group:flora_block"}).positions.empty()) return;
  if (qv::find_nodes_in_area(s.map(), pos - r, pos + r, {"group:flora"}).positions.size() > kCrowd) return;
  const auto grass = qv::find_nodes_in_area(s.map(), pos - r, pos + r, {"default:dirt_with_grass"}).positions;
  // Needed before the draw, which would otherwise be asked for a number from 1 to 0. It can happen
  // over desert sand; over grass the ground below the plant is itself a match.
  if (grass.empty()) return;
  const Vec3s seed =
      grass[static_cast<size_t>(random_whole(s, 1, static_cast<int>(grass.size())) - 1)] + Vec3s{0, 1, 0};
  // The seed cell is up to four nodes away to the side and up to five above, so its light is read
  // separately from the plant's.
  const auto seed_light = s.map().get_node_light(seed, s.time_of_day());
  if (!seed_light || *seed_light < kSpreadLight) return;
  // The draw isn't repeated: if the cell above the chosen grass is taken, perhaps by this very
  // plant, nothing is set. The name comes from `node`, read before any change to brambles.
  if (s.node_info(seed).name == "air") s.set_node(seed, {node.name, 0, 0});
}

}  // namespace

void init_wild_food(qv::ModContext& ctx) {
  for (const WildRow& row : wild_food()) report(ctx, ctx.registry().register_node(row.name, wild_def(row)));
}

void init_flowers(qv::ModContext& ctx) {
  for (const FlowerRow& row : kFlowers) report(ctx, ctx.registry().register_node(row.name, flower_def(row)));
  // The override replaces just the drop list of nodes that must already be registered. The lambda
  // copies the pointer `f`, which points to a string literal and so stays valid.
  for (const char* f : kBaseFlowers)
    report(ctx, ctx.registry().override_item(f, [f](qv::ItemDef& d) { d.drop = honey_or_self(f); }));
  for (const FlowerRow& row : kFlowers)
    if (std::string_view(row.name) != "braxplants:athelas")
      ctx.registry().register_alias(std::string(row.name) + "_fake", row.name);
}

void init_ground_plants(qv::ModContext& ctx) {
  NodeDef brambles = plant_form("braxplants:brambles_of_mordor", "Brambles Of Mordor", 42,
                                {{"flower", 1}, {"color_grey", 1}}, {-0.5f, -0.5f, -0.5f, 0.5f, -0.3f, 0.5f});
  NodeDef pilinehtar = plant_form("braxplants:pilinehtar", "Pilinehtar", 2, {{"flower", 1}, {"color_green", 1}},
                                  {-0.3f, -0.5f, -0.3f, 0.3f, 0.27f, 0.3f});
  report(ctx, ctx.registry().register_node("braxplants:brambles_of_mordor", brambles));
  report(ctx, ctx.registry().register_node("braxplants:pilinehtar", pilinehtar));
  for (const char* n : {"braxplants:brambles_of_mordor", "braxplants:pilinehtar"})
    ctx.registry().register_alias(std::string(n) + "_fake", n);
  // The neighbour list names the same two grounds that `spread` tests below the plant, so a new
  // ground has to be added in both places.
  ctx.server().register_periodic_handler(
      {.label = "Flora spread",
       .nodenames = {"group:flora"},
       .neighbors = {"default:dirt_with_grass", "default:desert_sand"},
       .interval = 50,
       .chance = 25,
       .draw_gaps = true,
       .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) { spread(s, pos, node); }});
  // The flower drop lists refer to honey by this name, so renaming it means changing
  // `honey_or_self` and the seregon row as well.
  report(ctx, ctx.registry().register_craftitem("braxplants:honey", {.description = "Honey",
                                                                     .inventory_image = "braxplants_honey.png",
                                                                     .on_use = qv::builtin::item_eat(1)}));
}

}  // namespace fernholt::braxplants
