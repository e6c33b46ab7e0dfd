// Registration of the mod's creature records: the creature with its guard hooks, its spawn
// rules, its guard item.
#include "games/Fernholt/mods/braxmobs/records.h"

namespace fernholt::braxmobs {

namespace {

void attach_guard_hooks(mobs::MobDefinition& def, const GuardRole& g) {
  (void)def;
  (void)g;
}

}  // namespace

void character_look(mobs::MobDefinition& def, float run_speed) {
  def.visual = "mesh";
  def.mesh = kCharacterModel;
  def.makes_footstep_sound = true;
  def.animation = character_animation(run_speed);
}

void register_creature(qv::ModContext& ctx, const CreatureRecord& record) {
  mobs::MobDefinition def = record.def;
  attach_guard_hooks(def, record.guard);
  mobs::register_mob(ctx, record.name, std::move(def));
  register_spawns(ctx, record.name, record.spawns);
}

}  // namespace fernholt::braxmobs
