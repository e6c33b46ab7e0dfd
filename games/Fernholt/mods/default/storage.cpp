// The chest, the locked chest and the furnace: their forms, inventory rules, log lines and the
// furnace's once-a-second run.
#include <cmath>

#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/default/catalogue.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

// Defines the chest, the locked chest and the furnace as nodes whose state lives entirely in their
// metadata: inventory lists, form, hover text, owner and burn counters. The plain chest keeps its
// form in the metadata, while the locked chest sends its form on right-click after an owner check.
// The furnace is two nodes, idle and active, that swap in place while sharing one metadata record.
// A periodic handler calls furnace_run on both, and that function advances the counters, moves
// items and picks node, text and form.
const char* const kChestFormspec =
    "size[8.2,8.5]\n"
    "dialog[0,0;0,0;bg_no_title2.png;]\n"
    "list[current_name;main;0.15,0.2;8,4;]\n"
    "list[current_player;main;0.15,4.4;8,4;]\n"
    "listring[current_name;main]\n"
    "listring[current_player;main]";

namespace {

using qv::ItemStack;
using qv::NodeDef;
using qv::NodeMeta;

constexpr const char* kChest = "default:chest";
constexpr const char* kLocked = "default:chest_locked";
constexpr const char* kFurnace = "default:furnace";
constexpr const char* kActive = "default:furnace_active";

// The idle and active forms share this layout and differ only in the two image strings. The
// player's main list is drawn in two parts, 8 slots and then 24 starting at index 8, which
// together cover 32 slots. The player list recurs between dst, src and fuel in the listring so
// that each furnace list is paired with it.
std::string furnace_formspec(const std::string& flame, const std::string& arrow) {
  return "size[8.1,8.5]\n"
         "dialog[0,0;0,0;bg_no_title2.png;]\n"
         "list[current_name;src;2,0.5;1,1;]\n"
         "list[current_name;fuel;2,2.5;1,1;]\n"
         "ma_button[2,1.5;1,1;" +
         flame +
         ";;]\n"
         "ma_button[3,1.5;1,1;" +
         arrow +
         ";;]\n"
         "list[current_name;dst;4,0.96;2,2;]\n"
         "list[current_player;main;0.1,4.15;8,1;]\n"
         "list[current_player;main;0.1,5.4;8,3;8]\n"
         "listring[current_name;dst]\n"
         "listring[current_player;main]\n"
         "listring[current_name;src]\n"
         "listring[current_player;main]\n"
         "listring[current_name;fuel]\n"
         "listring[current_player;main]";
}

std::string name_of(Server& s, ObjectHandle player) { return qv::builtin::player_name_of(s, player); }

void log_action(Server& s, ObjectHandle player, const std::string& what, Vec3s pos) {
  s.log().action(name_of(s, player) + " " + what + " at " + qv::to_string(pos));
}

// A position without metadata counts as empty, so a node that lost its metadata can still be dug.
bool list_empty(Server& s, Vec3s pos, const char* list) {
  const NodeMeta* meta = s.map().find_meta(pos);
  return !meta || meta->inventory().is_empty(list);
}

// The tile order is top, bottom, three sides, then front; with facedir the front turns with the
// node's rotation. The defaults suit the chests, and the furnace passes its own top, bottom and
// side.
NodeDef storage_node(const char* description, const char* front, qv::Groups groups, NodeSounds sounds,
                     const char* top = "default_chest_top.png", const char* bottom = "default_chest_top.png",
                     const char* side = "default_chest_side.png") {
  return {.description = description,
          .groups = std::move(groups),
          .sounds = std::move(sounds),
          .tiles = {top, bottom, side, side, side, front},
          .paramtype2 = "facedir",
          .is_ground_content = false,
          .legacy_facedir_simple = true};
}

// Runs at construction and again on each punch, so punching a chest whose stored form is outdated
// or missing renews it without touching the items.
void set_chest_form(Server& s, Vec3s pos) {
  if (NodeMeta* meta = s.map().meta(pos)) {
    meta->set_string("infotext", "Chest");
    meta->set_string("formspec", kChestFormspec);
    s.map().mark_modified(pos);
  }
}

void register_chest(qv::Registry& reg) {
  NodeDef def = storage_node("Chest", "default_chest_front.png", {{"choppy", 2}, {"oddly_breakable_by_hand", 2}},
                             node_sound_wood_defaults());
  def.on_construct = [](Server& s, Vec3s pos) {
    set_chest_form(s, pos);
    // 32 slots match the 8 by 4 list in the form; change the two together.
    if (NodeMeta* meta = s.map().meta(pos)) meta->inventory().set_size("main", 32);
  };
  // Digging is refused while items remain.
  def.can_dig = [](Server& s, Vec3s pos, ObjectHandle) { return list_empty(s, pos, "main"); };
  def.on_punch = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle, const PointedThing&) {
    set_chest_form(s, pos);
  };
  def.on_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int, int,
                                      ObjectHandle p) { log_action(s, p, "moves stuff in chest", pos); };
  def.on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&, ObjectHandle p) {
    log_action(s, p, "moves stuff to chest", pos);
  };
  def.on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                      ObjectHandle p) { log_action(s, p, "takes stuff from chest", pos); };
  reg.register_node(kChest, std::move(def));
}

