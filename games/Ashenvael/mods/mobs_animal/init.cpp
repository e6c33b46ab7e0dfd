// The animal catalogue: one row per kind (its record, right-click order, egg and old names) and
// one row per spawn rule; start-up registers them in the kinds' order.
#include <functional>

#include "games/Ashenvael/mods/mobs_animal/internal.h"

namespace ashenvael::mobs_animal {

namespace {

using mobs::MobAnimation;
using mobs::MobDefinition;
using Rightclick = std::function<void(mobs::Mob&, qv::ObjectHandle)>;

// Feeding (items per cycle, breeds, tames) then capture (hand, net, lasso; tamed only unless
// `untamed`): the right-click of the kinds without a special reaction.
struct FeedCapture {
  int feed = 0;  // 0: no feeding
  bool breed = false, tame = false;
  // Passed on to capture_mob in this order; a kind that leaves one out passes 0 for it.
  int hand = 0, net = 0, lasso = 0;
  bool untamed = false;
};

// The returned handler owns a copy of the settings, so the temporary written in a kind's record
// may go away. A true answer from feed_tame ends the click, so one click never both feeds and
// captures. With feed at 0, as for the rat and the bee, feed_tame is not called at all and the
// click goes straight to capture.
Rightclick feed_then_capture(FeedCapture fc) {
  return [fc](mobs::Mob& m, qv::ObjectHandle clicker) {
    if (fc.feed && mobs::feed_tame(m, clicker, fc.feed, fc.breed, fc.tame)) return;
    mobs::capture_mob(m, clicker, fc.hand, fc.net, fc.lasso, fc.untamed);
  };
}

// Sets the normal speed and the named frame ranges only; the other animation fields keep their
// defaults.
MobAnimation frames(float speed, std::map<std::string, mobs::AnimationRange> ranges) {
  return {.ranges = std::move(ranges), .speed_normal = speed};
}

// The overlay flag becomes the 1 or 0 that register_egg takes; the kinds that set it use a plain
// node or wool picture as their image.
struct Egg {
  std::string description, image;
  bool overlay = false;
};

// One row of the catalogue. An empty egg means that none is registered, and each old name becomes
// an alias of name. The record is moved out during start-up, so a row serves for one registration.
struct Kind {
  std::string name;
  MobDefinition def;
  std::optional<Egg> egg;
  std::vector<std::string> old_names;
};

// Lower corner first, then upper: 0.8 wide and 1.01 high. The cow and the warthog share it, so a
// change here alters both.
constexpr std::array<float, 6> kCowBox{-0.4f, -0.01f, -0.4f, 0.4f, 1, 0.4f};
// Shared by the ordinary and the evil cucco, although only the ordinary one also sets a visual
// size.
constexpr std::array<float, 6> kCuccoBox{-0.25f, -0.05f, -0.25f, 0.25f, 0.5f, 0.25f};

// The one kind with its own look for the young and with a do_custom hook, through which cucco_lays
// drops eggs. It is an animal but not passive, and group_attack is set.
MobDefinition cucco() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "cucco.b3d",
          .textures = {{"mobs_cucco.png"}},
          .child_texture = {{"mobs_cucco_chick.png"}},
          .visual_size = {1.2f, 1.2f},
          .collisionbox = kCuccoBox,
          .animation = frames(10, {{"stand", {1, 15}}, {"walk", {20, 40}}, {"run", {50, 70}}}),
          .makes_footstep_sound = true,
          .walk_velocity = 0.5f,
          .run_velocity = 3.5f,
          .jump = true,
          .jump_height = 4,
          .fall_speed = -8,
          .fear_height = 5,
          .hp_min = 50,
          .hp_max = 90,
          .armor = 0,
          .lava_damage = 5,
          .fall_damage = 0,
          .drops = {{.name = "mobs:chicken_raw", .chance = 1, .min = 2, .max = 2}},
          .sounds = {.random = "mobs_chicken"},
          .view_range = 5,
          .reach = 2,
          .passive = false,
          .follow = {"farming:seed_wheat", "farming:seed_cotton"},
          .group_attack = true,
          .attack_type = "dogfight",
          .damage = 5,
          .on_rightclick = feed_then_capture({.feed = 8, .breed = true, .tame = true, .hand = 30, .net = 50, .lasso = 80}),
          .do_custom = cucco_lays};
}

