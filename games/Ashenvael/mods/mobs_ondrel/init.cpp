// The framework's start-up: settings read once, the api part (creature kinds, spawn rules,
// projectiles, the name tag form), riding, the items and recipes, the spawner node, then the
// console line.
#include "engine/server/damage.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// The engine's active block range when the setting is unset.
constexpr double kDefaultActiveBlockRange = 4;

void read_settings(qv::ModContext& ctx) {
  const qv::Settings& set = ctx.settings();
  MobsState& st = ctx.state<MobsState>();
  st.enable_damage = qv::damage_setting(set).value_or(false);  // unset: off, monsters pick no targets
  st.only_peaceful_mobs = set.get_bool("only_peaceful_mobs").value_or(false);
  st.disable_blood = set.get_bool("mobs_disable_blood").value_or(false);
  st.creative = set.get_bool("creative_mode").value_or(false);
  st.spawn_protected = set.get_number("mobs_spawn_protected").value_or(1) == 1;
  st.remove_far_mobs = set.get_bool("remove_far_mobs").value_or(false);
  st.show_health = set.get_bool("mob_show_health").value_or(true);
  st.difficulty = set.get_number("mob_difficulty").value_or(1.0);
  st.max_objects_per_block =
      static_cast<int>(std::clamp(set.get_number("max_objects_per_block").value_or(99), 0.0, 1e9));
  const double send = set.get_number("active_object_send_range_blocks").value_or(kDefaultActiveBlockRange);
  const double active = set.get_number("active_block_range").value_or(kDefaultActiveBlockRange);
  st.count_radius = static_cast<float>(std::clamp(std::max(send, active), 0.0, 1000.0) * 16);
}

}  // namespace

void init(qv::ModContext& ctx) {
  read_settings(ctx);
  register_nametag_form(ctx);
  register_mount(ctx);
  register_crafts(ctx);
  register_spawner(ctx);
  ctx.server().log().write(qv::LogLevel::None, kLoadedLine);
}

}  // namespace ashenvael::mobs