// Only the owner passes; an unowned chest (set by code) passes nobody.
bool has_locked_chest_privilege(Server& s, Vec3s pos, ObjectHandle player) {
  // The test for an empty name matters because a new chest has the owner "". Without it, an actor
  // with no name would equal that owner and pass.
  const NodeMeta* meta = s.map().find_meta(pos);
  const std::string name = name_of(s, player);
  return meta && !name.empty() && meta->get_string("owner") == name;
}

void register_locked_chest(qv::Registry& reg) {
  NodeDef def = storage_node("Locked Chest", "default_chest_lock.png",
                             {{"choppy", 2}, {"oddly_breakable_by_hand", 2}}, node_sound_wood_defaults());
  // Sets no form in the metadata, unlike the plain chest, because a stored form would be there
  // without the owner check made on right-click. The owner stays empty until after_place_node
  // fills it in.
  def.on_construct = [](Server& s, Vec3s pos) {
    if (NodeMeta* meta = s.map().meta(pos)) {
      meta->set_string("infotext", "Locked Chest");
      meta->set_string("owner", "");
      meta->inventory().set_size("main", 32);
      s.map().mark_modified(pos);
    }
  };
  def.after_place_node = [](Server& s, Vec3s pos, ObjectHandle placer, const ItemStack&, const PointedThing&) {
    if (NodeMeta* meta = s.map().meta(pos)) {
      const std::string owner = name_of(s, placer);
      meta->set_string("owner", owner);
      meta->set_string("infotext", "Locked Chest (owned by " + owner + ")");
      s.map().mark_modified(pos);
    }
    return false;
  };
  // Even the owner can't dig a chest that still holds items, and others can't dig an empty one.
  def.can_dig = [](Server& s, Vec3s pos, ObjectHandle p) {
    return list_empty(s, pos, "main") && has_locked_chest_privilege(s, pos, p);
  };
  // The three allow callbacks answer with the number of items that may move: the full count for
  // the owner, 0 to refuse anyone else.
  def.allow_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int,
                                         int count, ObjectHandle p) {
    return has_locked_chest_privilege(s, pos, p) ? count : 0;
  };
  def.allow_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st,
                                        ObjectHandle p) { return has_locked_chest_privilege(s, pos, p) ? st.count : 0; };
  def.allow_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st,
                                         ObjectHandle p) { return has_locked_chest_privilege(s, pos, p) ? st.count : 0; };
  def.on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&, ObjectHandle p) {
    log_action(s, p, "moves stuff to locked chest", pos);
  };
  def.on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                      ObjectHandle p) { log_action(s, p, "takes stuff from locked chest", pos); };
  // The held stack is returned unchanged whether or not the form opens. A clicker who isn't a
  // player has no form to be shown, hence the second lookup.
  def.on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                         const PointedThing&) -> std::optional<ItemStack> {
    if (has_locked_chest_privilege(s, pos, clicker))
      if (qv::PlayerObject* p = s.objects().get_player(clicker))
        s.show_formspec(p->name(), kLocked, get_chest_formspec(pos, "gui_chestbg.png"));
    return stack;
  };
  reg.register_node(kLocked, std::move(def));
}

// ---- furnace ----

float fuel_time_of(Server& s, const ItemStack& stack) {
  // Looks the stack up as a fuel recipe of width 1 and returns its burn time; allow_into takes 0
  // to mean that it doesn't burn.
  return s.crafts().get_craft_result(s.registry(), qv::CraftMethod::Fuel, 1, {stack}).time;
}

// Whatever the text, the form is the idle one, so call this only when the furnace isn't burning.
void set_text_and_form(Server& s, Vec3s pos, NodeMeta& meta, const std::string& infotext) {
  meta.set_string("infotext", infotext);
  meta.set_string("formspec", furnace_inactive_formspec());
  s.map().mark_modified(pos);
}

// The four dst slots match the 2 by 2 list in the form. furnace_run and allow_into rely on fuel
// and src having a single slot, index 0.
void furnace_setup(Server& s, Vec3s pos) {
  NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->inventory().set_size("fuel", 1);
  meta->inventory().set_size("src", 1);
  meta->inventory().set_size("dst", 4);
  set_text_and_form(s, pos, *meta, "Furnace");
}

