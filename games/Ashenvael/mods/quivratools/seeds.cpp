// The seed bags, roc's feather and the bomb flower with its plant.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Registers consumable seed bags and a feather as craft items, along with a decorative bomb, a
// bomb plant and an explosive bomb flower. register_seeds walks the table from seeds(), whose rows
// carry a ready use handler: placing_seed asks a SeedOutcome which node to set, effect_seed starts
// a timed effect, and scent_use and gale_use act directly. The handlers get the stack by value and
// hand back a copy with one item taken, or nullopt when the user is no player. The bomb flower and
// its plant form a loop: a right-click turns the flower into the plant, and a periodic handler
// turns it back.
constexpr const char* kBombFlower = "quivratools:bomb_flower";
constexpr const char* kBombPlant = "quivratools:bomb_plant";

// Sets `node` at `pos` for `user` when the cell is air and open to them; a protected cell
// gets the refusal message.
void set_if_free(Server& s, Vec3s pos, const std::string& user, const std::string& node) {
  // The air test comes first, so an occupied cell is passed over in silence and the message is
  // sent only for a cell that could have been filled.
  if (s.node_info(pos).name != "air") return;
  if (s.is_protected(pos, user)) {
    s.chat_send_player(user, "This area is protected.");
    return;
  }
  s.set_node(pos, {.name = node});
}

// What a seed sets on the pointed node's free side: a node name, or "" for nothing; the
// mystery seed may instead light the user's own cell.
using SeedOutcome = std::function<std::string(Server&, const qv::PlayerObject&)>;

// Each draw is made only when the ones before it failed, so the chances shrink down the list. With
// an even draw from 1 to 3, stone comes up 1/3 of the time, ice 2/3 × 1/3 = 2/9, the flame 4/9 ×
// 1/3 = 4/27, and nothing the remaining 8/27.
std::string mystery_outcome(Server& s, const qv::PlayerObject& p) {
  if (draw(s, 1, 3) == 1) return "default:stone";
  if (draw(s, 1, 3) == 2) return "default:ice";
  if (draw(s, 1, 3) == 1) {
    // The flame takes the user's own cell, whatever stands there, unless it is protected.
    const Vec3s feet = qv::round_to_node(p.get_pos());
    if (!s.is_protected(feet, p.name())) s.set_node(feet, {.name = "fire:basic_flame"});
  }
  return "";
}

// Wraps an outcome in a use handler. The outcome runs only when the user points at a node whose
// free side is air and open to them, so a mystery seed's flame depends on the pointed cell too,
// though it burns elsewhere.
qv::ItemUseFn placing_seed(SeedOutcome outcome) {
  return [outcome](Server& s, qv::ItemStack stack, ObjectHandle user,
                   const qv::PointedThing& pt) -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(user);
    if (!p) return std::nullopt;
    if (pt.type == qv::PointedThing::Type::Node && s.node_info(pt.above).name == "air") {
      // Protection is tested before the outcome runs, because the outcome can change the world by
      // itself; testing only in set_if_free would let the flame be lit first.
      if (s.is_protected(pt.above, p->name()))
        s.chat_send_player(p->name(), "This area is protected.");
      else if (const std::string node = outcome(s, *p); !node.empty())
        set_if_free(s, pt.above, p->name(), node);
    }
    // This stands outside the test above, so a bag is spent even when the user points at nothing,
    // at a filled cell or at a protected one.
    stack.take_item(1);
    return stack;
  };
}

// Ignores the pointed thing, so the item works in mid-air as well. The effect name is copied into
// the closure, which then doesn't lean on the caller's pointer.
qv::ItemUseFn effect_seed(const char* effect, double seconds) {
  return [effect = std::string(effect), seconds](Server& s, qv::ItemStack stack, ObjectHandle user,
                                                 const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    if (!s.player(user)) return std::nullopt;
    timed_effects::apply_effect_type(s, effect, seconds, user);
    stack.take_item(1);
    return stack;
  };
}

std::optional<qv::ItemStack> scent_use(Server& s, qv::ItemStack stack, ObjectHandle user, const qv::PointedThing&) {
  const qv::PlayerObject* p = s.player(user);
  if (!p) return std::nullopt;
  // The offset runs along the world's axes and not the user's, so the creature appears on the same
  // diagonal whichever way they face; the look direction only shifts it a little. From (10, 5, 10)
  // looking along +x it lands at (14, 8, 13).
  s.objects().add_entity(s, p->get_pos() + Vec3f{3, 3, 3} + p->get_look_dir(), "mobs_kez:deku_baba");
  stack.take_item(1);
  return stack;
}

std::optional<qv::ItemStack> gale_use(Server& s, qv::ItemStack stack, ObjectHandle user, const qv::PointedThing&) {
  const qv::PlayerObject* p = s.player(user);
  if (!p) return std::nullopt;
  // Nothing is read back from this call, so the bag is spent whatever comes of it.
  set_weather_or_refuse(s, p->name(), "pollen", 4);
  stack.take_item(1);
  return stack;
}

struct Seed {
  const char* name;
  const char* description;
  const char* image;
  qv::ItemUseFn use;
  const char* flower;  // the recipe's flower above an empty bag, or nullptr
};

// Adapts a constant node name to the SeedOutcome shape. It ignores the server and the player, so a
// bag built on it has the same result on each use.
SeedOutcome fixed_node(const char* node) {
  return [node = std::string(node)](Server&, const qv::PlayerObject&) { return node; };
}

