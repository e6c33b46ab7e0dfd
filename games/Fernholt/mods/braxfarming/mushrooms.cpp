// Mushrooms on decaying wood: the fertiliser that rots a trunk top, spores planted on it, growth
// in the dark, and the spread of ripening mushrooms onto neighbouring trunks.
#include "builtin/game/crops.h"
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxfarming/braxfarming.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxfarming {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

// Registers decaying wood, the fertiliser that makes it, and for each row of kMushrooms a spore,
// four growth stages and the picked mushroom. The fertiliser turns a trunk into kDecay, spores put
// stage 1 on it, and periodic handlers then call grow to step the plant up to stage 4. A stage 3
// mushroom also has a spread handler, which sets new stage 3 mushrooms on nearby trunks. The
// spread draws its offsets from the SpreadSequence kept in the server's state, which is reset
// before the handlers are registered.
constexpr uint8_t kShape = 9;
constexpr const char* kDecay = "braxfarming:decay_tree";
constexpr const char* kTree = "default:tree";
constexpr int kDarkest = 8;  // growth wants light of this or less

struct MushroomRow {
  const char* colour;
  // Decides whether the picked mushroom can stand in the world as a node or is a plain craft item.
  // For a craft item harvest_waves is not read.
  bool harvest_is_node;
  int eat;
  bool glows;
  bool stages_wave;
  bool harvest_waves;
};
// The growth and spread handlers keep references to these rows, so the table has to live as long
// as the server does; a namespace constant does.
constexpr MushroomRow kMushrooms[] = {
    {"brown", false, 1, false, true, false}, {"red", true, 2, false, true, false},
    {"blue", true, 2, true, false, false},   {"green", true, 2, true, true, true},
    {"white", true, 2, true, false, false},
};

std::string mushroom(const MushroomRow& m) { return std::string("braxfarming:") + m.colour + "_mushroom"; }
// stage(red, 2) gives "braxfarming:red_mushroom_2". Node names, handler labels and picture names
// are built from this, so they change together.
std::string stage(const MushroomRow& m, int n) { return mushroom(m) + "_" + std::to_string(n); }
// Drops everything up to the colon. A name without one stays whole, because npos + 1 wraps round
// to 0.
std::string image(const std::string& name) { return "braxfarming_" + name.substr(name.find(':') + 1) + ".png"; }
std::string title(const char* colour) {
  std::string t = colour;
  // Needs a first letter from a to z: "brown" becomes "Brown".
  t[0] = static_cast<char>(t[0] - 'a' + 'A');
  return t;
}

// Common base for the stages and the picked nodes. With "meshoptions" the param2 value selects the
// plant's shape, which is why kShape goes along wherever a mushroom is set. The selection box is
// 3/16 of a node high.
qv::NodeDef small_plant(const std::string& tile, bool waves, bool glows) {
  return {.light_source = glows ? 2 : 0, .sounds = default_::node_sound_leaves_defaults(),
          .drawtype = "plantlike", .tiles = {tile}, .paramtype = "light", .paramtype2 = "meshoptions",
          .walkable = false, .sunlight_propagates = true,
          .selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.5f + 3.0f / 16, 0.5f}}},
          .waving = waves ? 1 : 0, .drop = ""};
}

qv::Drop ripe_drop(const MushroomRow& m) {
  qv::Drop d;
  d.max_items = 6;
  // Rarity 1 is certain, 2 is one in two and 5 is one in five, so a ripe plant gives one to three
  // mushrooms and one to three spores. That is six entries at most, so max_items does not cut the
  // list.
  for (const std::string& item : {mushroom(m), mushroom(m) + "_spore"})
    for (int rarity : {1, 2, 5}) d.items.push_back({.items = {item}, .rarity = rarity});
  return d;
}

