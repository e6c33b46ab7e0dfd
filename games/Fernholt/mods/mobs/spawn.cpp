// Spawn rules: periodic node handlers that spawn one creature where light, height, crowding,
// players and protection allow.
#include <cmath>

#include "builtin/game/creature.h"
#include "engine/core/text.h"
#include "engine/world/map.h"
#include "games/Fernholt/mods/mobs/internal.h"

namespace fernholt::mobs {

namespace {

// Places creatures in the world through periodic node handlers. spawn_specific applies an optional
// chance setting, packs the limits into a SpawnRule and registers a handler that holds its own
// copy; register_spawn is a shorter way in with fixed neighbours, interval and lower height. Each
// time the handler fires, spawn_on puts the node through the rule's checks and adds at most one
// creature above it.
struct SpawnRule {
  std::string name;
  int min_light = 0, max_light = 15;
  int active_object_count = 1;
  int min_height = -31000, max_height = 31000;
  std::optional<bool> day_toggle;
};

bool walkable_or_unknown(qv::Server& server, qv::Vec3s p) {
  // A node with no definition at all counts as solid, so nothing spawns inside it.
  const qv::NodeDef* d = qv::builtin::node_def_or_fallback(server, p, "default:dirt");
  return !d || d->walkable;
}

void spawn_on(qv::Server& server, const SpawnRule& rule, qv::Vec3s ground, int wider) {
  MobsState& st = server.state<MobsState>();
  // The limit itself is still allowed: with active_object_count 1, a count of 1 passes and 2
  // stops.
  if (wider > rule.active_object_count || !st.spawning_mobs.count(rule.name)) return;
  if (rule.day_toggle) {
    // Time of day is a fraction of the day: 0.5 gives 12000, which is day, and 0.1 gives 2400,
    // which is night. A rule without day_toggle spawns at both times.
    const double t = server.time_of_day() * 24000;
    const bool day = t > 4500 && t < 19500;
    if (day != *rule.day_toggle) return;
  }
  const qv::Vec3s pos{ground.x, static_cast<int16_t>(ground.y + 1), ground.z};
  const qv::Vec3f posf{static_cast<float>(pos.x), static_cast<float>(pos.y), static_cast<float>(pos.z)};
  if (qv::builtin::player_within(server, posf, 10)) return;
  if (st.spawn_protected && server.is_protected(pos, "")) return;
  const auto light = server.map().get_node_light(pos, server.time_of_day());
  // Unknown light ends the attempt; both light bounds are inclusive.
  if (!light || *light > rule.max_light || *light < rule.min_light) return;
  if (pos.y > rule.max_height || pos.y < rule.min_height) return;
  // Two nodes above the ground must be free, which leaves room for the body and head.
  if (walkable_or_unknown(server, pos) || walkable_or_unknown(server, {pos.x, static_cast<int16_t>(pos.y + 1), pos.z}))
    return;
  const qv::ObjectHandle mob = server.objects().add_entity(server, {posf.x, posf.y + 0.5f, posf.z}, rule.name);
  if (!server.objects().get(mob))
    server.log().write(qv::LogLevel::None, "[mobs] " + rule.name + " failed to spawn at " + qv::to_string(pos));
}

}  // namespace

void spawn_specific(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes,
                    std::vector<std::string> neighbors, int min_light, int max_light, float interval, int chance,
                    int active_object_count, int min_height, int max_height, std::optional<bool> day_toggle) {
  qv::Server& server = ctx.server();
  if (auto set = ctx.settings().get(name + "_chance")) {
    // A setting that is no number is ignored and the caller's chance stays. Zero registers no
    // handler at all, so the kind does not spawn through this rule.
    if (auto n = qv::parse_number(*set)) {
      if (*n == 0) {
        server.log().write(qv::LogLevel::None, "[Mobs Ondrel] " + name + " has spawning disabled");
        return;
      }
      chance = static_cast<int>(*n);
      server.log().write(qv::LogLevel::None,
                         "[Mobs Ondrel] Chance setting for " + name + " changed to " + std::to_string(chance));
    }
  }
  const SpawnRule rule{.name = name, .min_light = min_light, .max_light = max_light,
                       .active_object_count = active_object_count, .min_height = min_height,
                       .max_height = max_height, .day_toggle = day_toggle};
  server.register_periodic_handler({.label = name + " spawning",
                                    .nodenames = std::move(nodes),
                                    .neighbors = std::move(neighbors),
                                    .interval = interval,
                                    .chance = chance,
                                    .catch_up = true,
                                    .chance_first = true,
                                    .draw_gaps = true,
                                    .action = [rule](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo&, int, int wider) {
                                      spawn_on(s, rule, pos, wider);
                                    },
                                    .mod_origin = ctx.mod_name()});
}

void register_spawn(qv::ModContext& ctx, const std::string& name, std::vector<std::string> nodes, int max_light,
                    int min_light, int chance, int active_object_count, int max_height, std::optional<bool> day_toggle) {
  // The light bounds change places here: this function takes the maximum first, spawn_specific the
  // minimum.
  spawn_specific(ctx, name, std::move(nodes), {"air"}, min_light, max_light, 30, chance, active_object_count, -31000,
                 max_height, day_toggle);
}

}  // namespace fernholt::mobs
