// The guards of the dwarves, elves and hobbits: one factory per people, three kinds each.
#pragma once

#include <string>
#include <vector>

#include "games/Fernholt/mods/braxmobs/records.h"

namespace fernholt::braxmobs {

// The factory's arguments: one guard kind of a people.
struct GuardKind {
  std::string suffix;  // "", "1" or "2"
  int hp_min = 0, hp_max = 0;
  std::vector<std::vector<std::string>> textures;
  float walk_velocity = 1, run_velocity = 2;
  float damage = 0, armor = 100;
  std::vector<mobs::MobDrop> drops;
  int price = 50;
};

void register_dwarf(qv::ModContext& ctx, const GuardKind& kind);
void register_elf(qv::ModContext& ctx, const GuardKind& kind);
void register_hobbit(qv::ModContext& ctx, const GuardKind& kind);

}  // namespace fernholt::braxmobs
