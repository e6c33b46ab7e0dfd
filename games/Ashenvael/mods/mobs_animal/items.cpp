// The animals' foods, the honey and cheese blocks, the throwable egg and its projectile, and the
// recipes between them, as tables.
#include "builtin/game/item.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/mobs_animal/internal.h"

namespace ashenvael::mobs_animal {

namespace {

// One row of kFoods. Only the last two fields have defaults, so a plain food stops after its eat
// value. The bucket of milk is the one row that sets both: it leaves an empty bucket behind and
// stacks to 1.
struct Food {
  const char* name;
  const char* description;
  const char* image;
  int eat;
  const char* leaves = "";  // what eating leaves in its place
  int stack_max = 99;
};

// Names stand here as recipes and inventories use them. register_items puts the colon in front
// when it registers them, so a row must not carry one itself.
constexpr Food kFoods[] = {
    {"mobs:honey", "Honey", "mobs_honey_inv.png", 6},
    {"mobs:chicken_raw", "Raw Cucco Meat", "mobs_chicken_raw.png", 2},
    {"mobs:chicken_cooked", "Cooked Cucco Meat", "mobs_chicken_cooked.png", 6},
    {"mobs:chicken_egg_fried", "Fried Egg", "mobs_chicken_egg_fried.png", 2},
    {kBucketMilk, "Bucket of Milk", "mobs_bucket_milk.png", 8, kEmptyBucket, 1},
    {"mobs:cheese", "Cheese", "mobs_cheese.png", 4},
    {"mobs:rat_cooked", "Cooked Rat", "mobs_cooked_rat.png", 3},
    {"mobs:pork_raw", "Raw Porkchop", "mobs_pork_raw.png", 4},
    {"mobs:pork_cooked", "Cooked Porkchop", "mobs_pork_cooked.png", 8},
};

// One row of kCooking. A row without a time cooks for the engine's default, and one without
// replacements gives nothing back beside its output.
struct Cooking {
  const char* output;
  const char* input;
  float time = qv::kDefaultCookTime;
  qv::CraftReplacements replacements = {};
};

// Cheese is the only row with a replacement: its pair turns the milk bucket into an empty one, so
// cooking milk does not cost the player the bucket. The fried egg and the cooked chicken take the
// default time.
const Cooking kCooking[] = {
    {"mobs:cheese", kBucketMilk, 5, {{kBucketMilk, kEmptyBucket}}},
    {"mobs:chicken_egg_fried", kEgg},
    {"mobs:chicken_cooked", "mobs:chicken_raw"},
    {"mobs:rat_cooked", "mobs:rat", 5},
    {"mobs:pork_cooked", "mobs:pork_raw", 5},
};

// A block made of nine of an item, and back.
struct Block {
  // Both are full item names without the leading colon. They go straight into the recipes, so they
  // must match what kFoods and register_blocks register.
  const char* item;
  const char* block;
};
constexpr Block kBlocks[] = {{"mobs:honey", "mobs:honey_block"}, {"mobs:cheese", "mobs:cheeseblock"}};

// Scales the look direction into the egg's starting velocity. throw_egg sets it on the object
// itself, apart from the velocity of 6 in the arrow record.
constexpr float kThrowSpeed = 19;

// The names begin with a colon because they belong to the mobs: prefix and not to this mod's own.
// The colon is not part of the finished name, which is why kBlocks spells them without it.
void register_blocks(qv::Registry& reg) {
  const qv::NodeSounds dirt = default_::node_sound_dirt_defaults();
  reg.register_node(":mobs:honey_block", {.description = "Honey Block",
                                         .groups = {{"snappy", 3}, {"flammable", 2}},
                                         .sounds = dirt,
                                         .tiles = {"mobs_honey_block.png"}});
  reg.register_node(":mobs:cheeseblock", {.description = "Cheese Block",
                                         .groups = {{"crumbly", 3}},
                                         .sounds = dirt,
                                         .tiles = {"mobs_cheeseblock.png"},
                                         .is_ground_content = false});
}

// Throws an egg from the player's eyes along the look direction; one egg is used even in creative.
std::optional<qv::ItemStack> throw_egg(qv::Server& s, qv::ItemStack stack, qv::ObjectHandle user,
                                       const qv::PointedThing&) {
  qv::PlayerObject* p = s.objects().get_player(user);
  // Anything but a player has no look direction or name to throw with, so no egg is spawned and no
  // stack is handed back.
  if (!p) return std::nullopt;
  const qv::Vec3f at = p->get_pos();
  s.objects().sound_play({"default_place_node_hard", 1.0f}, {.pos = at, .gain = 1.0f, .max_hear_distance = 5});
  qv::ObjectHandle egg = s.objects().add_entity(s, at + qv::Vec3f{0, 1.5f, 0}, kEggEntity);
  if (mobs::ArrowEntity* a = mobs::get_arrow(s, egg)) {
    a->switch_ = 1;
    // Kept on the projectile because the hit comes later, when the user is no longer at hand;
    // egg_hatch makes this player the chick's owner.
    a->thrower = p->name();
    const qv::Vec3f dir = p->get_look_dir();
    // The handle has just resolved to an arrow, so the object behind it is used without a null
    // test.
    qv::ServerObject* o = s.objects().get(egg);
    o->set_velocity(dir * kThrowSpeed);
    // A drag of 3 against the horizontal look direction and a pull of 9 down. Looking level along
    // x, the egg starts at {19, 0, 0} with acceleration {-3, -9, 0}. It drops the 1.5 nodes to the
    // thrower's feet in about 0.58 s, some 10.5 nodes away.
    o->set_acceleration({-3 * dir.x, -9, -3 * dir.z});
  }
  // The stack is this function's own copy, so the loss of one egg counts only through the returned
  // value.
  stack.take_item(1);
  return stack;
}

// The egg is a node as well as a throwable item: on_use throws it, while placing it sets down a
// small plantlike node. That node can be walked through, and its selection box covers just the
// lower half of the cell, from -0.5 to 0.
void register_egg_node(qv::Registry& reg) {
  reg.register_node(std::string(":") + kEgg, {.description = "Chicken Egg",
                           .inventory_image = "mobs_cucco_egg.png",
                           .wield_image = "mobs_cucco_egg.png",
                           .groups = {{"snappy", 2}, {"dig_immediate", 3}},
                           .on_use = throw_egg,
                           .drawtype = "plantlike",
                           .tiles = {"mobs_cucco_egg.png"},
                           .paramtype = "light",
                           .walkable = false,
                           .is_ground_content = true,
                           .sunlight_propagates = true,
                           .selection_box = {.type = "fixed", .fixed = {{-0.2f, -0.5f, -0.2f, 0.2f, 0, 0.2f}}},
                           .visual_scale = 0.7f});
}

// Serves both player and mob hits. The egg itself is the puncher, and the time passed equals the
// full punch interval of 1, so the blow counts in full: 1 fleshy damage before the target's
// armour.
void egg_punch(qv::Server& s, qv::ObjectHandle egg, qv::ObjectHandle target) {
  qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 1}}};
  s.objects().punch(s, target, egg, 1.0f, &caps, {});
}

