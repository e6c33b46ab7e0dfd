// The peoples' tables of `braxmobs` and the traders.
//
// Each people ("dwarf", "elf", "hobbit", "human", "orc") has one table, made once while the mod
// loads: what its traders sell (`items`, and `items_race` with the prices for a buyer of the
// trader's own race, row for row the same goods and absence chances), its name pool and its
// saying pool. Goods with a random count draw it once at load, so a selected good is found in
// either price list for the whole run. The orcs have names and battle cries only.
//
// A trader's right-click turns it to the clicker, gives it its shop id and name on the first
// click, opens its counter (builtin/game/trade.h, stocked from `items`), greets the clicker and
// shows the form "trade". A buyer holding the trader's race privilege is priced by `items_race`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "builtin/game/trade.h"
#include "engine/server/server.h"
#include "games/Fernholt/mods/mobs/mobs.h"

namespace fernholt::braxmobs {

inline constexpr const char* kTradeForm = "trade";
inline constexpr const char* kGold = "default:gold_ingot";

struct PeopleTable {
  qv::builtin::GoodsList items, items_race;
  std::vector<std::string> names, messages;
};

struct PeoplesState {
  PeopleTable dwarf, elf, hobbit, human, orc;
};

// The table of a people key; null for any other key.
const PeopleTable* people(qv::Server& server, std::string_view key);
// A uniform draw from a pool ("" from an empty one).
std::string draw_from(qv::Server& server, const std::vector<std::string>& pool);

// What a trader kind passes to its right-click.
struct TraderKind {
  const char* goods;       // people key of the goods table
  const char* background;  // image stretched over the trade form
  const char* race;        // race privilege that earns the same-race prices
};

// The right-click of the four traders.
void braxmobs_trader(mobs::Mob& trader, qv::ObjectHandle clicker, const TraderKind& kind);
// Turns the creature towards the position; answers the yaw.
float face_pos(mobs::Mob& m, qv::Vec3f pos);
// The trade form of a shop.
std::string trade_form(const std::string& id, const std::string& trader_name, const std::string& background);

}  // namespace fernholt::braxmobs