void register_colour(qv::ModContext& ctx, const MushroomRow& m) {
  qv::Registry& reg = ctx.registry();
  const std::string Colour = title(m.colour);
  reg.register_craftitem(mushroom(m) + "_spore",
                         {.description = Colour + " Mushroom Spores", .inventory_image = image(mushroom(m) + "_spore"),
                          .on_place = qv::builtin::passing_click([first = stage(m, 1)](Server& s, ItemStack st, ObjectHandle p,
                                                            const PointedThing& pt) {
                            return place_spore(s, std::move(st), p, pt, first, kShape);
                          })});
  for (int n = 1; n <= 4; ++n) {
    qv::NodeDef d = small_plant(image(stage(m, n)), m.stages_wave, m.glows);
    d.groups = {{"snappy", 3}, {"flammable", 2}, {"not_in_creative_inventory", 1}};
    // Stages 1 to 3 keep the empty drop, so digging too early gives nothing.
    if (n == 4) d.drop = ripe_drop(m);
    reg.register_node(stage(m, n), std::move(d));
  }
  const qv::Groups harvest_groups{{"mushroom", 1}, {"flower", 1}, {std::string("color_") + m.colour, 1}};
  // The craft item takes the name the node would have had, so this branch must return before the
  // node is registered below.
  if (!m.harvest_is_node) {
    reg.register_craftitem(mushroom(m), {.description = Colour + " Mushroom", .inventory_image = image(mushroom(m)),
                                         .groups = harvest_groups, .on_use = qv::builtin::item_eat(m.eat)});
    return;
  }
  qv::NodeDef d = small_plant(image(stage(m, 4)), m.harvest_waves, m.glows);
  d.description = Colour + " Mushroom";
  d.inventory_image = image(mushroom(m));
  d.groups = harvest_groups;
  // Added to the node's copy alone: harvest_groups itself carries no digging groups.
  d.groups["snappy"] = 3;
  d.groups["flammable"] = 2;
  d.on_use = qv::builtin::item_eat(m.eat);
  // Gives a mushroom placed by hand the same shape as a grown one; the flag below marks the value
  // as set.
  d.place_param2 = kShape;
  d.has_place_param2 = true;
  reg.register_node(mushroom(m), std::move(d));
}

// Moves stage n to n + 1 when the ground and the light allow it. n runs from 1 to 3, since there
// is no stage 5 to follow 4.
void grow(Server& s, Vec3s pos, const MushroomRow& m, int n) {
  const std::string below = s.node_info(pos - Vec3s{0, 1, 0}).name;
  // Plain trunk is enough for the last step alone. spread sets stage 3 mushrooms on plain trunks,
  // and without this exception they could not ripen.
  if (below != kDecay && !(n == 3 && below == kTree)) return;
  const auto light = qv::builtin::crops::light_now(s, pos);
  // Light 8 still lets it grow and 9 does not. A position with no known light counts as unfit.
  if (!light || *light > kDarkest) return;
  s.set_node(pos, {stage(m, n + 1), 0, kShape});
}

void spread(Server& s, Vec3s pos, const MushroomRow& m) {
  SpreadSequence& seq = s.state<SpreadSequence>();
  // The first draw is x and the second z. Swapping them would send the mushroom elsewhere for the
  // same sequence.
  const int16_t dx = static_cast<int16_t>(seq.next());
  const int16_t dz = static_cast<int16_t>(seq.next());
  // An offset of (0, 0) lands on the mushroom itself, which is neither air nor trunk, so nothing
  // happens.
  const Vec3s at = pos + Vec3s{dx, 0, dz};
  const auto name = [&](Vec3s p) { return s.node_info(p).name; };
  // Starts at stage 3 because grow refuses stages 1 and 2 on plain trunk. As a stage 3 node it can
  // spread further in its turn.
  const qv::NodeInfo seeded{stage(m, 3), 0, kShape};
  // The target column is tried at up to three heights: on a trunk at the mushroom's own level, one
  // lower, or one higher. The new mushroom goes into an air cell directly above a default:tree.
  if (name(at) == "air") {
    if (name(at - Vec3s{0, 1, 0}) == kTree)
      s.set_node(at, seeded);
    else if (name(at - Vec3s{0, 1, 0}) == "air" && name(at - Vec3s{0, 2, 0}) == kTree)
      s.set_node(at - Vec3s{0, 1, 0}, seeded);
  } else if (name(at) == kTree && name(at + Vec3s{0, 1, 0}) == "air") {
    s.set_node(at + Vec3s{0, 1, 0}, seeded);
  }
}

