// The crop growth framework: the stage registry, growth by node timer, seed placing with refill
// and the crop registration for other mods.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/world/search.h"
#include "engine/world/timer_ref.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming {

namespace crops = qv::builtin::crops;

// ---- the stage registry ----

namespace {

// Builds the stage registry and drives growth from it. A growing node is entered by walking
// forward through its numbered successors, so a record lists the stages still ahead, and stages
// with something ahead get handlers. Their construct handler calls handle_growth, which starts the
// node timer; each expiry runs plant_growth_timer, which checks ground and light and swaps in a
// later stage. Planting a seed places the first stage and may schedule a refill of the emptied
// slot. The records in Farming are shared by all of these steps, so nodes must be entered before
// their timers can do anything.
const StageRecord* enter_stage(Farming& farming, const qv::Registry& reg, const std::string& plant, int stage,
                               bool follower, const InstallHandlers& install) {
  const std::string name = crops::stage_name(plant, stage);
  const qv::NodeDef* def = reg.node_def(name);
  if (!def || !def->is_node()) return nullptr;
  // A chain may be entered from its middle. If stage 3 came first, stages 3 to the end are already
  // stored, and a later walk from stage 1 stops here and reuses them.
  if (auto it = farming.plant_stages.find(name); it != farming.plant_stages.end()) return &it->second;
  StageRecord rec{.plant_name = plant, .name = name, .stage = stage, .stages_left = {}};
  if (qv::group_rating(def->groups, "growing") > 0) {
    // The successor is completed first, so its list can be copied whole. With four stages, stage 3
    // holds {4}, stage 2 then gets {3, 4} and stage 1 gets {2, 3, 4}.
    if (const StageRecord* next = enter_stage(farming, reg, plant, stage + 1, true, install)) {
      rec.stages_left.push_back(next->name);
      rec.stages_left.insert(rec.stages_left.end(), next->stages_left.begin(), next->stages_left.end());
    }
    // A growing node without a following stage is recorded but gets no handlers. An empty install
    // function also skips this step, which is how handle_growth looks nodes up at run time.
    if (!rec.stages_left.empty() && install) install(name);
  } else if (!follower) {
    return nullptr;  // a last stage counts only once a growing predecessor reaches it
  }
  // Pointers to unordered_map elements survive a rehash, so records handed out earlier stay valid
  // while more are entered.
  return &farming.plant_stages.emplace(name, std::move(rec)).first->second;
}

}  // namespace

const StageRecord* register_plant_node(Farming& farming, const qv::Registry& reg, const std::string& name,
                                       const InstallHandlers& install) {
  // A known node returns before install can run. That keeps handlers from being wrapped twice when
  // register_plant has entered a crop and the registry walk meets it again.
  if (auto it = farming.plant_stages.find(name); it != farming.plant_stages.end()) return &it->second;
  auto parsed = crops::plant_name_stage(name);
  if (!parsed) return nullptr;
  return enter_stage(farming, reg, parsed->plant, parsed->stage, false, install);
}

void install_growth_handlers(qv::Registry& reg, const std::string& node_name) {
  reg.override_node(node_name, [&node_name](qv::NodeDef& def) {
    // The node's own construct and destruct handlers are kept and called from the new ones. The
    // timer handler is set outright, so the growth step is what an expiry runs.
    auto own_construct = def.on_construct;
    def.on_construct = [own_construct](Server& s, Vec3s pos) {
      if (own_construct) own_construct(s, pos);
      handle_growth(s, pos);
    };
    auto own_destruct = def.on_destruct;
    def.on_destruct = [own_destruct](Server& s, Vec3s pos) {
      s.map().stop_timer(pos);
      if (own_destruct) own_destruct(s, pos);
    };
    // The name is copied into the handler because the handler outlives this call.
    def.on_timer = [name = node_name](Server& s, Vec3s pos, float elapsed) {
      return plant_growth_timer(s, pos, elapsed, name);
    };
  });
}

// ---- growth ----

double day_or_night_time(double elapsed, double time_of_day, double secs_per_cycle, bool day) {
  if (elapsed <= 0) return 0;
  // A stopped clock has no day length to divide by. At time of day 0.5 the whole span is day, and
  // a request for the night part gives 0.
  if (secs_per_cycle <= 0) {
    const bool now_day = time_of_day >= 0.25 && time_of_day < 0.75;
    return now_day == day ? elapsed : 0;
  }
  // Day time from day 0's midnight to x days: half a day per whole day, plus the part of the
  // last day after 06:00, at most 12 hours.
  auto day_until = [](double x) {
    // The start of the span often lies before day 0, so x can be negative and must be rounded
    // down, not toward zero. For x = -0.25 (18:00 the day before) whole is -1 and the result is
    // -0.5 + 0.5 = 0.
    const double whole = std::floor(x);
    return whole * 0.5 + std::clamp(x - whole - 0.25, 0.0, 0.5);
  };
  // With 1200 s per day, 1600 s ending at 0.5 start at -0.833. The day counts are 0.25 and -0.5,
  // so 0.75 days or 900 s were day and 700 s were night.
  const double end = time_of_day, start = end - elapsed / secs_per_cycle;
  const double day_part = (day_until(end) - day_until(start)) * secs_per_cycle;
  return day ? day_part : std::max(0.0, elapsed - day_part);
}

