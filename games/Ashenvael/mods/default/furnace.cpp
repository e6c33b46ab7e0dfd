// The furnace: fuel, source and destination lists; burns fuel by the fuel recipes and cooks
// the source by the cooking recipes on a one-second node timer, catching up on the whole
// elapsed time after a block was unloaded. It swaps between the lit and the unlit node,
// keeping its contents and timer, shows progress in its form and infotext, and cannot be dug
// while anything is inside.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

constexpr const char* kFurnace = "default:furnace";
constexpr const char* kActive = "default:furnace_active";
// Seconds between timer runs while the furnace works.
constexpr float kTick = 1.0f;

// Both arguments are percentages from 0 to 100: `lowpart` shows that much of the foreground
// picture from the bottom up, and the arrow is then rotated to point at the output. In the list
// rings each furnace list is followed by the player's main list, so a quick move out of the
// furnace lands with the player.
std::string furnace_form(int fuel_percent, int item_percent) {
  return std::string("size[8,8.5]") + kGuiBg + kGuiBgImg + kGuiSlots +
         "list[context;src;2.75,0.5;1,1;]"
         "list[context;fuel;2.75,2.5;1,1;]"
         "image[2.75,1.5;1,1;default_furnace_fire_bg.png^[lowpart:" +
         std::to_string(fuel_percent) +
         ":default_furnace_fire_fg.png]"
         "image[3.75,1.5;1,1;gui_furnace_arrow_bg.png^[lowpart:" +
         std::to_string(item_percent) +
         ":gui_furnace_arrow_fg.png^[transformR270]"
         "list[context;dst;4.75,0.96;2,2;]"
         "list[current_player;main;0,4.25;8,1;]"
         "list[current_player;main;0,5.5;8,3;8]"
         "listring[context;dst]listring[current_player;main]"
         "listring[context;src]listring[current_player;main]"
         "listring[context;fuel]listring[current_player;main]" +
         get_hotbar_bg(0, 4.25);
}

// A lookup only: the source stays untouched until furnace_timer writes the result's `decremented`
// list back.
qv::CraftResult cook_result(Server& s, const qv::NodeMeta& meta) {
  return s.crafts().get_craft_result(s.registry(), qv::CraftMethod::Cooking, 1, meta.inventory().get_stacks("src"));
}

// Takes plain stacks instead of the metadata so that is_fuel can test an item that is not in the
// furnace yet.
qv::CraftResult fuel_result(Server& s, const std::vector<ItemStack>& stacks) {
  return s.crafts().get_craft_result(s.registry(), qv::CraftMethod::Fuel, 1, stacks);
}

bool is_fuel(Server& s, const ItemStack& stack) {
  qv::CraftResult r = fuel_result(s, {stack});
  return r.ok && r.time > 0;
}

std::string who(Server& s, ObjectHandle player) { return qv::builtin::player_name_of(s, player); }

int allow_put(Server& s, Vec3s pos, const std::string& list, const ItemStack& stack, ObjectHandle player) {
  // Returns how many items may go in. Any list other than fuel and src gives 0, which keeps
  // players from placing things in the output.
  const std::string name = who(s, player);
  if (s.is_protected(pos, name)) {
    s.record_protection_violation(pos, name);
    return 0;
  }
  if (list == "fuel") return is_fuel(s, stack) ? stack.count : 0;
  if (list == "src") return stack.count;
  return 0;
}

int allow_move(Server& s, Vec3s pos, const std::string& from_list, int from_index, const std::string& to_list, int,
               int count, ObjectHandle player) {
  // A move is judged as a put into the target list, protection included. The count is replaced
  // because the slot may hold more than is moved: dragging 3 of 10 coal from src to fuel asks
  // about 3.
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return 0;
  ItemStack stack = meta->inventory().get_stack(from_list, from_index);
  stack.count = count;
  return allow_put(s, pos, to_list, stack, player);
}

int allow_take(Server& s, Vec3s pos, const std::string&, int, const ItemStack& stack, ObjectHandle player) {
  const std::string name = who(s, player);
  if (s.is_protected(pos, name)) {
    s.record_protection_violation(pos, name);
    return 0;
  }
  return stack.count;
}