// Fuel goes in whole when it burns; an empty "src" says so at once.
int allow_into(Server& s, Vec3s pos, const std::string& list, const ItemStack& stack, int count) {
  // Only the target list is judged. Nothing may be put into dst, src takes any item, and fuel
  // takes only what burns.
  if (list == "dst") return 0;
  if (list != "fuel") return count;
  if (fuel_time_of(s, stack) == 0) return 0;
  // This permission check also has a side effect: accepting fuel while src is empty changes the
  // hover text.
  if (NodeMeta* meta = s.map().meta(pos); meta && meta->inventory().is_empty("src")) {
    meta->set_string("infotext", "Furnace is empty");
    s.map().mark_modified(pos);
  }
  return count;
}

// Only the content id of the fetched node is changed, so its rotation survives. An unknown name or
// a node that is already right leaves the map alone, which makes calling this every second cheap.
// furnace_run goes on using its metadata pointer after the swap, so the metadata must stay in
// place.
void swap_to(Server& s, Vec3s pos, const char* name) {
  qv::Node n = s.map().get_node(pos);
  const auto id = s.map().nodes().id(name);
  if (!id || n.content == *id) return;
  n.content = *id;
  s.map().swap_node(pos, n);
}

qv::CraftResult cook_result(Server& s, const NodeMeta& meta) {
  return s.crafts().get_craft_result(s.registry(), qv::CraftMethod::Cooking, 1, meta.inventory().get_stacks("src"));
}

// Each call stands for one second: count a burning furnace forward, show its progress if fuel
// remains, otherwise try to light the next fuel. With a burn time of 2 and a cook time of 3, calls
// one and two raise src_time to 2, the second call also lights new fuel, and the third finishes
// the item, so no cooking time is lost between fuels.
void furnace_run(Server& s, Vec3s pos) {
  NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  // Only missing counters are created; existing ones keep their progress.
  for (const char* key : {"fuel_totaltime", "fuel_time", "src_totaltime", "src_time"})
    if (!meta->contains(key)) meta->set_float(key, 0);
  qv::Inventory& inv = meta->inventory();
  const qv::CraftResult cooked = cook_result(s, *meta);
  const float cook_time = cooked.ok ? cooked.time : 0;
  // Taken before the counters move, because the end of the function needs to know whether the fire
  // went out during this very call.
  const bool was_burning = meta->get_float("fuel_time") < meta->get_float("fuel_totaltime");
  if (was_burning) {
    meta->set_float("fuel_time", meta->get_float("fuel_time") + 1);
    meta->set_float("src_time", meta->get_float("src_time") + 1);
    // With nothing cookable the cook time is 0, so this holds every second and src_time can't
    // build up for a later item. If dst is full, src is left as it is and the count starts again
    // from 0.
    if (meta->get_float("src_time") >= cook_time) {
      if (cooked.ok && inv.room_for_item(s.registry(), "dst", cooked.output)) {
        inv.add_item(s.registry(), "dst", cooked.output);
        inv.set_stack("src", 0, cooked.decremented.empty() ? ItemStack() : cooked.decremented[0]);
      }
      meta->set_float("src_time", 0);
    }
  }
  s.map().mark_modified(pos);
  // Read again because the tick above may have used up the last second of fuel.
  const double fuel_time = meta->get_float("fuel_time"), fuel_total = meta->get_float("fuel_totaltime");
  if (fuel_time < fuel_total) {
    // This is the share of fuel already burnt: 10 of 40 seconds gives 25.
    const int percent = static_cast<int>(std::floor(fuel_time / fuel_total * 100));
    // The guard avoids dividing by zero when src holds nothing cookable.
    const int item_percent =
        cook_time > 0 ? static_cast<int>(std::floor(meta->get_float("src_time") / cook_time * 100)) : 0;
    meta->set_string("infotext", "Furnace active: " + std::to_string(percent) + "%");
    swap_to(s, pos, kActive);
    meta->set_string("formspec", get_furnace_active_formspec(pos, percent, item_percent));
    return;
  }
  // Looked up again, since the finished item may have emptied src or left something else in it.
  const qv::CraftResult next_cook = cook_result(s, *meta);
  const qv::CraftResult fuel =
      s.crafts().get_craft_result(s.registry(), qv::CraftMethod::Fuel, 1, inv.get_stacks("fuel"));
  // Fuel is tested before the input, so a furnace lacking both reads as out of fuel.
  if (!fuel.ok || fuel.time <= 0) {
    set_text_and_form(s, pos, *meta, "Furnace out of fuel");
    swap_to(s, pos, kFurnace);
    return;
  }
  if (!next_cook.ok || next_cook.output.empty()) {
    // Only the call in which the fire dies resets the furnace. One that was already idle keeps its
    // text, such as the one written by allow_into.
    if (was_burning) {
      set_text_and_form(s, pos, *meta, "Furnace is empty");
      swap_to(s, pos, kFurnace);
    }
    return;
  }
  // A fresh total with fuel_time at 0 makes the next call count as burning, and that call also
  // swaps in the active node. The fuel is used up here, at lighting, and src_time is deliberately
  // left alone so a half-cooked item goes on.
  meta->set_float("fuel_totaltime", fuel.time);
  meta->set_float("fuel_time", 0);
  inv.set_stack("fuel", 0, fuel.decremented.empty() ? ItemStack() : fuel.decremented[0]);
}

