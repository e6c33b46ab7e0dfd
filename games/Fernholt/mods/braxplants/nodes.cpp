// The tree materials, Lorien grass, the fireflies node and the firefly spawning.
#include "builtin/game/item.h"
#include "engine/world/search.h"
#include "games/Fernholt/mods/braxplants/braxplants.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/stairs/stairs.h"

namespace fernholt::braxplants {

namespace {

using qv::NodeDef;
using namespace fernholt::default_;

// Works on any name with a colon: `braxplants:plum` gives `braxplants_plum.png`. The prefix is
// fixed, so the part before the colon has no effect.
std::string image_of(const std::string& name) { return "braxplants_" + name.substr(name.find(':') + 1) + ".png"; }

// Logs the reason and returns, so the tables below go on registering after a failed row.
void report(qv::ModContext& ctx, const qv::RegResult& r) {
  if (!r) ctx.server().log().error("braxplants: " + r.error);
}

// Fruits a player places are marked so leaf decay leaves them; placed leaves decay as generated ones.
bool mark_placed(Server& s, Vec3s pos, qv::ObjectHandle placer, const qv::ItemStack&, const qv::PointedThing&) {
  // With no player behind the placing, the node keeps its param2 and so stays subject to leaf
  // decay.
  if (!s.objects().get_player(placer)) return false;
  // The node is read back and written whole, so its name and param1 survive and param2 alone
  // changes.
  qv::NodeInfo n = s.node_info(pos);
  n.param2 = 1;
  s.set_node(pos, n);
  return false;
}

// With one item at most, a leaf gives its sapling (1 in 20, so 5%) or itself. `leaf_def` uses this
// as the default and replaces it for the leaves with special drops.
qv::Drop sapling_or_self(const std::string& sapling, const std::string& self) {
  qv::Drop d;
  d.max_items = 1;
  d.items = {{.items = {sapling}, .rarity = 20}, {.items = {self}}};
  return d;
}

struct LeafRow {
  const char* name;
  const char* description;
  // Null means no sapling drop is set, as for the rowan berries. Two leaves may share a sapling:
  // the culumalda leaf and its yellow flowers do.
  const char* sapling;
};

constexpr LeafRow kLeaves[] = {
    {"braxplants:alderleaf", "Alder Leaf", "braxplants:aldersapling"},
    {"braxplants:appleleaf", "Apple Leaf", "braxplants:applesapling"},
    {"braxplants:birchleaf", "Birch Leaf", "braxplants:birchsapling"},
    {"braxplants:beechleaf", "Beech Leaf", "braxplants:beechsapling"},
    {"braxplants:culumaldaleaf", "Culumalda Leaf", "braxplants:culumaldasapling"},
    {"braxplants:yellowflowers", "Yellow Flowers on Culumalda Leaf", "braxplants:culumaldasapling"},
    {"braxplants:elmleaf", "Elm Leaf", "braxplants:elmsapling"},
    {"braxplants:firleaf", "Fir Leaf", "braxplants:firsapling"},
    {"braxplants:lebethronleaf", "Lebethron Leaf", "braxplants:lebethronsapling"},
    {"braxplants:mallornleaf", "Mallorn Leaf", "braxplants:mallornsapling"},
    {"braxplants:pineleaf", "Pine Leaf", "braxplants:pinesapling"},
    {"braxplants:plumleaf", "Plum Leaf", "braxplants:plumsapling"},
    {"braxplants:rowanleaf", "Rowan Leaf", "braxplants:rowansapling"},
    {"braxplants:rowanberry", "Rowan Leaf with Berries", nullptr},
    {"braxplants:whiteleaf", "White Leaf", "braxplants:whitesapling"},
    {"braxplants:yavannamireleaf", "Yavannamire Leaf", "braxplants:yavannamiresapling"},
    {"braxplants:mirkleaf", "Mirkwood Leaves", "braxplants:mirksapling"},
};

// Builds the common leaf first and then applies the exceptions by name. The order matters: the
// drop exceptions must follow the general sapling rule, which would otherwise overwrite them.
NodeDef leaf_def(const LeafRow& row) {
  const std::string name = row.name;
  NodeDef d{.description = row.description,
            .groups = {{"snappy", 3}, {"leafdecay", 3}, {"flammable", 2}, {"leaves", 1}},
            .sounds = node_sound_leaves_defaults(),
            .drawtype = "allfaces_optional",
            .tiles = {image_of(name)},
            .paramtype = "light",
            .is_ground_content = true,
            .visual_scale = 1.3f,
            .waving = 1};
  if (row.sapling) d.drop = sapling_or_self(row.sapling, name);
  // The whole group list is replaced, so beech leaves carry neither `leafdecay` nor `leaves`: they
  // don't decay and a `group:leaves` search misses them.
  if (name == "braxplants:beechleaf") d.groups = {{"snappy", 3}, {"flammable", 2}};
  if (name == "braxplants:yellowflowers") {
    // The list is cleared because `sapling_or_self` has already filled it. Three entries fit the
    // maximum of 3, so a dig gives the plain leaf and the flowers, plus a sapling at 1 in 20.
    d.drop = {};
    d.drop.max_items = 3;
    d.drop.items = {{.items = {"braxplants:culumaldaleaf"}}, {.items = {row.sapling}, .rarity = 20}, {.items = {name}}};
  }
  if (name == "braxplants:rowanleaf") {
    // Again one item at most: a sapling at 1 in 20, berries at 1 in 200, or the leaf itself as the
    // certain last entry.
    d.drop = {};
    d.drop.max_items = 1;
    d.drop.items = {{.items = {row.sapling}, .rarity = 20}, {.items = {"braxfarming:berries"}, .rarity = 200}, {.items = {name}}};
  }
  if (name == "braxplants:rowanberry") {
    // The berries are drawn over the rowan leaf image, so a change to that image shows here too.
    // Both drops are certain and the maximum is 2: a dig yields the plain leaf and the berries,
    // not this node.
    d.tiles = {"braxplants_rowanleaf.png^braxplants_rowanberry.png"};
    d.drop.max_items = 2;
    d.drop.items = {{.items = {"braxplants:rowanleaf"}}, {.items = {"braxfarming:berries"}}};
  }
  if (name == "braxplants:mirkleaf") d.is_ground_content = false;
  return d;
}

struct TrunkRow {
  const char* name;
  const char* description;
  int choppy;
  // For the two growers this differs from `name`: they pass the plain trunk they belong to, and
  // `trunk_def` also makes it their drop.
  const char* passes;  // the trunk name dig_tree is given
  // Both go unchanged to `dig_tree`. The giant mallorn has the largest pair, 30 and 5, against 10
  // to 13 and 1 to 3 for the other trunks.
  int height, radius;
  const char* images;  // the trunk whose images it shows
  bool post = false;   // the young mallorn's thin post
  // Adds the `sapling` group, hides the node from the creative inventory and makes it drop the
  // plain trunk.
  bool grower = false;
};

constexpr TrunkRow kTrunks[] = {
    {"braxplants:pinetree", "Pine Tree", 3, "braxplants:pinetree", 13, 2, "braxplants:pinetree"},
    {"braxplants:birchtree", "Birch Tree", 3, "braxplants:birchtree", 12, 3, "braxplants:birchtree"},
    {"braxplants:aldertree", "Alder Tree", 2, "braxplants:aldertree", 10, 2, "braxplants:aldertree"},
    {"braxplants:lebethrontree", "Lebethron Tree", 1, "braxplants:lebethrontree", 10, 2, "braxplants:lebethrontree"},
    {"braxplants:mallorntree", "Mallorn Tree", 1, "braxplants:mallorntree", 30, 5, "braxplants:mallorntree"},
    {"braxplants:mallorntree_young", "Young Mallorn Trunk", 1, "braxplants:mallorntree_young", 10, 1,
     "braxplants:mallorntree", true},
    {"braxplants:mallorntree_young_grower", "Young Mallorn Trunk", 1, "braxplants:mallorntree_young", 10, 1,
     "braxplants:mallorntree", true, true},
    {"braxplants:mallorntree_grower", "Mallorn Tree", 1, "braxplants:mallorntree", 30, 5, "braxplants:mallorntree",
     false, true},
};

NodeDef trunk_def(const TrunkRow& row) {
  // Cuts off the 11 characters of `braxplants:`, so `braxplants:pinetree` becomes `pinetree`. The
  // `images` field must therefore always carry that prefix.
  const std::string base = std::string(row.images).substr(11);
  // Lebethron has its own top image but borrows the side of the default tree. `register_woods`
  // makes the same choice for its stairs and must be kept in step.
  const std::string side = base == "lebethrontree" ? "default_tree.png" : "braxplants_" + base + ".png";
  NodeDef d{.description = row.description,
            .groups = {{"tree", 1}, {"choppy", row.choppy}, {"flammable", 2}},
            .sounds = node_sound_wood_defaults(),
            .on_place = qv::builtin::passing_click([](Server& s, qv::ItemStack st, qv::ObjectHandle p, const qv::PointedThing& pt) {
              return qv::builtin::rotate_and_place(s, std::move(st), p, pt);
            }),
            .tiles = {"braxplants_" + base + "_top.png", "braxplants_" + base + "_top.png", side},
            .paramtype2 = "facedir",
            .is_ground_content = false,
            .on_dig = [passes = std::string(row.passes), h = row.height, r = row.radius](
                          Server& s, Vec3s pos, const qv::NodeInfo& node, qv::ObjectHandle digger) {
              dig_tree(s, pos, node, passes, digger, h, r);
              return true;
            }};
  if (row.grower) {
    d.groups["not_in_creative_inventory"] = 1;
    d.groups["sapling"] = 1;
    // Digging a grower gives the ordinary trunk, so the grower itself doesn't end up in an
    // inventory that way.
    d.drop = row.passes;
  }
  if (row.post) {
    d.drawtype = "nodebox";
    d.paramtype = "light";
    // Two crossed boxes, each 0.25 by 0.375 of a node across, form a post with notched corners. It
    // fills the full height, so stacked posts join without a gap.
    d.node_box = {.type = "fixed",
                  .fixed = {qv::Box{-0.125f, -0.5f, -0.1875f, 0.125f, 0.5f, 0.1875f},
                            qv::Box{-0.1875f, -0.5f, -0.125f, 0.1875f, 0.5f, 0.125f}}};
  }
  return d;
}

// The name gives the image through `image_of`, and the leaf table refers to these names as drops,
// so a renamed sapling needs a new image and a new leaf row.
constexpr const char* kSaplings[][2] = {
    {"braxplants:aldersapling", "Alder Sapling"},         {"braxplants:applesapling", "Apple Tree Sapling"},
    {"braxplants:birchsapling", "Birch Sapling"},         {"braxplants:beechsapling", "Beech Sapling"},
    {"braxplants:culumaldasapling", "Culumalda Sapling"}, {"braxplants:elmsapling", "Elm Sapling"},
    {"braxplants:firsapling", "Fir Sapling"},             {"braxplants:lebethronsapling", "Lebethron Sapling"},
    {"braxplants:mallornsapling", "Mallorn Sapling"},     {"braxplants:pinesapling", "Pine Sapling"},
    {"braxplants:plumsapling", "Plum Tree Sapling"},      {"braxplants:rowansapling", "Rowan Sapling"},
    {"braxplants:whitesapling", "White Tree Sapling"},    {"braxplants:yavannamiresapling", "Yavannamire Sapling"},
    {"braxplants:mirksapling", "Mirkwood Sapling"},
};

NodeDef sapling_def(const char* name, const char* description) {
  const std::string image = image_of(name);
  return {.description = description,
          .inventory_image = image,
          .wield_image = image,
          .groups = {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", 2}, {"sapling", 1}},
          .sounds = node_sound_defaults(),
          .drawtype = "plantlike",
          .tiles = {image},
          .paramtype = "light",
          .walkable = false,
          .visual_scale = 1.0f};
}

// Fruits share the `leafdecay` distance of 3 with the leaves and add `leafdecay_drop`.
// `mark_placed` is what sets a player's fruit apart from a grown one. `eat` is passed to
// `item_eat`: 2 for the plum, 4 for the yavannamire fruit.
NodeDef fruit_def(const char* name, const char* description, int eat) {
  const std::string image = image_of(name);
  return {.description = description,
          .inventory_image = image,
          .groups = {{"fleshy", 3}, {"dig_immediate", 3}, {"flammable", 2}, {"leafdecay", 3}, {"leafdecay_drop", 1}},
          .sounds = node_sound_leaves_defaults(),
          .on_use = qv::builtin::item_eat(eat),
          .drawtype = "plantlike",
          .tiles = {image},
          .paramtype = "light",
          .walkable = false,
          .sunlight_propagates = true,
          .selection_box = {.type = "fixed", .fixed = {qv::Box{-0.2f, -0.5f, -0.2f, 0.2f, 0.0f, 0.2f}}},
          .after_place_node = mark_placed};
}

struct WoodRow {
  // Joined with `wood` and `tree` to name the stairs, and with `tree` to find the trunk images:
  // `birch` leads to `braxplants_birchtree_top.png`. It must match the trunk's name.
  const char* sub;
  const char* planks;
  const char* planks_desc;
  int choppy;
  const char* trunk;
  const char* wood_stair;
  const char* wood_slab;
  const char* tree_stair;
  const char* tree_slab;
};

constexpr WoodRow kWoods[] = {
    {"birch", "braxplants:birchwood", "Birch Planks", 3, "braxplants:birchtree", "Birch Wood Stair", "Birch Wood Slab",
     "Birch Tree Stair", "Birch Tree Slab"},
    {"pine", "braxplants:pinewood", "Pine Planks", 3, "braxplants:pinetree", "Pine Wood Stair", "Pine Wood Slab",
     "Pine Tree Stair", "Pine Tree Slab"},
    {"alder", "braxplants:alderwood", "Alder Planks", 2, "braxplants:aldertree", "Alder Wood Stair", "Alder Wood Slab",
     "Alder Tree Stair", "Alder Tree Slab"},
    {"lebethron", "braxplants:lebethronwood", "Lebethron Planks", 1, "braxplants:lebethrontree",
     "Lebethron Wood Stair", "Lebethron Wood Slab", "Lebethron Tree Stair", "Lebethron Tree Slab"},
    {"mallorn", "braxplants:mallornwood", "Mallorn Planks", 1, "braxplants:mallorntree", "Mallorn Wood Stair",
     "Mallorn Wood Slab", "Mallorn Tree Stair", "Mallorn Tree Slab"},
};

// Runs after the trunks are registered, since the recipes and the tree stairs build on them. The
// first loop finishes all planks before the second one makes stairs and slabs from them.
void register_woods(qv::ModContext& ctx) {
  for (const WoodRow& w : kWoods) {
    report(ctx, ctx.registry().register_node(w.planks, {.description = w.planks_desc,
                                                        .groups = {{"choppy", w.choppy}, {"flammable", 3}, {"wood", 1}},
                                                        .sounds = node_sound_wood_defaults(),
                                                        .tiles = {image_of(w.planks)}}));
    // One trunk in a one-cell recipe gives four planks, whatever the wood.
    ctx.server().crafts().register_craft({.output = std::string(w.planks) + " 4", .recipe = {{w.trunk}}}, ctx.mod_name());
  }
  // The young mallorn's thin trunk gets its own recipe, worth half a full trunk: 2 planks instead
  // of 4. It has no row in the table, so the loop above doesn't cover it.
  ctx.server().crafts().register_craft(
      {.output = "braxplants:mallornwood 2", .recipe = {{"braxplants:mallorntree_young"}}}, ctx.mod_name());
  const qv::NodeSounds wood = node_sound_wood_defaults();
  for (const WoodRow& w : kWoods) {
    const std::string sub = w.sub;
    const std::string trunk_img = "braxplants_" + sub + "tree";
    const std::string side = sub == "lebethron" ? "default_tree.png" : trunk_img + ".png";
    stairs::register_stair_and_slab(ctx.server(), sub + "wood", w.planks, {{"choppy", w.choppy}, {"flammable", 3}},
                                    {image_of(w.planks)}, w.wood_stair, w.wood_slab, wood);
    // The six tiles are the top image twice, three sides and last a separate stair image. Trunk
    // pieces keep the trunk's flammability of 2, while the plank pieces above burn like planks, at
    // 3.
    stairs::register_stair_and_slab(ctx.server(), sub + "tree", w.trunk, {{"choppy", w.choppy}, {"flammable", 2}},
                                    {trunk_img + "_top.png", trunk_img + "_top.png", side, side, side,
                                     trunk_img + "_stair.png"},
                                    w.tree_stair, w.tree_slab, wood);
  }
}

// ---- Lorien grass ----
constexpr int kLorienGrassKinds = 4;

std::optional<qv::ItemStack> place_lorien_grass(Server& s, qv::ItemStack stack, qv::ObjectHandle placer,
                                                const qv::PointedThing& pt) {
  // The player holds kind 1, but a random kind is placed. The held count is therefore kept aside
  // and the placing is done with a separate stack of one.
  const int held = stack.count;
  qv::ItemStack one("braxplants:lorien_grass_" + std::to_string(random_whole(s, 1, kLorienGrassKinds)));
  auto left = qv::builtin::item_place_node(s, one, placer, pt, 40);
  // The single item is gone exactly when the placing used it up. An empty result or a leftover
  // item counts as not used, so the player keeps the full count.
  const bool used = left && left->empty();
  // The stack is rebuilt as kind 1, so the random kind never reaches the hand. From 5 held, 4 come
  // back after a use and 5 otherwise.
  return qv::ItemStack("braxplants:lorien_grass_1", used ? held - 1 : held);
}

void register_lorien_grass(qv::ModContext& ctx) {
  // The loop and the random draw share the constant, so a fifth kind needs just the higher number
  // and an image `braxplants_lorien_grass_5.png`.
  for (int k = 1; k <= kLorienGrassKinds; ++k) {
    const std::string name = "braxplants:lorien_grass_" + std::to_string(k);
    NodeDef d{.description = "Lorien Grass",
              .groups = {{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}},
              .sounds = node_sound_leaves_defaults(),
              .drawtype = "plantlike",
              .tiles = {image_of(name)},
              .paramtype = "light",
              .paramtype2 = "meshoptions",
              .walkable = false,
              .buildable_to = true,
              .sunlight_propagates = true,
              .selection_box = {.type = "fixed", .fixed = {qv::Box{-0.5f, -0.5f, -0.5f, 0.5f, -0.3125f, 0.5f}}},
              .waving = 1};
    // Kind 1 stands for all of them in the inventory. It shows the image of kind 3 there and is
    // the one whose placing draws a random kind; the others are hidden and drop kind 1, so dug
    // grass stacks together.
    if (k == 1) {
      d.inventory_image = d.wield_image = "braxplants_lorien_grass_3.png";
      d.on_place = qv::builtin::passing_click(place_lorien_grass);
    } else {
      d.groups["not_in_creative_inventory"] = 1;
      d.drop = "braxplants:lorien_grass_1";
    }
    report(ctx, ctx.registry().register_node(name, d));
  }
}

// ---- fireflies ----
constexpr float kNightFrom = 0.74f, kNightTo = 0.22f;

void spawn_fireflies(Server& s, Vec3s pos) {
  const float t = s.time_of_day();
  // Night runs across midnight, where the time wraps to 0, so the two limits are joined by "or":
  // 0.9 and 0.1 pass, 0.5 doesn't. As a share of 24 hours the limits are about 17:46 and 05:17,
  // both exclusive.
  if (!(t > kNightFrom || t < kNightTo)) return;
  // One fireflies node within 3 nodes is enough to refuse another, which keeps the swarms apart
  // however many flowers grow there.
  if (qv::find_node_near(s.map(), pos, 3, {"braxplants:fireflies"}, true)) return;
  s.set_node(pos, {"braxplants:fireflies", 0, 0});
}

void register_fireflies(qv::ModContext& ctx) {
  qv::Tile tile("braxplants_fireflies.png");
  tile.animation = qv::TileAnimation::vertical_frames(2);
  report(ctx, ctx.registry().register_node("braxplants:fireflies", {.description = "Fireflies",
                                                                    .light_source = 8,
                                                                    .drawtype = "glasslike",
                                                                    .tiles = {tile},
                                                                    .paramtype = "light",
                                                                    .walkable = false,
                                                                    .buildable_to = true,
                                                                    .alpha = 100,
                                                                    .drop = ""}));
  // The handler limits the cell to air next to elanor or niphredil, and `spawn_fireflies` relies
  // on that: it sets its node without looking at what is there.
  ctx.server().register_periodic_handler({.label = "Fireflies", .nodenames = {"air"},
                                          .neighbors = {"braxplants:elanor", "braxplants:niphredil"},
                                          .interval = 15, .chance = 600, .chance_first = true, .from_neighbors = true,
                                          .draw_gaps = true,
                                          .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                            spawn_fireflies(s, pos);
                                          }});
}

}  // namespace

// The order matters for the woods, whose recipes and stairs use the trunks registered before them.
// Leaf and fruit rows merely name other items in their drops.
void init_nodes(qv::ModContext& ctx) {
  for (const LeafRow& row : kLeaves) report(ctx, ctx.registry().register_node(row.name, leaf_def(row)));
  // Lets the name `braxmapgen:mirkleaves` resolve to the leaf registered just above.
  ctx.registry().register_alias("braxmapgen:mirkleaves", "braxplants:mirkleaf");
  for (const TrunkRow& row : kTrunks) report(ctx, ctx.registry().register_node(row.name, trunk_def(row)));
  for (const auto& s : kSaplings) report(ctx, ctx.registry().register_node(s[0], sapling_def(s[0], s[1])));
  report(ctx, ctx.registry().register_node("braxplants:plum", fruit_def("braxplants:plum", "Plum", 2)));
  report(ctx, ctx.registry().register_node("braxplants:yavannamirefruit",
                                           fruit_def("braxplants:yavannamirefruit", "Yavannamire Fruit", 4)));
  register_woods(ctx);
  register_lorien_grass(ctx);
  register_fireflies(ctx);
}

}  // namespace fernholt::braxplants
