// What the framework's own files share and other mods do not see.
#pragma once

#include <optional>
#include <string>

#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::mobs {

// The creature's health into the object's hit points (only while above 0).
void mirror_health(Mob& m);
// A stack thrown from a dying creature; a tool (stack max 1) of count n gives n stacks of 1.
void drop_stack(qv::Server& server, qv::Vec3f pos, const std::string& name, int count);
// The creature's blast answer (its kind's hook or the framework's own); none for no creature.
std::optional<MobBlastAnswer> mob_blast(qv::Server& server, qv::ObjectHandle ref, float damage);
// The attack state's turn.
void do_attack_state(Mob& m, float dtime);
// Stops the creature and plays "stand".
void stand(Mob& m);
float distance(qv::Vec3f a, qv::Vec3f b);
// The look from the base values and the gotten and child flags (textures, model, size, box).
void refresh_look(Mob& m);
// 5 s later a tamed child of the creature's kind and owner at pos.
void schedule_child(Mob& m, qv::Vec3f pos);

void init_spawn_settings(qv::ModContext& ctx);
void init_extras(qv::ModContext& ctx);

}  // namespace fernholt::mobs
