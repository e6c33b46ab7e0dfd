// The dual furnace: a pair of items fused into one product while fuel burns.
#include <algorithm>

#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxblocks/crafting.h"

namespace fernholt::braxblocks {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// Two nodes, idle and active, make up one furnace and share the callbacks that furnace_node
// builds. A put or a move inside the inventory starts the timer; each tick looks up the recipe for
// the two input slots and passes it as MachineWork to machine_tick, which runs the fuel cycle and
// calls back on completion. The recipes live in the server's state, where add_craft files them,
// and are shared by the furnaces of that server.
constexpr const char* kIdle = "braxblocks:dual_furnace_inactive";
constexpr const char* kActive = "braxblocks:dual_furnace_active";

// Only the flame and arrow pictures vary, so the slots keep their places when the furnace changes
// between idle and active.
std::string form(const std::string& flame, const std::string& arrow) {
  return "size[8.1,8.5]\n"
         "dialog[0,0;0,0;bg_no_title2.png;]\n"
         "list[current_name;input;1.5,0.5;2,1;]\n"
         "ma_button[2,1.5;1,1;" + flame + ";;]\n"
         "list[current_name;fuel;2,2.5;1,1;]\n"
         "ma_button[3.75,1.5;1,1;" + arrow + ";;]\n"
         "list[current_name;output;5,1.5;2,1;]\n"
         "list[current_player;main;0.1,4.15;8,1;]\n"
         "list[current_player;main;0.1,5.4;8,3;8]\n"
         "listring[current_name;output]\n"
         "listring[current_player;main]\n"
         "listring[current_name;input]\n"
         "listring[current_player;main]";
}

const std::string& idle_form() {
  static const std::string f = form("default_furnace_fire_bg.png", "gui_furnace_arrow_bg.png^[transformR270");
  return f;
}

// Built on first use and shared by all dual furnaces, so nothing tied to a position may be kept in
// it.
const MachineForms& dual_forms() {
  static const MachineForms f{.idle_node = kIdle, .active_node = kActive, .idle_form = idle_form(),
                              .active_form = [](int fuel, int progress) {
                                return form(flame_image(fuel), arrow_image(progress, true));
                              }};
  return f;
}

std::string slot_name(const qv::NodeMeta& meta, int i) { return meta.inventory().get_stack("input", i).name; }

// Answers whether the timer runs on. Without metadata there is no inventory to work on, so the
// timer ends.
bool tick(Server& server, Vec3s pos) {
  const qv::NodeMeta* meta = server.map().find_meta(pos);
  if (!meta) return false;
  const auto match = match_pair(server, slot_name(*meta, 0), slot_name(*meta, 1));
  // The 3 only fills the field when nothing matches; can_cook is false then.
  MachineWork work{.can_cook = match.has_value(), .time = static_cast<float>(match ? match->time : 3)};
  // The callback refers to the local match instead of copying it, so work must not outlive this
  // call. It is used up by machine_tick before tick returns.
  if (match)
    work.complete = [&server, pos, &m = *match](float progress) {
      if (m.func) return m.func(server, pos, m.output, progress);
      // With a full output the progress is handed back unchanged, so nothing is consumed and
      // completion is tried again in the next burning tick. With time 3, progress 3 stays 3 and
      // then grows to 4, until there is room and it drops to 0.
      return complete_product(server, pos, m.output) ? 0.0f : progress;
    };
  return machine_tick(server, pos, dual_forms(), work);
}

// Items put in from outside may go to "input" freely and to "fuel" only if they burn; any other
// list, such as "output", takes none.
int allow_into(Server& server, const std::string& list, const ItemStack& stack, int count) {
  if (list == "fuel") return burn_time(server, stack) > 0 ? count : 0;
  return list == "input" ? count : 0;
}

// machine_tick swaps only the node's name, so both forms need the same callbacks and lists. The
// active form is hidden from the creative inventory and drops the idle one.
qv::NodeDef furnace_node(bool active) {
  qv::Groups groups{{"cracky", 2}};
  if (active) groups["not_in_creative_inventory"] = 1;
  const std::string front = std::string("braxblocks_dual_furnace_front_") + (active ? "active" : "inactive") + ".png";
  qv::NodeDef def{.description = "Dual Furnace", .groups = groups,
                  .tiles = {"default_furnace_top.png", "default_furnace_bottom.png", "default_furnace_side.png",
                            "default_furnace_side.png", "default_furnace_side.png", front},
                  .paramtype2 = "facedir", .is_ground_content = false, .drop = kIdle};
  def.on_construct = [](Server& s, Vec3s pos) {
    qv::NodeMeta* meta = s.map().meta(pos);
    if (!meta) return;
    meta->inventory().set_size("input", 2);
    meta->inventory().set_size("output", 2);
    meta->inventory().set_size("fuel", 1);
    meta->set_string("infotext", "Dual Furnace");
    meta->set_string("formspec", idle_form());
    s.map().mark_modified(pos);
  };
  def.on_timer = [](Server& s, Vec3s pos, float) { return tick(s, pos); };
  def.allow_metadata_inventory_put = [](Server& s, Vec3s, const std::string& list, int, const ItemStack& st,
                                        ObjectHandle) { return allow_into(s, list, st, st.count); };
  def.allow_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string& from_list, int from_index,
                                         const std::string& to_list, int, int count, ObjectHandle) {
    if (to_list != "fuel") return count;
    // A move reports list and index but no stack, so the item has to be read from its source slot
    // before its burn time can be checked.
    const qv::NodeMeta* meta = s.map().find_meta(pos);
    const ItemStack moved = meta ? meta->inventory().get_stack(from_list, from_index) : ItemStack();
    return burn_time(s, moved) > 0 ? count : 0;
  };
  // The timer starts whatever was put in; the tick decides whether there is work. A put during a
  // run restarts the current second.
  def.on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack&, ObjectHandle) {
    start_machine(s, pos);
  };
  def.on_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int, int,
                                      ObjectHandle) { start_machine(s, pos); };
  def.can_dig = [](Server& s, Vec3s pos, ObjectHandle) { return lists_empty(s, pos, {"input", "output", "fuel"}); };
  return def;
}

}  // namespace

