// The farming mod's start-up: the framework record, the modules in order, the registry walk of
// the late registration phase and the backup pass that starts missing growth timers.
#include "engine/world/node_table.h"
#include "games/Ashenvael/mods/farming/farming.h"

namespace ashenvael::farming {

namespace {

// Starts the mod in three phases. init fills the shared Farming record and runs the modules, the
// late registration event then walks all nodes to build the stage records, and the mods-loaded
// event turns the names in those records into content ids. A periodic pass over growing nodes
// backs up the timers afterwards.
double read_time_speed(qv::Settings& settings) {
  auto v = settings.get_number("time_speed");
  // Only a missing or non-finite setting falls back to 72. Zero and negative speeds pass through
  // and later give a day length of 0.
  return v && std::isfinite(*v) ? *v : kDefaultTimeSpeed;
}

// Every node of any mod enters the stage registry; growing stages get their handlers while
// overrides still work.
void walk_registry(Server& server) {
  qv::Registry& reg = server.registry();
  std::vector<std::string> names;
  // The names are copied first because the loop below overrides nodes, and it should not hold on
  // to definitions while doing so.
  for (const qv::NodeDef* def : reg.all_nodes()) names.push_back(def->name);
  Farming& farming = server.state<Farming>();
  for (const std::string& name : names)
    register_plant_node(farming, reg, name, [&reg](const std::string& n) { install_growth_handlers(reg, n); });
}

}  // namespace

void init(qv::ModContext& ctx) {
  Farming& farming = ctx.state<Farming>();
  farming.path = ctx.mod_path();
  farming.can_refill_plant = {
      {"farming:carrot_1", "farming:carrot"},      {"farming:corn_1", "farming:corn"},
      {"farming:cotton_1", "farming:seed_cotton"}, {"farming:melon_1", "farming:melon_slice"},
      {"farming:potato_1", "farming:potato"},      {"farming:pumpkin_1", "farming:pumpkin_slice"},
      {"farming:wheat_1", "farming:seed_wheat"},
  };
  farming.time_speed = read_time_speed(ctx.settings());
  // The default speed gives 86400 / 72 = 1200 s per day. The 0 for a stopped clock is what
  // day_or_night_time tests for.
  farming.secs_per_cycle = farming.time_speed > 0 ? 24 * 60 * 60 / farming.time_speed : 0;

  init_soil(ctx);
  init_hoes(ctx);
  init_grass(ctx);
  init_wheat(ctx);
  init_cotton(ctx);
  init_carrot(ctx);
  init_potato(ctx);
  init_corn(ctx);
  init_melon(ctx);
  init_sugar(ctx);
  init_pumpkin(ctx);
  init_cocoa(ctx);
  init_grapes(ctx);
  init_mapgen(ctx);
  init_compatibility(ctx);

  Server& server = ctx.server();
  ctx.on(server.events().on_registration_late, walk_registry);
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    Farming& f = s.state<Farming>();
    f.soil_wet = s.registry().content_id("farming:soil_wet").value_or(qv::kContentIgnore);
    f.cocoa_ground = s.map().nodes().filter({"default:jungletree", "moretrees:jungletree_leaves_green"});
    for (auto& [name, rec] : f.plant_stages) {
      // The ids must keep the order of stages_left, as the growth step uses one index for both. An
      // unknown name still takes its place as kContentIgnore.
      rec.stage_ids.clear();
      for (const std::string& next : rec.stages_left)
        rec.stage_ids.push_back(s.registry().content_id(next).value_or(qv::kContentIgnore));
    }
  });
  // Chance 1 visits every matching node on each pass, which is cheap in effect because
  // handle_growth leaves running timers alone.
  server.register_periodic_handler({.label = "Farming growth backup",
                                    .nodenames = {"group:growing"},
                                    .interval = 300,
                                    .chance = 1,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo& node, int, int) {
                                      handle_growth(s, pos, node);
                                    }});
}

}  // namespace ashenvael::farming