// Looks like the ordinary cucco, with the same mesh, texture and box, but its type is monster. It
// has no right-click handler, and the catalogue gives it neither an egg item nor a spawn rule.
MobDefinition evil_cucco() {
  return {.type = "monster",
          .visual = "mesh",
          .mesh = "cucco.b3d",
          .textures = {{"mobs_cucco.png"}},
          .collisionbox = kCuccoBox,
          .animation = frames(12, {{"stand", {1, 15}}, {"walk", {20, 40}}, {"run", {50, 70}}}),
          .makes_footstep_sound = true,
          .walk_velocity = 1,
          .run_velocity = 3,
          .fall_speed = -1,
          .fear_height = 5,
          .hp_min = 50,
          .hp_max = 90,
          .armor = 10,
          .fall_damage = 0,
          .drops = {{.name = "mobs:chicken_raw", .chance = 1, .min = 2, .max = 2}},
          .sounds = {.random = "mobs_chicken"},
          .view_range = 5,
          .reach = 2,
          .attack_type = "dogfight",
          .damage = 5};
}

// The replace fields turn the listed grasses and ripe wheat into air. Milking is not described in
// this record; it lives in cow_rightclick, which also does the feeding and capture.
MobDefinition cow() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "cow.b3d",
          .textures = {{"mobs_cow.png"}, {"mobs_cow2.png"}},
          .collisionbox = kCowBox,
          .animation = frames(15, {{"stand", {1, 25}}, {"walk", {47, 67}}, {"run", {105, 47}}, {"punch", {67, 45}}}),
          .makes_footstep_sound = true,
          .fear_height = 2,
          .hp_min = 5,
          .hp_max = 20,
          .armor = 200,
          .water_damage = 1,
          .lava_damage = 5,
          .drops = {{.name = "mobs:meat_raw", .chance = 1, .min = 1, .max = 3},
                    {.name = "mobs:leather", .chance = 1, .min = 1, .max = 2}},
          .sounds = {.random = "mobs_cow"},
          .view_range = 7,
          .reach = 2,
          .passive = false,
          .follow = {"farming:wheat"},
          .attack_type = "dogfight",
          .damage = 4,
          .replace_rate = 10,
          .replace_what = {"default:grass_3", "default:grass_4", "default:grass_5", "farming:wheat_8"},
          .replace_with = "air",
          .on_rightclick = cow_rightclick};
}

// The collision box spans y from -1 to -0.8, so it lies wholly below the object's origin. The
// right-click leaves feed at 0, so a rat cannot be tamed that way; untamed is set so that capture
// does not depend on it.
MobDefinition rat() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "mobs_rat.b3d",
          .textures = {{"mobs_rat.png"}, {"mobs_rat2.png"}},
          .collisionbox = {-0.2f, -1, -0.2f, 0.2f, -0.8f, 0.2f},
          .fear_height = 2,
          .hp_min = 1,
          .hp_max = 4,
          .armor = 200,
          .lava_damage = 4,
          .sounds = {.random = "mobs_rat"},
          .passive = true,
          .runaway = true,
          .on_rightclick = feed_then_capture({.hand = 25, .net = 80, .lasso = 0, .untamed = true})};
}

// The right-click handler keeps a reference to the colour, not a copy, so the argument must
// outlive every sheep registered with it. The static list behind sheep_colours meets this; a
// temporary or a local copy would leave the handler with a dangling reference. The shaved texture
// and mesh given here are the same ones that shear applies.
MobDefinition sheep(const SheepColour& c) {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "mobs_sheep.b3d",
          .textures = {{sheep_texture(c)}},
          .gotten_texture = {"mobs_sheep_shaved.png"},
          .gotten_mesh = "mobs_sheep_shaved.b3d",
          .collisionbox = {-0.4f, 0, -0.4f, 0.4f, 1.3f, 0.4f},
          .animation = frames(16, {{"stand", {1, 25}}, {"walk", {27, 46}}, {"run", {27, 46}}}),
          .makes_footstep_sound = true,
          .fear_height = 3,
          .hp_min = 8,
          .hp_max = 10,
          .armor = 200,
          .water_damage = 1,
          .lava_damage = 5,
          .drops = {{.name = "mobs:meat_raw", .chance = 1, .min = 1, .max = 2}},
          .sounds = {.random = "mobs_sheep"},
          .view_range = 8,
          .passive = true,
          .runaway = true,
          .follow = {"farming:wheat", "default:grass_5"},
          .replace_rate = 10,
          .replace_what = {"default:grass_3", "default:grass_4", "default:grass_5", "farming:wheat_8"},
          .replace_with = "air",
          .replace_offset = -1,
          .on_rightclick = [&c](mobs::Mob& m, qv::ObjectHandle clicker) { sheep_rightclick(m, clicker, c); }};
}