void add_craft(Server& server, const std::string& output, DualFurnaceRecipe recipe) {
  auto& crafts = server.state<DualFurnaceRecipes>().crafts;
  const auto same = std::find_if(crafts.begin(), crafts.end(), [&](const auto& c) { return c.first == output; });
  if (same != crafts.end())
    same->second = std::move(recipe);
  else
    crafts.emplace_back(output, std::move(recipe));
}

std::optional<DualFurnaceMatch> match_pair(Server& server, const std::string& a, const std::string& b) {
  for (const auto& [output, r] : server.state<DualFurnaceRecipes>().crafts) {
    // Skipping records without exactly two items also keeps the indexing below within bounds.
    if (r.type != "dualfurn" || r.recipe.size() != 2) continue;
    if ((a == r.recipe[0] && b == r.recipe[1]) || (a == r.recipe[1] && b == r.recipe[0]))
      return DualFurnaceMatch{output, r.time, r.func};
  }
  return std::nullopt;
}

// Expects an "input" list with slots 0 and 1, as on_construct creates it. A completion hook has to
// take the inputs itself and can call this.
void take_inputs(Server& server, Vec3s pos) {
  qv::NodeMeta* meta = server.map().meta(pos);
  if (!meta) return;
  for (int i = 0; i < 2; ++i) meta->inventory().get_list("input")->take_item(i, 1);
  server.map().mark_modified(pos);
}

bool complete_product(Server& server, Vec3s pos, const std::string& output) {
  qv::NodeMeta* meta = server.map().meta(pos);
  if (!meta) return false;
  const ItemStack product(output, 1);
  // Room is tested before anything changes, so inputs are never taken without a product being
  // added.
  if (!meta->inventory().room_for_item(server.registry(), "output", product)) return false;
  meta->inventory().add_item(server.registry(), "output", product);
  take_inputs(server, pos);
  return true;
}

void register_dual_furnace(qv::ModContext& ctx) {
  ctx.registry().register_node(kIdle, furnace_node(false));
  ctx.registry().register_node(kActive, furnace_node(true));
  // One furnace with three steel ingots, above it and on either side.
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = kIdle,
       .recipe = {{"", "default:steel_ingot", ""}, {"default:steel_ingot", "default:furnace", "default:steel_ingot"}}},
      ctx.mod_name());
  // No time and no hook are given, so one tin and one copper ingot become one bronze ingot after
  // the default 3 burning ticks, through complete_product.
  add_craft(ctx.server(), "default:bronze_ingot", {.recipe = {"braxores:tin_ingot", "default:copper_ingot"}});
}

}  // namespace fernholt::braxblocks
