// The kitchen goods: the bowl and its dishes, the pipe, and the orcs' food and medicine.
#include <algorithm>
#include <string>

#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "engine/server/damage.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxfarming/braxfarming.h"
#include "games/Fernholt/mods/stamina/stamina.h"

namespace fernholt::braxfarming {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;

// Registers the bowl, dishes, pipe, orc food and orc medicine with their shaped recipes, and holds
// the callbacks that run when a player uses the pipe or an orc item. register_kitchen adds the
// items first and the recipes after them, and the dishes take both from the rows of kDishes. The
// two orc callbacks share one path: take_one gives the stack to return, the effect follows, and
// show_pictures starts a chain of server timers that outlives the call. The pipe instead leaves
// its own stack alone and uses up the neighbouring slot, checked against the names in PipeState.
const std::string kMod = "braxfarming:";
constexpr double kPictureSeconds = 10;

struct DishRow {
  const char* name;
  const char* desc;
  // Passed to item_eat when the dish is registered; with 10, a salad takes a player from 5 health
  // to 15.
  int eat;
  // Fills the three cells above the bowl in the recipe, so it may be an item name or a "group:"
  // name.
  const char* ingredient;
};
const DishRow kDishes[] = {
    {"mushroom_soup", "Cream of Mushroom Soup", 6, "group:mushroom"},
    {"salad", "Salad", 10, "group:salad"},
    {"tomato_soup", "Tomato Soup", 10, "braxfarming:tomatoes_cooked"},
};

// Wants the bare name without the mod prefix: "bowl" gives "braxfarming_bowl.png".
std::string image(const std::string& name) { return "braxfarming_" + name + ".png"; }

// Non-orcs see two pictures, 10 s each: the first at the top-left drawn 100 times its size, the
// second over the whole screen. The removals go through the handle that added them, so a player
// who left meanwhile (and maybe came back) keeps whatever is on the new session's screen.
void show_pictures(Server& server, ObjectHandle user, const std::string& first, const std::string& second) {
  const std::string name = qv::builtin::player_name_of(server, user);
  // A user without a player name gets no pictures, and neither does a holder of GAMEorc.
  if (name.empty() || server.check_player_privs(name, {"GAMEorc"}).first) return;
  const uint32_t id = server.objects().hud_add(
      user, {.type = "image", .position = {0, 0}, .alignment = {1, 1}, .scale = {100, 100}, .text = first});
  // The callback runs after this function has returned, so it keeps its own copies of the handle,
  // the id and the second file name.
  server.after(kPictureSeconds, [user, id, second](Server& s) {
    // A failed removal ends the chain here, so the second picture is not added for a session that
    // has gone.
    if (!s.objects().hud_remove(user, id)) return;
    const uint32_t next = s.objects().hud_add(
        user, {.type = "image", .position = {0.5f, 0.5f}, .scale = {-100, -100}, .text = second});
    // Started when the first timer fires, so the second picture goes about 20 s after the use.
    // Nothing follows it, so the result is not needed.
    s.after(kPictureSeconds, [user, next](Server& s2) { s2.objects().hud_remove(user, next); });
  });
}

// Works on its own copy of the stack, so the caller has to keep the returned one. In creative mode
// it comes back with its count unchanged.
ItemStack take_one(Server& server, ObjectHandle user, ItemStack stack) {
  if (!qv::builtin::is_creative_enabled(server, qv::builtin::player_name_of(server, user))) stack.take_item(1);
  return stack;
}

std::optional<ItemStack> eat_orc_food(Server& server, ItemStack stack, ObjectHandle user, const PointedThing&) {
  stack = take_one(server, user, std::move(stack));
  // With damage off or no stamina present the food is still used up and the pictures still shown;
  // just the stamina gain of 20 is skipped.
  if (qv::damage_enabled(server.settings()) && stamina::exists(server))
    stamina::change(server, user, 20);
  show_pictures(server, user, "orc_food.png", "orc_food1.png");
  return stack;
}

std::optional<ItemStack> take_orc_medicine(Server& server, ItemStack stack, ObjectHandle user, const PointedThing&) {
  stack = take_one(server, user, std::move(stack));
  // Sets the health instead of adding to it: a player at 1 and one at 19 both end at 20.
  server.objects().set_hp(server, user, 20);
  show_pictures(server, user, "orc_medicine.png", "orc_medicine1.png");
  return stack;
}

// Smokes what lies in the slot after the wielded one, when the pipe takes it.
std::optional<ItemStack> smoke(Server& server, ItemStack pipe, ObjectHandle user, const PointedThing&) {
  qv::PlayerObject* player = server.player(user);
  if (!player) return std::nullopt;
  qv::InventoryList* main = player->inventory().get_list("main");
  // With the pipe in the last slot, 31 of a list of 32, this gives 32, which the size check below
  // turns away before the slot is read.
  const int slot = player->get_wield_index() + 1;
  if (!main || slot >= main->size()) return std::nullopt;
  // A reference into the list, so it is read before take_item changes that slot and not
  // afterwards.
  const ItemStack& next = main->get_stack(slot);
  const auto& smokable = server.state<PipeState>().pipeweed;
  // Names are compared exactly, so raw pipeweed is refused while pipeweed_cooked is taken. Each
  // refusal up to here comes before any health, item or particle is touched.
  if (next.empty() || std::find(smokable.begin(), smokable.end(), next.name) == smokable.end()) return std::nullopt;
  server.objects().set_hp(server, user, player->get_hp() + 2);
  if (!qv::builtin::is_creative_enabled(server, player->name())) main->take_item(slot, 1);
  // Only the horizontal part of the look steers the ring. Looking along +x gives a velocity of
  // (0.3, 0.2, 0); looking straight down gives (0, 0.2, 0), so it just rises.
  const qv::Vec3f look = player->get_look_dir();
  server.objects().add_particle({.pos = player->get_pos() + qv::Vec3f{0, 1.5f, 0},
                                 .velocity = {0.3f * look.x, 0.2f, 0.3f * look.z},
                                 .acceleration = {0.01f * look.x, 0.1f, 0.01f * look.z},
                                 .expirationtime = 5, .size = 0.75f, .vertical = false,
                                 .texture = image("smoke_ring")});
  braxachievements::unlock(server, player->name(), "smoke_rings");
  return pipe;
}

void register_items(qv::Registry& reg) {
  reg.register_craftitem(kMod + "bowl", {.description = "Bowl", .inventory_image = image("bowl")});
  for (const DishRow& d : kDishes)
    reg.register_craftitem(kMod + d.name,
                           {.description = d.desc, .inventory_image = image(d.name), .on_use = qv::builtin::item_eat(d.eat)});
  reg.register_tool(kMod + "pipe", {.description = "Pipe", .inventory_image = image("pipe"), .on_use = smoke});
  reg.register_craftitem(kMod + "orc_food",
                         {.description = "Orc Food", .inventory_image = image("orc_food"), .on_use = eat_orc_food});
  reg.register_craftitem(kMod + "orc_medicine", {.description = "Orc medicine",
                                                 .inventory_image = image("orc_medicine"),
                                                 .on_use = take_orc_medicine});
}

void register_kitchen_recipes(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  // Holds references to crafts and mod, which is enough because it is called only within this
  // function.
  const auto shaped = [&](std::string output, std::vector<std::vector<std::string>> rows) {
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = std::move(output), .recipe = std::move(rows)}, mod);
  };
  const std::string W = "default:wood", bowl = kMod + "bowl", S = "group:stick", D = "default:dirt";
  shaped(bowl, {{W, "", W}, {"", W, ""}});
  // For tomato soup this means three cooked tomatoes in a row with the bowl under the middle one.
  for (const DishRow& d : kDishes) shaped(kMod + d.name, {{d.ingredient, d.ingredient, d.ingredient}, {"", bowl, ""}});
  shaped(kMod + "pipe", {{"", "", S}, {"group:wood", S, ""}, {S, "", ""}});
  const std::string meat = "braxmobs:meat_raw";
  // The number after the name is the amount made: one craft gives four portions.
  shaped(kMod + "orc_food 4",
         {{D, kMod + "potato_cooked", D}, {meat, "farming:bread", meat}, {D, D, D}});
  const std::string B = kMod + "berries";
  // Three berries around one portion of orc food, with a glass below, make two medicines.
  shaped(kMod + "orc_medicine 2", {{"", B, ""}, {B, kMod + "orc_food", B}, {"", "vessels:drinking_glass", ""}});
}

}  // namespace

void register_kitchen(qv::ModContext& ctx) {
  register_items(ctx.registry());
  register_kitchen_recipes(ctx);
}

}  // namespace fernholt::braxfarming
