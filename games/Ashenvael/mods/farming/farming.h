// The Ashenvael mod `farming`: crops that grow stage by stage on node timers over wet tilled
// soil, their harvest, foods and recipes, the soil and its wetting, the hoes, the wild crops of
// new map chunks and the names of older farming content.
//
// Modules, in load order: statistics, soil, hoes, grass, the crops (wheat, cotton, carrot,
// potato, corn, melon, sugar, pumpkin, cocoa, grapes), mapgen, compatibility.
//
// The framework knows a crop only by its node names (`<plant>_<n>`) and the group `growing`:
// the registry walk, run in the server's late registration phase, enters every node into the
// stage registry and gives every growing stage with a later stage its growth handlers, so any
// mod's crops grow. Growth: one node timer per crop (stage length drawn from a normal
// distribution, 80..480 s), light 13 or more, wet soil directly below (cocoa: a jungle trunk
// within 1); after a long absence one expiry moves the crop by a Poisson draw of stages, counting
// only the day or night part of the absence when the crop is lit only then. A 300 s backup pass
// starts timers where none runs (wild crops, old worlds).
//
// The modules' own choices: `statistics` draws on the server's generator (seeded in
// tests): normal by Box-Muller, Poisson by inversion of the first `max` terms in log space, so a
// draw costs O(max) whatever lambda is and never exceeds max. `hoes` are two of their material over two
// sticks (wood, stone, steel, bronze, mese, diamond) with 30, 90, 200, 220, 350
// and 500 uses, through the base mod's hoe action.
// State: one Farming per server (server.state<Farming>()).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "builtin/game/crops.h"
#include "engine/content/defs.h"
#include "engine/random/pcg.h"
#include "engine/server/server.h"
#include "engine/world/node_table.h"

namespace ashenvael::farming {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

constexpr double kStageLengthAvg = 160.0;
constexpr double kStageLengthDev = 160.0 / 6.0;
constexpr int kMinLight = 13;
constexpr int kMaxLight = 1000;
constexpr double kDefaultTimeSpeed = 72.0;

// One crop stage node of the stage registry; never changed once stored.
struct StageRecord {
  std::string plant_name;
  std::string name;
  int stage = 0;
  std::vector<std::string> stages_left;  // every later stage, the next first
  // Their content ids, once the registry is final.
  std::vector<qv::ContentId> stage_ids;
  bool operator==(const StageRecord& o) const {
    return plant_name == o.plant_name && name == o.name && stage == o.stage && stages_left == o.stages_left;
  }
};

// The mod's state: the framework record.
struct Farming {
  std::string mod = "ondrel";
  std::filesystem::path path;
  // The bottom 3/16 of the node: the selection box of seeds and crop stages.
  qv::Box select{-0.5f, -0.5f, -0.5f, 0.5f, -5.0f / 16.0f, 0.5f};
  std::unordered_map<std::string, StageRecord> plant_stages;
  // First stage → the item that refills the slot a planting emptied.
  std::map<std::string, std::string> can_refill_plant;
  double time_speed = kDefaultTimeSpeed;
  double secs_per_cycle = 1200;  // 0 when time_speed ≤ 0
  // Resolved once the registry is final.
  qv::ContentId soil_wet = qv::kContentIgnore;
  qv::ContentFilter cocoa_ground;  // jungle trunks and the optional package's jungle leaves
};

// ---- statistics ----
// A normal draw with this mean and deviation.
double normal(qv::Pcg32& rng, double mean, double deviation);
// A Poisson draw with mean lambda (≥ 0), limited to max.
int poisson(qv::Pcg32& rng, double lambda, int max);

// ---- the stage registry ----
// Installs the growth handlers on a stage node (a registry override while overrides work).
using InstallHandlers = std::function<void(const std::string& node_name)>;
// Enters a node into the stage registry; answers its record, or nothing for no crop stage.
const StageRecord* register_plant_node(Farming& farming, const qv::Registry& reg, const std::string& name,
                                       const InstallHandlers& install);
// The handlers of a growing stage with a later stage, added around its own.
void install_growth_handlers(qv::Registry& reg, const std::string& node_name);

// ---- growth ----
// Seconds of the span (elapsed, ending now at time_of_day) that fall into the day (06:00 to
// 18:00) or into the night, with days of secs_per_cycle seconds. With no day length the whole
// span counts as the part the current time of day lies in.
double day_or_night_time(double elapsed, double time_of_day, double secs_per_cycle, bool day);
// Starts the growth timer at pos when stages are left and none runs; stops it on a last stage.
void handle_growth(Server& server, Vec3s pos, const std::optional<qv::NodeInfo>& node = std::nullopt);
// The growth step of a node timer; true while the timer should go on.
bool plant_growth_timer(Server& server, Vec3s pos, float elapsed, const std::string& node_name);

// ---- planting ----
// Plants `plantname` above soil of level 2 or more (not over another plant) and refills the
// emptied slot 0.10 s later from the refill table. Nothing when it plants nothing.
std::optional<ItemStack> place_seed(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    const std::string& plantname);
// Moves the first other stack of `item` in "main" into slot `index` when that slot is still empty.
void refill_plant(Server& server, const std::string& player, const std::string& item, int index);
// Schedules refill_plant after `delay` seconds for the placer's wielded slot.
void schedule_refill(Server& server, ObjectHandle placer, const std::string& item, double delay);
// Cocoa beans: a pod in front of any face of a jungle trunk.
std::optional<ItemStack> place_cocoa(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                     const std::string& plantname);

// ---- registration for other mods ----
struct PlantDef {
  std::string description = "Seed";
  std::string inventory_image = "unknown_item.png";
  std::optional<int> steps;
};
struct PlantNames {
  std::string seed;
  std::string harvest;
};
// A complete crop: `<mod>:seed_<plant>`, `<mod>:<plant>` and the stages `<mod>:<plant>_1..steps`.
// Defaults are written into def. Nothing without steps.
std::optional<PlantNames> register_plant(qv::ModContext& ctx, const std::string& name, PlantDef& def);

// ---- wild crops ----
void register_mgv6_decorations(Server& server);
void register_mgv7_decorations(Server& server);

void init(qv::ModContext& ctx);

// Modules (init calls them in order).
void init_soil(qv::ModContext& ctx);
void init_hoes(qv::ModContext& ctx);
void init_grass(qv::ModContext& ctx);
void init_wheat(qv::ModContext& ctx);
void init_cotton(qv::ModContext& ctx);
void init_carrot(qv::ModContext& ctx);
void init_potato(qv::ModContext& ctx);
void init_corn(qv::ModContext& ctx);
void init_melon(qv::ModContext& ctx);
void init_sugar(qv::ModContext& ctx);
void init_pumpkin(qv::ModContext& ctx);
void init_cocoa(qv::ModContext& ctx);
void init_grapes(qv::ModContext& ctx);
void init_mapgen(qv::ModContext& ctx);
void init_compatibility(qv::ModContext& ctx);

}  // namespace ashenvael::farming