void wake(Server& s, Vec3s pos) {
  // A running timer is left alone; starting it anew on each inventory change would keep putting
  // off the next tick.
  if (!s.map().timer(pos).is_started()) s.map().start_timer(pos, kTick);
}

void setup(Server& s, Vec3s pos) {
  // Runs when either furnace node is constructed. The list sizes must agree with the form, where
  // dst is drawn as two by two slots.
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->inventory().set_size("src", 1);
  meta->inventory().set_size("fuel", 1);
  meta->inventory().set_size("dst", 4);
  meta->set_string("formspec", furnace_form(0, 0));
  meta->set_string("infotext", "Furnace is empty");
  s.map().mark_modified(pos);
}

bool can_dig(Server& s, Vec3s pos, ObjectHandle) {
  // Without metadata there are no contents to lose, so digging is allowed.
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return true;
  const qv::Inventory& inv = meta->inventory();
  return inv.is_empty("fuel") && inv.is_empty("dst") && inv.is_empty("src");
}

// Burns fuel and cooks for `elapsed` seconds; true while the fire still burns.
bool furnace_timer(Server& s, Vec3s pos, float elapsed) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return false;
  qv::Registry& reg = s.registry();
  qv::Inventory& inv = meta->inventory();
  // fuel_time counts the seconds burnt of the current fuel, fuel_total its full burning time, and
  // src_time the seconds the current item has cooked. They live in metadata, so they last from one
  // tick to the next.
  double fuel_time = meta->get_float("fuel_time");
  double fuel_total = meta->get_float("fuel_totaltime");
  double src_time = meta->get_float("src_time");
  double left = elapsed;
  bool dst_full = false;
  qv::CraftResult cooked;
  bool cookable = false;
  // Each pass runs to the nearest event: end of `elapsed`, end of fuel, or item done. With 10
  // seconds elapsed, 4 of fuel left and a 3-second recipe, the passes take 3 (item done), 1 (fuel
  // spent), 0 (new fuel lit), then go on with the 6 remaining. `progress` ends the loop when a
  // pass changes nothing.
  for (bool progress = true; left > 0 && progress;) {
    progress = false;
    cooked = cook_result(s, *meta);
    cookable = cooked.ok && cooked.time > 0;
    double step = std::max(0.0, std::min(left, fuel_total - fuel_time));
    // The inner max keeps the step from going negative when src_time already exceeds the recipe's
    // time, as after a change to a quicker item.
    if (cookable) step = std::min(step, std::max(0.0, cooked.time - src_time));
    if (fuel_time < fuel_total) {
      fuel_time += step;
      if (cookable) {
        src_time += step;
        // The small tolerance keeps rounding from leaving a finished item just short of its time.
        if (src_time >= cooked.time - 1e-6) {
          // Room is tested first, so the source is consumed only if the output fits. When it does
          // not, src_time stays at the finish, the next step is 0, and the loop stops without
          // burning more fuel.
          if (inv.room_for_item(reg, "dst", cooked.output)) {
            inv.add_item(reg, "dst", cooked.output);
            inv.set_list("src", cooked.decremented);
            src_time -= cooked.time;
            progress = true;
          } else {
            dst_full = true;
          }
        }
      }
      if (step > 0) progress = true;
    } else if (cookable) {
      // New fuel is lit only with something to cook, so none is wasted on an empty furnace; a fire
      // already lit does burn on without a source.
      qv::CraftResult fuel = fuel_result(s, inv.get_stacks("fuel"));
      if (fuel.ok && fuel.time > 0) {
        inv.set_list("fuel", fuel.decremented);
        // What the fuel leaves behind goes to the output, and whatever does not fit there is
        // dropped above the furnace.
        for (const ItemStack& extra : fuel.replacements) {
          ItemStack rest = inv.add_item(reg, "dst", extra);
          qv::builtin::drop_leftover(s, qv::Vec3f(pos + Vec3s{0, 1, 0}), rest);
        }
        fuel_total = fuel.time + std::max(0.0, fuel_total - fuel_time);
        fuel_time = 0;
        progress = true;
      } else {
        // Without usable fuel the half-cooked item loses its progress.
        fuel_total = fuel_time = 0;
        src_time = 0;
      }
    } else {
      fuel_total = fuel_time = 0;
      src_time = 0;
    }
    // Lighting fuel has a step of 0 and so takes no time from `left`.
    left -= step;
  }
  // Keeps the next item put in from inheriting cooking time.
  if (inv.is_empty("src")) src_time = 0;

  // Looked up again because the loop may have used up the source since its last lookup.
  cooked = cook_result(s, *meta);
  cookable = cooked.ok && cooked.time > 0;
  const bool burning = fuel_total > 0 && fuel_time < fuel_total;
  // Cooking counts up and fuel counts down: 3 of 8 seconds burnt is 37.5, floored to 37, so the
  // flame shows 63.
  const int item_percent = cookable ? static_cast<int>(std::floor(src_time / cooked.time * 100)) : 0;
  const int fuel_percent = burning ? 100 - static_cast<int>(std::floor(fuel_time / fuel_total * 100)) : 0;
  std::string item_state = cookable ? std::to_string(item_percent) + "%" : inv.is_empty("src") ? "Empty" : "Not cookable";
  std::string state = burning ? "active" : "inactive";
  // A full output takes precedence over missing fuel in the text.
  if (dst_full) state = "output is full";
  else if (!burning && cookable && !is_fuel(s, inv.get_stack("fuel", 0))) state = "out of fuel";
  const std::string fuel_state = burning ? std::to_string(fuel_percent) + "%" : "Empty";
  if (!burning && inv.is_empty("src") && inv.is_empty("fuel"))
    meta->set_string("infotext", "Furnace is empty");
  else
    meta->set_string("infotext", "Furnace " + state + " (Item: " + item_state + "; Fuel: " + fuel_state + ")");
  meta->set_string("formspec", furnace_form(fuel_percent, item_percent));
  // Stored as 0 once the fire is out, so the next run starts by looking for new fuel.
  meta->set_float("fuel_time", burning ? fuel_time : 0);
  meta->set_float("fuel_totaltime", burning ? fuel_total : 0);
  meta->set_float("src_time", src_time);
  s.map().mark_modified(pos);

  // The lit and the unlit furnace share metadata and timer; only the node changes.
  const char* want = burning ? kActive : kFurnace;
  qv::Node n = s.map().get_node(pos);
  // Swaps only on a change of state, not on every tick. Since just the content is replaced in the
  // node read from the map, param2 and with it the facing are kept.
  if (auto id = reg.content_id(want); id && n.content != *id) {
    n.content = *id;
    // set_node would construct the node afresh and run `setup` over the running furnace.
    s.map().swap_node(pos, n);
  }
  // False lets the timer stop; the inventory callbacks start it again through `wake`.
  return burning;
}