// One time in ten an egg hatches a tamed chick of the thrower above the node it hit.
void egg_hatch(qv::Server& s, qv::ObjectHandle egg, qv::Vec3s, const std::string&) {
  // The draw comes first, so nine hits in ten end here without a lookup.
  if (s.random().random(1, 10) != 1) return;
  const qv::ServerObject* o = s.objects().get(egg);
  const mobs::ArrowEntity* a = mobs::get_arrow(s, egg);
  // Both views of the egg are needed: the object for its position and the arrow for its thrower.
  if (!o || !a) return;
  // Measured from where the egg is, not from the node it hit. An egg at height 0.6 puts the chick
  // at 1.6, and the cell checked is the one at height 2.
  const qv::Vec3f above = o->get_pos() + qv::Vec3f{0, 1, 0};
  const qv::Vec3s cell = qv::round_to_node(above);
  // The chick appears only in a loaded cell whose node is known and can be walked through.
  // Otherwise the lucky draw is lost and nothing spawns, so a chick never starts inside a solid
  // node.
  if (!s.map().is_loaded(cell)) return;
  const qv::NodeDef* def = s.registry().node_def(s.node_info(cell).name);
  if (!def || def->walkable) return;
  qv::ObjectHandle chick = s.objects().add_entity(s, above, "mobs_animal:chicken");
  auto m = mobs::get_mob(s, chick);
  if (!m) return;
  // The halves are taken from the kind's definition, so they come out the same for every chick. A
  // top edge of 0.5 becomes 0.25.
  std::array<float, 6> box = m->self.def().collisionbox;
  for (float& v : box) v /= 2;
  const qv::v2f size = m->self.def().visual_size;
  m->self.textures = std::vector<std::string>{"mobs_cucco_chick.png"};
  m->self.base_texture = m->self.textures;
  m->self.visual_size = qv::v2f{size.x / 2, size.y / 2};
  m->self.collisionbox = box;
  m->self.child = true;
  m->self.tamed = true;
  m->self.owner = a->thrower;
  // Comes last, once looks, size and ownership are all set on the mob, so that the object is
  // brought in line with them in one go.
  mobs::apply_properties(*m);
}

}  // namespace

// Registers everything under the mobs: prefix, then the recipes between those items. The tables
// are the place to add a food, block or cooking recipe; the loops need no change for a new row.
void register_items(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const Food& f : kFoods)
    reg.register_craftitem(":" + std::string(f.name), {.description = f.description,
                                                       .inventory_image = f.image,
                                                       .stack_max = f.stack_max,
                                                       .on_use = qv::builtin::item_eat(f.eat, f.leaves)});
  register_blocks(reg);
  register_egg_node(reg);
  // Players and mobs are punched and only a node hit can hatch, so an egg that strikes a creature
  // never leaves a chick.
  mobs::register_arrow(ctx, kEggEntity,
                       {.visual = "sprite",
                        .visual_size = {0.5f, 0.5f},
                        .textures = {"mobs_chicken_egg.png"},
                        .velocity = 6,
                        .hit_player = egg_punch,
                        .hit_mob = egg_punch,
                        .hit_node = egg_hatch});
  auto& crafts = ctx.server().crafts();
  const std::string mod = ctx.mod_name();
  // Each row yields two recipes that undo each other: nine honey in a full three by three grid
  // make one block, and one block alone gives nine honey back, so nothing is gained or lost by
  // going round.
  for (const Block& b : kBlocks) {
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = b.block,
                           .recipe = {{b.item, b.item, b.item}, {b.item, b.item, b.item}, {b.item, b.item, b.item}}},
                          mod);
    // The count travels in the item string, as in "mobs:honey 9".
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = std::string(b.item) + " 9", .recipe = {{b.block}}},
                          mod);
  }
  for (const Cooking& c : kCooking)
    crafts.register_craft({.type = qv::CraftType::Cooking, .output = c.output, .input = c.input, .cooktime = c.time,
                           .replacements = c.replacements},
                          mod);
}

}  // namespace ashenvael::mobs_animal