namespace {

// A missing light value counts as 0 and therefore as too dark.
bool light_passes(const std::optional<int>& light) {
  const int l = light.value_or(0);
  return l >= kMinLight && l <= kMaxLight;
}

// Cocoa is the one plant that skips the wet soil test. For the others, no answer about the soil
// counts as dry.
bool ground_allows(Server& server, Farming& farming, const StageRecord& rec, Vec3s pos) {
  if (rec.plant_name == "farming:cocoa")
    return qv::find_node_near(server.map(), pos, 1, farming.cocoa_ground, true).has_value();
  return crops::wet_soil_below(server, pos, farming.soil_wet).value_or(false);
}

}  // namespace

// Reached from the construct handler and from the backup pass, so it must be harmless to repeat: a
// running timer on an unfinished crop is left as it is.
void handle_growth(Server& server, Vec3s pos, const std::optional<qv::NodeInfo>& node) {
  Farming& farming = server.state<Farming>();
  const StageRecord* rec = node ? register_plant_node(farming, server.registry(), node->name, {})
                                : register_plant_node(farming, server.registry(), server.node_info(pos).name, {});
  if (!rec) return;
  qv::NodeTimerRef timer(server.map(), pos);
  const bool running = timer.is_started();
  if (!rec->stages_left.empty() && !running) {
    qv::Pcg32& rng = server.pcg();
    // With a deviation of about 26.7 s the lower limit of 80 s is three deviations below the mean,
    // while 480 s is twelve above it and hardly ever matters.
    const double length =
        std::clamp(normal(rng, kStageLengthAvg, kStageLengthDev), 0.5 * kStageLengthAvg, 3.0 * kStageLengthAvg);
    // The top 24 bits of the draw divided by 2^24 give r from 0 up to but not including 1.
    const double r = (rng.next() >> 8) / 16777216.0;
    // The timer starts with negative elapsed time, which delays the first expiry by up to 80 s.
    // With length 160 and r = 0.5 it starts at -40 and expires after 200 s.
    timer.set(static_cast<float>(length), static_cast<float>(-0.5 * r * kStageLengthAvg));
  } else if (rec->stages_left.empty() && running) {
    timer.stop();
  }
}

bool plant_growth_timer(Server& server, Vec3s pos, float elapsed, const std::string& node_name) {
  Farming& farming = server.state<Farming>();
  auto it = farming.plant_stages.find(node_name);
  if (it == farming.plant_stages.end() || it->second.stages_left.empty()) return false;
  const StageRecord& rec = it->second;
  const int max = static_cast<int>(rec.stages_left.size());
  // Returning true without a swap keeps the crop waiting, so it can go on once the ground is right
  // again.
  if (!ground_allows(server, farming, rec, pos)) return true;
  double lambda = elapsed / kStageLengthAvg;
  if (lambda < 0.1) return true;
  int growth = 1;
  // Up to two average stage lengths, or with one stage left, the crop moves exactly one stage and
  // only the present light counts. From 320 s on with more stages left, the light at midnight and
  // at noon is judged instead.
  if (max == 1 || lambda < 2.0) {
    if (!light_passes(crops::light_now(server, pos))) return true;
  } else {
    const bool night = light_passes(crops::light_at(server, pos, 0.0f));
    const bool day = light_passes(crops::light_at(server, pos, 0.5f));
    if (!night && !day) return true;
    if (day != night)
      lambda = day_or_night_time(elapsed, server.time_of_day(), farming.secs_per_cycle, day) / kStageLengthAvg;
    // A crop lit only by day after the 1600 s above gets lambda 900 / 160 = 5.6 instead of 10. The
    // draw may be 0, and then the crop waits for the next expiry.
    growth = poisson(server.pcg(), lambda, max);
    if (growth < 1) return true;
  }
  // The next stage by name alone: no construction or destruction handler, the timer goes on.
  const qv::ContentId id = growth <= static_cast<int>(rec.stage_ids.size())
                               ? rec.stage_ids[growth - 1]
                               : server.registry().content_id(rec.stages_left[growth - 1]).value_or(qv::kContentIgnore);
  // The lookup by name above covers a record whose stage_ids are not filled. If that gives no id
  // either, growth ends here.
  if (id == qv::kContentIgnore) return false;
  qv::Node n = server.map().get_node(pos);
  server.map().swap_node(pos, qv::Node{id, n.param1, 0});
  // The timer stops once the last stage is reached: with three stages left, a growth of 3 returns
  // false and 2 returns true.
  return growth < max;
}

// ---- planting ----