qv::NodeDef furnace_def(const char* desc, bool active) {
  qv::Groups groups{{"cracky", 2}};
  if (active) groups["not_in_creative_inventory"] = 1;
  const std::string front = active ? "default_furnace_front_active.png" : "default_furnace_front.png";
  // Both nodes share all callbacks, so a furnace behaves alike lit or unlit. The drop is the unlit
  // node in both cases. Taking items also wakes the timer, since that can free the output.
  return {.description = desc, .groups = groups, .light_source = active ? 8 : 0,
          .sounds = node_sound_stone_defaults(),
          .tiles = {"default_furnace_top.png", "default_furnace_bottom.png", "default_furnace_side.png",
                    "default_furnace_side.png", "default_furnace_side.png", front},
          .paramtype2 = "facedir", .is_ground_content = false, .drop = kFurnace, .legacy_facedir_simple = true,
          .on_construct = setup, .can_dig = can_dig, .on_timer = furnace_timer,
          .allow_metadata_inventory_move = allow_move,
          .allow_metadata_inventory_put =
              [](Server& s, Vec3s pos, const std::string& list, int, const ItemStack& st, ObjectHandle p) {
                return allow_put(s, pos, list, st, p);
              },
          .allow_metadata_inventory_take = allow_take,
          .on_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int, int,
                                           ObjectHandle) { wake(s, pos); },
          .on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                          ObjectHandle) { wake(s, pos); },
          .on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                           ObjectHandle) { wake(s, pos); }};
}

}  // namespace

void init_furnace(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_node(kFurnace, furnace_def("Furnace", false));
  reg.register_node(kActive, furnace_def("Furnace", true));
}

}  // namespace ashenvael::default_
