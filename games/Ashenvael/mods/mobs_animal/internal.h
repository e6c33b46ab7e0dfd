// What the animal mod's files share.
#pragma once

#include "games/Ashenvael/mods/mobs_animal/mobs_animal.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"

namespace ashenvael::mobs_animal {

// Right-click handlers and the cucco's step, by kind.
void bunny_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
void cow_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
void sheep_rightclick(mobs::Mob& m, qv::ObjectHandle clicker, const SheepColour& colour);
void penguin_rightclick(mobs::Mob& m, qv::ObjectHandle clicker);
bool cucco_lays(mobs::Mob& m, float dtime);

// Foods, blocks, the throwable egg and its projectile, and their recipes.
void register_items(qv::ModContext& ctx);

}  // namespace ashenvael::mobs_animal