std::optional<ItemStack> place_seed(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    const std::string& plantname) {
  static const crops::SeedRules kRules{.refuse_over_plant = true, .param2 = 1};
  auto result = crops::place_seed(server, std::move(stack), placer, pointed, plantname, kRules);
  // A refill is due only when planting used up the last seed. It is delayed because the empty
  // stack is merely returned here, and refill_plant acts only on a slot that is empty by then.
  if (!result || !result->empty()) return result;
  const Farming& farming = server.state<Farming>();
  if (auto it = farming.can_refill_plant.find(plantname); it != farming.can_refill_plant.end())
    schedule_refill(server, placer, it->second, 0.10);
  return result;
}

// Everything is checked afresh because the delay leaves time for change: the player may have left,
// or the slot may have been filled again.
void refill_plant(Server& server, const std::string& player, const std::string& item, int index) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  qv::InventoryList* main = p->inventory().get_list("main");
  if (!main || index < 0 || index >= main->size() || !main->get_stack(index).empty()) return;
  for (int i = 0; i < main->size(); ++i) {
    if (i == index || main->get_stack(i).name != item) continue;
    // The whole stack moves, and the copy must come before the source slot is cleared. The scan
    // runs from slot 0, so the lowest matching slot is used.
    main->set_stack(index, main->get_stack(i));
    main->set_stack(i, ItemStack());
    return;
  }
}

void schedule_refill(Server& server, ObjectHandle placer, const std::string& item, double delay) {
  qv::PlayerObject* p = server.player(placer);
  if (!p) return;
  // The name and slot index are taken now, so switching the wielded slot during the delay does not
  // redirect the refill.
  server.after(delay, [name = p->name(), item, index = p->get_wield_index()](Server& s) {
    refill_plant(s, name, item, index);
  });
}

// ---- registration for other mods ----

std::optional<PlantNames> register_plant(qv::ModContext& ctx, const std::string& name, PlantDef& def) {
  if (!def.steps) return std::nullopt;
  const size_t colon = name.find(':');
  const std::string mod = name.substr(0, colon), plant = name.substr(colon + 1);
  const int steps = *def.steps;
  qv::Registry& reg = ctx.registry();
  const Farming& farming = ctx.state<Farming>();
  const PlantNames names{.seed = mod + ":seed_" + plant, .harvest = mod + ":" + plant};
  const std::string first = name + "_1";
  reg.register_node(":" + names.seed,
                    {.description = def.description,
                     .inventory_image = def.inventory_image,
                     .wield_image = def.inventory_image,
                     .groups = {{"seed", 1}, {"snappy", 3}, {"attached_node", 1}},
                     .on_place = qv::builtin::passing_click([first](Server& s, ItemStack st, ObjectHandle p, const PointedThing& pt) {
                       return place_seed(s, std::move(st), p, pt, first);
                     }),
                     .drawtype = "signlike",
                     .tiles = {def.inventory_image},
                     .paramtype = "light",
                     .paramtype2 = "wallmounted",
                     .walkable = false,
                     .sunlight_propagates = true,
                     .selection_box = {.type = "fixed", .fixed = {farming.select}}});
  std::string desc = plant;
  if (!desc.empty() && desc[0] >= 'a' && desc[0] <= 'z') desc[0] = static_cast<char>(desc[0] - 'a' + 'A');
  reg.register_craftitem(":" + names.harvest, {.description = desc, .inventory_image = mod + "_" + plant + ".png"});
  for (int i = 1; i <= steps; ++i) {
    qv::Groups groups{{"snappy", 3}, {"flammable", 2}, {"plant", 1}, {"not_in_creative_inventory", 1},
                      {"attached_node", 1}};
    // Leaving the group off the last stage is what ends the chain in enter_stage.
    if (i < steps) groups["growing"] = 1;
    // A rarity of n is one chance in n. At stage 8 the two rolls are 1 and 2, a sure drop and an
    // even chance; at stage 1 they are 8 and 16. From stage 9 on the formula falls to 0 or less,
    // so it is held at 1.
    auto rarity = [](int r) { return std::max(r, 1); };
    reg.register_node(name + "_" + std::to_string(i),
                      {.groups = groups,
                       .sounds = default_::node_sound_leaves_defaults(),
                       .drawtype = "plantlike",
                       .tiles = {mod + "_" + plant + "_" + std::to_string(i) + ".png"},
                       .paramtype = "light",
                       .walkable = false,
                       .buildable_to = true,
                       .selection_box = {.type = "fixed", .fixed = {farming.select}},
                       .waving = 1,
                       .drop = [&] {
                         qv::Drop d;
                         d.items = {{.items = {names.harvest}, .rarity = rarity(9 - i)},
                                    {.items = {names.harvest}, .rarity = rarity(18 - 2 * i)},
                                    {.items = {names.seed}, .rarity = rarity(9 - i)},
                                    {.items = {names.seed}, .rarity = rarity(18 - 2 * i)}};
                         return d;
                       }()});
  }
  // Must follow the loop, since entering the first stage looks up all later ones in the registry.
  // With a single step nothing is recorded, as that stage is not growing.
  register_plant_node(ctx.state<Farming>(), reg, first, [&reg](const std::string& n) { install_growth_handlers(reg, n); });
  return names;
}

}  // namespace ashenvael::farming
