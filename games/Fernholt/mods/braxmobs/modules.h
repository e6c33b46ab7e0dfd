// The modules of `braxmobs`, each one function; init runs them once, in this order (the trade
// interaction, trader.cpp, registers nothing: the traders of special_mobs call it).
#pragma once

#include "engine/server/server.h"

namespace fernholt::braxmobs {

void init_functions(qv::ModContext& ctx);     // guard step, targets, orders, hunger, items, naming, hiring
void init_craftitems(qv::ModContext& ctx);    // meat, spider poison, dirty clothes
void init_elves(qv::ModContext& ctx);         // elf guards
void init_dwarves(qv::ModContext& ctx);       // dwarf guards
void init_hobbits(qv::ModContext& ctx);       // hobbit guards
void init_horse(qv::ModContext& ctx);         // the mount entity, horses and ponies
void init_warg(qv::ModContext& ctx);          // the warg
void init_trader_goods(qv::ModContext& ctx);  // goods tables, names and sayings
void init_special_mobs(qv::ModContext& ctx);  // the traders of four races
void init_animals(qv::ModContext& ctx);       // the animals
// Parts of the guard module, run by init_functions.
void init_orders(qv::ModContext& ctx);
void init_naming(qv::ModContext& ctx);
void init_hiring(qv::ModContext& ctx);

// The start module's own creatures (men, orcs, monsters, bosses, the ent) and the darkball.
void init_creatures(qv::ModContext& ctx);

}  // namespace fernholt::braxmobs
