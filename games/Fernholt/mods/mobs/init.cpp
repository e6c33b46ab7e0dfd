// Start-up of the framework: its settings, read once, and its form handler; the race tests of
// braxclasses learn to read a creature's race and type.
#include "engine/server/damage.h"
#include "games/Fernholt/mods/braxclasses/braxclasses.h"
#include "games/Fernholt/mods/mobs/internal.h"

namespace fernholt::mobs {

void init(qv::ModContext& ctx) {
  MobsState& st = ctx.state<MobsState>();
  const qv::Settings& set = ctx.settings();
  st.enable_damage = qv::damage_enabled(set);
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
  // Drop lists name items of other mods; those that no mod registers are named once.
  ctx.on(ctx.server().events().on_mods_loaded, [](qv::Server& s) {
    std::set<std::string> missing;
    for (const std::string& kind : s.state<MobsState>().spawning_mobs)
      if (const MobDefinition* d = mob_definition(s, kind))
        for (const MobDrop& drop : d->drops)
          if (!s.registry().item(drop.name) && missing.insert(drop.name).second)
            s.log().write(qv::LogLevel::Warning, "[mobs] " + kind + " drops " + drop.name +
                                                     ", which no mod registers; it is left out");
  });
}

}  // namespace fernholt::mobs