// Registered under the name mobs_animal:pumba, so the other tables must use that name and not the
// label Warthog. It borrows the cow's box and fights back in a group.
MobDefinition warthog() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "mobs_pumba.x",
          .textures = {{"mobs_pumba.png"}},
          .collisionbox = kCowBox,
          .animation = frames(15, {{"stand", {25, 55}}, {"walk", {70, 100}}, {"punch", {70, 100}}}),
          .makes_footstep_sound = true,
          .walk_velocity = 2,
          .run_velocity = 3,
          .fear_height = 2,
          .hp_min = 5,
          .hp_max = 15,
          .armor = 200,
          .water_damage = 1,
          .lava_damage = 5,
          .drops = {{.name = "mobs:pork_raw", .chance = 1, .min = 1, .max = 3}},
          .sounds = {.random = "mobs_pig", .attack = "mobs_pig_angry"},
          .view_range = 10,
          .reach = 2,
          .passive = false,
          .follow = {"default:apple", "farming:potato"},
          .group_attack = true,
          .attack_type = "dogfight",
          .damage = 2,
          .on_rightclick = feed_then_capture({.feed = 8, .breed = true, .tame = true, .hand = 0, .net = 5, .lasso = 50})};
}

// Like the rat it has no feeding and may be captured untamed. A slow fall speed goes with a fall
// damage of 0.
MobDefinition bee() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "mobs_bee.x",
          .textures = {{"mobs_bee.png"}},
          .collisionbox = {-0.2f, -0.01f, -0.2f, 0.2f, 0.2f, 0.2f},
          .animation = frames(15, {{"stand", {0, 30}}, {"walk", {35, 65}}}),
          .fall_speed = -3,
          .hp_min = 1,
          .hp_max = 2,
          .armor = 200,
          .water_damage = 2,
          .lava_damage = 2,
          .fall_damage = 0,
          .drops = {{.name = "mobs:honey", .chance = 2, .min = 1, .max = 2}},
          .sounds = {.random = "mobs_bee"},
          .passive = true,
          .on_rightclick = feed_then_capture({.hand = 25, .net = 80, .lasso = 0, .untamed = true})};
}

// Passive, yet it carries attack values. The lava orb in bunny_rightclick changes only the type
// and the texture of one bunny, so the damage, armor and reach given here stay in force for the
// changed one as well.
MobDefinition bunny() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "mobs_bunny.b3d",
          .textures = {{"mobs_bunny_grey.png"}, {"mobs_bunny_brown.png"}, {"mobs_bunny_white.png"}},
          .collisionbox = {-0.268f, -0.5f, -0.268f, 0.268f, 0.167f, 0.268f},
          .animation = frames(15, {{"stand", {1, 15}}, {"walk", {16, 24}}, {"punch", {16, 24}}}),
          .fear_height = 2,
          .hp_min = 1,
          .hp_max = 4,
          .armor = 200,
          .water_damage = 1,
          .lava_damage = 4,
          .drops = {{.name = "mobs:meat_raw", .chance = 1, .min = 1, .max = 1}},
          .view_range = 8,
          .reach = 1,
          .passive = true,
          .runaway = true,
          .follow = {"farming:carrot", "farming_plus:carrot_item"},
          .attack_type = "dogfight",
          .damage = 5,
          .replace_rate = 10,
          .replace_what = {"farming:carrot_7", "farming:carrot_8", "farming_plus:carrot"},
          .replace_with = "air",
          .on_rightclick = bunny_rightclick};
}