std::vector<Seed> seeds() {
  return {
      {"quivratools:seed_fire", "Seed Bag (Ember)", "quivratools_seedbag_red.png", placing_seed(fixed_node(kMagicalFire)),
       "flowers:rose"},
      {"quivratools:seed_mystery", "Seed Bag (Mystery)", "quivratools_seedbag_green.png", placing_seed(mystery_outcome),
       "flowers:waterlily"},
      {"quivratools:seed_gasha", "Seed Bag (Gasha)", "quivratools_seedbag_blue.png",
       placing_seed(fixed_node("default:sapling")), "flowers:geranium"},
      {"quivratools:seed_scent", "Seed Bag (Scent)", "quivratools_seedbag_orange.png", scent_use,
       "flowers:dandelion_yellow"},
      {"quivratools:seed_pegasus", "Seed Bag (Pegasus)", "quivratools_seedbag_green2.png",
       effect_seed("potion_speed_lv1", 5), "flowers:viola"},
      {"quivratools:seed_gale", "Seed Bag (Gale)", "quivratools_seedbag_cyan.png", gale_use, "flowers:tulip"},
      {"quivratools:rocfeather", "roc's feather", "quivratools_feather.png", effect_seed("potion_antigrav_lvx", 10),
       nullptr},
  };
}

// Sets up three nodes that share one mesh: a plain ornament, the live flower that goes through the
// tnt mod, and the plant left after picking.
void register_bombs(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // The box stands on the cell's floor, from -0.5 up to 0.2, and is 0.6 wide. The ornament and the
  // live flower both use it, so a change here alters both.
  const qv::NodeBox bomb_box{.type = "fixed", .fixed = {{-0.3f, -0.5f, -0.3f, 0.3f, 0.2f, 0.3f}}};
  reg.register_node("quivratools:bomb", {.description = "Decorative Bomb",
                                         .groups = {{"cracky", 1}},
                                         .drawtype = "mesh",
                                         .tiles = {qv::Tile("quivratools_bomb.png")},
                                         .paramtype = "light",
                                         .selection_box = bomb_box,
                                         .collision_box = bomb_box,
                                         .mesh = "quivratools_bomb.b3d"});
  // The collision box is a sheet with no height on the cell's floor (y from -0.5 to -0.5), so the
  // plant takes up no room, while the selection box is a patch 0.4 wide and 0.1 high that can
  // still be pointed at.
  reg.register_node(kBombPlant, {.description = "Decorative Bomb Flower",
                                 .groups = {{"snappy", 1}, {"oddly_breakable_by_hand", 1}},
                                 .drawtype = "mesh",
                                 .tiles = {qv::Tile("quivratools_bombflower_plant.png")},
                                 .paramtype = "light",
                                 .selection_box = {.type = "fixed", .fixed = {{-0.2f, -0.5f, -0.2f, 0.2f, -0.4f, 0.2f}}},
                                 .collision_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f}}},
                                 .mesh = "quivratools_bomb.b3d"});
  tnt::register_tnt(ctx.server(),
                    {.name = kBombFlower,
                     .description = "Bomb Flower",
                     .drawtype = "mesh",
                     .mesh = "quivratools_bomb.b3d",
                     .tiles = {qv::Tile("quivratools_bombflower.png")},
                     .selection_box = bomb_box,
                     .collision_box = bomb_box,
                     .on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle, qv::ItemStack,
                                         const qv::PointedThing&) -> std::optional<qv::ItemStack> {
                       // Picking replaces the node with the plant, which is what the periodic
                       // handler below looks for; without this step the flower could be picked
                       // again at once.
                       s.set_node(pos, {.name = kBombPlant});
                       // The picker gets an ordinary tnt item dropped at the cell's centre, not
                       // the flower itself.
                       qv::builtin::add_item(s, Vec3f{float(pos.x), float(pos.y), float(pos.z)}, qv::ItemStack("tnt:tnt"));
                       return std::nullopt;
                     },
                     .radius = 2});
  // If chance means one in five per round of 30 seconds, a plant takes 5 × 30 = 150 seconds to
  // regrow on average, and can take much longer.
  ctx.server().register_periodic_handler({.label = "Bomb flowers regrow",
                                          .nodenames = {kBombPlant},
                                          .interval = 30,
                                          .chance = 5,
                                          .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                            s.set_node(pos, {.name = kBombFlower});
                                          }});
}

}  // namespace

void register_seeds(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  constexpr const char* kSatchel = "quivratools:seed_satchel";
  reg.register_craftitem(kSatchel, {.description = "Seed Bag(empty)", .inventory_image = "quivratools_seedbag.png"});
  const std::string paper = "default:paper";
  auto& crafts = ctx.server().crafts();
  // Four sheets of paper in a diamond make one empty bag, the base of each flower recipe below.
  crafts.register_craft(
      {.type = qv::CraftType::Shaped, .output = kSatchel, .recipe = {{"", paper, ""}, {paper, "", paper}, {"", paper, ""}}},
      ctx.mod_name());
  // The loop keeps the returned vector alive until it ends, and each handler is copied into its
  // item definition, so nothing refers to the table afterwards.
  for (const Seed& seed : seeds()) {
    reg.register_craftitem(seed.name, {.description = seed.description, .inventory_image = seed.image, .on_use = seed.use});
    // The feather's flower is null. The test has to come before the recipe is built, since making
    // a string from a null pointer is undefined.
    if (seed.flower)
      crafts.register_craft({.type = qv::CraftType::Shaped, .output = seed.name, .recipe = {{seed.flower}, {kSatchel}}},
                            ctx.mod_name());
  }
  register_bombs(ctx);
}

}  // namespace ashenvael::quivratools