// Both variants share setup, digging and inventory rules, as they stand for the same furnace. The
// active one gives light, stays out of the creative inventory and drops the idle furnace.
NodeDef furnace_node(bool active) {
  qv::Groups groups{{"cracky", 2}};
  if (active) {
    groups["not_in_creative_inventory"] = 1;
    groups["hot"] = 1;
  }
  NodeDef def = storage_node("Furnace", active ? "default_furnace_front_active.png" : "default_furnace_front.png",
                             groups, node_sound_stone_defaults(), "default_furnace_top.png",
                             "default_furnace_bottom.png", "default_furnace_side.png");
  if (active) {
    def.light_source = 8;
    def.drop = kFurnace;
  } else {
    // Only the idle variant renews its form on a punch; on a burning furnace this would replace
    // the progress form until the next run.
    def.on_punch = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle, const PointedThing&) {
      if (NodeMeta* meta = s.map().meta(pos)) set_text_and_form(s, pos, *meta, "Furnace");
    };
  }
  def.on_construct = furnace_setup;
  def.can_dig = [](Server& s, Vec3s pos, ObjectHandle) {
    return list_empty(s, pos, "fuel") && list_empty(s, pos, "dst") && list_empty(s, pos, "src");
  };
  def.allow_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string& list, int, const ItemStack& st,
                                        ObjectHandle) { return allow_into(s, pos, list, st, st.count); };
  def.allow_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string& from_list, int from_index,
                                         const std::string& to_list, int, int count, ObjectHandle) {
    // A move callback gets no stack, so the item is read from its source slot, letting moves into
    // fuel meet the same burn test as puts.
    const NodeMeta* meta = s.map().find_meta(pos);
    const ItemStack moved = meta ? meta->inventory().get_stack(from_list, from_index) : ItemStack();
    return allow_into(s, pos, to_list, moved, count);
  };
  return def;
}

}  // namespace

const std::string& furnace_inactive_formspec() {
  // Built on first use and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::string form =
      furnace_formspec("default_furnace_fire_bg.png", "gui_furnace_arrow_bg.png^[transformR270");
  return form;
}

// The list is addressed by position, as in nodemeta:1,2,3, because this form is shown to a player
// rather than stored in the node.
std::string get_chest_formspec(Vec3s pos, const std::string& panel_image) {
  return "size[8.2,8.5]\ndialog[0,0;0,0;" + panel_image + ";]\nlist[nodemeta:" + std::to_string(pos.x) + "," +
         std::to_string(pos.y) + "," + std::to_string(pos.z) +
         ";main;0.15,0.2;8,4;]\nlist[current_player;main;0.15,4.4;8,4;]";
}

// The flame shrinks as the arrow grows: percent 25 shows the lower 75 percent of the flame, while
// item_percent 33 fills 33 percent of the arrow. The rotation comes last so that it turns the
// arrow's background and filling together.
std::string get_furnace_active_formspec(Vec3s, int percent, int item_percent) {
  return furnace_formspec(
      "default_furnace_fire_bg.png^[lowpart:" + std::to_string(100 - percent) + ":default_furnace_fire_fg.png",
      "gui_furnace_arrow_bg.png^[lowpart:" + std::to_string(item_percent) +
          ":gui_furnace_arrow_fg.png^[transformR270");
}

void register_chests_and_furnace(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  register_chest(reg);
  register_locked_chest(reg);
  reg.register_node(kFurnace, furnace_node(false));
  reg.register_node(kActive, furnace_node(true));
  // Both node names are needed, or a furnace would stop after its first swap. The interval and
  // chance of 1 belong with the +1 steps in furnace_run, which treat each call as one second.
  ctx.server().register_periodic_handler({
      .label = "Furnace",
      .nodenames = {kFurnace, kActive},
      .interval = 1,
      .chance = 1,
      .catch_up = false,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { furnace_run(s, pos); },
  });
}

}  // namespace fernholt::default_
