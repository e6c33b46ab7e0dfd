// The dual furnace of `braxblocks` and the fuel cycle that Fernholt's machine furnaces share.
//
// Dual-furnace recipes (`add_craft`) are kept by full output name in registration order; a
// later record for the same output replaces the earlier one in place, and when two records
// match the same pair the first registered wins. The registry is read afresh on every tick.
//
// The fuel cycle (machine_tick), one call of a node timer of 1 s = one tick, whatever time has
// passed: while fuel burns, fuel_time grows by 1 and, with work, src_time too (completion once it
// reaches the work's time); while nothing burns, work takes the next fuel item (this tick makes
// no progress) and no work or no fuel resets all three values. The node then swaps (name only)
// to its active form while fuel burns, else to its idle form with the timer stopped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace fernholt::braxblocks {

// Completion hook: (node position, output item name, progress) → the new progress. It does all
// inventory work itself.
using DualFurnaceHook = std::function<float(qv::Server&, qv::Vec3s pos, const std::string& output, float progress)>;

struct DualFurnaceRecipe {
  std::string type = "dualfurn";     // only "dualfurn" records take part in matching
  std::vector<std::string> recipe;   // two item names, either order
  int time = 3;                      // burning ticks a product needs
  DualFurnaceHook func;              // none: the plain completion step
};

struct DualFurnaceRecipes {
  std::vector<std::pair<std::string, DualFurnaceRecipe>> crafts;  // by output name, registration order
};

// Stores the record under the output name. While loading.
void add_craft(qv::Server& server, const std::string& output, DualFurnaceRecipe recipe);

struct DualFurnaceMatch {
  std::string output;
  int time = 3;
  DualFurnaceHook func;
};
// The record whose pair is (a, b) in either order.
std::optional<DualFurnaceMatch> match_pair(qv::Server& server, const std::string& a, const std::string& b);

// The plain completion: with room in "output" for one product, it is added and one item taken
// from each input slot (answers true); else nothing changes.
bool complete_product(qv::Server& server, qv::Vec3s pos, const std::string& output);
// Takes one item from each "input" slot.
void take_inputs(qv::Server& server, qv::Vec3s pos);

// ---- the shared fuel cycle ----

// What a machine has to do at this tick.
struct MachineWork {
  bool can_cook = false;
  float time = 3;
  // In a burning tick with work, right after progress grew.
  std::function<void(float progress)> on_progress;
  // In a burning tick with work, once progress has reached the time: the new progress.
  std::function<float(float progress)> complete;
  // The progress percentage shows the kept progress also without work.
  bool kept_progress_shows = false;
};

struct MachineForms {
  std::string idle_node, active_node;
  std::string idle_form;
  std::function<std::string(int fuel_percent, int progress_percent)> active_form;
};

// One tick of the node at pos; answers whether its timer runs on.
bool machine_tick(qv::Server& server, qv::Vec3s pos, const MachineForms& forms, const MachineWork& work);
// Seconds the stack burns as fuel (0: not a fuel).
float burn_time(qv::Server& server, const qv::ItemStack& stack);
// The flame and arrow pictures of a machine's active form ("^[transformR270" appended when turned).
std::string flame_image(int fuel_percent);
std::string arrow_image(int progress_percent, bool turned);
// Starts the node's timer at 1 s (restarting a running one).
void start_machine(qv::Server& server, qv::Vec3s pos);
// Whether every named list of the node is empty (the machines' dig check).
bool lists_empty(qv::Server& server, qv::Vec3s pos, const std::vector<std::string>& lists);

void register_dual_furnace(qv::ModContext& ctx);

}  // namespace fernholt::braxblocks