// Jumping is off, and the step height of 1.1 is what lets it climb a ledge one node high. Water is
// listed as the medium it flies in, which is why the animation has a fly range. Its handler feeds
// without breeding.
MobDefinition penguin() {
  return {.type = "animal",
          .visual = "mesh",
          .mesh = "mobs_penguin.b3d",
          .textures = {{"mobs_penguin.png"}},
          .visual_size = {0.25f, 0.25f},
          .collisionbox = {-0.2f, 0, -0.2f, 0.2f, 0.5f, 0.2f},
          .animation = frames(15, {{"stand", {1, 20}}, {"walk", {25, 45}}, {"fly", {75, 95}}}),
          .makes_footstep_sound = true,
          .stepheight = 1.1f,
          .jump = false,
          .fly_in = {"default:water_source"},
          .floats = 0,
          .fear_height = 2,
          .hp_min = 5,
          .hp_max = 10,
          .armor = 200,
          .lava_damage = 4,
          .drops = {{.name = "mobs:meat_raw", .chance = 1, .min = 1, .max = 1}},
          .view_range = 5,
          .reach = 1,
          .passive = true,
          .runaway = true,
          .follow = {"ethereal:fish_raw"},
          .on_rightclick = penguin_rightclick};
}

// Builds the rows anew on each call, and their order is the order of registration. With 15 sheep
// colours this gives 23 kinds.
std::vector<Kind> kinds() {
  std::vector<Kind> out;
  out.push_back({"mobs_animal:chicken", cucco(), Egg{"Cucco", "mobs_chicken_inv.png"}, {"mobs:chicken"}});
  // No egg and no old names, so only the mob itself is registered.
  out.push_back({"mobs_animal:chicken_evil", evil_cucco(), std::nullopt, {}});
  out.push_back({"mobs_animal:cow", cow(), Egg{"Cow", "default_grass.png", true}, {"mobs:cow"}});
  out.push_back({"mobs_animal:rat", rat(), Egg{"Rat", "mobs_rat_inventory.png"}, {"mobs:rat"}});
  // Iterating by reference matters: sheep(c) keeps the address of c, which must be the element in
  // the static list and not a loop copy.
  for (const SheepColour& c : sheep_colours()) {
    const std::string key = c.key;
    std::vector<std::string> old{"mobs:sheep_" + key};
    // The name without a colour also leads to the white sheep, so white has two aliases where the
    // other colours have one.
    if (key == "white") old.push_back("mobs:sheep");
    // The key makes the names: "dark_green" gives mobs_animal:sheep_dark_green and the egg picture
    // wool_dark_green.png, while the label gives the text "Dark Green Sheep".
    out.push_back({"mobs_animal:sheep_" + key, sheep(c),
                   Egg{std::string(c.label) + " Sheep", "wool_" + key + ".png", true}, old});
  }
  out.push_back({"mobs_animal:pumba", warthog(), Egg{"Warthog", "wool_pink.png", true}, {"mobs:pumba"}});
  out.push_back({"mobs_animal:bee", bee(), Egg{"Bee", "mobs_bee_inv.png"}, {"mobs:bee"}});
  out.push_back({"mobs_animal:bunny", bunny(), Egg{"Bunny", "mobs_bunny_inv.png"}, {"mobs:bunny"}});
  out.push_back({"mobs_animal:penguin", penguin(), Egg{"Penguin", "default_snow.png", true}, {}});
  return out;
}

// The older positional rules (light maximum first), each by day.
struct OldRule {
  const char* name;
  std::vector<std::string> nodes;
  // Five plain integers in a row, so a swapped pair still compiles. The cow's 20, 10, 15000, 1,
  // 31000 reads as light at most 20 and at least 10, chance 15000, one active object and height up
  // to 31000.
  int max_light, min_light, chance, active_object_count, max_height;
  // False does not ask for night: init then passes no day setting at all.
  bool by_day;
};

