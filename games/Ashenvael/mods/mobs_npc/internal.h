// What the villager and trader files share and other mods do not see.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "games/Ashenvael/mods/mobs_npc/mobs_npc.h"
#include "games/Ashenvael/mods/mobs_ondrel/mobs.h"

namespace ashenvael::mobs_npc {

// One row of a goods table: the good and its price as item strings, and its rarity 0..100.
struct Good {
  const char* good;
  const char* price;
  int rarity;
};
struct GoodsTable {
  std::array<Good, 15> items;
  std::vector<const char*> names;
};
const GoodsTable& human_goods();
const GoodsTable& shopkeeper_goods();

// Whether the payment covers the price.
bool check_pay(const qv::Inventory& inv);
// Stocks the goods list: slot i gets row i's good when a draw from 0..100 beats its rarity.
void add_goods(qv::Server& server, qv::Inventory& inv, const GoodsTable& table);
// The right-click of both traders: name, stock, greeting and the "trade" form.
void mobs_trader(mobs::Mob& m, qv::ObjectHandle clicker, const GoodsTable& table);
void register_traders(qv::ModContext& ctx);

}  // namespace ashenvael::mobs_npc
