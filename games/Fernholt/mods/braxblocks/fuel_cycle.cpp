// The fuel cycle shared by the dual, ringsilver and ring furnaces.
#include <cmath>

#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxblocks/crafting.h"

namespace fernholt::braxblocks {

namespace {

// Leaves the node alone when the name is not registered or is already in place. The node's other
// fields go back as they were read, and machine_tick still writes through its metadata pointer
// after this call, so the swap has to keep the metadata.
void swap_to(qv::Server& server, qv::Vec3s pos, const std::string& name) {
  qv::Node n = server.map().get_node(pos);
  const auto id = server.map().nodes().id(name);
  if (!id || n.content == *id) return;
  n.content = *id;
  server.map().swap_node(pos, n);
}

// Rounds down, so 3 of 8 gives 37; a whole of 0 gives 0 rather than a division by zero.
int percent(double part, double whole) { return whole > 0 ? static_cast<int>(std::floor(part / whole * 100)) : 0; }

// Takes the next fuel item; answers its burn time (0: none, the slot unchanged).
float take_fuel(qv::Server& server, qv::Inventory& inv) {
  const qv::CraftResult fuel =
      server.crafts().get_craft_result(server.registry(), qv::CraftMethod::Fuel, 1, inv.get_stacks("fuel"));
  if (!fuel.ok || fuel.time <= 0) return 0;
  qv::ItemStack left = fuel.decremented.empty() ? qv::ItemStack() : fuel.decremented[0];
  // A replacement moves into the slot only once the last fuel item is used up.
  if (left.empty() && !fuel.replacements.empty()) left = fuel.replacements[0];
  inv.set_stack("fuel", 0, left);
  return fuel.time;
}

}  // namespace

float burn_time(qv::Server& server, const qv::ItemStack& stack) {
  return server.crafts().get_craft_result(server.registry(), qv::CraftMethod::Fuel, 1, {stack}).time;
}

// One call counts as one unit of time. Fuel worth 3 is lit with fuel_time 0, burns through the
// next three calls and is renewed on the fourth; lit fuel burns on even when can_cook is false.
bool machine_tick(qv::Server& server, qv::Vec3s pos, const MachineForms& forms, const MachineWork& work) {
  qv::NodeMeta* meta = server.map().meta(pos);
  if (!meta) return false;
  double fuel_time = meta->get_float("fuel_time"), src_time = meta->get_float("src_time");
  double total = meta->get_float("fuel_totaltime");
  if (fuel_time < total) {
    fuel_time += 1;
    if (work.can_cook) {
      src_time += 1;
      if (work.on_progress) work.on_progress(static_cast<float>(src_time));
      // The answer of complete becomes the new src_time, so the callback decides how much progress
      // is carried over.
      if (src_time >= work.time && work.complete) src_time = work.complete(static_cast<float>(src_time));
    }
  } else if (const float burn = work.can_cook ? take_fuel(server, meta->inventory()) : 0; burn > 0) {
    // src_time is left as it is, so cooking continues across a change of fuel.
    total = burn;
    fuel_time = 0;
  } else {
    fuel_time = total = src_time = 0;
  }
  const int progress = work.can_cook || work.kept_progress_shows ? percent(src_time, work.time) : 0;
  // The test for 0 is needed because the reset state, 0 <= 0, would otherwise count as burning.
  const bool burning = fuel_time <= total && total != 0;
  swap_to(server, pos, burning ? forms.active_node : forms.idle_node);
  meta->set_string("formspec", burning ? forms.active_form(percent(fuel_time, total), progress) : forms.idle_form);
  meta->set_float("fuel_time", fuel_time);
  meta->set_float("fuel_totaltime", total);
  meta->set_float("src_time", src_time);
  server.map().mark_modified(pos);
  // An idle machine no longer ticks; start_machine sets it going again.
  if (!burning) server.map().stop_timer(pos);
  return burning;
}

std::string flame_image(int fuel_percent) {
  // fuel_percent is the share already burnt, so 25 leaves a flame of 75.
  return "default_furnace_fire_bg.png^[lowpart:" + std::to_string(100 - fuel_percent) + ":default_furnace_fire_fg.png";
}

std::string arrow_image(int progress_percent, bool turned) {
  return "gui_furnace_arrow_bg.png^[lowpart:" + std::to_string(progress_percent) + ":gui_furnace_arrow_fg.png" +
         (turned ? "^[transformR270" : "");
}

void start_machine(qv::Server& server, qv::Vec3s pos) { server.map().start_timer(pos, 1); }

bool lists_empty(qv::Server& server, qv::Vec3s pos, const std::vector<std::string>& lists) {
  const qv::NodeMeta* meta = server.map().find_meta(pos);
  if (!meta) return true;
  for (const std::string& l : lists)
    if (!meta->inventory().is_empty(l)) return false;
  return true;
}

}  // namespace fernholt::braxblocks