// Built once, on the first call. The rat's row is the one without the day setting; it also accepts
// light from 5 and stops at height 0. The penguin has no row, as its rule needs a lower height
// limit and is registered separately in init.
const std::vector<OldRule>& old_rules() {
  static const std::vector<OldRule> rules = {
      {"mobs_animal:chicken", {"default:dirt_with_grass", "ethereal:bamboo_dirt"}, 20, 10, 15000, 1, 31000, true},
      {"mobs_animal:cow", {"default:dirt_with_grass", "ethereal:green_dirt"}, 20, 10, 15000, 1, 31000, true},
      {"mobs_animal:rat", {"default:stone"}, 20, 5, 15000, 2, 0, false},
      {"mobs_animal:sheep_white", {"default:dirt_with_grass", "ethereal:green_dirt"}, 20, 10, 15000, 1, 31000, true},
      {"mobs_animal:pumba", {"ethereal:mushroom_dirt", "default:dirt_with_dry_grass"}, 20, 10, 15000, 1, 31000, true},
      {"mobs_animal:bee", {"group:flower"}, 20, 10, 9000, 1, 31000, true},
      {"mobs_animal:bunny", {"default:dirt_with_grass", "ethereal:prairie_dirt"}, 20, 10, 15000, 2, 31000, true},
  };
  return rules;
}

}  // namespace

// The list must stay in place for the whole run, since sheep handlers hold references into it and
// colour_of returns pointers into it. A key has to match the names of other items too: "black"
// stands for wool:black, dye:black and mobs_animal:sheep_black.
const std::vector<SheepColour>& sheep_colours() {
  static const std::vector<SheepColour> colours = {
      {"black", "Black", "#000000b0"},         {"blue", "Blue", "#015dbb70"},
      {"brown", "Brown", "#663300a0"},         {"cyan", "Cyan", "#01ffd870"},
      {"dark_green", "Dark Green", "#005b0770"}, {"dark_grey", "Dark Grey", "#303030b0"},
      {"green", "Green", "#61ff0170"},         {"grey", "Grey", "#5b5b5bb0"},
      {"magenta", "Magenta", "#ff05bb70"},     {"orange", "Orange", "#ff840170"},
      {"pink", "Pink", "#ff65b570"},           {"red", "Red", "#ff0000a0"},
      {"violet", "Violet", "#2000c970"},       {"white", "White", "#abababc0"},
      {"yellow", "Yellow", "#e3ff0070"},
  };
  return colours;
}

// The parentheses confine the tint to the wool layer; without them the colour would also cover the
// base picture. White gives mobs_sheep_base.png^(mobs_sheep_wool.png^[colorize:#abababc0).
std::string sheep_texture(const SheepColour& c) {
  return std::string("mobs_sheep_base.png^(mobs_sheep_wool.png^[colorize:") + c.tint + ")";
}

// For each kind the mob comes first, then the egg and aliases that refer to its name; the spawn
// rules follow once all kinds are registered.
void init(qv::ModContext& ctx) {
  for (Kind& k : kinds()) {
    // The record is moved from here, so only the name, egg and old names of the row may be used
    // below.
    mobs::register_mob(ctx, k.name, std::move(k.def));
    if (k.egg) mobs::register_egg(ctx, k.name, k.egg->description, k.egg->image, k.egg->overlay ? 1 : 0);
    for (const std::string& old : k.old_names) mobs::alias_mob(ctx, old, k.name);
  }
  // Arguments go by position, with the light maximum before the minimum, unlike the named fields
  // of the penguin's rule below.
  for (const OldRule& r : old_rules())
    mobs::register_spawn(ctx, r.name, r.nodes, r.max_light, r.min_light, r.chance, r.active_object_count,
                         r.max_height, r.by_day ? std::optional<bool>(true) : std::nullopt);
  // The lower limit of 0 confines penguins to snow blocks at or above that height.
  mobs::spawn(ctx, {.name = "mobs_animal:penguin",
                    .nodes = {"default:snowblock"},
                    .min_light = 10,
                    .max_light = 15,
                    .chance = 20000,
                    .active_object_count = 1,
                    .min_height = 0,
                    .max_height = 31000,
                    .day_toggle = true});
  register_items(ctx);
  // Written last, so the line appears only after the registrations above have returned.
  ctx.server().log().write(qv::LogLevel::Action, kLoadedLine);
}

}  // namespace ashenvael::mobs_animal
