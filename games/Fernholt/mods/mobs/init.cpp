// Start-up of the framework: its settings, read once, and its form handler; the race tests of
// braxclasses learn to read a creature's race and type.
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/mobs/internal.h"

namespace fernholt::mobs {

void init(qv::ModContext& ctx) {
  MobsState& st = ctx.state<MobsState>();
  const qv::Settings& set = ctx.settings();
  st.enable_damage = set.get_bool("enable_damage").value_or(true);
  st.only_peaceful_mobs = set.get_bool("only_peaceful_mobs").value_or(false);
  st.disable_blood = set.get_bool("mobs_disable_blood").value_or(false);
  st.creative = set.get_bool("creative_mode").value_or(false);
  st.remove_far_mobs = set.get_bool("remove_far_mobs").value_or(false);
  st.spawn_protected = set.get("mobs_spawn_protected").value_or("1") == "1";
  braxclasses::set_race_record_source(ctx.server(), [](qv::Server& s, qv::ObjectHandle ref)
                                                        -> std::optional<braxclasses::RaceRecord> {
    auto m = get_mob(s, ref);
    if (!m) return std::nullopt;
    return braxclasses::RaceRecord{m->self.def().race, m->self.type()};
  });
  init_extras(ctx);
}

}  // namespace fernholt::mobs