std::optional<ItemStack> fertilise(Server& s, ItemStack stack, ObjectHandle user, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::Node) return std::nullopt;
  const qv::NodeInfo n = s.node_info(pt.under);
  // Jungle trunks can be rotted too, although spread passes them by.
  if ((n.name != kTree && n.name != "default:jungletree") || s.node_info(pt.under + Vec3s{0, 1, 0}).name != "air")
    return std::nullopt;
  const std::string who = qv::builtin::player_name_of(s, user);
  // Checked after the target is known to fit, so a click on something else is not reported as a
  // violation.
  if (s.is_protected(pt.under, who)) {
    s.record_protection_violation(pt.under, who);
    return std::nullopt;
  }
  // The node is read first and just its content changed, so the swap keeps the trunk's other
  // values.
  qv::Node node = s.map().get_node(pt.under);
  // The id is used without a check, which relies on kDecay having been registered at start-up.
  node.content = *s.map().nodes().id(kDecay);
  s.map().swap_node(pt.under, node);
  // 65535 / 80 is 819 in whole numbers, so that much wear is added by each successful use; the
  // refusals above add none.
  s.wear_tool(user, stack, qv::kMaxWear / 80);
  return stack;
}

}  // namespace

void register_mushrooms(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_node(kDecay, {.description = "Decaying Wood", .groups = {{"crumbly", 3}, {"fungi", 3}},
                             .sounds = default_::node_sound_dirt_defaults(),
                             .tiles = {"default_tree_top.png^braxfarming_decay_tree.png", "default_tree.png",
                                       "default_tree.png"},
                             .drop = "default:dirt"});
  reg.register_tool("braxfarming:bacteria_fertiliser", {.description = "Bacteria Fertiliser",
                                                        .inventory_image = "braxfarming_bacteria_fertiliser.png",
                                                        .on_use = fertilise});
  const std::string G = "default:glass";
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = "braxfarming:bacteria_fertiliser",
                                        .recipe = {{G, "", G}, {G, "bones:bones", G}, {G, G, G}}},
                                       ctx.mod_name());
  // Puts the sequence back to its beginning, so each start of the server draws the same offsets.
  ctx.server().state<SpreadSequence>() = SpreadSequence{};
  // Has to be a reference: the handlers below capture m by reference, and a copy made for the loop
  // would be gone when they run.
  for (const MushroomRow& m : kMushrooms) {
    register_colour(ctx, m);
    // Stage 4 gets no handler and stays until it is dug. With a try every 30 s and a chance of one
    // in ten, a step takes about 300 s on average where the conditions hold.
    for (int n = 1; n <= 3; ++n)
      ctx.server().register_periodic_handler(
          {.label = "Grow " + stage(m, n), .nodenames = {stage(m, n)}, .interval = 30, .chance = 10,
           .action = [&m, n](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grow(s, pos, m, n); }});
    // Tied to stage 3, which has a growth handler as well. Each has its own chance, and once the
    // mushroom ripens to stage 4 it stops spreading.
    ctx.server().register_periodic_handler(
        {.label = "Spread " + mushroom(m), .nodenames = {stage(m, 3)}, .interval = 30, .chance = 10,
         .action = [&m](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { spread(s, pos, m); }});
  }
}

}  // namespace fernholt::braxfarming
